/*
 * Drives the choice of contra accounts for one request line, keeping the in-memory account fields
 * in step with the split rows stored in the database. A line is read once by ReadAssignedLine, and
 * load then fills the fields from its rows. The choose methods look up the configured accounts,
 * let the callbacks settle an ambiguous choice and end in writeAccount or in the split dialog.
 * Split rows written here go through whileUnassigned, which locks the line and rereads its mark,
 * because the snapshot taken at opening may be out of date. confirm sets the mark that stops
 * further writes, and close discards the rows of a line still unmarked.
 */
#include "requests/posting/LineAssignment.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/RequestKinds.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

const QString kError = u"Greska"_s;
const QString kClass6 = u"Konto klase 6 nije uparen sa kontima klase 3. Pristupite meniju [Uparivanje konta] i "
                        "obavite neophodno uparivanje"_s;
const QString kFocus =
    u"Morate da se fokusirate na jedno od ova dva polja:\r\n <Uparivanje konta>\r\n <Kontiranje prihoda>"_s;
const QString kZeroLine = u"Iznos transakcije je 0, pa se njena podela po kontima ne može preneti na ostale "
                          "transakcije zahteva.\r\nOperacija otkazana."_s;

void coded(int code)
{
    shell::ShowCodedMessage(code, kError, shell::CodedOk);
}

// The digits form a set, not a prefix: "56" matches accounts that begin with 5 or with 6. An empty
// account matches nothing, so front() is not reached on an empty string.
bool startsWithAny(const QString& account, const QString& digits)
{
    return !account.isEmpty() && digits.contains(account.front());
}

} // namespace

QString PlainAmountText(core::Money amount)
{
    // Dots go first so that only the decimal comma is left: "60.000,00" becomes "60000,00" and
    // then "60000", while "1.234,50" ends as "1234,50" because only a zero fraction is cut.
    QString t = amount.text().remove(u'.');
    if (t.endsWith(u",00"_s))
        t.chop(3);
    return t;
}

std::optional<AssignedLine> ReadAssignedLine(shell::TPodaciF& podaci, int kind, qint64 header, qint64 line)
{
    const RequestKind& k = Kind(kind);
    db::Connection& c = podaci.budzet;
    // Both keys must match, so a line that exists under a different request also gives nullopt.
    // The read takes no lock; the mark it returns is only a snapshot, which the writing methods
    // check again.
    const auto rs = c.query(u"select EK, KontoNIP, IzF, Iznos, Sravnjeno from "_s + k.lineTable
                            + u" where Record="_s + db::sql::integer(line) + u" and RecFin="_s
                            + db::sql::integer(header));
    if (rs.empty())
        return std::nullopt;
    const auto& r = rs.rows.front();
    AssignedLine a;
    a.kind = kind;
    a.header = header;
    a.line = line;
    // A KontoNIP of blanks counts as not set, and EK is used in its place.
    a.ek = r[1].toString().trimmed().isEmpty() ? r[0].toString() : r[1].toString();
    a.izf = r[2].toString();
    a.amount = core::Money::fromAmount(r[3].toDouble());
    a.assigned = r[4].toInt() == 1;
    // For kind 3 the header is not queried and the recipient stays empty.
    if (kind != 3)
        a.recipient = c.scalar(u"select SifraKomitenta from "_s + k.headerTable + u" where Record="_s
                               + db::sql::integer(header))
                          .toString();
    return a;
}

LineAssignment::LineAssignment(shell::TPodaciF& podaci, const AssignedLine& line)
    : podaci_(podaci), line_(line)
{
    readOnly = line.assigned;
}

const RequestKind& LineAssignment::kind() const
{
    return Kind(line_.kind);
}

std::vector<SplitRow> LineAssignment::rows() const
{
    // Read from the database on each call and not cached, so the result includes what the split
    // dialog or a previous choice has just stored.
    return SplitRowsOf(podaci_.budzet, kind().splitTable, line_.line);
}

