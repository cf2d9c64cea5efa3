/*
 * Posts a scholarship month to the subsidiary journal twice, first its calculation and later its
 * payments, and takes either posting back. The calculation debits the gross and credits the nets
 * and taxes; the payments debit those same obligations, split by holder where the calculation
 * credited holders. On the header `RecFin3` tells that the calculation is posted, `RecFin2` that
 * the payments are, and `RecFin` that requests exist. Posting and unposting take the month's mark,
 * then lock the header and test its flags inside one transaction. A journal is found again by kind
 * and calculation number, with "Obr" added to the kind for the calculation.
 */
#include "payroll/ScholarshipPosting.h"

#include "payroll/PayrollPosting.h"
#include "platform/core/Money.h"
#include "platform/core/Rounding.h"
#include "platform/core/Transliteration.h"
#include "platform/db/Connection.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/GeneratedPayees.h"
#include "requests/posting/JournalSeries.h"
#include "contracts/ContractCalculationData.h"
#include "contracts/ContractRequestWriters.h"
#include "shell/DefF.h"
#include "shell/EditGuards.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "schema/RowRefusals.h"

#include <QStringList>

#include <map>

using namespace Qt::StringLiterals;

namespace payroll {

namespace {

// The table in which the check below looks up who has marked a month.
const QString kMarkedTable = u"ugovorigl"_s;

/// What a kind's calculation posting writes.
struct CalculationPostingTexts {
    // Compared with the header's `VrstaUgovora`; it also forms part of the key by which a posted
    // journal is found again, so changing it would cut existing journals off from their month.
    const char* kind;
    const char* code;        ///< `SifraDokumenta`
    const char* journal;     ///< the journal's text, before the calculation's number
    const char* line;        ///< a line's text, before the month
    const char* grossSuffix; ///< after "Bruto"
    const char* postingCode; ///< `sifProj` of the gross line
    const char* paymentCode;    ///< `SifraDokumenta` of the payment posting
    const char* paymentJournal; ///< the payment journal's text, before the month
};

// The kinds and codes are plain ASCII and are read with fromLatin1. The texts hold letters such as
// "č" and "ž" and must be read with fromUtf8, or they would come out garbled.
const CalculationPostingTexts kTexts[] = {
    {"ucenik", "030X3", "Knjiženje obračuna generisano na osnovu učeničke stipendije za mesec ",
     "Učenička stipendija za mesec: ", " | Učenička stipendija", "01SK", "033X3",
     "Zahtevi generisani na osnovu učeničke stipendije za mesec "},
    {"student", "031X3", "Knjiženje obračuna generisano na osnovu studentske stipendije za mesec ",
     "Studentska stipendija za mesec: ", " | Studentska stipendija", "02SK", "034X3",
     "Zahtevi generisani na osnovu studentske stipendije za mesec "},
    {"sportista", "032X3", "Knjiženje obračuna generisano na osnovu sportske stipendije za mesec ",
     "Sportska stipendija za mesec: ", " | Sportska stipendija", "03SK", "035X3",
     "Zahtevi generisani na osnovu sportske stipendije za mesec "},
};

// The result points into the constant table and needs no freeing. Another kind gives a null
// pointer, which both posting functions turn into a refusal before using it.
const CalculationPostingTexts* textsOf(const QString& kind)
{
    for (const CalculationPostingTexts& t : kTexts)
        if (kind == QString::fromLatin1(t.kind))
            return &t;
    return nullptr;
}

QString markedBy(const QString& owner)
{
    return u"U ovom trenutku korisnik <"_s + core::CyrillicToLatin(owner)
           + u"> vrsi promene na ovoj stipendiji. Probajte malo kasnije.\r\nOperacija obustavljena."_s;
}

/// The nets the calculation posting owes per holder, by the bank they are
/// paid to and the budget line of their calculation lines, in the order of
/// the holders' codes.
class HolderNets {
public:
    // Compares with the last holder alone, so the rows of one holder must arrive together. A 100,
    // A 50, B 30 under one key become A 150 and B 30; with B in between, A would be listed twice.
    void add(const QString& key, const QString& holder, core::Money net)
    {
        std::vector<std::pair<QString, core::Money>>& owed = owed_[key];
        if (owed.empty() || owed.back().first != holder)
            owed.emplace_back(holder, core::Money());
        owed.back().second += net;
    }

