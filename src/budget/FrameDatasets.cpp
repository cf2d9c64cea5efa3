/*
 * Creates the datasets behind the appropriation and quota grids and attaches the rules for editing
 * them. Each time a table opens, its fields are labelled, the current amounts are locked and a
 * change handler is put on the initial amounts. Typing an initial amount sends it to the matching
 * guard with the codes of the edited row; the answer goes to settleInitialChange, which either
 * copies and posts the amount or cancels the edit. Inserting and deleting through the grids is
 * stopped by exceptions thrown in the dataset events. The lookup functions at the end work only
 * after CreateBudgetFrameDatasets has run.
 */
#include "budget/FrameDatasets.h"

#include "platform/db/DbError.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/BudgetChecks.h"
#include "shell/PodaciF.h"

#include <stdexcept>

namespace budget {

namespace {

using namespace Qt::StringLiterals;

const QString kNoDelete = u"Nije dozvoljeno brisanje.\r\nOperacija otkazana."_s;

// The budget line of the row being edited: the guard checks the line the row
// belongs to, whichever first-entry window the edit came from.
requests::BudgetCodes rowCodes(db::Dataset& d)
{
    // A column that the table lacks gives an empty code instead of an error, so the same helper
    // serves a table without the program, activity and project columns.
    auto code = [&d](const QString& name) {
        const db::Field* f = d.findField(name);
        return f ? f->asString() : QString();
    };
    // The order of the values follows the members of BudgetCodes: classification, program,
    // activity, project. Swapping two of them would still compile, since all are texts, but would
    // check the wrong line.
    return {code(u"FK"_s), code(u"strProgram"_s), code(u"strPA"_s), code(u"strSP"_s)};
}

// The edit stays when the guard accepts: the current column takes the new
// initial amount and the row is stored at once. A refusal cancels the edit
// (the dataset's cancel rolls back), also the row's own: a budget line
// that has used more than the lowered amount.
void settleInitialChange(db::Field& initial, const QString& currentName, bool accepted)
{
    db::Dataset& d = initial.dataset();
    if (!accepted) {
        d.cancel();
        return;
    }
    // The current column is read-only for the user, so this assignment is how a typed initial
    // amount reaches it. For example, an accepted 5.000,00 in "I1" is also written to "I1TA"
    // before the post.
    d.field(currentName).setAsMoney(initial.asMoney());
    try {
        d.post();
    } catch (const db::Refused& refused) {
        // The row is cancelled before the message appears, so the refused amount is no longer
        // pending while the user reads the reason. Only db::Refused is handled here; other
        // exceptions go on to the caller.
        d.cancel();
        ui::showMessage(refused.message());
    }
}

void installFrameEvents(shell::TPodaciF& podaci, db::Dataset& d)
{
    podaci.InstallCommitConvention(d);
    // The exception is what stops the deletion; the message alone would let it continue. The busy
    // cursor is reset first because nothing after the throw would run.
    d.beforeDelete = [](db::Dataset&) {
        ui::prompter().message(kNoDelete, {}, ui::Buttons::Ok, ui::Icon::Warning);
        ui::prompter().setBusyCursor(false);
        throw db::Abort();
    };
    // A row typed in the grid would have no account and no budget line: the
    // set-up commands write whole rows, every budget line in both tables.
    d.beforeInsert = [](db::Dataset&) {
        ui::prompter().message(NoFrameInsertMessage(), {}, ui::Buttons::Ok, ui::Icon::Warning);
        ui::prompter().setBusyCursor(false);
        throw db::Abort();
    };
}

// The amounts of both tables read as amounts everywhere: "1.000.000,00".
void showAsAmount(db::Field* f)
{
    if (f)
        f->displayFormat = db::format::kAmount;
}

void labelAppropriationFields(shell::TPodaciF& podaci, db::Dataset& d)
{
    // One pass handles each pair of columns, initial and current. Fields are looked up with
    // findField, so a pair the opened table does not have is passed over.
    for (const AppropriationColumn& c : AppropriationColumns()) {
        showAsAmount(d.findField(c.initial));
        showAsAmount(d.findField(c.current));
        if (db::Field* f = d.findField(c.initial)) {
            f->setDisplayLabel(u"Izv fin "_s + c.source);
            // Source and current column name are copied into locals for the handler to capture by
            // value, since it is called long after the loop has ended.
            const QString source = c.source;
            const QString current = c.current;
            f->onChange = [&podaci, source, current](db::Field& field) {
                db::Dataset& ds = field.dataset();
                // The new amount is taken from the field and the account and line from the same
                // row, so the guard judges the row being edited even when several windows share
                // the dataset.
                const bool ok = requests::GuardAppropriationChange(podaci, source, ds.field(u"Konto"_s).asString(),
                                                                   field.asMoney(), rowCodes(ds));
                settleInitialChange(field, current, ok);
            };
        }
        if (db::Field* f = d.findField(c.current)) {
            f->setDisplayLabel(u"Izv fin "_s + c.source + u" TA"_s);
            // A current amount typed by hand would bypass the guard, so the column accepts no
            // input in the grid.
            f->readOnly = true;
        }
    }
    for (const char* hidden : {"Record", "broj", "TekuciIznos"}) {
        if (db::Field* f = d.findField(QString::fromLatin1(hidden)))
            f->visible = false;
    }
}

void labelQuotaFields(shell::TPodaciF& podaci, db::Dataset& d)
{
    for (int m = 1; m <= 12; ++m) {
        // Months count from 1 and the list from 0: for m = 3 the name is at index 2, "Mart", and
        // the columns are "m3" and "m3TK".
        const QString name = MonthNames().at(m - 1);
        const QString current = u"m"_s + QString::number(m) + u"TK"_s;
        showAsAmount(d.findField(u"m"_s + QString::number(m)));
        showAsAmount(d.findField(current));
        if (db::Field* f = d.findField(u"m"_s + QString::number(m))) {
            f->setDisplayLabel(name);
            // The month number and the column name are captured by value, so each of the twelve
            // handlers keeps its own month for the guard.
            f->onChange = [&podaci, m, current](db::Field& field) {
                db::Dataset& ds = field.dataset();
                const bool ok = requests::GuardQuotaChange(podaci, m, ds.field(u"Konto"_s).asString(), field.asMoney(),
                                                           rowCodes(ds));
                settleInitialChange(field, current, ok);
            };
        }
        if (db::Field* f = d.findField(current)) {
            f->setDisplayLabel(name + u" TK"_s);
            f->readOnly = true;
        }
    }
    showAsAmount(d.findField(u"TekuciIznos"_s));
    if (db::Field* f = d.findField(u"TekuciIznos"_s)) {
        f->setDisplayLabel(u"Tekuci iznos"_s);
        f->readOnly = true;
    }
    // The quota grid hides the codes of the line, whereas the appropriation grid leaves them
    // visible. They remain fields of the dataset, so rowCodes can still read them.
    for (const char* hidden : {"Record", "FK", "strProgram", "strPA", "strSP"}) {
        if (db::Field* f = d.findField(QString::fromLatin1(hidden)))
            f->visible = false;
    }
}

void labelCodeFields(db::Dataset& d)
{
    // The account identifies the row and is passed to the guards, so it is shown but cannot be
    // edited.
    if (db::Field* f = d.findField(u"Konto"_s)) {
        f->setDisplayLabel(u"Konto"_s);
        f->readOnly = true;
    }
    const std::pair<const char*, const char*> labels[] = {
        {"strProgram", "Program"}, {"FK", "Funkcionalna klas."}, {"strPA", "PA"}, {"strSP", "Projekat"}};
    for (const auto& [name, label] : labels) {
        if (db::Field* f = d.findField(QString::fromLatin1(name)))
            f->setDisplayLabel(QString::fromLatin1(label));
    }
}

} // namespace

const std::vector<AppropriationColumn>& AppropriationColumns()
{
    static const std::vector<AppropriationColumn> columns = [] {
        std::vector<AppropriationColumn> c;
        // The source code is padded to two digits: n = 3 gives "I3", "I3TA" and "03", while n = 12
        // gives "I12", "I12TA" and "12".
        for (int n = 1; n <= 12; ++n)
            c.push_back({u"I"_s + QString::number(n), u"I"_s + QString::number(n) + u"TA"_s,
                         QString::number(n).rightJustified(2, u'0')});
        // These sources do not continue the numbering without a gap, so they are listed singly.
        // The order of the entries is also the order in which the columns are labelled.
        for (const char* n : {"13", "14", "15", "56"})
            c.push_back({u"i"_s + QString::fromLatin1(n), u"i"_s + QString::fromLatin1(n) + u"TA"_s,
                         QString::fromLatin1(n)});
        return c;
    }();
    return columns;
}

const QStringList& MonthNames()
{
    static const QStringList names = {u"Januar"_s, u"Februar"_s, u"Mart"_s,      u"April"_s,
                                      u"Maj"_s,    u"Jun"_s,     u"Jul"_s,       u"Avgust"_s,
                                      u"Septembar"_s, u"Oktobar"_s, u"Novembar"_s, u"Decembar"_s};
    return names;
}

void CreateBudgetFrameDatasets(shell::TPodaciF& podaci, core::Edition edition)
{
    // The column filter dialog stays closed for both tables (tag 1).
    using Labels = void (*)(shell::TPodaciF&, db::Dataset&);
    const std::pair<QString, Labels> tables[] = {{u"aproprijacije"_s, labelAppropriationFields},
                                                 {u"kvote"_s, labelQuotaFields}};
    for (const auto& [table, label] : tables) {
        auto& d = podaci.createDataset<db::TableDataset>(podaci.budzet, table == u"kvote"_s ? u"Kvote"_s : u"Apr"_s,
                                                         table);
        d.tag = 1;
        installFrameEvents(podaci, d);
        // Labels, locks and change handlers are set after each opening, when the fields are there
        // to be found. The common code columns come first, then the function of the table, which
        // may hide some of them again. That function pointer is copied into the handler because
        // the loop variable does not last.
        d.afterOpen = [&podaci, label](db::Dataset& ds) {
            labelCodeFields(ds);
            label(podaci, ds);
        };
    }

    // Exactly one of the two lists exists afterwards. Code that looks up the other name must
    // expect a null dataset, as the refresh after a set-up command does.
    if (edition == core::Edition::ProgramBudget) {
        auto& open = podaci.createDataset<db::QueryDataset>(
            podaci.budzet, u"qAprOtvorene"_s,
            QStringList{u"select distinct strProgram,fk,strPA,strSP from aproprijacije"_s,
                        u"group by strProgram,fk,strPA,strSP"_s});
        open.afterOpen = [](db::Dataset& d) {
            const std::pair<const char*, const char*> labels[] = {{"strProgram", "Program"},
                                                                  {"fk", "Funkcionalna klas."},
                                                                  {"strPA", "Programska aktivnost"},
                                                                  {"strSP", "Projekat"}};
            for (const auto& [name, label] : labels)
                d.field(QString::fromLatin1(name)).setDisplayLabel(QString::fromLatin1(label));
        };
    } else {
        auto& open = podaci.createDataset<db::QueryDataset>(podaci.budzet, u"qAprFK"_s,
                                                            QStringList{u"select distinct fk from aproprijacije"_s});
        open.afterOpen = [](db::Dataset& d) {
            d.field(u"fk"_s).setDisplayLabel(u"Funkcionalne klasifikacije na kojima su otvorene aproprijacije"_s);
        };
    }
}

namespace {

db::Dataset& frameDataset(shell::TPodaciF& podaci, const QString& name)
{
    db::Dataset* d = podaci.dataset(name);
    // A missing dataset is reported here by name, so callers get a valid reference and need no
    // null check of their own.
    if (!d)
        throw std::invalid_argument(name.toStdString());
    return *d;
}

} // namespace

QString NoFrameInsertMessage()
{
    return u"Redovi aproprijacija i kvota nastaju komandama menija Aproprijacije, Unos, Konfiguracija "
           "aproprijacija (otvaranje aproprijacije i dodavanje konta aproprijacije).\r\nOperacija otkazana."_s;
}

db::Dataset& AprDataset(shell::TPodaciF& podaci)
{
    return frameDataset(podaci, u"Apr"_s);
}

db::Dataset& KvoteDataset(shell::TPodaciF& podaci)
{
    return frameDataset(podaci, u"Kvote"_s);
}

} // namespace budget
