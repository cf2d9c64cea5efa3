#include "ledger/Journals.h"

#include "ledger/GeneratedJournals.h"

#include "ledger/OpenItems.h"
#include "ledger/TransactionCode.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "schema/KeptRowsFirst.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/BudgetChecks.h"
#include "requests/posting/JournalSeries.h"
#include "shell/DefF.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QDate>
#include <QHash>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace ledger {

const QString kYearClosedMessage = requests::kLedgerClosedMessage;

namespace {

/// Which of the three presentations a dataset is.
enum class View {
    Subsidiary, ///< MyFinDokum / MyFinStavke
    General,    ///< MyFinDokumGlavna / myFinStavkeGlavna
    LinesOnly,  ///< QFinGla / QFinStavke (subsidiary ledger)
};

QString bookOf(View v)
{
    return v == View::General ? kGeneralBook : kSubsidiaryBook;
}

[[noreturn]] void refuse(const QString& message)
{
    ui::prompter().setBusyCursor(false);
    // Said once the refused step has given back what it held.
    ui::showAfterUnit(message);
    throw db::Abort();
}

qint64 keyOf(const db::Dataset& d)
{
    const db::Field* f = d.findField(u"Record"_s);
    return f && !f->isNull() ? f->asInteger() : 0;
}

/// The change note of a posted or deleted row: the lines-only view is a
/// query and names its table.
void changeNote(shell::TPodaciF& podaci, db::Dataset& d, View view, const QString& table, const QString& operation)
{
    if (view == View::LinesOnly)
        podaci.WriteRefreshNoteForQuery(d, table, shell::ChangeNote, operation, QString(), 0);
    else
        podaci.WriteRefreshNote(d, shell::ChangeNote, operation, QString(), 0);
}

/// The two numbers of a new header, each checked again under its series'
/// lock when the header is saved (shell::SeriesNumber). The change number's
/// series is the one that gave it: the book's, or the document code's once
/// a code was chosen.
struct HeaderNumbers {
    shell::SeriesNumber posting{u"BrojKnjizenja"_s};
    shell::SeriesNumber change{u"Broj"_s};
    QString postingSeries;
    QString changeSeries;

