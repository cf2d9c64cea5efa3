#include "invoices/VatRules.h"

#include "platform/core/Rounding.h"
#include "platform/db/Dataset.h"

using namespace Qt::StringLiterals;

namespace invoices {

namespace {

core::Money money(const db::Dataset& d, const QString& field)
{
    return d.field(field).asMoney();
}

void setMoney(db::Dataset& d, const QString& field, core::Money value)
{
    d.field(field).setAsMoney(value);
}

/// The VAT columns that the rounding and the net amount subtract (the
/// exempt row's deductible VAT among them, its non-deductible VAT not).
const QStringList& vatColumns()
{
    static const QStringList columns = {u"odb1"_s, u"odb2"_s, u"odb3"_s, u"odb4"_s,
                                        u"bezOdb1"_s, u"BezOdb2"_s, u"BezOdb4"_s};
    return columns;
}

core::Money sum(const db::Dataset& d, const QStringList& columns)
{
    core::Money total;
    for (const QString& c : columns)
        total += money(d, c);
    return total;
}

void updateRounding(db::Dataset& d)
{
    const core::Money bases = sum(d, {u"Osnovica1"_s, u"Osnovica2"_s, u"Osnovica3"_s, u"Osnovica4"_s});
    setMoney(d, u"zaokr"_s, money(d, u"IznosSaPDV"_s) - (bases + sum(d, vatColumns())));
}

void updateNet(db::Dataset& d)
{
    setMoney(d, u"IznosBezPDV"_s, money(d, u"IznosSaPDV"_s) - sum(d, vatColumns()));
}

void baseChanged(db::Dataset& d, const VatRow& row)
{
    setMoney(d, row.base, money(d, row.baseDeductible) + money(d, row.baseNonDeductible));
    updateRounding(d);
}

void vatChanged(db::Dataset& d, const VatRow& row)
{
    setMoney(d, row.baseNonDeductible, BaseOfVat(money(d, row.nonDeductible), row.rate));
    setMoney(d, row.baseDeductible, BaseOfVat(money(d, row.deductible), row.rate));
    setMoney(d, row.base, money(d, row.baseDeductible) + money(d, row.baseNonDeductible));
    core::Money vat;
    for (const VatRow& r : VatRows())
        vat += money(d, r.deductible) + money(d, r.nonDeductible);
    setMoney(d, u"IznosPDV"_s, vat);
    updateRounding(d);
    updateNet(d);
}

} // namespace

const std::vector<VatRow>& VatRows()
{
    static const std::vector<VatRow> rows = {
        {18, u"odb1"_s, u"bezOdb1"_s, u"OsnovicaOdb1"_s, u"OsnovicaBezOdb1"_s, u"Osnovica1"_s},
        {8, u"odb2"_s, u"BezOdb2"_s, u"OsnovicaOdb2"_s, u"OsnovicaBezOdb2"_s, u"Osnovica2"_s},
        {5, u"odb4"_s, u"BezOdb4"_s, u"OsnovicaOdb4"_s, u"OsnovicaBezOdb4"_s, u"Osnovica4"_s},
    };
    return rows;
}

core::Money BaseOfVat(core::Money vat, int rate)
{
    // vat × 100 / rate, with vat in cents: cents / rate is the base in units.
    return core::Money::fromAmount(static_cast<double>(vat.cents()) / rate);
}

void InstallVatRules(db::Dataset& document)
{
    for (const VatRow& row : VatRows()) {
        const VatRow* r = &row;
        for (const QString& vat : {row.deductible, row.nonDeductible})
            if (db::Field* f = document.findField(vat))
                f->onChange = [r](db::Field& field) { vatChanged(field.dataset(), *r); };
        for (const QString& base : {row.baseDeductible, row.baseNonDeductible})
            if (db::Field* f = document.findField(base))
                f->onChange = [r](db::Field& field) { baseChanged(field.dataset(), *r); };
    }
    if (db::Field* f = document.findField(u"Osnovica3"_s))
        f->onChange = [](db::Field& field) {
            updateRounding(field.dataset());
            updateNet(field.dataset());
        };
}

const std::vector<SplitColumn>& PaymentSplitColumns()
{
    static const std::vector<SplitColumn> columns = {
        {u"odb1"_s, u"odb1"_s},         {u"odb2"_s, u"odb2"_s},       {u"odb3"_s, u"odb3"_s},
        {u"odb4"_s, u"odb4"_s},         {u"bezOdb1"_s, u"bezOdb1"_s}, {u"bezOdb2"_s, u"BezOdb2"_s},
        {u"bezOdb3"_s, u"BezOdb3"_s},   {u"bezOdb4"_s, u"BezOdb4"_s}, {u"IznosBezPDV"_s, u"IznosBezPDV"_s},
        {u"IznosPDV"_s, u"IznosPDV"_s},
    };
    return columns;
}

core::Money ShareOf(core::Money documentAmount, core::Money payment, core::Money documentTotal)
{
    const double ratio = documentTotal.isZero() ? 1.0 : payment.toDouble() / documentTotal.toDouble();
    return core::Money::fromAmount(documentAmount.toDouble() * ratio);
}

void SplitPaymentVat(db::Dataset& payment, const db::Dataset& document)
{
    const core::Money amount = money(payment, u"IznosSaPDV"_s);
    const core::Money total = money(document, u"IznosSaPDV"_s);
    for (const SplitColumn& c : PaymentSplitColumns())
        setMoney(payment, c.payment, ShareOf(money(document, c.document), amount, total));
}

} // namespace invoices
