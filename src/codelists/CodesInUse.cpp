/*
 * Blocks the deletion of a code-list row while other tables still hold its code, and tells the
 * user where it was found. checksOf() turns a list's name into an ordered set of queries, and
 * runChecks() runs them until one returns a row, which ends the delete. beforeDelete() applies the
 * list's DeleteRule, with accounts and currencies checked by queries of their own. The handlers
 * for persons look at the edition first and then share the same checks. A handler that returns
 * normally lets the delete go on, so each refusal has to leave by an abort.
 */
#include "codelists/CodesInUse.h"
#include "codelists/CodeListsInternal.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace codelists {

namespace {

/// One look-up of a code: a query (with %1 for the code's literal) that
/// returns the first value found, and the message around that value.
struct UseCheck {
    // The literal put in for %1 comes from db::sql::text(), so the queries write it without quotes
    // of their own.
    QString sql;
    QString opening;
    QString closing = kCodeInUseMiddle + detail::kCancelled;
    // True runs the query on the `konfig` connection instead of `budzet`.
    bool catalogue = false;
    bool showValue = true; ///< false: the message is `opening` alone
};

// One kind of payment request: its header table, its line table (joined by the line's `recfin` to
// the header's `record`) and the start of the message that names a request found there.
struct RequestKind {
    const char16_t* header;
    const char16_t* lines;
    QString opening;
};

const std::vector<RequestKind>& requestKinds()
{
    // The order here is the order of the look-ups, and so decides which request is named when
    // several hold the code.
    static const std::vector<RequestKind> kinds = {
        {u"priloggla1", u"prilogstavke1", u"U zahtevu za placanje bez preuzete obaveze broj ["_s},
        {u"priloggla", u"prilogstavke", u"U zahtevu za placanje sa preuzetom obavezom broj ["_s},
        {u"priloggla3", u"prilogstavke3", u"U zahtevu za transfer sredstava broj ["_s},
        {u"priloggla5", u"prilogstavke5", u"U zahtevu za preuzimanje obaveze broj ["_s},
        {u"priloggla6", u"prilogstavke6", u"U zahtevu za promenu preuzete obaveze broj ["_s},
    };
    return kinds;
}

// Looks for the code as the partner on request headers; codes kept on request lines are the
// business of CodeUsedInRequests().
std::vector<UseCheck> requestHeaderChecks()
{
    std::vector<UseCheck> out;
    for (const RequestKind& k : requestKinds())
        out.push_back({u"select brojzahteva from "_s + QString::fromUtf16(k.header)
                           + u" where sifrakomitenta=%1 limit 1"_s,
                       k.opening});
    return out;
}

// `lineColumn` goes into the SQL as it stands, so pass only fixed column names. The message shows
// the order's number, taken from the header the line belongs to.
UseCheck postingOrderBy(const QString& lineColumn, const QString& opening)
{
    return {u"select g.brojknjizenja from finglava g, finstavke s where g.record=s.recgla and s."_s + lineColumn
                + u"=%1 limit 1"_s,
            opening};
}

// Finds a person of one `status` whose `column` holds the code; the message shows that person's
// own `sifra`, not the code being deleted.
UseCheck personBy(const QString& column, const QString& status, const QString& opening)
{
    return {u"select sifra from zaposleni where "_s + column + u"=%1 and status="_s + db::sql::text(status)
                + u" limit 1"_s,
            opening};
}

/// The checks of a list, in order; empty for lists without checks.
std::vector<UseCheck> checksOf(const QString& list)
{
    const QString contract = u"U sifarniku lica angazovanih po ugovoru - sifra ["_s;
    const QString permanent = u"U sifarniku stalno zaposlenih - sifra ["_s;
    if (list == u"MyImeFirme"_s) {
        std::vector<UseCheck> c = requestHeaderChecks();
        c.push_back({u"select brojracuna from ulavansi where sifrapartnera=%1 limit 1"_s,
                     u"U racunu za date avanse broj ["_s});
        c.push_back({u"select brojracuna from ulracuni where sifrapartnera=%1 limit 1"_s,
                     u"U ulaznom racunu broj ["_s});
        c.push_back(postingOrderBy(u"sifproj"_s, u"U nalogu za knjizenje broj ["_s));
        return c;
    }
    if (list == u"ZaposleniAutori"_s) {
        // The standard edition's persons under contract: as the recipients,
        // with the lines of the contract calculations before the orders.
        std::vector<UseCheck> c = requestHeaderChecks();
        // The value closes one bracket and opens another: number 12 of kind A reads "U ugovoru
        // broj [12], vrsta [A" before the closing text. Without ifnull a missing kind would make
        // the whole concat NULL and lose the number too.
        c.push_back({u"select concat(g.brojobracuna, '], vrsta [', ifnull(g.vrstaugovora,'')) from ugovorigl g, "
                     "ugovoristavke s where g.record=s.recgla and s.sifrazaposlenog=%1 limit 1"_s,
                     u"U ugovoru broj ["_s});
        c.push_back(postingOrderBy(u"sifproj"_s, u"U nalogu za knjizenje broj ["_s));
        return c;
    }
    if (list == u"MyPrimaoci"_s || list == u"Stipendisti"_s) {
        std::vector<UseCheck> c = requestHeaderChecks();
        c.push_back(postingOrderBy(u"sifproj"_s, u"U nalogu za knjizenje broj ["_s));
        return c;
    }
    if (list == u"banke"_s)
        return {personBy(u"sifrabanke"_s, u"autor"_s, contract),
                personBy(u"sifrabanke"_s, u"stalno zaposlen"_s, permanent)};
    // A municipality is looked for among persons and legal entities first, then in `kor`, which is
    // read through `konfig`; hence the final true.
    if (list == u"MyOpstina"_s)
        return {personBy(u"sifraopstine"_s, u"autor"_s, contract),
                personBy(u"sifraopstine"_s, u"stalno zaposlen"_s, permanent),
                personBy(u"sifraopstine"_s, u"komitent"_s, u"U imeniku pravnih lica - sifra ["_s),
                {u"select nazivfirme from kor where sifraopstine=%1 limit 1"_s, u"Trenutno aktivni korisnik ["_s,
                 u"] ima sifru opstine koju zelite da obrisete."_s + detail::kCancelled, true}};
    // Each name part has its own ifnull, since a single NULL would blank the whole concat.
    if (list == u"Filijale"_s)
        return {{u"select concat(ifnull(sifra,''),' ',ifnull(prezime,''),' ',ifnull(ime,'')) from zaposleni "
                 "where status='autor' and konto1=%1 limit 1"_s,
                 u"Lice angažovano po ugovoru ["_s,
                 u"] je vezano za filijalu koju želite da obrišete."_s + detail::kCancelled}};
    if (list == u"MestoTroska"_s) {
        // A cost centre stands as the partner of requests and as the analytic code of payment postings.
        std::vector<UseCheck> c = requestHeaderChecks();
        UseCheck payments{u"select record from ulplacanja where mestoTroska=%1 limit 1"_s,
                          u"U placanjima ulaznih racuna ili racuna za date avanse se nalazi sifra koju zelite da "
                          "obrisete."_s + detail::kCancelled};
        // The query yields only a `record` key, so the message is shown without it.
        payments.showValue = false;
        c.push_back(payments);
        c.push_back(postingOrderBy(u"sifproj"_s, u"U nalogu za knjizenje broj ["_s));
        return c;
    }
    if (list == u"MyGlKnjDok"_s)
        return {{u"select brojknjizenja from finglava where sifradokumenta=%1 limit 1"_s,
                 u"U nalogu za knjizenje broj ["_s}};
    // A list with the Checked rule but no branch above ends here and is deleted without any
    // look-up; a new checked list needs its branch.
    return {};
}

// Stops at the first hit, because refuse() does not return; later checks are not run.
void runChecks(shell::TPodaciF& podaci, const std::vector<UseCheck>& checks, const QString& code)
{
    for (const UseCheck& c : checks) {
        db::Connection& conn = c.catalogue ? podaci.konfig : podaci.budzet;
        conn.ensureConnected();
        const db::ResultSet rs = conn.query(c.sql.arg(db::sql::text(code)));
        // The presence of a row decides, not its value: a row whose number is NULL still refuses,
        // with nothing between the brackets.
        if (!rs.empty())
            detail::refuse(c.showValue ? c.opening + rs.scalar().toString() + c.closing : c.opening);
    }
}

// Gives an empty string when the dataset has no `Sifra` field.
QString codeOf(db::Dataset& ds)
{
    if (db::Field* f = ds.findField(u"Sifra"_s))
        return f->asString();
    return {};
}

} // namespace

