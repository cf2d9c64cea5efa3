/*
 * Offers codes from the database in a combo box and carries the chosen code to and from a dataset
 * field. A fill turns each row of a query into an item whose data is the code; the field link
 * shows the record's code through showField, and a user's choice goes through chosen and write
 * into the record. codeChosen is emitted only after that write succeeds, and the two functions at
 * the end use it to tie four boxes into a cascade. Row 0 is the empty choice, which the rest of
 * the class relies on.
 */
#include "requests/entry/CodeListBox.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/SqlLiteral.h"
#include "requests/data/DraftSession.h"
#include "shell/PodaciF.h"

#include <QKeyEvent>
#include <QSignalBlocker>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

// Where the same code has different names, min keeps the one that sorts first: code 01 named both
// "B" and "A" is offered as "01 A".
QString listSql(const QString& list)
{
    // A code may stand under several masters; the box offers it once.
    return u"select Sifra, min(Naziv) from sifrarnicistalni where Sifrarnik="_s + db::sql::text(list)
        + u" group by Sifra order by Sifra"_s;
}

// Each query returns the code in its first column and the name in its second, the order in which
// fill reads them.
QString sqlOf(shell::TPodaciF& podaci, CodeList list)
{
    switch (list) {
    case CodeList::Program:
        return listSql(u"Sifre programa"_s);
    case CodeList::FunctionalClass:
        return listSql(u"Funkcionalne klasifikacije"_s);
    case CodeList::Activity:
        return listSql(u"PA"_s);
    case CodeList::Project:
        return listSql(u"Sifre projekta"_s);
    case CodeList::Source:
        return listSql(u"Izvori finansiranja"_s);
    case CodeList::SubSource:
        return listSql(u"Podsifre IF"_s);
    case CodeList::SubAccount:
        return listSql(u"Podsifre ek klas"_s);
    case CodeList::Account:
        return u"select Konto, Naziv from konta where TipKonta='analiticki' order by Konto"_s;
    case CodeList::Account3:
        // Each underscore matches exactly one character, so only accounts three characters long
        // are listed.
        return u"select Konto, Naziv from konta where Konto like '___' order by Konto"_s;
    case CodeList::QuotaAccount:
        // The zero is appended to the code itself, so account 421 is offered and stored as 4210.
        return u"select concat(Konto, '0'), Naziv from konta where Konto like '___' order by Konto"_s;
    case CodeList::DirectUser:
        return u"select Sifra, min(Naziv) from mydirkorisnici group by Sifra order by Sifra"_s;
    case CodeList::IndirectUser:
        // The active direct user is read when the query is built, so a later refill follows a
        // change of it.
        return u"select i.Sifra, min(i.Naziv) from myindirkorisnici i, mydirkorisnici d where d.Record=i.RecGla "
               "and d.Sifra="_s
            + db::sql::text(ActiveDirectUser(podaci)) + u" group by i.Sifra order by i.Sifra"_s;
    case CodeList::AnyIndirectUser:
        return u"select Sifra, min(Naziv) from myindirkorisnici group by Sifra order by Sifra"_s;
    }
    return {};
}

/// The codes of `list` under `program` (and, for activities and projects,
/// under its classification `fk`): each level's rows hang on the row above
/// by `recgla`.
QString underSql(CodeList list, const QString& program, const QString& fk)
{
    // Both queries below use the alias f for the classification row, which lets them share this
    // join to its program.
    const QString programRow = u"join sifrarnicistalni p on p.record=f.recgla and p.Sifrarnik='Sifre programa' "_s;
    if (list == CodeList::FunctionalClass)
        return u"select f.Sifra, min(f.Naziv) from sifrarnicistalni f "_s + programRow
            + u"where f.Sifrarnik='Funkcionalne klasifikacije' and p.Sifra="_s + db::sql::text(program)
            + u" group by f.Sifra order by f.Sifra"_s;
    const QString own = list == CodeList::Activity ? u"PA"_s : u"Sifre projekta"_s;
    // Climbs two levels, from the activity or project to its classification and on to the program.
    // Both codes are compared, so a classification code that occurs under several programs brings
    // in only the rows of the chosen one.
    return u"select a.Sifra, min(a.Naziv) from sifrarnicistalni a join sifrarnicistalni f on f.record=a.recgla "
           "and f.Sifrarnik='Funkcionalne klasifikacije' "_s
        + programRow + u"where a.Sifrarnik="_s + db::sql::text(own) + u" and f.Sifra="_s + db::sql::text(fk)
        + u" and p.Sifra="_s + db::sql::text(program) + u" group by a.Sifra order by a.Sifra"_s;
}

} // namespace

