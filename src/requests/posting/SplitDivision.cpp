/*
 * Divides one line's amount over several accounts by writing split rows straight to the database
 * and reading them back. Its writers add and remove work in a transaction that first locks the
 * line's own row and checks Sravnjeno, so an assigned line is left alone. The remaining amount is
 * a cached figure: reread derives it again from the stored rows after each attempt, refused ones
 * included. Messages appear after the transaction has ended, so the row lock is not held while the
 * user reads them.
 */
#include "requests/posting/SplitDivision.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompter.h"
#include "requests/posting/LineAssignment.h"
#include "requests/data/RequestKinds.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace requests {

namespace {

const QString kTwice = u"Ne mozete izabrati 2 puta isti konto.\r\nOperacija otkazana."_s;
const QString kTooMuch = u"Vrednost koju ste dodelili kontu je veca od dozvoljene.\r\nOperacija otkazana."_s;

} // namespace

SplitDivision::SplitDivision(shell::TPodaciF& podaci, const AssignedLine& line, const QString& vrsta)
    : podaci_(podaci), splitTable_(Kind(line.kind).splitTable), lineTable_(Kind(line.kind).lineTable),
      line_(line.line), lineAmount_(line.amount), vrsta_(vrsta)
{
    reread();
}

// Asks the database on each call and keeps nothing, which lets add see rows another workstation
// has stored since this object was created.
std::vector<SplitRow> SplitDivision::chosen() const
{
    std::vector<SplitRow> out;
    for (SplitRow& r : SplitRowsOf(podaci_.budzet, splitTable_, line_))
        if (r.vrsta == vrsta_ && r.varijanta == 1)
            out.push_back(std::move(r));
    return out;
}

// A line of 100 with rows of 60 and 30 leaves 10. Whatever changes the rows has to call this
// afterwards, or remaining() answers with the old figure.
void SplitDivision::reread()
{
    core::Money sum;
    for (const SplitRow& r : chosen())
        sum += r.iznos;
    remaining_ = lineAmount_ - sum;
}

bool SplitDivision::add(const ConfiguredAccount& account, const QString& amountText)
{
    if (amountText.trimmed() == u"0"_s)
        return false;
    // The points go before parsing, so "1.250" is read as 1250.
    const core::Money amount = core::Money::parse(QString(amountText).remove(u'.').trimmed());
    enum class Outcome { Added, Assigned, Twice, TooMuch } outcome = Outcome::Added;
    db::Connection& c = podaci_.budzet;
    c.transaction([&] {
        // The line's row lock: two workstations dividing it add one after
        // the other, each against the rows the other has added.
        if (c.scalar(u"select Sravnjeno from "_s + lineTable_ + u" where Record="_s + db::sql::integer(line_)
                     + u" for update"_s)
                .toInt()
            == 1) {
            outcome = Outcome::Assigned;
            return;
        }
        core::Money sum;
        // One pass does both checks: it stops at a row that already has this account and otherwise
        // totals the rows for the limit below.
        for (const SplitRow& r : chosen()) {
            if (r.sifraKonta == account.konto) {
                outcome = Outcome::Twice;
                return;
            }
            sum += r.iznos;
        }
        // Reaching the line amount exactly is allowed: with 90 of 100 divided, 10 is added and 11
        // is refused.
        if (sum + amount > lineAmount_) {
            outcome = Outcome::TooMuch;
            return;
        }
        outcome = Outcome::Added;
        InsertSplitRows(c, splitTable_, line_, {{vrsta_, 1, 1, account.konto, account.opis, amount}});
    });
    reread();
    switch (outcome) {
    case Outcome::Assigned:
        shell::ShowCodedMessage(2075, u"Greska"_s, shell::CodedOk);
        return false;
    case Outcome::Twice:
        ui::showMessage(kTwice);
        return false;
    case Outcome::TooMuch:
        ui::showMessage(kTooMuch);
        return false;
    case Outcome::Added:
        break;
    }
    return true;
}

bool SplitDivision::remove(const QString& account)
{
    bool removed = false;
    bool assigned = false;
    db::Connection& c = podaci_.budzet;
    c.transaction([&] {
        // Takes the same row lock as add, so the Sravnjeno value read here still holds when the
        // delete runs.
        assigned = c.scalar(u"select Sravnjeno from "_s + lineTable_ + u" where Record="_s
                            + db::sql::integer(line_) + u" for update"_s)
                       .toInt()
                   == 1;
        if (assigned)
            return;
        // The number of deleted rows decides the answer: no match gives false, as does an assigned
        // line, which never gets this far.
        removed = c.exec(u"delete from "_s + splitTable_ + u" where RecGla="_s + db::sql::integer(line_)
                         + u" and Vrsta="_s + db::sql::text(vrsta_) + u" and varijanta=1 and SifraKonta="_s
                         + db::sql::text(account))
                  > 0;
    });
    reread();
    if (assigned)
        shell::ShowCodedMessage(2075, u"Greska"_s, shell::CodedOk);
    return removed;
}

} // namespace requests
