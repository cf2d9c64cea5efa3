/*
 * Creates payroll calculations from a template, posts them into a journal and takes the posting
 * back. Posting locks the calculation's row, repeats the refusal checks, lets PayrollJournalLines
 * turn the stored lines into debits and credits, and finally writes the journal number into
 * FinBroj. That field is the shared state: filled means posted, and UnpostCalculation uses it to
 * find the journal again. CheckCalculationBudget belongs before PostCalculation, which gives back
 * the budget lines held by the checks.
 */
#include "payroll/PayrollPosting.h"

#include "platform/db/Connection.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "requests/posting/JournalSeries.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"
#include "schema/RowRefusals.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace payroll {

namespace {

const QString kBook = u"Pomocna"_s;

/// The calculation's row, locked for the unit; empty when it is gone.
db::ResultSet lockedHeader(db::Connection& budzet, qint64 record)
{
    // The row lock lasts only as long as the surrounding transaction, so this must be called
    // inside one. refusalOf and both callers read the columns by position (0 Broj, 1 FinBroj, 2
    // and 3 the two totals), as does the select in PostingRefusal; change them together.
    return budzet.query(u"select Broj, FinBroj, UkupnaBrutoZarada, UkupnaBrutoZarada2 from zaradegla where Record="_s
                        + db::sql::integer(record) + u" for update"_s);
}

// Works on a header that is already read, so that the same rules serve the early check without a
// lock and the binding one under the lock. The first rule that fails decides the message, and an
// empty string means the calculation may be posted.
QString refusalOf(const PayrollKind& kind, const db::ResultSet& header)
{
    if (header.empty())
        return u"Obračun više ne postoji.\r\nOperacija otkazana."_s;
    const auto& row = header.rows[0];
    // Both totals are turned into Money before they are compared, so the test is made on money
    // amounts and not on raw doubles.
    const core::Money classFour = core::Money::fromAmount(row[2].toDouble());
    if (core::Money::fromAmount(row[3].toDouble()) != classFour)
        return u"Ukupna bruto zarada (klasa 4) mora biti jednaka ukupnoj bruto zaradi (klasa 2).\r\nOperacija otkazana"_s;
    if (classFour.isZero())
        return kind.salaries() ? u"Ukupna bruto zarada ne moze da iznosi [0.00].\r\nOperacija otkazana"_s
                               : u"Ukupan bruto porodiljski ne moze da iznosi [0.00].\r\nOperacija otkazana"_s;
    // A NULL in FinBroj reads as an empty string and counts as not posted, which is the state
    // UnpostCalculation restores.
    if (!row[1].toString().trimmed().isEmpty())
        return u"Obračun je već proknjižen.\r\nOperacija otkazana."_s;
    return {};
}

std::vector<CalculationLine> readLines(db::Connection& budzet, qint64 record)
{
    std::vector<CalculationLine> lines;
    // The order by Record decides the order of the journal lines, because PayrollJournalLines
    // keeps the order it is given within each of its passes.
    for (const auto& row : budzet
                               .query(u"select EK, Opis, Iznos from zaradestavke where RecGla="_s
                                      + db::sql::integer(record) + u" order by Record"_s)
                               .rows)
        lines.push_back({row[0].toString(), row[1].toString(), core::Money::fromAmount(row[2].toDouble())});
    return lines;
}

/// Gives the budget lines of the checks back however the posting ends.
struct ReleaseBudgetLines {
    shell::TPodaciF& podaci;
    // The qualification is needed: inside this struct the plain name means the struct itself, not
    // the function.
    ~ReleaseBudgetLines() { requests::ReleaseBudgetLines(podaci); }
};

} // namespace

