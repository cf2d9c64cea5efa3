/*
 * Removes the assignment of one line, or marks a whole request as assigned. Both commands lock the
 * header row first and test its `Sravnjen` flag, then write inside the same transaction. The
 * outcome is carried out of the transaction in a local variable, and messages and dataset
 * refreshes follow afterwards, so no row stays locked while the user reads a message.
 */
#include "requests/posting/RequestAssignment.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/RequestKinds.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace requests {

namespace {

const QString kWholeAssigned = u"Celokupan zahtev je iskontiran, morate prvo da obrisete kontiranje celog "
                               "zahteva.\r\nOperacija otkazana."_s;

// The "for update" read keeps the header row locked until the transaction ends, so call this
// inside one and before touching the lines.
bool headerAssigned(db::Connection& c, const RequestKind& k, qint64 header)
{
    return c.scalar(u"select Sravnjen from "_s + k.headerTable + u" where Record="_s + db::sql::integer(header)
                    + u" for update"_s)
               .toInt()
           == 1;
}

// A dataset that is closed or being edited is skipped, so a refresh does not disturb unsaved
// input.
void refresh(shell::TPodaciF& podaci, const QStringList& names)
{
    for (const QString& name : names)
        if (db::Dataset* d = podaci.dataset(name); d && d->active() && d->state() == db::Dataset::State::Browse)
            podaci.RefreshKeepPosition(*d);
}

// Kind 2 uses the bare names; kind 3, for example, gives "MyPrilogVezaEk3" and "MyPrilogVezaIF3".
QStringList splitDatasets(int kind)
{
    const QString suffix = kind == 2 ? QString() : QString::number(kind);
    return {u"MyPrilogVezaEk"_s + suffix, u"MyPrilogVezaIF"_s + suffix};
}

} // namespace

bool RemoveLineAssignment(shell::TPodaciF& podaci, int kind, qint64 header, qint64 line)
{
    ui::BusyCursor busy;
    const RequestKind& k = Kind(kind);
    db::Connection& c = podaci.budzet;
    enum class Outcome { Removed, WholeAssigned, NotAssigned } outcome = Outcome::NotAssigned;
    c.transaction([&] {
        // Set again inside the body, so that a repeated run would not keep the result of an
        // earlier one.
        outcome = Outcome::NotAssigned;
        if (headerAssigned(c, k, header)) {
            outcome = Outcome::WholeAssigned;
            return;
        }
        const QString rec = db::sql::integer(line);
        if (c.scalar(u"select Sravnjeno from "_s + k.lineTable + u" where Record="_s + rec + u" for update"_s).toInt()
            != 1)
            return;
        // The rows and the flag change together; otherwise a line could count as assigned without
        // its split rows.
        c.exec(u"delete from "_s + k.splitTable + u" where RecGla="_s + rec);
        c.exec(u"update "_s + k.lineTable + u" set Sravnjeno=0 where Record="_s + rec);
        outcome = Outcome::Removed;
    });
    if (outcome == Outcome::WholeAssigned) {
        ui::showMessage(kWholeAssigned);
        return false;
    }
    if (outcome == Outcome::Removed)
        refresh(podaci, QStringList{k.lineDataset} + splitDatasets(kind));
    return outcome == Outcome::Removed;
}

bool ConcludeAssignment(shell::TPodaciF& podaci, int kind, qint64 header)
{
    if (shell::ShowCodedMessage(1018, u"Obavestenje"_s, shell::CodedYesNo) != static_cast<int>(ui::Button::Yes))
        return false;
    const RequestKind& k = Kind(kind);
    db::Connection& c = podaci.budzet;
    int refusal = 0;
    c.transaction([&] {
        refusal = 0;
        const QString rec = db::sql::integer(header);
        if (headerAssigned(c, k, header)) {
            refusal = 2074;
            return;
        }
        // A single line with `Sravnjeno`=0 is enough to refuse with 2081.
        if (c.scalar(u"select count(*) from "_s + k.lineTable + u" where RecFin="_s + rec + u" and Sravnjeno=0"_s)
                .toInt()
            > 0) {
            refusal = 2081;
            return;
        }
        c.exec(u"update "_s + k.headerTable + u" set Sravnjen=1 where Record="_s + rec);
    });
    if (refusal != 0) {
        shell::ShowCodedMessage(refusal, u"Greska"_s, shell::CodedOk);
        return false;
    }
    refresh(podaci, {k.headerDataset, k.lineDataset});
    return true;
}

} // namespace requests
