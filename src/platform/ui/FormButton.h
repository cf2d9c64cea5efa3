#pragma once

#include <QString>

#include <array>
#include <functional>

class QHBoxLayout;
class QPushButton;
class QWidget;

namespace db {
class Dataset;
}

namespace ui {

/// A push button of a form: `name` is its component name (objectName),
/// `caption` its text. It is never an auto-default button, so that Enter in
/// an edit of the form does not press it. The parent owns it.
QPushButton* formButton(const QString& name, const QString& caption, QWidget* parent);

/// The component names of the answer buttons and whether Enter answers.
struct AnswerButtons {
    const char* accept = "BitBtn1";
    const char* cancel = "BitBtn2";
    /// "Prihvati" is the dialog's default button, and a focused answer
    /// button takes Enter (Qt's rule for dialogs). Off: neither button is a
    /// default one (see formButton), so Enter in an edit presses nothing.
    bool enterAccepts = true;
};

/// The answer buttons of a dialog in a row of their own, on the right:
/// "Prihvati" and "Odustani", named by `names`. `owner` owns them; the
/// caller puts the row into its layout and connects the buttons.
///
/// @code
/// layout->addLayout(ui::acceptCancelRow(this, BitBtn1, BitBtn2));
/// @endcode
QHBoxLayout* acceptCancelRow(QWidget* owner, QPushButton*& accept, QPushButton*& cancel,
                             const AnswerButtons& names = {});

/// The record buttons of the code-list editors, added to `bar` in this order
/// and stored through `slots`: `BitBtn1` "Novi", `BitBtn2` "Izmeni",
/// `BitBtn3` "Prihvati", `BitBtn4` "Obriši", `BitBtn5` "Odustani", `BitBtn6`
/// "Povratak" and `BitBtn8` "Prenos", the last hidden until a picker shows
/// it. `parent` owns them. "Izmeni" is enabled only while the dataset that
/// `list` answers shows a row and is browsing, "Prihvati" and "Odustani"
/// only while it inserts or edits one (enableWhile); "Obriši" of an empty
/// list stays, for the form says why nothing goes.
///
/// @code
/// ui::recordButtons(Panel1, bar, {&BitBtn1, &BitBtn2, &BitBtn3, &BitBtn4, &BitBtn5, &BitBtn6, &BitBtn8},
///                   [this] { return list_.data(); });
/// @endcode
void recordButtons(QWidget* parent, QHBoxLayout* bar, const std::array<QPushButton**, 7>& slots,
                   const std::function<db::Dataset*()>& list);

} // namespace ui