    /// The parts of `paid`, paid to `bank` by the request line `line`
    /// (its `PEK`, `IzF`, `PIF`, `SP` and `EK` at 8, 9, 10, 11 and 13),
    /// that settle its holders' nets, each by the holder's code; what no
    /// holder is owed any more stays on the bank's.
    std::vector<std::pair<QString, core::Money>> settle(const QString& bank, const std::vector<QVariant>& line,
                                                        core::Money paid)
    {
        std::vector<std::pair<QString, core::Money>> parts;
        // The key takes the account first and then the four codes, hence index 13 before 8 to 11.
        // The indexes are those of the request lines selected in PostScholarshipPayments and must
        // move with that select.
        auto it = owed_.find(keyOf(bank, line[13].toString(), line[8].toString(), line[9].toString(),
                                   line[10].toString(), line[11].toString()));
        if (it != owed_.end()) {
            // Holders are served in the order they were added until the money runs out. With 100
            // owed to A and 80 to B, a payment of 150 gives A 100 and B 50. A second payment of 40
            // gives B the remaining 30 and leaves 10 for the bank.
            for (auto& [holder, left] : it->second) {
                if (!(paid > core::Money()))
                    break;
                const core::Money part = left < paid ? left : paid;
                // Passes over a holder already settled by an earlier line, who would otherwise get
                // a journal row of zero.
                if (!(part > core::Money()))
                    continue;
                parts.emplace_back(holder, part);
                // `left` refers to the stored entry, so the reduction lasts into later calls. That
                // is what lets several request lines to one bank share the same nets without
                // settling one twice.
                left -= part;
                paid -= part;
            }
        }
        // Keeps the sum of the parts equal to what was paid, which the journal's balance depends
        // on. An unknown key puts the whole payment here, and so does a negative amount, since the
        // loop stops at once; a payment of zero yields no parts.
        if (!paid.isZero())
            parts.emplace_back(bank, paid);
        return parts;
    }