    void claim(db::Dataset& d)
    {
        // Always the posting series first, so two saves never wait for each
        // other's second lock.
        posting.claim(d, postingSeries);
        change.claim(d, changeSeries);
    }
    void release()
    {
        change.release();
        posting.release();
    }
    void finish()
    {
        change.finish();
        posting.finish();
    }
};

/// Ends the series of a header whatever its handlers do.
struct FinishNumbers {
    HeaderNumbers& numbers;
    ~FinishNumbers() { numbers.finish(); }
};

void refreshLookupList(shell::TPodaciF& podaci)
{
    db::Dataset* list = podaci.dataset(u"MyFinDokum_LookUp"_s);
    if (!list || !list->active())
        return;
    try {
        podaci.RefreshKeepPosition(*list);
    } catch (const std::exception&) {
        // The list of the collective payment form only; it is read again later.
    }
}

/// The document-code rule: an unknown code is cleared, and the change number
/// becomes the next of the code's series over both books.
void documentCodeChanged(shell::TPodaciF& podaci, HeaderNumbers& numbers, db::Field& f)
{
    const QString code = f.asString();
    if (!code.isEmpty()) {
        const QVariant known = podaci.budzet.scalar(
            u"select sifra from sifrarnici where sifrarnik='Dokument glavna knjige' and sifra="_s + db::sql::text(code));
        if (known.isNull()) {
            f.setValue(QString()); // its own change numbers the row
            return;
        }
    }
    db::Dataset& d = f.dataset();
    numbers.changeSeries = DocumentCodeSeries(code);
    d.field(u"Broj"_s).setValue(shell::NextNumber(d, u"Broj"_s, numbers.changeSeries));
    numbers.change.given(d);
}

/// Holds journal `key` for the open unit: a second workstation changing a
/// line of the same journal waits here until this unit ends, so the totals
/// each computes include the other's line.
void holdJournal(db::Connection& c, qint64 key)
{
    c.query(u"select Record from finglava where Record="_s + db::sql::integer(key) + u" for update"_s);
}

void installHeader(shell::TPodaciF& podaci, db::Dataset& ds, View view, core::Edition edition)
{
    shell::TPodaciF* p = &podaci;
    auto numbers = std::make_shared<HeaderNumbers>();
    const QString book = bookOf(view);
    const bool subsidiaryTable = view == View::Subsidiary;

    if (view != View::LinesOnly)
        ds.afterOpen = [p, numbers](db::Dataset& d) {
            d.field(u"SifraDokumenta"_s).onChange = [p, numbers](db::Field& f) { documentCodeChanged(*p, *numbers, f); };
        };
    if (subsidiaryTable && edition == core::Edition::Standard)
        ds.beforeInsert = [p](db::Dataset&) {
            if (SubsidiaryLedgerClosed(p->budzet))
                refuse(kYearClosedMessage);
        };
    ds.afterInsert = [p, numbers, view, book](db::Dataset& d) {
        numbers->finish();
        const QString category = view == View::General ? u"Zaglavlje GK"_s : u"Zaglavlje PK"_s;
        d.field(u"SifraDokumenta"_s).setValue(shell::DefaultValue(*p, category, 1));
        d.field(u"Datum"_s).setValue(QDate::currentDate());
        numbers->postingSeries = BookSeries(book);
        numbers->changeSeries = BookSeries(book);
        d.field(u"BrojKnjizenja"_s).setValue(shell::NextNumber(d, u"BrojKnjizenja"_s, numbers->postingSeries));
        d.field(u"Broj"_s).setValue(shell::NextNumber(d, u"Broj"_s, numbers->changeSeries));
        d.field(u"VrstaKnjige"_s).setValue(book);
        // The journal page has no description of its own; the column takes no null.
        d.field(u"Opis"_s).setValue(u""_s);
        numbers->posting.given(d);
        numbers->change.given(d);
        if (view == View::Subsidiary)
            if (db::Dataset* lines = p->dataset(u"MyFinStavke"_s); lines && lines->active())
                p->RefreshIfChanged(*lines);
    };
    if (subsidiaryTable)
        ds.beforeEdit = [p](db::Dataset&) {
            if (SubsidiaryLedgerClosed(p->budzet))
                refuse(kYearClosedMessage);
        };
    ds.beforePost = [p, numbers, view](db::Dataset& d) {
        if (d.state() != db::Dataset::State::Insert)
            return;
        numbers->claim(d);
        changeNote(*p, d, view, u"finglava"_s, u"insert"_s);
    };
    ds.afterPost = [p, numbers, view](db::Dataset& d) {
        FinishNumbers finish{*numbers};
        if (view == View::Subsidiary)
            refreshLookupList(*p);
        d.connection().commit();
    };
    ds.postError = [numbers](db::Dataset&) { numbers->release(); };
    ds.afterCancel = [numbers](db::Dataset& d) {
        FinishNumbers finish{*numbers};
        d.connection().rollback();
    };
    ds.beforeDelete = [p, view](db::Dataset& d) {
        const qint64 key = keyOf(d);
        if (view != View::General)
            if (const QString refusal = GeneratedJournalRefusal(p->budzet, key); !refusal.isEmpty())
                refuse(refusal);
        // The journal goes whole: its lines and the header in one unit (the
        // dataset's own delete then finds the row gone), the header held
        // first, before the gates and balance rows of its lines.
        p->budzet.transaction([&] {
            holdJournal(p->budzet, key);
            schema::TakeKeptRowsOfStored(p->budzet, u"finstavke"_s, u"s.RecGla="_s + db::sql::integer(key));
            p->budzet.exec(u"delete from finstavke where RecGla="_s + db::sql::integer(key));
            p->budzet.exec(u"delete from finglava where Record="_s + db::sql::integer(key));
        });
    };
    ds.afterDelete = [p, view](db::Dataset& d) {
        if (view == View::Subsidiary)
            refreshLookupList(*p);
        d.connection().commit();
        changeNote(*p, d, view, u"finglava"_s, u"delete"_s);
    };
    ds.addCalculatedField(view == View::LinesOnly ? u"Razlika"_s : u"razlika"_s, db::FieldType::Float);
    ds.onCalcFields = [view](db::Dataset& d) {
        d.field(view == View::LinesOnly ? u"Razlika"_s : u"razlika"_s).setAsMoney(JournalDifference(d));
    };
}

// --- lines ---------------------------------------------------------------------------------

/// The unit of work of a line being saved: begun when its checks have
/// passed, it holds the line's statement and the header totals, and is
/// committed after them or rolled back when either fails.
struct LineUnit {
    std::unique_ptr<db::Transaction> unit;
};

db::Dataset* headerOf(shell::TPodaciF& podaci, View view)
{
    switch (view) {
    case View::Subsidiary: return podaci.dataset(u"MyFinDokum"_s);
    case View::General: return podaci.dataset(u"MyFinDokumGlavna"_s);
    case View::LinesOnly: return podaci.dataset(u"QFinGla"_s);
    }
    return nullptr;
}

/// Shows the stored totals of journal `key` in its header dataset when the
/// dataset stands on it (an edit and post of the two values, which commits).
void showTotals(shell::TPodaciF& podaci, View view, qint64 key)
{
    db::Dataset* header = headerOf(podaci, view);
    if (!header || !header->active() || header->state() != db::Dataset::State::Browse || keyOf(*header) != key)
        return;
    const db::ResultSet rs
        = podaci.budzet.query(u"select dug, potrazuje from finglava where record="_s + db::sql::integer(key));
    if (rs.empty())
        return;
    header->edit();
    header->field(u"dug"_s).setValue(rs.rows[0][0]);
    header->field(u"potrazuje"_s).setValue(rs.rows[0][1]);
    header->post();
}

qint64 journalOf(const db::Dataset& line)
{
    const db::Field& recGla = line.field(u"RecGla"_s);
    return recGla.isNull() ? 0 : recGla.asInteger();
}

/// The date of the journal of a line, for its budget check.
QDate journalDate(shell::TPodaciF& podaci, const db::Dataset& line)
{
    return podaci.budzet.scalar(u"select datum from finglava where record="_s + db::sql::integer(journalOf(line)))
        .toDate();
}

QString text(const db::Dataset& d, const QString& name)
{
    const db::Field* f = d.findField(name);
    return f ? f->asString() : QString();
}

/// The budget check of a subsidiary expense line; false refuses the save
/// (the check has shown its message).
bool budgetCheck(shell::TPodaciF& podaci, db::Dataset& line, View view, core::Edition edition)
{
    const QString account = text(line, u"SifraKonta"_s);
    if (!account.startsWith(u'4') && !account.startsWith(u'5') && !account.startsWith(u'6'))
        return true;
    const QString source = text(line, u"IzF"_s);
    if (view == View::Subsidiary) {
        if (podaci.SkipBudgetCheck)
            return true;
        if (edition == core::Edition::ProgramBudget && source == u"56"_s)
            return true;
    }
    // A line of a request was checked with its request: it adds nothing.
    const core::Money amount = line.field(u"prilog"_s).isNull()
        ? line.field(u"Dug"_s).asMoney() - line.field(u"Potrazivanje"_s).asMoney()
        : core::Money();
    const requests::BudgetCodes codes{text(line, u"FK"_s), text(line, u"strProgram_Sifra"_s),
                                      text(line, u"PASifra"_s), text(line, u"SP"_s)};
    const QDate date = journalDate(podaci, line);
    const qint64 record = keyOf(line);
    if (source == u"01"_s)
        return requests::CheckQuotaAvailable(podaci, 5, account, date, amount, codes, record);
    return requests::CheckAppropriationAvailable(podaci, 5, account, date, amount, source, codes, record);
}

/// The active firm's direct budget user (`SifraDir` of its catalogue row).
QString firmDirectUser(shell::TPodaciF& podaci)
{
    if (!podaci.konfig.isConnected())
        return {};
    return podaci.konfig
        .scalar(u"select SifraDir from kor where Broj="_s + db::sql::integer(podaci.session().ActiveFirmNumber))
        .toString();
}

/// The names of indirect users that a line list shows (`NazivIK2`), read
/// once per user while the list's rows stay the same.
struct IndirectNames {
    std::optional<QString> firmDirect;
    QHash<QString, QString> names;