int LineAssignment::rowCount(const QString& vrsta, int variant) const
{
    const auto all = rows();
    return static_cast<int>(
        std::count_if(all.begin(), all.end(), [&](const SplitRow& r) { return r.vrsta == vrsta && r.varijanta == variant; }));
}

void LineAssignment::load()
{
    // The fields are emptied first because the loop fills only empty ones. When a side is split
    // over several rows of the same variant, the field shows the first of them; rows of variants
    // other than 1 and 2 have no field and are passed over.
    pairing1 = pairing2 = revenue1 = revenue2 = QString();
    for (const SplitRow& r : rows()) {
        QString* field = nullptr;
        if (r.vrsta == u"EK"_s)
            field = r.varijanta == 1 ? &pairing1 : r.varijanta == 2 ? &pairing2 : nullptr;
        else if (r.vrsta == u"IF"_s)
            field = r.varijanta == 1 ? &revenue1 : r.varijanta == 2 ? &revenue2 : nullptr;
        if (field && field->isEmpty())
            *field = r.sifraKonta;
    }
    pairing2Shown = startsWithAny(line_.ek, u"5"_s);
    revenue2Shown = startsWithAny(revenue1, u"8"_s);
}

void LineAssignment::refreshSplitDatasets()
{
    // Kind 2 uses the dataset names without a number, the others append theirs: kind 1 refreshes
    // "MyPrilogVezaEk1" and "MyPrilogVezaIF1". Datasets that are absent or not open are skipped.
    const QString suffix = line_.kind == 2 ? QString() : QString::number(line_.kind);
    for (const QString& name : {u"MyPrilogVezaEk"_s + suffix, u"MyPrilogVezaIF"_s + suffix})
        if (db::Dataset* d = podaci_.dataset(name); d && d->active())
            podaci_.RefreshKeepPosition(*d);
}

// The check and the write share one transaction, so the row lock taken by the select lasts until
// the write is committed. Checking before the transaction would let another workstation confirm
// the line in between. The refresh and the message come after the commit, so the lock is not held
// while the user reads.
bool LineAssignment::whileUnassigned(const std::function<void()>& write)
{
    bool unassigned = false;
    const QString lineTable = kind().lineTable;
    podaci_.budzet.transaction([&] {
        // The line's row lock serialises two workstations assigning it.
        unassigned = podaci_.budzet.scalar(u"select Sravnjeno from "_s + lineTable + u" where Record="_s
                                     + db::sql::integer(line_.line) + u" for update"_s)
                   .toInt()
               != 1;
        if (unassigned)
            write();
    });
    refreshSplitDatasets();
    if (!unassigned) {
        // Records that the line was lost to another workstation, so the dialog state follows the
        // database from here on.
        readOnly = true;
        coded(2075);
    }
    return unassigned;
}

void LineAssignment::proposeRecipientAccount()
{
    if (readOnly)
        return;
    const QString own = podaci_.budzet
                            .scalar(u"select konto1 from zaposleni where sifra="_s + db::sql::text(line_.recipient))
                            .toString();
    // For accounts of class 5 or 6 only the field is filled and no row is stored; for the others
    // the proposal is written to the database at once.
    if (startsWithAny(line_.ek, u"56"_s))
        pairing2 = own;
    else
        applyProposedPairing(own);
}

void LineAssignment::applyProposedPairing(const QString& account)
{
    // The description comes from the configured pairing with the same account. It stays empty when
    // the account is not among them, and the row is still written.
    QString opis;
    for (const ConfiguredAccount& p : PairingsOf(podaci_.budzet, line_.ek))
        if (p.konto == account) {
            opis = p.opis;
            break;
        }
    const QString split = kind().splitTable;
    if (whileUnassigned([&] {
            podaci_.budzet.exec(u"delete from "_s + split + u" where Vrsta='EK' and RecGla="_s
                                + db::sql::integer(line_.line));
            InsertSplitRows(podaci_.budzet, split, line_.line, {{u"EK"_s, 1, 1, account, opis, line_.amount}});
        })) {
        // The fields change only after a successful write. The second pairing is cleared because
        // the delete removed the rows of every variant on the "EK" side.
        pairing1 = account;
        pairing2.clear();
    }
}