void PermanentEmployeeBeforeDelete(shell::TPodaciF& podaci, core::Edition edition, db::Dataset& ds)
{
    if (edition == core::Edition::ProgramBudget)
        detail::refuse(kPermanentEmployeesKept);
    // The recipients' checks: the five request headers, then the posting orders.
    runChecks(podaci, checksOf(u"MyPrimaoci"_s), codeOf(ds));
}

// The program-budget edition refuses before any query; otherwise requests, contract calculations
// and posting orders are searched in that order.
void ContractPersonBeforeDelete(shell::TPodaciF& podaci, core::Edition edition, db::Dataset& ds)
{
    if (edition == core::Edition::ProgramBudget)
        detail::refuse(kContractPersonsKept);
    runChecks(podaci, checksOf(u"ZaposleniAutori"_s), codeOf(ds));
}

void ScholarshipHolderBeforeDelete(shell::TPodaciF& podaci, db::Dataset& ds)
{
    runChecks(podaci, checksOf(u"Stipendisti"_s), codeOf(ds));
}

// Returns true when no request line holds `value` in `column`, and false after a hit. Unlike
// runChecks() it goes through all request kinds, showing one message for each that has a hit, and
// leaves the abort to the caller.
bool CodeUsedInRequests(shell::TPodaciF& podaci, const QString& value, const QString& column)
{
    // A column name cannot be passed as a text literal, so it goes through identifier() before it
    // joins the SQL.
    const QString col = db::sql::identifier(column);
    bool none = true;
    podaci.budzet.ensureConnected();
    for (const RequestKind& k : requestKinds()) {
        const QVariant number = podaci.budzet.scalar(
            u"select g.brojzahteva from "_s + QString::fromUtf16(k.header) + u" g, "_s + QString::fromUtf16(k.lines)
            + u" s where g.record=s.recfin and s."_s + col + u'=' + db::sql::text(value) + u" limit 1"_s);
        if (number.isNull())
            continue;
        ui::showMessage(k.opening + number.toString() + kCodeInUseMiddle + detail::kCancelled);
        none = false;
    }
    return none;
}