    QString of(shell::TPodaciF& podaci, const QString& direct, const QString& indirect)
    {
        if (!firmDirect)
            firmDirect = firmDirectUser(podaci);
        if (indirect.isEmpty() || firmDirect->isEmpty())
            return {};
        const QString key = direct + u'\n' + indirect;
        auto it = names.constFind(key);
        if (it == names.constEnd())
            it = names.insert(key, podaci.budzet
                                       .scalar(u"select i.naziv from mydirkorisnici d, myindirkorisnici i where "
                                               "d.record=i.recgla and d.sifra="_s
                                               + db::sql::text(direct) + u" and i.sifra="_s + db::sql::text(indirect)
                                               + u" limit 1"_s)
                                       .toString());
        return *it;
    }
};

/// The line defaults of the user (`defaultvalues`, category of the book).
void lineDefaults(shell::TPodaciF& podaci, db::Dataset& d, View view, core::Edition edition)
{
    const QString category = view == View::General ? u"Stavke GK"_s : u"Stavke PK"_s;
    const QStringList f = shell::ReadDefaultValues(podaci, category).value_or(QStringList());
    auto slot = [&f](int n) { return n <= f.size() ? f.at(n - 1) : QString(); };
    d.field(u"SifraIndir"_s).setValue(slot(1));
    d.field(u"FK"_s).setValue(slot(2)); // the classification cascade empties activity and project
    d.field(u"EK"_s).setValue(slot(3));
    d.field(u"PEK"_s).setValue(slot(4));
    d.field(u"IzF"_s).setValue(slot(5));
    d.field(u"PIF"_s).setValue(slot(6));
    if (edition == core::Edition::Standard)
        d.field(u"SP"_s).setValue(slot(7));
    d.field(u"Opis"_s).setValue(slot(8));
    d.field(u"SifProj"_s).setValue(slot(9));
    d.field(u"Kurs"_s).setValue(1);
    d.field(u"Dug"_s).setValue(0);
    d.field(u"Potrazivanje"_s).setValue(0);
    if (view != View::LinesOnly)
        d.field(u"konto4"_s).setValue(QString());
    d.field(u"sifraDir"_s).setValue(firmDirectUser(podaci));
    d.field(u"VrstaKnjige"_s).setValue(bookOf(view));
    if (view == View::LinesOnly)
        if (db::Dataset* header = podaci.dataset(u"QFinGla"_s); header && header->active())
            d.field(u"RecGla"_s).setValue(keyOf(*header));
}

/// The program-budget chain of a subsidiary line: a program clears FK,
/// activity and project; FK clears activity and project; an activity and a
/// project exclude each other.
void installClassificationCascade(db::Dataset& d)
{
    auto quiet = std::make_shared<bool>(false);
    auto clear = [quiet](db::Dataset& x, const QStringList& names) {
        if (*quiet)
            return;
        *quiet = true;
        try {
            for (const QString& n : names)
                x.field(n).setValue(QString());
        } catch (...) {
            *quiet = false;
            throw;
        }
        *quiet = false;
    };
    d.field(u"strProgram_Sifra"_s).onChange = [clear](db::Field& f) {
        clear(f.dataset(), {u"FK"_s, u"PASifra"_s, u"SP"_s});
    };
    d.field(u"FK"_s).onChange = [clear](db::Field& f) { clear(f.dataset(), {u"PASifra"_s, u"SP"_s}); };
    d.field(u"PASifra"_s).onChange = [clear](db::Field& f) { clear(f.dataset(), {u"SP"_s}); };
    d.field(u"SP"_s).onChange = [clear](db::Field& f) { clear(f.dataset(), {u"PASifra"_s}); };
}

/// The account rule of a subsidiary line: only an analytic account of the chart stays.
void accountChanged(shell::TPodaciF& podaci, db::Field& f)
{
    const QString account = f.asString();
    if (account.isEmpty())
        return;
    const db::ResultSet rs
        = podaci.budzet.query(u"select TipKonta from konta where konto="_s + db::sql::text(account) + u" limit 1"_s);
    if (rs.empty() || rs.rows[0][0].toString() == u"sinteticki"_s)
        f.setValue(QString());
}

LineCodes codesOf(shell::TPodaciF& podaci, db::Dataset& d, View view)
{
    LineCodes c;
    c.kind = static_cast<int>(d.field(u"st"_s).asInteger());
    c.requestNumber = text(d, u"BrZahteva"_s);
    c.subLine = text(d, u"PodRB"_s);
    c.directUser = text(d, u"sifraDir"_s);
    c.indirectUser = text(d, u"SifraIndir"_s);
    c.fk = text(d, u"FK"_s);
    c.account = text(d, u"SifraKonta"_s);
    c.budgetAccount = text(d, u"konto4"_s);
    c.pek = text(d, u"PEK"_s);
    c.source = text(d, u"IzF"_s);
    c.subSource = text(d, u"PIF"_s);
    c.project = text(d, u"SP"_s);
    c.program = text(d, u"strProgram_Sifra"_s);
    c.activity = text(d, u"PASifra"_s);
    c.request = text(d, u"prilogBr"_s);
    c.description = text(d, u"Opis"_s);
    if (view == View::General && c.kind >= 1 && c.kind <= 3)
        if (db::Dataset* header = headerOf(podaci, view); header && header->active() && !header->isEmpty())
            c.headerRequestNumber = text(*header, u"BrZahteva"_s);
    return c;
}

void installLines(shell::TPodaciF& podaci, db::Dataset& ds, View view, core::Edition edition)
{
    shell::TPodaciF* p = &podaci;
    auto work = std::make_shared<LineUnit>();
    const bool subsidiaryTable = view == View::Subsidiary;
    const CodeLayout layout = view == View::General ? CodeLayout::General
        : (view == View::Subsidiary && edition == core::Edition::ProgramBudget) ? CodeLayout::SubsidiaryWithProgram
                                                                                 : CodeLayout::Subsidiary;

    if (subsidiaryTable)
        ds.afterOpen = [p, edition](db::Dataset& d) {
            d.field(u"SifraKonta"_s).onChange = [p](db::Field& f) { accountChanged(*p, f); };
            if (edition == core::Edition::ProgramBudget)
                installClassificationCascade(d);
        };
    ds.afterInsert = [p, view, edition](db::Dataset& d) { lineDefaults(*p, d, view, edition); };
    if (subsidiaryTable)
        ds.beforeEdit = [p](db::Dataset&) {
            if (SubsidiaryLedgerClosed(p->budzet))
                refuse(kYearClosedMessage);
        };
    ds.beforePost = [p, work, view, edition](db::Dataset& d) {
        work->unit.reset();
        if (view == View::Subsidiary && SubsidiaryLedgerClosed(p->budzet))
            refuse(kYearClosedMessage);
        // The check holds the budget line until the line is committed; a
        // refusal or a failure before the write gives it back here.
        try {
            if (view != View::General && !budgetCheck(*p, d, view, edition))
                throw db::Abort();
            if (d.state() == db::Dataset::State::Insert)
                changeNote(*p, d, view, u"finstavke"_s, u"insert"_s);
            // Last: from here the line's statement and the totals are one unit.
            auto unit = std::make_unique<db::Transaction>(p->budzet);
            holdJournal(p->budzet, journalOf(d));
            work->unit = std::move(unit);
        } catch (...) {
            requests::ReleaseBudgetLines(*p);
            throw;
        }
    };
    ds.postError = [p, work](db::Dataset&) {
        work->unit.reset();
        requests::ReleaseBudgetLines(*p);
    };
    ds.afterPost = [p, work, view](db::Dataset& d) {
        const qint64 header = journalOf(d);
        try {
            UpdateJournalTotals(p->budzet, header);
            if (work->unit)
                work->unit->commit();
            else
                p->budzet.commit();
        } catch (const db::LockConflict&) {
            // Met by another workstation before the commit: nothing landed,
            // and the step takes the line again from what the user typed
            // (db::Dataset::post), so the list is not read again here.
            work->unit.reset();
            requests::ReleaseBudgetLines(*p);
            throw;
        } catch (...) {
            work->unit.reset(); // the line goes with the totals
            requests::ReleaseBudgetLines(*p);
            try {
                p->RefreshKeepPosition(d);
            } catch (const std::exception&) {
            }
            throw;
        }
        work->unit.reset();
        // Committed: another workstation's check of the line now counts it.
        requests::ReleaseBudgetLines(*p);
        showTotals(*p, view, header);
    };
    ds.afterCancel = [p, work](db::Dataset& d) {
        work->unit.reset();
        d.connection().rollback();
        requests::ReleaseBudgetLines(*p);
    };
    ds.beforeDelete = [p, view](db::Dataset& d) {
        if (view == View::Subsidiary && SubsidiaryLedgerClosed(p->budzet))
            refuse(kYearClosedMessage);
        // A line its source wrote goes only with what made it, as its
        // journal does from the journal list.
        const qint64 key = keyOf(d);
        if (view != View::General)
            if (const QString refusal = GeneratedLineRefusal(p->budzet, key); !refusal.isEmpty())
                refuse(refusal);
        // The line and its header's totals in one unit (the dataset's own
        // delete then finds the row gone).
        const qint64 header = journalOf(d);
        p->budzet.transaction([&] {
            holdJournal(p->budzet, header);
            p->budzet.exec(u"delete from finstavke where Record="_s + db::sql::integer(key));
            UpdateJournalTotals(p->budzet, header);
        });
        d.setProperty("ledger.deletedFrom", header);
    };
    ds.afterDelete = [p, view](db::Dataset& d) {
        d.connection().commit();
        showTotals(*p, view, d.property("ledger.deletedFrom").toLongLong());
        changeNote(*p, d, view, u"finstavke"_s, u"delete"_s);
        if (view != View::LinesOnly)
            if (db::Dataset* header = headerOf(*p, view))
                p->RefreshIfChanged(*header);
    };

    for (const QString& name : {u"KomNaz"_s, u"Opis1"_s, u"KontoAnalitika"_s, u"NazivIK2"_s, u"Transakcija"_s})
        ds.addCalculatedField(name);
    ds.field(u"KomNaz"_s).setDisplayLabel(u"Konto"_s);
    ds.field(u"Opis1"_s).setDisplayLabel(u"Opis"_s);
    auto indirectNames = std::make_shared<IndirectNames>();
    QObject::connect(&ds, &db::Dataset::rowsReset, &ds, [indirectNames] { *indirectNames = IndirectNames(); });
    ds.onCalcFields = [p, view, layout, indirectNames](db::Dataset& d) {
        const QString account = text(d, u"SifraKonta"_s);
        const QString name = text(d, u"Naziv konta"_s);
        d.field(u"KomNaz"_s).setValue((account + u' ' + name).left(200));
        d.field(u"Opis1"_s).setValue(text(d, u"Opis"_s).left(view == View::LinesOnly ? 20 : 200));
        d.field(u"KontoAnalitika"_s).setValue((account + u' ' + text(d, u"SifProj"_s)).left(20));
        d.field(u"NazivIK2"_s)
            .setValue(indirectNames->of(*p, text(d, u"sifraDir"_s), text(d, u"SifraIndir"_s)).left(200));
        d.field(u"Transakcija"_s).setValue(TransactionCode(codesOf(*p, d, view), layout).left(100));
    };
}

/// Adds a lookup field when its list exists (the code lists make them).
void lookup(shell::TPodaciF& podaci, db::Dataset& ds, const QString& name, const QString& list, const QString& key,
            const QString& listKey, const QString& result, const QString& label = {})
{
    db::Dataset* source = podaci.dataset(list);
    if (!source)
        return;
    db::Field& f = ds.addLookupField(name, {source, key, listKey, result});
    if (!label.isEmpty())
        f.setDisplayLabel(label);
}

/// The names a header and a line show beside their codes, from the lists of
/// the code lists (resolved while those lists are open).
void addLookups(shell::TPodaciF& podaci, db::Dataset& header, db::Dataset& lines, View view)
{
    lookup(podaci, header, u"Vrsta"_s, u"MyGlKnjDok"_s, u"SifraDokumenta"_s, u"Sifra"_s, u"VrstaDokumenta"_s);
    lookup(podaci, header, u"Naziv dokumenta"_s, u"MyGlKnjDok"_s, u"SifraDokumenta"_s, u"Sifra"_s, u"Naziv"_s);

    const QString account = u"SifraKonta"_s;
    lookup(podaci, lines, u"Naziv konta"_s, u"MyKonta"_s, account, u"Konto"_s, u"Naziv"_s);
    lookup(podaci, lines, u"Tip konta"_s, u"MyKonta"_s, account, u"Konto"_s, u"TipKonta"_s);
    lookup(podaci, lines, u"Kurs valute"_s, u"MyKonta"_s, account, u"Konto"_s, u"KursValute"_s);
    lookup(podaci, lines, u"Sifra valute"_s, u"MyKonta"_s, account, u"Konto"_s, u"SifraValute"_s);
    lookup(podaci, lines, u"SifValook"_s, u"MyKonta"_s, account, u"Konto"_s, u"SifraVrstaAnalitike"_s);
    lookup(podaci, lines, u"NazivAnalitike"_s, u"SviPrimaoci"_s, u"SifProj"_s, u"Sifra"_s, u"Naziv"_s);
    lookup(podaci, lines, u"NazivPEK"_s, u"PEK_LookUp"_s, u"PEK"_s, u"Sifra"_s, u"Naziv"_s);
    lookup(podaci, lines, u"NazivIzF"_s, u"IzF_LookUp"_s, u"IzF"_s, u"Sifra"_s, u"Naziv"_s);
    lookup(podaci, lines, u"NazivPIF"_s, u"PIF_LookUp"_s, u"PIF"_s, u"Sifra"_s, u"Naziv"_s);
    lookup(podaci, lines, u"NazivSP"_s, u"SP_LookUp"_s, u"SP"_s, u"Sifra"_s, u"Naziv"_s);
    lookup(podaci, lines, u"NazivFK"_s, u"FK_LookUp"_s, u"FK"_s, u"Sifra"_s, u"Naziv"_s);
    lookup(podaci, lines, u"NazivIK"_s, u"MyIndirKorisnici"_s, u"SifraIndir"_s, u"Sifra"_s, u"Naziv"_s);
    lookup(podaci, lines, u"NazivDir"_s, u"MyDirKorisnici"_s, u"sifraDir"_s, u"Sifra"_s, u"Naziv"_s);
    if (view == View::Subsidiary)
        lookup(podaci, lines, u"strEvidRacDispl"_s, u"EvidencioniRacuni_LookUp"_s, u"strEvidRacSifra"_s, u"Sifra"_s,
               u"Naziv"_s);
}

db::TableDataset& tableOf(shell::TPodaciF& podaci, const QString& name, const QString& table, const QString& filter)
{
    auto& ds = podaci.createDataset<db::TableDataset>(podaci.budzet, name, table);
    if (!filter.isEmpty())
        ds.setFilter(filter);
    return ds;
}

} // namespace