// Stores the chosen account for the whole line amount and then brings the fields into line with
// it. If the line has been assigned meanwhile, neither rows nor fields change.
void LineAssignment::writeAccount(const QString& vrsta, int variant, const ConfiguredAccount& a)
{
    const QString split = kind().splitTable;
    const QString rec = db::sql::integer(line_.line);
    const bool class6 = vrsta == u"EK"_s && variant == 1 && startsWithAny(line_.ek, u"6"_s);
    const bool class3Complete = !a.konto3Dug.isEmpty() && !a.konto3Potr.isEmpty();
    const bool written = whileUnassigned([&] {
        db::Connection& c = podaci_.budzet;
        // Pairing 1 and revenue 1 replace every row of their side, the
        // second accounts only their own variant.
        c.exec(u"delete from "_s + split + u" where RecGla="_s + rec + u" and Vrsta="_s + db::sql::text(vrsta)
               + (variant == 2 ? u" and varijanta=2"_s : QString()));
        std::vector<SplitRow> rows{{vrsta, variant, variant, a.konto, a.opis, line_.amount}};
        // A first pairing for a class 6 account stores two more rows when both class 3 accounts
        // are configured, one for konto3Dug and one for konto3Potr. Each carries the full amount,
        // so a line of 100 gets three rows of 100, not shares of it.
        if (class6 && class3Complete) {
            rows.push_back({u"EK"_s, 3, 1, a.konto3Dug, QString(), line_.amount});
            rows.push_back({u"EK"_s, 3, 2, a.konto3Potr, QString(), line_.amount});
        }
        InsertSplitRows(c, split, line_.line, rows);
    });
    if (!written)
        return;
    if (vrsta == u"EK"_s && variant == 1) {
        pairing1 = a.konto;
        pairing2.clear();
    } else if (vrsta == u"EK"_s) {
        pairing2 = a.konto;
    } else if (variant == 1) {
        revenue1 = a.konto;
        // A new first account invalidates the second one, whose rows were deleted with the rest of
        // the side.
        revenue2.clear();
        revenue2Shown = startsWithAny(a.konto, u"89"_s);
    } else {
        revenue2 = a.konto;
    }
    // The message does not undo anything: the chosen account is already stored, only without the
    // two class 3 rows. It is shown last so that no transaction is open meanwhile.
    if (class6 && !class3Complete)
        ui::showMessage(kClass6);
}

void LineAssignment::choose(const QString& vrsta, int variant, const std::vector<ConfiguredAccount>& list)
{
    // Without a callback, or when the user cancels, nothing is written and the present rows stay.
    if (!pickAccount)
        return;
    if (const auto chosen = pickAccount(list))
        writeAccount(vrsta, variant, *chosen);
}

void LineAssignment::chooseFirst(const QString& vrsta, const std::vector<ConfiguredAccount>& list)
{
    // A single configured account is written without asking. With several, the picker is used
    // while the side has at most one row of variant 1; from two rows on the split dialog opens,
    // since writeAccount would replace the whole division with one row. An empty list does
    // nothing.
    if (list.size() == 1)
        writeAccount(vrsta, 1, list.front());
    else if (list.size() > 1 && rowCount(vrsta, 1) < 2)
        choose(vrsta, 1, list);
    else if (list.size() > 1)
        openSplitFor(vrsta);
}

void LineAssignment::chooseSecond(const QString& vrsta, const QString& first)
{
    // The first account is the key for looking up the second, so it has to be chosen beforehand.
    // When it has no pairings, the method ends without a message.
    if (first.isEmpty())
        return coded(2070);
    const auto pairings = PairingsOf(podaci_.budzet, first);
    if (pairings.size() == 1)
        writeAccount(vrsta, 2, pairings.front());
    else if (pairings.size() > 1)
        choose(vrsta, 2, pairings);
}