    static QString keyOf(const QString& bank, const QString& konto, const QString& pek, const QString& izf,
                         const QString& pif, const QString& sp)
    {
        // The separator is a control character not expected in codes. Without one, the codes "1"
        // and "23" would make the same key as "12" and "3".
        return QStringList{bank, konto, pek, izf, pif, sp}.join(QChar(0x1f));
    }

private:
    // Amounts still owed, by key; settle() lowers them, so an instance serves one posting.
    std::map<QString, std::vector<std::pair<QString, core::Money>>> owed_;
};

/// The nets of the month `record` of holders of `kind` as its calculation
/// posting credits them (each line's net in whole dinars).
HolderNets readHolderNets(db::Connection& c, const QString& record, const QString& kind)
{
    HolderNets nets;
    // The inner joins leave out holders without a bank or of another kind; money paid for them
    // later falls to the bank's own code in settle(). Null codes become empty strings so that they
    // match request lines without a code, and the order by holder is what add() needs.
    const db::ResultSet rs = c.query(
        u"select s.SifraZaposlenog, s.Neto, b.Sifra, s.Konto, coalesce(s.PEK, ''), coalesce(s.IzF, ''), "
        "coalesce(s.PIF, ''), coalesce(s.SP, '') from ugovoristavke s "
        "join zaposleni z on z.Sifra=s.SifraZaposlenog and z.Status='stipendista' and z.Kategorija="_s
        + db::sql::text(kind)
        + u" join zaposleni b on b.Sifra=z.SifraBanke and b.Status='banke' where s.RecGla="_s + record
        + u" order by s.SifraZaposlenog, s.Record"_s);
    // Rounded just as PostScholarshipCalculation rounds its credits, so that full payments bring a
    // holder's balance back to zero.
    for (const auto& r : rs.rows)
        nets.add(HolderNets::keyOf(r[2].toString(), r[3].toString(), r[4].toString(), r[5].toString(),
                                   r[6].toString(), r[7].toString()),
                 r[0].toString(), core::Money::fromAmount(core::RoundToWhole(r[1].toDouble())));
    return nets;
}

/// One journal line of the posting.
struct ScholarshipJournalLine {
    QString account;
    // A line fills one side and leaves the other at zero; both are written.
    core::Money debit;
    core::Money credit;
    QString analytic; ///< `sifProj`
    QString text;
};

} // namespace

// The callback turns a mark held by someone else into a PayrollRefused that names the owner, so a
// command that builds this object first stops before it has written anything.
ScholarshipMonthMark::ScholarshipMonthMark(shell::TPodaciF& podaci, qint64 record)
    : mark_(podaci, record, [](const QString& owner) { throw PayrollRefused(markedBy(owner)); })
{
}

// Tells the user why an operation cannot run, before it is started. The checks do not stop at the
// first failure: generating requests for a month that has requests but no lines shows two
// messages. An operation name not listed here is checked for the mark alone. Nothing is locked, so
// the posting functions test the flags again.
bool CheckScholarshipOperationAllowed(shell::TPodaciF& podaci, const QString& operation, qint64 record)
{
    // Without a header there is nothing to explain, so the answer is no without a message; a
    // header that is gone is handled the same way below.
    if (record == 0)
        return false;
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    bool allowed = true;
    const auto fail = [&allowed](const QString& text) {
        ui::showMessage(text);
        allowed = false;
    };
    const db::ResultSet flags = c.query(
        u"select coalesce(RecFin, 0), coalesce(RecFin2, 0), coalesce(RecFin3, 0) from ugovorigl where Record="_s
        + db::sql::integer(record));
    if (flags.rows.empty())
        return false;
    const int recFin = flags.rows[0][0].toInt(), recFin2 = flags.rows[0][1].toInt(),
              recFin3 = flags.rows[0][2].toInt();
    const QString noRequests = u"Na osnovu ove stipendije nisu napravljeni zahtevi.\r\nOperacija otkazana!"_s;
    if (operation == u"knjizenje"_s && recFin3 == 1)
        fail(u"Obracun izabrane stipendije je proknjizen.\r\nOperacija otkazana!"_s);
    if (operation == u"generisanje"_s) {
        if (recFin == 1)
            fail(u"Na osnovu ove stipendije vec su napravljeni zahtevi.\r\nOperacija otkazana!"_s);
        if (c.query(u"select Record from ugovoristavke where RecGla="_s + db::sql::integer(record) + u" limit 1"_s)
                .rows.empty())
            fail(u"Stipendija nije obračunata.\r\nOperacija otkazana!"_s);
    }
    // Payments can be posted once requests exist and as long as they have not been posted already.
    if (operation == u"placanje"_s) {
        if (recFin2 == 1)
            fail(u"Izabrana stipendija je proknjizen.\r\nOperacija otkazana!"_s);
        if (recFin == 0)
            fail(noRequests);
    }
    // Requests behind posted payments must stay, since the payment journal was made from them.
    if (operation == u"brisanje"_s) {
        if (recFin2 == 1)
            fail(u"Izabrana stipendija je proknjizen, nije dozvoljeno brisanje zahteva.\r\nOperacija otkazana!"_s);
        if (recFin == 0)
            fail(noRequests);
    }
    // Applies to each operation, whatever the flags said, and names the user who is working on the
    // month.
    if (const std::optional<QString> owner = shell::TableMarkOwner(podaci, kMarkedTable, record))
        fail(markedBy(*owner));
    return allowed;
}

// Builds the journal in memory first and writes it once all lines have passed their checks. The
// number returned is the journal's, assigned when it is inserted.
qint64 PostScholarshipCalculation(shell::TPodaciF& podaci, qint64 record, const QDate& date)
{
    db::Connection& budzet = podaci.budzet;
    budzet.ensureConnected();
    ScholarshipMonthMark mark(podaci, record);

    const QString key = db::sql::integer(record);
    std::vector<std::unique_ptr<db::NamedLock>> locks; // held until after the commit
    qint64 number = 0;
    const schema::RowWriterMark rowWriter(budzet, schema::RowWriter::Posting);
    budzet.transaction([&] {
        // The lock makes a second posting of the same month wait; it then reads `RecFin3` as 1 and
        // is refused, so one calculation does not get two journals.
        const db::ResultSet header = budzet.query(
            u"select RecFin3, BrojObracuna, mesec, VrstaUgovora from ugovorigl where Record="_s + key + u" for update"_s);
        if (header.rows.empty())
            throw PayrollRefused(u"Obračun stipendija više ne postoji.\r\nOperacija otkazana."_s);
        if (header.rows[0][0].toInt() == 1)
            throw PayrollRefused(u"Obracun izabrane stipendije je proknjizen.\r\nOperacija otkazana!"_s);
        const qint64 broj = header.rows[0][1].toLongLong();
        const QString month = header.rows[0][2].toString();
        const QString kind = header.rows[0][3].toString();
        const CalculationPostingTexts* texts = textsOf(kind);
        if (!texts)
            throw PayrollRefused(u"Obračun nije obračun stipendija.\r\nOperacija otkazana."_s);
        // Students' nets are credited per bank, other kinds' per holder. PostScholarshipPayments
        // makes the same choice, and the two must agree or the payments would debit other
        // analytics than were credited here.
        const bool perBank = kind == u"student"_s;

        // Every line with its holder of the kind, the holder's municipality and bank.
        const db::ResultSet lines = budzet.query(
            u"select s.SifraZaposlenog, s.Neto, s.PorezDohodak, z.Sifra, z.Ime, z.Prezime, o.Sifra, o.Naziv, b.Sifra "
            "from ugovoristavke s "
            "left join zaposleni z on z.Sifra=s.SifraZaposlenog and z.Status='stipendista' and z.Kategorija="_s
            + db::sql::text(kind)
            + u" left join zaposleni o on o.Sifra=z.SifraOpstine and o.Status='Opstine' "
              "left join zaposleni b on b.Sifra=z.SifraBanke and b.Status='banke' "
              "where s.RecGla="_s
            + key + u" order by s.SifraZaposlenog, s.Record"_s);
        // The left joins above keep a line whose holder, municipality or bank is missing. An empty
        // result therefore means that the month has no lines at all, while the gaps show up as
        // nulls and are tested one by one below.
        if (lines.rows.empty())
            throw PayrollRefused(u"Stipendija nije obračunata.\r\nOperacija otkazana!"_s);

        const QString prefix = QString::fromUtf8(texts->line) + month + u" | "_s;
        core::Money gross;
        struct Credit {
            core::Money amount;
            QString text;
        };
        std::map<QString, Credit> nets;  // by holder, for students by bank
        std::map<QString, Credit> taxes; // by municipality
        for (const auto& r : lines.rows) {
            // Net and tax are rounded separately and the gross is their sum, not the stored
            // `Bruto`. The debit thus equals the credits by construction, even where the stored
            // figures were rounded differently.
            const core::Money net = core::Money::fromAmount(core::RoundToWhole(r[1].toDouble()));
            const core::Money tax = core::Money::fromAmount(core::RoundToWhole(r[2].toDouble()));
            const QString holder = r[0].toString() + u' ' + r[4].toString() + u' ' + r[5].toString();
            // A line that would drop out of its credit would leave the journal unbalanced.
            if (r[3].isNull())
                throw PayrollRefused(u"Stipendista sa šifrom ["_s + r[0].toString()
                                     + u"] ne postoji među stipendistima ove vrste.\r\nOperacija otkazana."_s);
            // The municipality matters just for a line with tax, as the tax credit is grouped by
            // it.
            if (!tax.isZero() && r[6].isNull())
                throw PayrollRefused(u"Stipendista ["_s + holder
                                     + u"] nema opštinu stanovanja, pa porez ne može da se proknjiži.\r\nOperacija "
                                       "otkazana."_s);
            // A student without a bank is accepted if nothing is to be paid out; that net goes
            // under an empty code and is dropped below as zero.
            if (perBank && !net.isZero() && r[8].isNull())
                throw PayrollRefused(u"Stipendista ["_s + holder + u"] nema banku.\r\nOperacija otkazana."_s);
            gross += net + tax;
            // Creates the credit on first use and adds to it afterwards, so several lines of one
            // holder, or of one bank for students, end as one journal line.
            Credit& n = nets[perBank ? r[8].toString() : r[0].toString()];
            n.amount += net;
            if (n.text.isEmpty())
                n.text = prefix + u"Neto | "_s + r[4].toString() + u' ' + r[5].toString();
            // Lines without tax create no entry here, which is why the loop that writes the taxes
            // has no test for zero as the one for the nets does.
            if (!tax.isZero()) {
                Credit& t = taxes[r[6].toString()];
                t.amount += tax;
                t.text = prefix + u"Porez na dohodak | "_s + r[7].toString();
            }
        }

        std::vector<ScholarshipJournalLine> journal;
        // One debit against many credits: nets of 5000 and 3000 with a tax of 200 give a debit of
        // 8200 and credits of 5000, 3000 and 200.
        journal.push_back({u"131211"_s, gross, {}, QString::fromLatin1(texts->postingCode),
                           prefix + u"Bruto"_s + QString::fromUtf8(texts->grossSuffix)});
        for (const auto& [code, n] : nets)
            if (!n.amount.isZero())
                journal.push_back({u"237311"_s, {}, n.amount, code, n.text});
        for (const auto& [code, t] : taxes)
            journal.push_back({u"237411"_s, {}, t.amount, QString(), t.text});

        // The series is locked before the journal is inserted, so two postings cannot draw the
        // same number. The locks go into the vector outside the lambda because they would
        // otherwise be released when it returns, ahead of the commit.
        locks = requests::LockSubsidiarySeries(budzet, {QString::fromLatin1(texts->code)});
        qint64 journalKey = 0;
        std::tie(journalKey, number) = requests::InsertSubsidiaryJournal(
            budzet, {date, QString::fromLatin1(texts->code), QString::fromUtf8(texts->journal) + QString::number(broj),
                     {}, {}, kind + u"Obr"_s, broj});
        QStringList rows;
        // The value order follows the column list of the insert below. The kind with "Obr" and the
        // calculation's number are repeated on each line, as on the journal's header.
        for (const ScholarshipJournalLine& l : journal)
            rows << u'(' + db::sql::integer(journalKey) + u", "_s + db::sql::text(l.account) + u", "_s
                        + l.debit.plainText() + u", "_s + l.credit.plainText() + u", 1, 'Pomocna', "_s
                        + db::sql::text(l.analytic) + u", "_s + db::sql::text(l.text) + u", "_s
                        + db::sql::text(kind + u"Obr"_s) + u", "_s + db::sql::integer(broj) + u')';
        budzet.exec(u"insert into finstavke (RecGla, SifraKonta, Dug, Potrazivanje, Kurs, VrstaKnjige, sifProj, Opis, "
                    "VrstaDod, RecFinDod) values "_s
                    + rows.join(u", "_s));
        // Comes after the lines are in, since the sums are taken for the journal they belong to.
        requests::UpdateJournalSums(budzet, journalKey);
        // Set in the same transaction as the journal, so the flag and the journal appear together
        // or not at all.
        budzet.exec(u"update ugovorigl set RecFin3=1 where Record="_s + key);
    });
    return number;
}

void UnpostScholarshipCalculation(shell::TPodaciF& podaci, qint64 record)
{
    db::Connection& budzet = podaci.budzet;
    budzet.ensureConnected();
    ScholarshipMonthMark mark(podaci, record);
    const QString key = db::sql::integer(record);
    const schema::RowWriterMark rowWriter(budzet, schema::RowWriter::Posting);
    budzet.transaction([&] {
        const db::ResultSet header = budzet.query(
            u"select RecFin3, BrojObracuna, VrstaUgovora from ugovorigl where Record="_s + key + u" for update"_s);
        // A header that is gone and a calculation not posted get the same refusal.
        if (header.rows.empty() || header.rows[0][0].toInt() != 1)
            throw PayrollRefused(u"Obracun ove stipendije nije proknjizen.\r\nOperacija otkazana"_s);
        // Rebuilds the key the posting wrote. The suffix "Obr" keeps the payment journal out, as
        // that one carries the bare kind with the same number.
        const QString link = u"g.VrstaDod="_s + db::sql::text(header.rows[0][2].toString() + u"Obr"_s)
                             + u" and g.RecFinDod="_s + db::sql::integer(header.rows[0][1].toLongLong())
                             + u" and g.VrstaKnjige='Pomocna'"_s;
        // The lines go first: they are found by joining to their header, so deleting the header
        // first would leave them behind.
        budzet.exec(u"delete s from finstavke s join finglava g on g.Record=s.RecGla where "_s + link);
        budzet.exec(u"delete g from finglava g where "_s + link);
        budzet.exec(u"update ugovorigl set RecFin3=0 where Record="_s + key);
    });
}

// Works from the lines of the payment requests, not from the calculation's lines: a request line
// yields at least four journal rows when its amount is not zero. The calculation's lines are read
// just to divide the nets among holders. When the journal is in, the requests are marked as paid
// and the month as posted.
qint64 PostScholarshipPayments(shell::TPodaciF& podaci, qint64 record, const QDate& date)
{
    db::Connection& budzet = podaci.budzet;
    budzet.ensureConnected();
    const shell::Session& session = podaci.session();
    const QStringList defaults = shell::ReadDefaultValues(podaci, u"Stavke St"_s).value_or(QStringList());
    // The fifth default is the funding account. If it is missing or blank the posting goes on with
    // 791111, whereas the calculation refuses to run without it.
    const QString funding = defaults.size() > 4 && !defaults.at(4).trimmed().isEmpty() ? defaults.at(4).trimmed()
                                                                                        : u"791111"_s;
    ScholarshipMonthMark mark(podaci, record);
    const QString key = db::sql::integer(record);
    std::vector<std::unique_ptr<db::NamedLock>> locks; // held until after the commit
    qint64 number = 0;
    const schema::RowWriterMark rowWriter(budzet, schema::RowWriter::Posting);
    budzet.transaction([&] {
        const db::ResultSet header = budzet.query(u"select coalesce(RecFin, 0), coalesce(RecFin2, 0), BrojObracuna, "
                                                  "mesec, VrstaUgovora from ugovorigl where Record="_s
                                                  + key + u" for update"_s);
        if (header.rows.empty())
            throw PayrollRefused(u"Obračun stipendija više ne postoji.\r\nOperacija otkazana."_s);
        if (header.rows[0][1].toInt() == 1)
            throw PayrollRefused(u"Izabrana stipendija je proknjizen.\r\nOperacija otkazana!"_s);
        if (header.rows[0][0].toInt() == 0)
            throw PayrollRefused(u"Na osnovu ove stipendije nisu napravljeni zahtevi.\r\nOperacija otkazana!"_s);
        const qint64 broj = header.rows[0][2].toLongLong();
        const QString month = header.rows[0][3].toString();
        const QString kind = header.rows[0][4].toString();
        const CalculationPostingTexts* texts = textsOf(kind);
        if (!texts)
            throw PayrollRefused(u"Obračun nije obračun stipendija.\r\nOperacija otkazana."_s);
        // Ties requests to the month by kind and calculation number. The alias `g` stands for
        // whichever request table a query reads or updates, so the same condition serves them all.
        const QString link = u"g.vrstaDod="_s + db::sql::text(kind) + u" and g.RecFinDod="_s + db::sql::integer(broj);
        // A user who works on own documents only posts nothing another user prepared.
        const QString others = session.OwnDocumentsOnly
                                   ? u" and coalesce(g.SifraPriprema, 0)<>"_s + db::sql::integer(session.UserId)
                                   : QString();
        const QString own = session.OwnDocumentsOnly
                                ? u" and g.SifraPriprema="_s + db::sql::integer(session.UserId)
                                : QString();
        // A user limited to own documents must have prepared at least one of the month's requests;
        // for other users `own` is empty and this asks whether there are requests at all.
        if (budzet.scalar(u"select (select count(*) from priloggla1 g where "_s + link + own
                          + u") + (select count(*) from priloggla g where "_s + link + own + u')')
                .toLongLong()
            == 0)
            throw PayrollRefused(u"Zahtevi vezani za ovu stipendiju nisu dostupni trenutno ulogovanom korisniku"_s);
        // One request by somebody else blocks the whole posting, because the month is posted and
        // marked as one. A request without a preparer counts as user 0 and so as another's.
        // `priloggla5` is counted too, since its rows are marked as paid below.
        if (!others.isEmpty()
            && budzet.scalar(u"select (select count(*) from priloggla1 g where "_s + link + others
                             + u") + (select count(*) from priloggla g where "_s + link + others
                             + u") + (select count(*) from priloggla5 g where "_s + link + others + u')')
                       .toLongLong()
                   > 0)
            throw PayrollRefused(contracts::OthersRequestsRefusal());

        // Every line of the month's payment requests, those without a commitment first.
        const QString paysNet = contracts::PaysNetSql(u"g"_s), generatedTo = requests::GeneratedRecipientSql(u"g"_s);
        // Both halves must list their columns in the same order, because the code below and
        // settle() read them by index. The first half has no commitment and fills those two
        // columns with null. Ordering by request and line keeps the division among holders the
        // same from run to run.
        const db::ResultSet lines = budzet.query(
            u"select * from (select 1 as st, g.Record as req, g.DatumIsplate, g.BrojZahteva, g.SifraKorisnika, "_s
            + generatedTo + u" as komitent, s.IK, s.FK, s.PEK, s.IzF, s.PIF, s.SP, s.Iznos, s.EK, "
              "null as BrojZahtevaPO, null as PodRB, s.Record as line, "_s
            + paysNet + u" as net from priloggla1 g join prilogstavke1 s on s.RecFin=g.Record where "_s + link
            + u" union all select 2, g.Record, g.DatumIsplate, g.BrojZahteva, g.SifraKorisnika, "_s
            + generatedTo + u", s.IK, s.FK, s.PEK, s.IzF, s.PIF, s.SP, s.Iznos, s.EK, s.BrojZahteva, s.PodRB, s.Record, "_s
            + paysNet + u" from priloggla g join prilogstavke s on s.RecFin=g.Record where "_s + link
            + u") x order by st, req, line"_s);
        if (lines.rows.empty())
            throw PayrollRefused(u"Zahtevi vezani za ovu stipendiju nemaju stavke.\r\nOperacija otkazana."_s);

        locks = requests::LockSubsidiarySeries(budzet, {QString::fromLatin1(texts->paymentCode)});
        // The first line supplies the payment date and request number for the journal's header;
        // the refusal above makes sure there is one.
        const auto& first = lines.rows.front();
        qint64 journalKey = 0;
        std::tie(journalKey, number) = requests::InsertSubsidiaryJournal(
            budzet, {date, QString::fromLatin1(texts->paymentCode), QString::fromUtf8(texts->paymentJournal) + month,
                     first[2].toDate(), first[3].toString(), kind, broj});
        // The generator wrote which request pays the nets (to the holders'
        // banks) and which the tax: neither a bank's code (the list numbers
        // them "001", "002", …) nor the model a clerk may give any request
        // says which it is. A month's nets are owed per bank
        // for students and per holder otherwise, as its calculation posted
        // them: each net paid to a bank settles the nets of that bank's
        // holders of the line's budget line, the bank the generator wrote
        // the request to (a clerk may send the money to another).
        const bool perBank = kind == u"student"_s;
        // Filled for pupils and athletes. For students it stays empty and unused, as their nets
        // are settled on the bank itself.
        HolderNets holders;
        if (!perBank)
            holders = readHolderNets(budzet, key, kind);
        QStringList rows;
        for (const auto& r : lines.rows) {
            const bool withCommitment = r[0].toInt() == 2;
            const QString payee = r[5].toString();
            // Tells a net from a tax payment, and with it which obligation the line settles.
            const bool net = r[17].toInt() == 1;
            // Taken as the request states it, without rounding to whole units, so a clerk's change
            // to the amount reaches the journal as it is.
            const core::Money paid = core::Money::fromAmount(r[12].toDouble());
            const QString amount = paid.plainText();
            // The columns from `Kurs` to `PodRB`, shared by the rows of one request line. The
            // insert lists `SP` before `PIF`, so index 11 comes before 10 here.
            const QString common = u", 1, "_s + db::sql::text(r[4].toString()) + u", "_s
                                   + db::sql::text(r[6].toString()) + u", "_s + db::sql::text(r[7].toString())
                                   + u", "_s + db::sql::text(r[8].toString()) + u", "_s + db::sql::text(r[9].toString())
                                   + u", "_s + db::sql::text(r[11].toString()) + u", "_s
                                   + db::sql::text(r[10].toString()) + u", 'Pomocna', "_s
                                   + (withCommitment ? u"'2'"_s : u"'1'"_s) + u", 1, "_s
                                   + db::sql::text(r[3].toString()) + u", "_s + db::sql::text(r[13].toString())
                                   + u", "_s
                                   + (withCommitment ? db::sql::text(r[14].toString()) + u", "_s
                                                           + db::sql::text(r[15].toString())
                                                     : u"null, null"_s);
            // Puts the varying columns around the common ones: account, debit and credit in front,
            // the analytic at the end for `SifProj`. Debit and credit go into the SQL unquoted and
            // must be plain numbers.
            const auto row = [&](const QString& account, const QString& debit, const QString& credit,
                                 const QString& analytic) {
                rows << u'(' + db::sql::integer(journalKey) + u", "_s + db::sql::text(account) + u", "_s + debit
                            + u", "_s + credit + common + u", "_s + db::sql::text(analytic) + u')';
            };
            // The expense and its funding, the obligation settled: debit, credit, debit(s), credit.
            row(r[13].toString(), amount, u"0"_s, QString());
            row(u"131211"_s, u"0"_s, amount, QString::fromLatin1(texts->postingCode));
            // The obligation is debited under the analytic it was credited with: none for tax, the
            // bank for students, the holders otherwise. A net of 150 split into 100 and 50 gives
            // debits of 150, 100 and 50 against two credits of 150, so the split leaves the
            // journal balanced.
            if (!net)
                row(u"237411"_s, amount, u"0"_s, QString());
            else if (perBank)
                row(u"237311"_s, amount, u"0"_s, payee);
            else
                for (const auto& [analytic, part] : holders.settle(payee, r, paid))
                    row(u"237311"_s, part.plainText(), u"0"_s, analytic);
            row(funding, u"0"_s, amount, QString());
        }
        budzet.exec(u"insert into finstavke (RecGla, SifraKonta, Dug, Potrazivanje, Kurs, sifraDir, SifraIndir, FK, "
                    "PEK, IzF, SP, PIF, VrstaKnjige, st, prilog, prilogBr, konto4, BrZahteva, PodRB, SifProj) values "_s
                    + rows.join(u", "_s));
        requests::UpdateJournalSums(budzet, journalKey);
        // Marks the month's requests in the three tables as paid on the posting date, `priloggla5`
        // included although its lines are not posted above.
        for (const QString& table : {u"priloggla"_s, u"priloggla1"_s, u"priloggla5"_s})
            budzet.exec(u"update "_s + table + u" g set g.Placen=1, g.DatumPlacanja="_s + db::sql::date(date)
                        + u" where "_s + link);
        budzet.exec(u"update ugovorigl set RecFin2=1 where Record="_s + key);
    });
    return number;
}

// Leaves the requests in place and just takes back their paid state, so they can be posted again
// or deleted.
void UnpostScholarshipPayments(shell::TPodaciF& podaci, qint64 record)
{
    db::Connection& budzet = podaci.budzet;
    budzet.ensureConnected();
    ScholarshipMonthMark mark(podaci, record);
    const QString key = db::sql::integer(record);
    const schema::RowWriterMark rowWriter(budzet, schema::RowWriter::Posting);
    budzet.transaction([&] {
        // Locked and read again inside the transaction, so two users taking back the same posting
        // cannot both go ahead.
        const db::ResultSet header = budzet.query(
            u"select coalesce(RecFin2, 0), BrojObracuna, VrstaUgovora from ugovorigl where Record="_s + key
            + u" for update"_s);
        if (header.rows.empty() || header.rows[0][0].toInt() != 1)
            throw PayrollRefused(u"Ova stipendija nije proknjizena.\r\nOperacija otkazana"_s);
        const QString kind = header.rows[0][2].toString();
        // Has no condition on `VrstaKnjige`, because the request tables are updated with it too;
        // the two journal deletes add that condition themselves.
        const QString link = u"g.VrstaDod="_s + db::sql::text(kind) + u" and g.RecFinDod="_s
                             + db::sql::integer(header.rows[0][1].toLongLong());
        budzet.exec(u"delete s from finstavke s join finglava g on g.Record=s.RecGla where "_s + link
                    + u" and g.VrstaKnjige='Pomocna'"_s);
        budzet.exec(u"delete g from finglava g where "_s + link + u" and g.VrstaKnjige='Pomocna'"_s);
        // Undoes what the posting set, in the same three tables; a date left behind would show a
        // payment that is no longer posted.
        for (const QString& table : {u"priloggla"_s, u"priloggla1"_s, u"priloggla5"_s})
            budzet.exec(u"update "_s + table + u" g set g.Placen=0, g.DatumPlacanja=null where "_s + link);
        // Done last in the same transaction, so the month counts as posted until its journal is
        // really gone. `RecFin` keeps its value because the requests still exist.
        budzet.exec(u"update ugovorigl set RecFin2=0 where Record="_s + key);
    });
}

} // namespace payroll