void ShowLinesOfCurrentJournal(shell::TPodaciF& podaci)
{
    db::Dataset* headers = podaci.dataset(u"QFinGla"_s);
    auto* lines = qobject_cast<db::QueryDataset*>(podaci.dataset(u"QFinStavke"_s));
    if (!headers || !lines)
        return;
    const qint64 key = headers->active() && !headers->isEmpty() ? keyOf(*headers) : 0;
    QStringList sql = lines->sql();
    while (sql.size() < 3)
        sql << QString();
    sql[2] = u"recgla="_s + QString::number(key);
    lines->close();
    lines->setSql(sql);
    lines->open();
}

QString BookSeries(const QString& book)
{
    return requests::JournalBookSeries(book);
}

QString DocumentCodeSeries(const QString& code)
{
    return requests::JournalCodeSeries(code);
}

bool SubsidiaryLedgerClosed(db::Connection& budzet)
{
    return requests::SubsidiaryLedgerIsClosed(budzet);
}

void UpdateJournalTotals(db::Connection& budzet, qint64 key)
{
    requests::UpdateJournalSums(budzet, key);
}

core::Money JournalDifference(const db::Dataset& header)
{
    return header.field(u"potrazuje"_s).asMoney() - header.field(u"dug"_s).asMoney();
}