qint64 NewCalculation(shell::TPodaciF& podaci, const PayrollKind& kind, const QDate& date)
{
    db::Connection& budzet = podaci.budzet;
    budzet.ensureConnected();
    // The same condition names the lock and selects the numbers, so each kind counts its own Broj
    // and two workstations adding the same kind wait for each other.
    const QString series = u"where (T.vrsta="_s + db::sql::text(kind.kind) + u')';
    qint64 key = 0;
    // Declared outside the transaction body so that the lock outlives the commit. Released
    // earlier, it would let another workstation read the highest number before this row is visible
    // and take the same Broj.
    std::unique_ptr<db::NamedLock> lock;
    budzet.transaction([&] {
        // The body may run again after a failed attempt. The old lock is dropped first, since a
        // plain assignment would build the new one while the old one still existed.
        lock.reset();
        lock = std::make_unique<db::NamedLock>(budzet, shell::SeriesNumber::lockName(u"zaradegla"_s, series));
        const qint64 broj = shell::NextNumberInTable(budzet, u"zaradegla"_s, u"Broj"_s, series);
        budzet.exec(u"insert into zaradegla (Broj, Datum, vrsta, BrutoZarada, UkupnaBrutoZarada, NetoZarada, "
                    "UkupnaNetoZarada, DoprinosiPoslodavac, DoprinosiZaposleni, Porez, DoprinosiBruto, "
                    "UkupnaBrutoZarada2, ObavezeISindikat) values ("_s
                    + db::sql::integer(broj) + u", "_s + db::sql::date(date) + u", "_s + db::sql::text(kind.kind)
                    + u", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)"_s);
        // The key must be read before the next insert, which would replace the connection's last
        // insert id. If the kind has no template lines, the copy below inserts nothing and the new
        // header stays without lines.
        key = static_cast<qint64>(budzet.lastInsertId());
        // The template's lines go straight to the new header.
        budzet.exec(u"insert into zaradestavke (EK, Opis, Iznos, Racun, vrsta, RecGla) select s.EK, s.Opis, s.Iznos, "
                    "s.Racun, s.vrsta, "_s
                    + db::sql::integer(key)
                    + u" from zaradegla g join zaradestavke s on s.RecGla=g.Record where g.Broj=0 and g.vrsta="_s
                    + db::sql::text(kind.kind) + u" order by s.Record"_s);
    });
    return key;
}

// Touches no database, so the result depends on the arguments alone. Take a class-4 line of 1000
// and class-2 lines of 700 and 300 in a kind with refundLines: debits are 1000, 700, 300 and 1000
// on 122192, credits are 700, 300, 1000 on 291911 and 1000 on 791111. Both sides come to 3000.
// They balance whenever the class-2 lines sum to the class-4 total.
std::vector<PostedLine> PayrollJournalLines(const PayrollKind& kind, int broj, const std::vector<CalculationLine>& lines)
{
    std::vector<PostedLine> out;
    const QString number = QString::number(broj);
    core::Money classFour;
    auto text = [&](const CalculationLine& l) { return l.description + kind.lineText + number; };
    // Only zero amounts are skipped; a negative one is posted on the same side with its sign and
    // lowers classFour.
    for (const CalculationLine& l : lines)
        if (l.account.startsWith(u'4') && !l.amount.isZero()) {
            out.push_back({l.account, l.amount, {}, text(l)});
            classFour += l.amount;
        }
    for (const CalculationLine& l : lines)
        if (l.account.startsWith(u'2') && !l.amount.isZero())
            out.push_back({l.account, {}, l.amount, text(l)});
    // A pass of its own, so that all class-2 credits stand before the first class-2 debit instead
    // of alternating with them.
    for (const CalculationLine& l : lines)
        if (l.account.startsWith(u'2') && !l.amount.isZero())
            out.push_back({l.account, l.amount, {}, text(l)});
    // Class-4 lines that cancel out, such as 500 and -500, are still posted above but get no
    // closing lines.
    if (!classFour.isZero()) {
        const QString closing = kind.closingText + number;
        if (kind.refundLines) {
            out.push_back({u"122192"_s, classFour, {}, closing});
            out.push_back({u"291911"_s, {}, classFour, closing});
        }
        out.push_back({u"791111"_s, {}, classFour, closing});
    }
    return out;
}

// Reads without a lock, so the answer can be outdated by the time the user confirms.
// PostCalculation therefore applies the same rules again under the row lock.
QString PostingRefusal(shell::TPodaciF& podaci, const PayrollKind& kind, qint64 record)
{
    return refusalOf(kind, podaci.budzet.query(u"select Broj, FinBroj, UkupnaBrutoZarada, UkupnaBrutoZarada2 from "
                                               "zaradegla where Record="_s
                                               + db::sql::integer(record)));
}