void LineAssignment::choosePairing1()
{
    if (line_.ek.isEmpty())
        return coded(2070);
    const auto pairings = PairingsOf(podaci_.budzet, line_.ek);
    if (pairings.empty())
        return ui::showMessage(u"Za konto "_s + line_.ek + u" šifarnik „Uparivanje konta” nema nijedno konto "
                               "klase 2.\r\nPopunite ga u meniju šifarnika, pa pokušajte ponovo."_s);
    chooseFirst(u"EK"_s, pairings);
}

void LineAssignment::choosePairing2()
{
    chooseSecond(u"EK"_s, pairing1);
}

void LineAssignment::chooseRevenue1()
{
    if (line_.izf.isEmpty())
        return coded(2080);
    const auto revenue = RevenueAccountsOf(podaci_.budzet, line_.izf);
    if (revenue.empty())
        return ui::showMessage(u"Za izvor finansiranja "_s + line_.izf + u" šifarnik „Kontiranje prihoda” nema "
                               "nijedno konto prihoda.\r\nPopunite ga u meniju šifarnika, pa pokušajte ponovo."_s);
    chooseFirst(u"IF"_s, revenue);
}

void LineAssignment::chooseRevenue2()
{
    chooseSecond(u"IF"_s, revenue1);
}

void LineAssignment::openSplitFor(const QString& vrsta)
{
    SplitRequest r;
    r.vrsta = vrsta;
    if (vrsta == u"EK"_s) {
        r.caption = u"Uparivanje sa kontima [klasa 2]"_s;
        r.proposed = PairingsOf(podaci_.budzet, line_.ek);
    } else {
        r.caption = u"Kontiranje prihoda [klasa 7]"_s;
        r.proposed = RevenueAccountsOf(podaci_.budzet, line_.izf);
    }
    // The dialog may change the stored rows, so the datasets and the four fields are read again
    // afterwards, whatever the user did in it.
    if (openSplit)
        openSplit(r);
    refreshSplitDatasets();
    load();
}

void LineAssignment::split(SplitSide side)
{
    switch (side) {
    case SplitSide::Pairing:
        if (line_.ek.isEmpty())
            return coded(2070);
        return openSplitFor(u"EK"_s);
    case SplitSide::Revenue:
        if (line_.izf.isEmpty())
            return coded(2080);
        return openSplitFor(u"IF"_s);
    case SplitSide::None:
        ui::prompter().message(kFocus, u"Upozorenje"_s);
        return;
    }
}

void LineAssignment::setPostingAccount(const QString& account)
{
    podaci_.budzet.transaction([&] {
        podaci_.budzet.exec(u"update "_s + kind().lineTable + u" set KontoNIP="_s + db::sql::text(account)
                            + u" where Record="_s + db::sql::integer(line_.line));
    });
    // Later lookups of pairings use the new account, because choosePairing1 and openSplitFor read
    // it from here.
    line_.ek = account;
    pairing2Shown = startsWithAny(account, u"56"_s);
}