void CodeListBeforeDelete(shell::TPodaciF& podaci, const CodeListDef& def, db::Dataset& ds)
{
    detail::beforeDelete(podaci, def, ds);
}

namespace detail {

void beforeDelete(shell::TPodaciF& podaci, const CodeListDef& def, db::Dataset& ds)
{
    switch (def.deletion) {
    case DeleteRule::Free:
        break;
    case DeleteRule::Never:
        // No break is needed, as refuse() never returns.
        refuse(u"Nije dozvoljeno brisanje."_s + kCancelled);
    case DeleteRule::Checked:
        if (def.name == u"MyKonta"_s) {
            const QString code = ds.field(u"Konto"_s).asString();
            db::Connection& c = ds.connection();
            // Counts the accounts that begin with this one, leaving out the account itself: 4211
            // is kept while 42111 exists.
            if (c.scalar(u"select count(*) from konta where konto like "_s
                         + db::sql::text(db::sql::likePattern(code) + u'%') + u" and konto<>"_s
                         + db::sql::text(code))
                    .toLongLong()
                > 0)
                refuseCoded(2018, u"Gerska"_s);
            const QVariant number = c.scalar(
                u"select g.brojknjizenja from finglava g, finstavke s where g.record=s.recgla and s.SifraKonta="_s
                + db::sql::text(code) + u" limit 1"_s);
            if (!number.isNull())
                refuse(u"U nalogu za knjiženje broj ["_s + number.toString()
                       + u"] se nalazi konto koji želite da obrišete."_s + kCancelled);
            // The messages have already been shown by the call, so only the cursor is reset before
            // the abort.
            if (!CodeUsedInRequests(podaci, code, u"EK"_s)) {
                ui::prompter().setBusyCursor(false);
                throw db::Abort();
            }
        } else if (def.name == u"MyValute"_s) {
            if (ds.connection().scalar(u"select count(*) from konta where SifraValute="_s
                                       + db::sql::text(codeOf(ds)))
                    .toLongLong()
                > 0) {
                shell::ShowCodedMessage(2013, u"Greska"_s, shell::CodedOk);
                ui::prompter().setBusyCursor(false);
                podaci.budzet.rollback();
                throw db::Abort();
            }
        } else {
            runChecks(podaci, checksOf(def.name), codeOf(ds));
        }
        break;
    }
    // The rates of a currency or of a kind of rate go with it.
    if (def.name == u"MyValute"_s || def.name == u"MyVrsKurs"_s) {
        const QString column = def.name == u"MyValute"_s ? u"SifraValute"_s : u"SifraKursa"_s;
        podaci.Uvoz.setScript(QStringList{u"delete from sifrarnicistalni where "_s + column + u'='
                                          + db::sql::text(codeOf(ds)) + u';'});
        podaci.Uvoz.executeInTransaction();
    }
}

} // namespace detail

} // namespace codelists