SourceOfFinancing StandardSourceOfFinancing(const std::optional<QString>& answer, const QString& fallback)
{
    SourceOfFinancing s;
    bool whole = false;
    // toInt gives 0 and clears whole when the text is not a number. " 7 " becomes 7 and later
    // "07", while "16", "abc" and an empty answer are replaced by the fallback. A cancelled dialog
    // has no value, so the fallback itself is parsed and counts as replaced only if it fails the
    // same test.
    const int n = answer.value_or(fallback).trimmed().toInt(&whole);
    if (whole && n >= 1 && n <= 15) {
        s.source = QString::number(n);
    } else {
        s.source = fallback;
        s.replaced = true;
    }
    // Applies to both branches, so a one-digit fallback is padded too. The two-digit form matters
    // because CheckCalculationBudget compares the source with the text "01".
    if (s.source.size() == 1)
        s.source.prepend(u'0');
    return s;
}

bool CheckCalculationBudget(shell::TPodaciF& podaci, qint64 record, const PayrollPostingChoice& choice)
{
    bool fits = true;
    for (const CalculationLine& l : readLines(podaci.budzet, record)) {
        if (!l.account.startsWith(u'4'))
            continue;
        // The check runs before its result is combined with fits. Written as fits && check(...),
        // the first refusal would skip the remaining lines, and the user would not see their
        // messages.
        const bool ok = choice.source == u"01"_s
            ? requests::CheckQuotaAvailable(podaci, 5, l.account, choice.date, l.amount, choice.codes)
            : requests::CheckAppropriationAvailable(podaci, 5, l.account, choice.date, l.amount, choice.source,
                                                    choice.codes);
        fits = fits && ok;
    }
    return fits;
}

qint64 PostCalculation(shell::TPodaciF& podaci, const PayrollKind& kind, qint64 record,
                       const PayrollPostingChoice& choice)
{
    // Stands first so that the budget lines are given back on every way out, including the refusal
    // just below, and only after the locks declared later are released.
    ReleaseBudgetLines release{podaci};
    db::Connection& budzet = podaci.budzet;
    budzet.ensureConnected();
    if (!choice.existing && choice.code.isEmpty())
        throw PayrollRefused(u"Nije pravilno popunjeno polje <Promena>.\r\nOperacija otkazana."_s);
    std::vector<std::unique_ptr<db::NamedLock>> locks; // held until after the commit
    qint64 number = 0;
    const schema::RowWriterMark rowWriter(budzet, schema::RowWriter::Posting);
    budzet.transaction([&] {
        // A repeated attempt starts without the locks of the previous one and takes them anew.
        locks.clear();
        // Only a new journal draws a number from the series; an existing one is locked by its own
        // row further down.
        if (!choice.existing)
            locks = requests::LockSubsidiarySeries(budzet, {choice.code});
        const db::ResultSet header = lockedHeader(budzet, record);
        // The binding check: the row is locked now, so a calculation posted meanwhile on another
        // workstation shows its FinBroj here and the transaction is left before anything is
        // written.
        if (const QString refusal = refusalOf(kind, header); !refusal.isEmpty())
            throw PayrollRefused(refusal);
        const int broj = header.rows[0][0].toInt();
        qint64 key = 0;
        if (choice.existing) {
            number = *choice.existing;
            // A key of 0 means that no journal has this number any more, for example because it
            // was deleted after the user chose it.
            key = requests::LockSubsidiaryJournal(budzet, number);
            if (key == 0)
                throw PayrollRefused(u"Nalog za knjiženje broj "_s + QString::number(number)
                                     + u" više ne postoji.\r\nOperacija otkazana."_s);
        } else {
            std::tie(key, number)
                = requests::InsertSubsidiaryJournal(budzet, {choice.date, choice.code, kind.journalText, {}, {}});
        }
        const std::vector<PostedLine> lines = PayrollJournalLines(kind, broj, readLines(budzet, record));
        // Without rows the insert would end after "values" and be invalid SQL. The journal and the
        // mark on the calculation are still written in that case.
        if (!lines.empty()) {
            QStringList rows;
            for (const PostedLine& l : lines) {
                // The values must follow the column list of the insert below, where Potrazivanje
                // (credit) comes before Dug (debit). kind.sourceKind and broj land in VrstaDod and
                // RecFinDod, the pair by which UnpostCalculation finds these lines again.
                QStringList v{db::sql::integer(key),
                              db::sql::text(l.account),
                              l.credit.plainText(),
                              l.debit.plainText(),
                              u"1"_s,
                              db::sql::text(choice.directUser),
                              db::sql::text(choice.indirectUser),
                              db::sql::text(choice.codes.fk),
                              db::sql::text(choice.subAccount),
                              db::sql::text(choice.source),
                              db::sql::text(choice.codes.project),
                              db::sql::text(choice.subSource),
                              db::sql::text(kBook),
                              db::sql::text(kind.sourceKind),
                              db::sql::integer(broj),
                              db::sql::text(l.description),
                              kind.salaryAccount ? db::sql::text(u"411111"_s) : u"NULL"_s,
                              db::sql::text(choice.codes.program),
                              db::sql::text(choice.codes.activity)};
                rows << u'(' + v.join(u", "_s) + u')';
            }
            budzet.exec(u"insert into finstavke (RecGla, SifraKonta, Potrazivanje, Dug, Kurs, sifraDir, SifraIndir, FK, "
                        "PEK, IzF, SP, PIF, VrstaKnjige, VrstaDod, RecFinDod, Opis, konto4, strProgram_Sifra, PASifra) "
                        "values "_s
                        + rows.join(u", "_s));
        }
        // Must come after the insert, so that the sums include the new lines.
        requests::UpdateJournalSums(budzet, key);
        // With program "P1", an empty project and activity "A2" the code is "P1 A2"; a project
        // "R3" would make it "P1 R3". A paymentCode that is set but empty is used as it is.
        const QString paymentCode = choice.paymentCode.value_or(
            choice.codes.program + u' '
            + (choice.codes.project.isEmpty() ? choice.codes.activity : choice.codes.project));
        // Writing FinBroj in the same transaction as the lines is what blocks a second posting.
        budzet.exec(u"update zaradegla set FinBroj="_s + db::sql::text(QString::number(number))
                    + u", DatumPlacanja="_s + db::sql::date(choice.date) + u", strSifraPlacanja="_s
                    + db::sql::text(paymentCode) + u" where Record="_s + db::sql::integer(record));
    });
    return number;
}

