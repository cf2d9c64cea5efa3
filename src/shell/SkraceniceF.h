#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>

#include <vector>

namespace shell {

/// The keyboard shortcut card `TSkraceniceF` ("Skracenice"): a small white
/// window listing the shortcuts of the journal entry windows. The journal
/// windows show it through ShowSkracenice.
class TSkraceniceF : public QDialog {
    Q_OBJECT
public:
    explicit TSkraceniceF(QWidget* parent = nullptr);

    /// One text of the card, drawn with its baseline's top-left at `at`.
    struct Text {
        QPoint at;
        QString text;
        bool bold = false;
    };
    /// The texts in drawing order: the bold title, then the six shortcuts.
    static const std::vector<Text>& texts();

protected:
    void paintEvent(class QPaintEvent* event) override;
};

/// Shows the card modally, centred on the screen, through the prompt seam
/// (form "TSkraceniceF"); the card is freed when it closes.
void ShowSkracenice(QWidget* parent = nullptr);

} // namespace shell
