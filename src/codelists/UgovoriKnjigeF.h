#pragma once

#include <QDialog>

#include <array>
#include <optional>

class QGroupBox;
class QLineEdit;
class QPushButton;

namespace codelists {

/// The contract posting percentages: the modal dialog a new contract
/// calculation shows when its constants split it between the subsidiary and
/// the general ledger. Five whole percentages 0..100 are typed for the
/// subsidiary ledger ("Pomocna knjiga"); beside each the general ledger
/// ("Glavna knjiga") shows the rest. Every showing starts again at 100 / 0.
///
/// @code
///   codelists::TUgovoriKnjigeF dialog(mainWindow);
///   if (auto p = codelists::AskPostingPercentages(dialog))
///       header.field("NetoProc").setAsInteger((*p)[0]); ...
/// @endcode
class TUgovoriKnjigeF : public QDialog {
    Q_OBJECT
public:
    explicit TUgovoriKnjigeF(QWidget* parent = nullptr);

    /// The names of the five rows in messages ("Neto obaveza", ...).
    static const std::array<QString, 5>& rowNames();

    /// Resets the edits: subsidiary "100" in the normal colour, general "0".
    void FormActivate();
    /// Leaving the subsidiary edit of row `row` (0..4): checks it and, when
    /// it is correct, shows 100 minus it in the general-ledger edit.
    bool EditExit(int row);
    /// "Prihvati": checks the five values again and closes with OK when all
    /// are correct.
    void BitBtn1Click();
    /// The five subsidiary percentages as typed (valid after OK).
    std::array<int, 5> percentages() const;

    /// Checks a percentage edit: not empty, digits only, 0 to 100. A wrong
    /// value turns the edit red, gives it the focus and shows the complaint
    /// naming `name`; a correct one gets the normal colour.
    static bool CheckPercentField(QLineEdit* edit, const QString& name);

    QGroupBox* GroupBox1 = nullptr; ///< "Procenti u zavisnosti od racuna"
    std::array<QLineEdit*, 5> subsidiary{}; ///< Edit1..Edit5
    std::array<QLineEdit*, 5> general{};    ///< Edit6..Edit10, read-only for the tab key
    QPushButton* BitBtn1 = nullptr; ///< "Prihvati"
    QPushButton* BitBtn2 = nullptr; ///< "Odustani"

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool checking_ = false; // a complaint is being shown: its focus changes are not exits
};

/// Shows the dialog modally through the prompt seam (form "TUgovoriKnjigeF");
/// the five subsidiary percentages after OK, nothing after Cancel.
std::optional<std::array<int, 5>> AskPostingPercentages(TUgovoriKnjigeF& dialog);

} // namespace codelists
