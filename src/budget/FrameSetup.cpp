/*
 * Adds and removes whole sets of rows in the appropriation and quota tables, either for one budget
 * line or for one account across the lines. Most commands follow the same path: ask for or receive
 * the key, check it against the rows that exist, change both tables in one transaction, refresh
 * the open grids and report success. A failed check shows its message and leaves the tables
 * untouched. The program-budget edition keys a line by four codes, the standard edition by the
 * functional classification alone, and a flag carries that choice into the shared helpers.
 */
#include "budget/FrameSetup.h"

#include "budget/FrameDatasets.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/BudgetSql.h"
#include "shell/PodaciF.h"

namespace budget {

namespace {

using namespace Qt::StringLiterals;

const QString kDone = u"Operacija uspešno okončana"_s;
const QString kCancelled = u"\r\nOperacija otkazana."_s;

void say(const QString& text)
{
    ui::prompter().message(text, {});
}

// Builds the value list for the amount columns of an insert: zeros(3) gives "0,0,0". The count
// must equal the number of columns named in the same statement, or the server rejects it.
QString zeros(int count)
{
    QStringList z;
    for (int i = 0; i < count; ++i)
        z << u"0"_s;
    return z.join(u',');
}

// The three-character accounts of classes 4 to 9 of the chart (each once,
// even where the chart holds an account twice).
const QString kFrameAccounts = u" from konta where konto like '___' and (konto like '4%' or konto like '5%' or "
                               "konto like '6%' or konto like '7%' or konto like '8%' or konto like '9%')"_s;

// Thirty columns: initial and current amounts for sources 1 to 15. The inserts pair this list with
// zeros(30), so a column added here needs the count changed in both places that use it.
const QString kAprColumns = u"i1,i2,i3,i4,i5,i6,i7,i8,i9,i10,i11,i12,i1TA,i2TA,i3TA,i4TA,i5TA,i6TA,i7TA,i8TA,i9TA,"
                            "i10TA,i11TA,i12TA,i13,i14,i13TA,i14TA,i15,i15TA"_s;
// Twenty-four columns, twelve months with an initial and a current amount each, matched by
// zeros(24) in the inserts.
const QString kKvoteColumns = u"m1,m2,m3,m4,m5,m6,m7,m8,m9,m10,m11,m12,m1TK,m2TK,m3TK,m4TK,m5TK,m6TK,m7TK,m8TK,"
                              "m9TK,m10TK,m11TK,m12TK"_s;

// The condition that selects a budget line, by its codes as the year stores
// them; the standard edition's line is its functional classification alone.
QString lineCondition(const requests::BudgetCodes& given, bool programBudget)
{
    const requests::BudgetCodes line = requests::StoredCodes(given);
    QString c = u"fk="_s + db::sql::text(line.fk);
    // The program-budget condition compares all four codes, also the empty one, so a line with an
    // activity is not confused with another that shares its program and classification.
    if (programBudget) {
        c += u" and strProgram="_s + db::sql::text(line.program) + u" and strPA="_s + db::sql::text(line.activity)
            + u" and strSP="_s + db::sql::text(line.project);
    }
    return c;
}

// The key columns and their values of a line's new rows.
std::pair<QString, QString> lineKey(const requests::BudgetCodes& line, bool programBudget)
{
    if (!programBudget)
        return {u"fk"_s, db::sql::text(line.fk)};
    // Names and values are built side by side and must stay in the same order, because the insert
    // matches them by position.
    return {u"fk,strProgram,strPA,strSP"_s, db::sql::text(line.fk) + u',' + db::sql::text(line.program) + u','
                                                + db::sql::text(line.activity) + u',' + db::sql::text(line.project)};
}

// Brings grids that are already open up to date after a change made by direct SQL, which the
// datasets do not notice. A dataset that does not exist in this edition, or is closed, is skipped;
// a closed one reads the new rows when it is next opened.
void refreshFrame(shell::TPodaciF& podaci)
{
    for (const char* name : {"Apr", "Kvote", "qAprOtvorene", "qAprFK"}) {
        if (db::Dataset* d = podaci.dataset(QString::fromLatin1(name)); d && d->active())
            podaci.RefreshKeepPosition(*d);
    }
}

bool lineIsOpen(shell::TPodaciF& podaci, const requests::BudgetCodes& line, bool programBudget)
{
    podaci.budzet.ensureConnected();
    // A single row is enough to call the line open, hence the limit. Only the appropriation table
    // is consulted; the quota table is not looked at.
    return !podaci.budzet
                .query(u"select fk from aproprijacije where "_s + lineCondition(line, programBudget) + u" limit 1"_s)
                .empty();
}

void insertLineRows(shell::TPodaciF& podaci, const requests::BudgetCodes& line, bool programBudget)
{
    // The transaction keeps the two tables in step: without it, a failure in the second insert
    // would leave a line with appropriations but no quotas.
    const auto [keyColumns, keyValues] = lineKey(line, programBudget);
    podaci.budzet.transaction([&] {
        // Everything selected besides the account is a constant, so "distinct" reduces the result
        // to one row per account. A chart that holds 421 twice still gives one row for 421.
        podaci.budzet.exec(u"insert into aproprijacije(konto,"_s + kAprColumns + u',' + keyColumns + u") select distinct konto,"_s
                           + zeros(30) + u',' + keyValues + kFrameAccounts);
        podaci.budzet.exec(u"insert into kvote(konto,"_s + kKvoteColumns + u',' + keyColumns + u") select distinct konto,"_s
                           + zeros(24) + u',' + keyValues + kFrameAccounts);
    });
}

void deleteLineRows(shell::TPodaciF& podaci, const requests::BudgetCodes& line, bool programBudget)
{
    const QString where = lineCondition(line, programBudget);
    // Both deletes use the same condition in one transaction, so a line does not keep its rows in
    // just one of the tables.
    podaci.budzet.transaction([&] {
        podaci.budzet.exec(u"delete from aproprijacije where "_s + where);
        podaci.budzet.exec(u"delete from kvote where "_s + where);
    });
}

// A functional classification typed for the standard edition's commands:
// the classification, or nothing after the refusal was shown.
std::optional<QString> askFunctionalClass()
{
    // Cancelling the prompt gives an empty text, which fails the length test below and is answered
    // like any other wrong entry.
    const QString fk = ui::prompter()
                           .input(u"Upisite funkcionalnu klasifikaciju na kojoj želite da otvorite aproprijaciju"_s,
                                  u"Funkcionalna klasifikacija na kojoj se otvara aproprijacija:"_s, QString())
                           .value_or(QString());
    if (fk.size() != 3) {
        say(u"Funkcionalna klasifikacija "_s + fk + u"  mora biti dužine tri cifre."_s + kCancelled);
        return std::nullopt;
    }
    for (QChar c : fk) {
        // The comparison accepts the digits 0 to 9 only; a general digit test would also let
        // through digits of other scripts.
        if (c < u'0' || c > u'9') {
            say(u"Funkcionalna klasifikacija "_s + fk + u" nema dobar format, moraju biti cifre."_s + kCancelled);
            return std::nullopt;
        }
    }
    return fk;
}

std::optional<QString> askAccount(const QString& caption, const QString& prompt)
{
    // As with the classification, a cancelled prompt becomes an empty text and is refused by the
    // format check, so callers only see a well-formed account or no value.
    const QString account = ui::prompter().input(caption, prompt, QString()).value_or(QString());
    const QString error = AccountFormatError(account);
    if (!error.isEmpty()) {
        say(error);
        return std::nullopt;
    }
    return account;
}

bool accountPresent(shell::TPodaciF& podaci, const QString& account)
{
    podaci.budzet.ensureConnected();
    // The search covers all budget lines: an account found on a single line already counts as
    // present.
    return !podaci.budzet.query(u"select konto from aproprijacije where konto="_s + db::sql::text(account)
                                + u" limit 1"_s)
                .empty();
}

} // namespace

QString AccountFormatError(const QString& account)
{
    // Length is tested before content, so "42a1" is refused for its length and "42a" for its
    // letter; "421" passes and gives the empty text that means no error.
    if (account.size() != 3)
        return u"Konto "_s + account + u"  mora biti dužine tri cifre."_s + kCancelled;
    for (QChar c : account) {
        if (c < u'0' || c > u'9')
            return u"Konto "_s + account + u"  nije dobar format, moraju biti cifre."_s + kCancelled;
    }
    return {};
}

bool OpenBudgetLine(shell::TPodaciF& podaci, const requests::BudgetCodes& line)
{
    // The check comes before the insert because a second opening would add another set of zero
    // rows for the same line.
    if (lineIsOpen(podaci, line, true)) {
        say(u"Na klasifikaciji Program: "_s + line.program + u", FK: "_s + line.fk + u", Programska aktivnost: "_s
            + line.activity + u", Projekat: "_s + line.project + u" su već otvorene aproprijacije."_s + kCancelled);
        return false;
    }
    // The grids are refreshed after the transaction has ended and before the message, so the user
    // sees the new rows behind the confirmation.
    insertLineRows(podaci, line, true);
    refreshFrame(podaci);
    say(kDone);
    return true;
}

void DeleteBudgetLine(shell::TPodaciF& podaci, const requests::BudgetCodes& line)
{
    // There is no question and no check that the line exists: the caller supplies it, and a line
    // without rows also ends with the success message.
    deleteLineRows(podaci, line, true);
    refreshFrame(podaci);
    say(kDone);
}

bool OpenFunctionalClass(shell::TPodaciF& podaci)
{
    const std::optional<QString> fk = askFunctionalClass();
    if (!fk)
        return false;
    // Only the classification, the first member, is set. The helpers are called with false for the
    // edition flag and do not use the other three codes.
    const requests::BudgetCodes line{*fk, {}, {}, {}};
    if (lineIsOpen(podaci, line, false)) {
        say(u"Na funkcionalnoj klasifikaciji "_s + *fk + u"  su već otvorene aproprijacije."_s + kCancelled);
        return false;
    }
    insertLineRows(podaci, line, false);
    refreshFrame(podaci);
    say(kDone);
    return true;
}

bool DeleteFunctionalClass(shell::TPodaciF& podaci)
{
    const std::optional<QString> fk = askFunctionalClass();
    if (!fk)
        return false;
    const requests::BudgetCodes line{*fk, {}, {}, {}};
    // The reverse of the check made on opening: a classification without rows is reported to the
    // user instead of being confirmed as deleted.
    if (!lineIsOpen(podaci, line, false)) {
        say(u"Na funkcionalnoj klasifikaciji "_s + *fk + u" nisu otvorene aproprijacije."_s + kCancelled);
        return false;
    }
    deleteLineRows(podaci, line, false);
    refreshFrame(podaci);
    say(kDone);
    return true;
}

bool AddAppropriationAccount(shell::TPodaciF& podaci, bool programBudget)
{
    const std::optional<QString> account
        = askAccount(u"Upisite novi konto aproprijacije"_s, u"Novi konto aproprijacije:"_s);
    if (!account)
        return false;
    // One existing row is enough to refuse. Otherwise the insert below, which covers every
    // complete line, would give some line the same account twice.
    if (accountPresent(podaci, *account)) {
        say(u"Konto "_s + *account + u"  već postoji u okviru aproprijacija."_s + kCancelled);
        return false;
    }
    // One row per open line in each table, written by the server from the
    // list of lines in the same unit of work; a row without its budget line
    // (typed in the grid by an older version) opens no line.
    const QString keys = programBudget ? u"fk,strProgram,strPA,strSP"_s : u"fk"_s;
    // Activity and project are not required here, because a valid line has only one of them and
    // the other is empty.
    const QString complete = programBudget ? u" where fk<>'' and strProgram<>''"_s : u" where fk<>''"_s;
    // This subquery yields each open line once, however many accounts it has. With two open lines,
    // adding account 426 writes two rows to each table.
    const QString lines = u" from (select distinct "_s + keys + u" from aproprijacije"_s + complete + u") as l"_s;
    const QString konto = db::sql::text(*account);
    podaci.budzet.transaction([&] {
        podaci.budzet.exec(u"insert into aproprijacije(konto,"_s + kAprColumns + u',' + keys + u") select "_s + konto
                           + u',' + zeros(30) + u',' + keys + lines);
        // The quota rows are also derived from the appropriation table. The rows just inserted
        // there repeat existing keys, so the distinct list of lines is the same for both
        // statements.
        podaci.budzet.exec(u"insert into kvote(konto,"_s + kKvoteColumns + u',' + keys + u") select "_s + konto + u','
                           + zeros(24) + u',' + keys + lines);
    });
    refreshFrame(podaci);
    say(kDone);
    return true;
}

bool RemoveAppropriationAccount(shell::TPodaciF& podaci)
{
    const std::optional<QString> account
        = askAccount(u"Upisite konto aproprijacije za brisanje"_s, u"Konto aproprijacije za brisanje:"_s);
    if (!account)
        return false;
    if (!accountPresent(podaci, *account)) {
        say(u"Konto "_s + *account + u"  ne postoji u okviru aproprijacija."_s + kCancelled);
        return false;
    }
    const QString konto = db::sql::text(*account);
    // The condition names the account alone, so it disappears from every budget line, together
    // with any amounts entered for it, in both tables at once.
    podaci.budzet.transaction([&] {
        podaci.budzet.exec(u"delete from aproprijacije where konto="_s + konto);
        podaci.budzet.exec(u"delete from kvote where konto="_s + konto);
    });
    refreshFrame(podaci);
    say(kDone);
    return true;
}

void RepairAppropriations(shell::TPodaciF& podaci)
{
    podaci.budzet.ensureConnected();
    podaci.budzet.transaction([&] {
        // Null needs its own test, since comparing it with a text is never true in SQL. Only
        // appropriation rows without a classification are removed; the quota table is left as it
        // is.
        podaci.budzet.exec(u"delete from aproprijacije where ((fk is null) or (fk=''))"_s);
    });
    refreshFrame(podaci);
    say(kDone);
}

} // namespace budget
