#pragma once

#include "platform/ui/DataLink.h"

#include <QComboBox>
#include <QString>

#include <functional>

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace requests {

/// The code lists a CodeListBox offers.
enum class CodeList {
    Program,         ///< "Sifre programa"
    FunctionalClass, ///< "Funkcionalne klasifikacije"
    Activity,        ///< "PA" (program activities)
    Project,         ///< "Sifre projekta"
    Source,          ///< "Izvori finansiranja"
    SubSource,       ///< "Podsifre IF"
    SubAccount,      ///< "Podsifre ek klas"
    Account,         ///< analytic accounts of the chart
    Account3,        ///< three-digit accounts (appropriation changes)
    QuotaAccount,    ///< three-digit accounts followed by "0" (quota changes)
    DirectUser,
    IndirectUser,    ///< the indirect users of the active firm's direct user
    AnyIndirectUser, ///< the indirect users of every direct user
};

/// A lookup box over a code list: an empty first row, then each code with
/// its name ("KomNaz"); the item data is the code. The Delete key empties
/// it. Bound to a field of a dataset it shows the field's code (a code the
/// list lacks is shown alone) and writes the code the user chooses into the
/// record, putting a browsed record into edit state first.
class CodeListBox : public QComboBox {
    Q_OBJECT
public:
    explicit CodeListBox(QWidget* parent = nullptr);

    /// Fills the box from the code list, and again each time its list is
    /// opened (a code entered meanwhile in another window is offered).
    /// Throws db::DbError.
    void fill(shell::TPodaciF& podaci, CodeList list);
    /// Fills the box with the codes of a program-budget list that stand under
    /// `program`: its functional classifications, or (`list` Activity or
    /// Project) those under its classification `fk`. The code shown stays
    /// when it is among them, else the box shows nothing; the box is filled
    /// again each time its list is opened. Throws db::DbError.
    void fillUnder(shell::TPodaciF& podaci, CodeList list, const QString& program, const QString& fk = {});
    /// Shows `code` when the box offers it and tells whether it does.
    bool propose(const QString& code);
    /// The chosen code; empty when the box shows nothing.
    QString code() const;
    /// Shows `code` without telling anybody (no codeChosen).
    void setCode(const QString& code);

    /// Empties the box (and its field) without telling anybody.
    void empty();

    void bind(db::Dataset* dataset, const QString& field);
    db::Field* field() const { return link_.field(); }

Q_SIGNALS:
    /// The user chose a code or emptied the box.
    void codeChosen();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showPopup() override;

private:
    void chosen();
    /// Writes the shown code into the bound field; false when it cannot.
    bool write();
    void showField();

    ui::FieldLink link_;
    bool updating_ = false;
    /// The last fill, run again when the list is opened.
    std::function<void()> refill_;
};

/// The program-budget cascade of four boxes: a new program empties the
/// functional classification, the program activity and the project; a new
/// functional classification the last two; a new program activity empties
/// the project and a new project the program activity (without the emptied
/// box answering in turn).
void ChainProgramCodes(CodeListBox* program, CodeListBox* fk, CodeListBox* activity, CodeListBox* project);

/// The same four boxes offering only what stands under the box above: the
/// classifications of the chosen program, the activities and projects of
/// the chosen classification of it; refilled as the user chooses (after the
/// chain above has emptied what a choice empties).
void NarrowProgramCodes(shell::TPodaciF& podaci, CodeListBox* program, CodeListBox* fk, CodeListBox* activity,
                        CodeListBox* project);

} // namespace requests