// Refusals inside the transaction are only noted in outcome and reported after it ends, so no
// message box holds the locks. Fields, flags and datasets change only for Outcome::Done.
bool LineAssignment::confirm(bool all)
{
    if (shell::ShowCodedMessage(1024, u"Obavestenje"_s, shell::CodedYesNo) != static_cast<int>(ui::Button::Yes))
        return false;
    if (pairing1.isEmpty() || revenue1.isEmpty()) {
        coded(2082);
        return false;
    }
    const RequestKind& k = kind();
    db::Connection& c = podaci_.budzet;
    enum class Outcome { Done, LineAssigned, RequestAssigned, ZeroLine } outcome = Outcome::Done;
    c.transaction([&] {
        // Reset inside the body, so that the result never depends on a value left from before it
        // ran.
        outcome = Outcome::Done;
        const QString header = db::sql::integer(line_.header);
        const QString rec = db::sql::integer(line_.line);
        // For the whole request the header is locked before the line, which makes two workstations
        // confirming the same request take turns. A single line leaves the header alone.
        if (all && c.scalar(u"select Sravnjen from "_s + k.headerTable + u" where Record="_s + header
                            + u" for update"_s)
                           .toInt()
                       == 1) {
            outcome = Outcome::RequestAssigned;
            return;
        }
        if (c.scalar(u"select Sravnjeno from "_s + k.lineTable + u" where Record="_s + rec + u" for update"_s)
                .toInt()
            == 1) {
            outcome = Outcome::LineAssigned;
            return;
        }
        const auto others = all ? c.query(u"select Record, Iznos from "_s + k.lineTable + u" where RecFin="_s
                                          + header + u" and Record<>"_s + rec + u" order by RedniBroj, Record"_s)
                                : db::ResultSet();
        // The other lines take their rows by scaling from this line's amount, and zero gives no
        // proportion to scale by. A zero line can still be confirmed alone, or when it is the only
        // line of the request.
        if (!others.empty() && line_.amount.isZero()) {
            outcome = Outcome::ZeroLine;
            return;
        }
        c.exec(u"update "_s + k.lineTable + u" set Sravnjeno=1 where Record="_s + rec);
        if (!all)
            return;
        if (!others.empty()) {
            // The rows are read before the delete and serve as the pattern for every other line.
            // For example, a division of 60 and 40 on a line of 100 corresponds to 30 and 20 on a
            // line of 50.
            const auto rows = SplitRowsOf(c, k.splitTable, line_.line);
            // Each other line gets the assignment of this one with its own
            // amount, replacing whatever rows it had.
            c.exec(u"delete p from "_s + k.splitTable + u" p join "_s + k.lineTable
                   + u" s on s.Record=p.RecGla where s.RecFin="_s + header + u" and s.Record<>"_s + rec);
            for (const auto& o : others.rows)
                InsertSplitRows(c, k.splitTable, o[0].toLongLong(),
                                ScaledSplitRows(rows, line_.amount, core::Money::fromAmount(o[1].toDouble())));
            c.exec(u"update "_s + k.lineTable + u" set Sravnjeno=1 where RecFin="_s + header);
        }
        c.exec(u"update "_s + k.headerTable + u" set Sravnjen=1 where Record="_s + header);
    });
    switch (outcome) {
    case Outcome::LineAssigned:
        coded(2075);
        return false;
    case Outcome::RequestAssigned:
        coded(2074);
        return false;
    case Outcome::ZeroLine:
        ui::showMessage(kZeroLine);
        return false;
    case Outcome::Done:
        break;
    }
    readOnly = true;
    allLinesAssigned = all;
    // Only datasets in the Browse state are refreshed, so a record being edited is not disturbed.
    for (const QString& name : {k.lineDataset, k.headerDataset})
        if (db::Dataset* d = podaci_.dataset(name); d && d->active() && d->state() == db::Dataset::State::Browse)
            podaci_.RefreshKeepPosition(*d);
    refreshSplitDatasets();
    return true;
}

void LineAssignment::close()
{
    const RequestKind& k = kind();
    // One statement: rows of a line another workstation has confirmed
    // meanwhile stay.
    podaci_.budzet.transaction([&] {
        // The mark is tested in the delete itself, so after a successful confirm this removes
        // nothing and the assignment stays.
        podaci_.budzet.exec(u"delete p from "_s + k.splitTable + u" p join "_s + k.lineTable
                            + u" s on s.Record=p.RecGla where s.Record="_s + db::sql::integer(line_.line)
                            + u" and s.Sravnjeno<>1"_s);
    });
    refreshSplitDatasets();
}

} // namespace requests
