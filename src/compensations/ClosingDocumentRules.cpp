/*
 * Sets up what the closing view works out and shows beside its stored columns, and keeps it in
 * step with the advance view. One call hangs handlers on the datasets: opening the closing ties
 * the months to their dates, recalculating a row fills the calculated fields, and a save or delete
 * in either view refreshes the other. The fields are added before the handler that writes them is
 * set.
 */
#include "compensations/ClosingDocumentRules.h"

#include "compensations/RuleHelpers.h"
#include "platform/core/Money.h"
#include "platform/db/Dataset.h"
#include "shell/PodaciF.h"

#include <QDate>

using namespace Qt::StringLiterals;

namespace compensations {

// The header's `extern` gives this constant external linkage; without that include it would be
// private to this file.
const QString kStillToPay = u"NetoZaIsplatu"_s;

namespace {

/// `month` takes the month of the date in `field` (none for an empty date).
void monthFollows(db::Dataset& d, const QString& field, const QString& month)
{
    // Assigned, not chained, so an earlier `onChange` of the field is replaced. A date of 15 March
    // gives 3.
    d.field(field).onChange = [month](db::Field& f) {
        if (!f.isNull())
            f.dataset().field(month).setValue(f.asDate().month());
    };
}

/// Runs `then` after `handler` (which may be empty).
db::Dataset::Handler chained(db::Dataset::Handler handler, db::Dataset::Handler then)
{
    // Both handlers are copied, so the earlier one survives when the result is assigned to the
    // slot it came from.
    return [handler, then](db::Dataset& d) {
        if (handler)
            handler(d);
        then(d);
    };
}

void showAgain(shell::TPodaciF& podaci, db::Dataset* d)
{
    // Only a browsing dataset is refreshed, so a row being edited or inserted in the other view is
    // left alone.
    if (d && d->active() && d->state() == db::Dataset::State::Browse)
        podaci.RefreshKeepPosition(*d);
}

} // namespace

void InstallClosingDocumentRules(shell::TPodaciF& podaci, db::Dataset& closing, db::Dataset& advance,
                                 db::Dataset& closingItems)
{
    // The handlers keep these pointers after the call returns, so `podaci` and the datasets must
    // outlive them.
    shell::TPodaciF* p = &podaci;
    db::Dataset* a = &advance;
    db::Dataset* c = &closing;
    db::Dataset* items = &closingItems;
    closing.afterOpen = chained(closing.afterOpen, [](db::Dataset& d) {
        monthFollows(d, u"DatumObracuna"_s, u"mesecObr"_s);
        monthFollows(d, u"DatumOPJ"_s, u"MescOPJ"_s);
    });
    const std::pair<const char*, const char*> inDinars[] = {{"DnevnicaDin", "Dnevnica"},
                                                            {"PrevozDin", "Prevoz"},
                                                            {"SmestajRacunDin", "SmestajRacun"},
                                                            {"SmestajBezRacunadin", "SmestajBezRacuna"}};
    for (const auto& [name, part] : inDinars)
        closing.addCalculatedField(QString::fromLatin1(name), db::FieldType::Float);
    closing.addCalculatedField(u"DnevnicaKol"_s, db::FieldType::Float);
    closing.addCalculatedField(u"Povracaj"_s, db::FieldType::Float);
    closing.addCalculatedField(kStillToPay, db::FieldType::Float).displayFormat = db::format::kAmount;
    closing.addCalculatedField(u"Srav"_s).setDisplayLabel(u"Srav"_s);
    closing.addCalculatedField(u"Pl"_s).setDisplayLabel(u"Placen"_s);
    // Takes the table by copy, since the local array is gone by the time rows are calculated.
    closing.onCalcFields = [inDinars](db::Dataset& d) {
        const double rate = NumberIn(&d, u"Kurs"_s);
        for (const auto& [name, part] : inDinars)
            d.field(QString::fromLatin1(name)).setValue(NumberIn(&d, QString::fromLatin1(part)) * rate);
        d.field(u"DnevnicaKol"_s).setValue(NumberIn(&d, u"Kolicina"_s) * NumberIn(&d, u"Dnevnica"_s));
        // With `Akontacija` 100 and `Neto` 130 the refund is -30 and, once `obr` is set, 30 is
        // still to pay; before that the field is empty rather than 0.
        core::Money refund = core::Money::fromAmount(NumberIn(&d, u"Akontacija"_s));
        refund -= core::Money::fromAmount(NumberIn(&d, u"Neto"_s));
        d.field(u"Povracaj"_s).setValue(refund.toDouble());
        // What the closing still pays the employee once it is calculated:
        // the net less the advance paid, the refund seen from the other
        // side (below zero the employee returns it).
        if (IntegerIn(d, u"obr"_s) != 0)
            d.field(kStillToPay).setValue((-refund).toDouble());
        else
            d.field(kStillToPay).clear();
        // A row being inserted has no flags of its own yet.
        const bool stored = d.state() != db::Dataset::State::Insert;
        const auto yesNo = [&](const char* flag) {
            return stored && IntegerIn(d, QString::fromLatin1(flag)) != 0 ? u"Da"_s : u"Ne"_s;
        };
        d.field(u"Srav"_s).setValue(yesNo("RecFinObr"));
        d.field(u"Pl"_s).setValue(yesNo("RecFinObrPl"));
    };
    closing.afterPost = chained(closing.afterPost, [p, a, items](db::Dataset&) {
        showAgain(*p, a);
        showAgain(*p, items);
    });
    closing.afterDelete = chained(closing.afterDelete, [p, a](db::Dataset&) { showAgain(*p, a); });
    advance.afterPost = chained(advance.afterPost, [p, c](db::Dataset&) { showAgain(*p, c); });
    advance.afterDelete = chained(advance.afterDelete, [p, c](db::Dataset&) { showAgain(*p, c); });
}

} // namespace compensations