void CreateLedgerDatasets(shell::TPodaciF& podaci, core::Edition edition)
{
    const QString subsidiary = u"VrstaKnjige='Pomocna'"_s;
    const QString general = u"VrstaKnjige='Glavna'"_s;

    auto& myFinDokum = tableOf(podaci, u"MyFinDokum"_s, u"finglava"_s, subsidiary);
    installHeader(podaci, myFinDokum, View::Subsidiary, edition);
    auto& myFinStavke = tableOf(podaci, u"MyFinStavke"_s, u"finstavke"_s, subsidiary);
    myFinStavke.setMaster(&myFinDokum, u"RecGla"_s, u"Record"_s);
    installLines(podaci, myFinStavke, View::Subsidiary, edition);
    addLookups(podaci, myFinDokum, myFinStavke, View::Subsidiary);

    auto& glavna = tableOf(podaci, u"MyFinDokumGlavna"_s, u"finglava"_s, general);
    installHeader(podaci, glavna, View::General, edition);
    auto& stavkeGlavna = tableOf(podaci, u"myFinStavkeGlavna"_s, u"finstavke"_s, general);
    stavkeGlavna.setMaster(&glavna, u"RecGla"_s, u"Record"_s);
    installLines(podaci, stavkeGlavna, View::General, edition);
    addLookups(podaci, glavna, stavkeGlavna, View::General);

    auto& qFinGla = podaci.createDataset<db::QueryDataset>(podaci.budzet, u"QFinGla"_s,
                                                           QStringList{u"select * from finglava"_s});
    qFinGla.setUpdateTable(u"finglava"_s);
    installHeader(podaci, qFinGla, View::LinesOnly, edition);
    // Its third line becomes "recgla=" and the current QFinGla journal before it is opened.
    auto& qFinStavke = podaci.createDataset<db::QueryDataset>(
        podaci.budzet, u"QFinStavke"_s, QStringList{u"select * from finstavke"_s, u"where"_s, u"recgla=0"_s});
    qFinStavke.setUpdateTable(u"finstavke"_s);
    installLines(podaci, qFinStavke, View::LinesOnly, edition);
    addLookups(podaci, qFinGla, qFinStavke, View::LinesOnly);

    tableOf(podaci, u"MyFinDokum_LookUp"_s, u"finglava"_s, subsidiary);
    CreateOpenItemsQuery(podaci);

    auto& knjizenja = tableOf(podaci, u"Knjizenja"_s, u"knjizenja"_s, {});
    knjizenja.setSortFields(u"Broj"_s);
    podaci.InstallCommitConvention(knjizenja);
    // The re-posting pairs `tabPreknjizavanje` belong to the re-posting
    // (budget::CreateRepostingDataset).
}

} // namespace ledger
