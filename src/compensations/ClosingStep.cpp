/*
 * Runs a caller's step on one database row inside a transaction and turns its refusals into
 * messages shown after the rollback. RunClosingStep reads the row with ReadClosingRow under its
 * lock, hands the columns to the step and commits only when the step answers true. Exceptions
 * other than the three it catches pass on to the caller. Callers refresh the open lists with
 * RefreshClosingLists once the step has committed.
 */
#include "compensations/ClosingStep.h"

#include "compensations/FinalCalculation.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "shell/PodaciF.h"

#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

namespace compensations {

namespace {

/// Said once the refused step has given back its unit and its lock.
void refuseAfterUnit(const QString& text)
{
    // RunClosingStep's `busy` is destroyed after its `messages`, so the hourglass is still on when
    // the held text comes up; it is switched off here by hand.
    ui::prompter().setBusyCursor(false);
    ui::showAfterUnit(text);
}

} // namespace

std::optional<std::vector<QVariant>> ReadClosingRow(db::Connection& c, const ClosingRow& row, bool forUpdate)
{
    db::ResultSet stored = c.query(u"select "_s + row.columns + u" from "_s + row.table + u" where Record="_s
                                   + db::sql::integer(row.record) + (forUpdate ? u" for update"_s : QString()));
    if (stored.empty())
        return std::nullopt;
    return std::move(stored.rows.front());
}

bool RunClosingStep(shell::TPodaciF& podaci, const ClosingRow& row,
                    const std::function<bool(db::Connection&, const std::vector<QVariant>&)>& step)
{
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    ui::BusyCursor busy;
    // Declared before the unit, it ends after it: what a refusal says waits
    // for the rollback.
    ui::MessagesAfterUnit messages;
    try {
        bool stepped = false;
        c.transaction([&](db::Transaction& unit) {
            const std::optional<std::vector<QVariant>> locked = ReadClosingRow(c, row, true);
            if (!locked) {
                if (!row.whenGone.isEmpty())
                    refuseAfterUnit(row.whenGone);
                return;
            }
            if (!step(c, *locked))
                return;
            unit.commit();
            // Reached only when the commit did not throw, so a true answer means the writes are
            // kept.
            stepped = true;
        });
        if (!stepped)
            return false;
        return true;
    } catch (const ClosingRefused& refused) {
        refuseAfterUnit(refused.text);
    } catch (const std::invalid_argument& refused) {
        // The text is decoded as UTF-8, so a rule that throws must encode its message that way.
        refuseAfterUnit(QString::fromUtf8(refused.what()));
    } catch (const db::Abort&) {
        // RefuseOperation has said why.
    }
    return false;
}

void RefreshClosingLists(shell::TPodaciF& podaci)
{
    for (const QString& name : {u"NaknadeGla"_s, u"NaknadeZatv"_s, u"NaknadeStavke"_s})
        if (db::Dataset* d = podaci.dataset(name); d && d->active())
            podaci.RefreshKeepPosition(*d);
}

} // namespace compensations