void UnpostCalculation(shell::TPodaciF& podaci, const PayrollKind& kind, qint64 record)
{
    db::Connection& budzet = podaci.budzet;
    budzet.ensureConnected();
    const schema::RowWriterMark rowWriter(budzet, schema::RowWriter::Posting);
    budzet.transaction([&] {
        const db::ResultSet header = lockedHeader(budzet, record);
        // A header that is gone and one without FinBroj end in the same refusal.
        const QString finBroj = header.empty() ? QString() : header.rows[0][1].toString().trimmed();
        if (finBroj.isEmpty())
            throw PayrollRefused(u"Obračun nije proknjižen.\r\nOperacija otkazana."_s);
        const QString broj = db::sql::integer(header.rows[0][0].toLongLong());
        bool numeric = false;
        // If FinBroj is not a number, or its journal no longer exists, key stays 0: no journal is
        // touched and only the mark is cleared, so the calculation can be posted again.
        const qint64 number = finBroj.toLongLong(&numeric);
        // Only the lines of this calculation in the journal it was posted into.
        const qint64 key = numeric ? requests::LockSubsidiaryJournal(budzet, number) : 0;
        if (key != 0) {
            const QString k = db::sql::integer(key);
            // A journal may also hold lines from elsewhere, so VrstaDod and RecFinDod both have to
            // match. Numbers repeat between kinds, and RecFinDod alone could hit another kind's
            // calculation.
            budzet.exec(u"delete from finstavke where RecGla="_s + k + u" and VrstaDod="_s
                        + db::sql::text(kind.sourceKind) + u" and RecFinDod="_s + broj);
            // A null answer means no line is left, and the journal is removed even if it existed
            // before the posting.
            if (budzet.scalar(u"select Record from finstavke where RecGla="_s + k + u" limit 1"_s).isNull())
                budzet.exec(u"delete from finglava where Record="_s + k);
            else
                requests::UpdateJournalSums(budzet, key);
        }
        // DatumPlacanja and strSifraPlacanja keep their values until the next posting overwrites
        // them.
        budzet.exec(u"update zaradegla set FinBroj=NULL where Record="_s + db::sql::integer(record));
    });
}

} // namespace payroll