CodeListBox::CodeListBox(QWidget* parent) : QComboBox(parent), link_(this, [this] { showField(); })
{
    addItem(QString(), QString());
    // activated is emitted for a user's choice only, so rows selected by code do not write into
    // the record.
    connect(this, &QComboBox::activated, this, [this] { chosen(); });
}

void CodeListBox::fill(shell::TPodaciF& podaci, CodeList list)
{
    // The module is captured by reference and must therefore outlive the box's later refills.
    refill_ = [this, &podaci, list] { fill(podaci, list); };
    const QString current = code();
    // Clearing and adding items moves the current index; blocked signals keep that from reaching
    // handlers of currentIndexChanged, such as those of NarrowProgramCodes.
    const QSignalBlocker block(this);
    clear();
    addItem(QString(), QString());
    podaci.budzet.ensureConnected();
    const db::ResultSet rs = podaci.budzet.query(sqlOf(podaci, list));
    for (const auto& r : rs.rows)
        addItem(r[0].toString() + u' ' + r[1].toString(), r[0].toString());
    // A code missing from the new list is added again by setCode, so a refill does not lose what
    // the box showed.
    setCode(current);
}

void CodeListBox::fillUnder(shell::TPodaciF& podaci, CodeList list, const QString& program, const QString& fk)
{
    refill_ = [this, &podaci, list, program, fk] { fillUnder(podaci, list, program, fk); };
    const QString current = code();
    const QSignalBlocker block(this);
    clear();
    addItem(QString(), QString());
    // Nothing stands under a program or classification not chosen.
    const bool chosen = !program.isEmpty() && (list == CodeList::FunctionalClass || !fk.isEmpty());
    if (chosen) {
        podaci.budzet.ensureConnected();
        for (const auto& r : podaci.budzet.query(underSql(list, program, fk)).rows)
            addItem(r[0].toString() + u' ' + r[1].toString(), r[0].toString());
    }
    // Unlike fill, this does not add a missing code: findData gives -1, and max(0, -1) selects the
    // empty row. The bound field is not written here.
    setCurrentIndex(std::max(0, findData(current)));
}

// Only the display changes: nothing is written into the bound field and no signal is sent. An
// empty or unknown code returns false and leaves the current row alone.
bool CodeListBox::propose(const QString& code)
{
    const int at = code.isEmpty() ? -1 : findData(code);
    if (at < 0)
        return false;
    const QSignalBlocker block(this);
    setCurrentIndex(at);
    return true;
}

QString CodeListBox::code() const
{
    return currentIndex() < 0 ? QString() : currentData().toString();
}

void CodeListBox::setCode(const QString& code)
{
    const QSignalBlocker block(this);
    int index = code.isEmpty() ? 0 : findData(code);
    if (index < 0) {
        // The code gets a row of its own without a name, at the end of the list. With rows 0 to 3
        // present it becomes row 4, which is count() - 1 after the addition.
        addItem(code, code);
        index = count() - 1;
    }
    setCurrentIndex(index);
}

void CodeListBox::bind(db::Dataset* dataset, const QString& field)
{
    link_.setDataField(field);
    link_.setDataSource(dataset);
    showField();
}

void CodeListBox::showField()
{
    // While write is putting the record into edit state, the link may report a change; showing the
    // field then would replace the user's choice with the old code before it is stored.
    if (updating_)
        return;
    const db::Field* f = link_.field();
    setCode(f ? f->asString() : QString());
}

