/*
 * Passes requests for a table window to an opener installed from outside, and prepares history
 * datasets for display. The opener is kept in one function-local static, and without it a request
 * is answered with false so that the caller can react.
 */
#include "requests/lists/TableWindow.h"

#include "platform/db/Dataset.h"

#include <utility>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

TableWindowOpener& installedOpener()
{
    static TableWindowOpener opener;
    return opener;
}

} // namespace

TableWindowOpener SetTableWindowOpener(TableWindowOpener opener)
{
    return std::exchange(installedOpener(), std::move(opener));
}

bool ShowTableWindow(shell::TPodaciF& podaci, QWidget* parent, const TableWindowRequest& request)
{
    if (!installedOpener())
        return false;
    installedOpener()(podaci, parent, request);
    return true;
}

void DeclareHistoryFields(db::Dataset& history, bool requestHistory)
{
    history.addCalculatedField(u"vrsta2"_s).setDisplayLabel(u"Vrsta"_s);
    history.addCalculatedField(u"iznosPlus"_s, db::FieldType::Float).setDisplayLabel(u"Plus"_s);
    history.addCalculatedField(u"iznosMinus"_s, db::FieldType::Float).setDisplayLabel(u"Minus"_s);
    // The flag is captured by value because the handler outlives this call; assigning it replaces
    // an earlier onCalcFields handler.
    history.onCalcFields = [requestHistory](db::Dataset& d) {
        const QString level = d.field(u"nivo"_s).asString();
        // The request history counts only what was used: a refund booked in
        // the ledger is negative use.
        const bool plus = !requestHistory && (level == u"1"_s || level == u"2"_s || level == u"7"_s);
        double amount = d.field(u"iznos"_s).asFloat();
        // A level "7" row of 100 shows Plus 100 and Minus 0 in a plain history, but Plus 0 and
        // Minus -100 in a request history, so it lowers the total use.
        if (requestHistory && level == u"7"_s)
            amount = -amount;
        d.field(u"vrsta2"_s).setAsString(d.field(u"vrsta"_s).asString()
                                         + (d.field(u"storno"_s).asString() == u"1"_s ? u" STORNO"_s : QString()));
        d.field(u"iznosPlus"_s).setAsFloat(plus ? amount : 0);
        d.field(u"iznosMinus"_s).setAsFloat(plus ? 0 : amount);
    };
}

} // namespace requests
