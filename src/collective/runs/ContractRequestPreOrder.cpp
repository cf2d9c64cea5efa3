/*
 * Turns one author-fee calculation into a payment request and ties the two together through the
 * calculation's RecFin. The refusals come first, so a calculation that already has a request or a
 * posting leaves the datasets untouched. The sums are read next, the header and its lines are then
 * posted, and RecFin is claimed last by a conditional update. A failed line and a lost claim both
 * end in dropRequest, which needs the key read right after the header's post.
 */
#include "collective/runs/ContractRequestPreOrder.h"

#include "contracts/ContractCalculationData.h"
#include "contracts/ContractRecords.h"
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace collective {

namespace {

/// Takes the unfinished request away again, with its lines.
void dropRequest(db::Dataset& header, qint64 record)
{
    // remove takes whichever row is current, so it may run only after locate has found the key;
    // otherwise the dataset stays as it is.
    if (header.locate(u"Record"_s, record))
        header.remove();
}

} // namespace

bool MakeAuthorFeePreOrder(shell::TPodaciF& podaci, const contracts::CalculationRef& ref)
{
    if (ref.kind != u"autor"_s || ref.record == 0)
        return false;
    db::Connection& c = podaci.budzet;
    const std::optional<contracts::CalculationHeader> h = contracts::ReadCalculationHeader(c, ref, false);
    if (!h)
        return false;
    if (h->recFin != 0) {
        shell::ShowCodedMessage(2064, u"Greska"_s, shell::CodedOk);
        return false;
    }
    if (h->recFin3 != 0) {
        ui::showMessage(contracts::PostedCalculationRefusal());
        return false;
    }
    ui::BusyCursor busy;
    // Each distinct combination of the five codes gives one line: two rows of 1000 gross and 100
    // tax on the same codes become a single line of 2200.
    const db::ResultSet sums = c.query(
        u"select (sum(Bruto)+sum(PorezFondZarada)) as sumBruto, Konto, PEK, IzF, PIF, SP from ugovoristavke"
        " where BrojObracuna="_s
        + db::sql::integer(h->number) + u" and VrstaUgovora='autor' group by Konto, PEK, IzF, PIF, SP"_s);
    c.commit();

    db::Dataset& header = podaci.requiredDataset(u"MyPrilogGla1"_s);
    db::Dataset& lines = podaci.requiredDataset(u"MyPrilogStavke1"_s);
    if (!header.active())
        header.open();
    header.insert();
    header.field(u"DatumIsplate"_s).setAsDate(h->date);
    header.post();
    const qint64 request = header.field(u"Record"_s).asInteger();
    const QString text = u"Autorski honorar br.: "_s + QString::number(h->number);
    try {
        if (!lines.active())
            lines.open();
        for (const auto& r : sums.rows) {
            lines.insert();
            lines.field(u"IK"_s).setValue(h->ik);
            lines.field(u"FK"_s).setValue(h->fk);
            lines.field(u"EK"_s).setValue(r[1].toString());
            lines.field(u"PEK"_s).setValue(r[2].toString());
            lines.field(u"IzF"_s).setValue(r[3].toString());
            lines.field(u"PIF"_s).setValue(r[4].toString());
            lines.field(u"SP"_s).setValue(r[5].toString());
            lines.field(u"Iznos"_s).setValue(core::Money::fromAmount(r[0].toDouble()).toDouble());
            lines.field(u"Opis"_s).setValue(text);
            lines.post();
        }
    } catch (...) {
        // A line that failed to post is still being edited; it is given up before the header it
        // belongs to is removed.
        if (lines.state() != db::Dataset::State::Browse)
            lines.cancel();
        dropRequest(header, request);
        throw;
    }
    // The calculation takes the request's key unless another workstation
    // made its requests or pre-order meanwhile.
    bool taken = false;
    // The RecFin=0 condition decides between two workstations that both read zero above: the first
    // update changes one row and wins, the second changes none, so taken stays false and its
    // request is dropped.
    c.transaction([&] {
        taken = c.exec(u"update ugovorigl set RecFin="_s + db::sql::integer(request) + u" where Record="_s
                       + db::sql::integer(h->record) + u" and RecFin=0"_s)
                == 1;
    });
    if (!taken) {
        dropRequest(header, request);
        shell::ShowCodedMessage(2064, u"Greska"_s, shell::CodedOk);
        return false;
    }
    if (db::Dataset* list = podaci.dataset(u"UgovoriGlTable"_s); list && list->active())
        podaci.RefreshKeepPosition(*list);
    return true;
}

} // namespace collective