bool CodeListBox::write()
{
    // A box without a field has nothing to store and counts as written, so codeChosen is still
    // emitted for it.
    if (!link_.field())
        return true;
    if (!link_.canEdit()) {
        showField();
        return false;
    }
    updating_ = true;
    const bool editing = link_.startEdit();
    // An unchanged code is not set again.
    if (editing && link_.field()->asString() != code())
        link_.field()->setValue(code());
    // Has to be cleared before showField below, which would otherwise return without restoring the
    // field's code.
    updating_ = false;
    if (!editing)
        showField();
    return editing;
}

void CodeListBox::chosen()
{
    // A refused write stays silent, so the boxes below in a cascade are not emptied for a choice
    // that was not stored.
    if (write())
        Q_EMIT codeChosen();
}

void CodeListBox::empty()
{
    setCode(QString());
    // Calls write directly instead of chosen, which is what keeps codeChosen from being emitted.
    write();
}

void CodeListBox::showPopup()
{
    // A code entered in its list since the box was filled is offered; a
    // list that cannot be read now offers what the box holds.
    if (refill_) {
        try {
            refill_();
        } catch (const db::DbError&) {
        }
    }
    QComboBox::showPopup();
}

void CodeListBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Delete) {
        // setCurrentIndex does not emit activated, so chosen has to be called by hand to store the
        // empty code and announce it.
        setCurrentIndex(0);
        chosen();
        return;
    }
    QComboBox::keyPressEvent(event);
}

// The handlers keep plain pointers to the other boxes, so all four must exist as long as any of
// them can emit codeChosen.
void ChainProgramCodes(CodeListBox* program, CodeListBox* fk, CodeListBox* activity, CodeListBox* project)
{
    // empty() tells nobody, so an emptied box never empties another in turn.
    const auto empty = [](std::initializer_list<CodeListBox*> boxes) {
        for (CodeListBox* b : boxes)
            b->empty();
    };
    QObject::connect(program, &CodeListBox::codeChosen, program, [=] { empty({fk, activity, project}); });
    QObject::connect(fk, &CodeListBox::codeChosen, fk, [=] { empty({activity, project}); });
    QObject::connect(activity, &CodeListBox::codeChosen, activity, [=] { empty({project}); });
    QObject::connect(project, &CodeListBox::codeChosen, project, [=] { empty({activity}); });
}

// Call this after ChainProgramCodes for the same boxes. Qt runs the handlers of a signal in the
// order they were connected, and the refill on codeChosen must find the lower boxes already
// emptied.
void NarrowProgramCodes(shell::TPodaciF& podaci, CodeListBox* program, CodeListBox* fk, CodeListBox* activity,
                        CodeListBox* project)
{
    // The lambdas capture by value, which for the reference itself would mean copying the module;
    // a pointer avoids that.
    shell::TPodaciF* p = &podaci;
    const auto belowClass = [=] {
        activity->fillUnder(*p, CodeList::Activity, program->code(), fk->code());
        project->fillUnder(*p, CodeList::Project, program->code(), fk->code());
    };
    // The classification is refilled first because belowClass reads its code, which may just have
    // become empty. fillUnder blocks the box's signals, so belowClass must be called explicitly
    // here.
    const auto belowProgram = [=] {
        fk->fillUnder(*p, CodeList::FunctionalClass, program->code());
        belowClass();
    };
    // A code shown from outside refills too; a code chosen refills once
    // more after the chain has emptied the boxes below it.
    QObject::connect(program, &QComboBox::currentIndexChanged, program, belowProgram);
    QObject::connect(program, &CodeListBox::codeChosen, program, belowProgram);
    QObject::connect(fk, &QComboBox::currentIndexChanged, fk, belowClass);
    QObject::connect(fk, &CodeListBox::codeChosen, fk, belowClass);
    // The connections react only to later changes, so the boxes are filled once for the codes
    // shown now. Without a program, the three lower boxes hold just the empty row.
    belowProgram();
}

} // namespace requests
