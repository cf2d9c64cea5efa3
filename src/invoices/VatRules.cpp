#include "invoices/VatRules.h"

#include "platform/core/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <memory>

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

/// The VAT amounts the program took from a typed base, by base column: the
/// base it was taken from and the amount. A VAT amount that still reads so
/// follows its base; one typed by hand does not.
struct TakenFromBase {
    core::Money base, vat;
};
using TakenVat = QHash<QString, TakenFromBase>;

/// Sets a VAT amount without its own rule, which would take the base back
/// from it and undo a base's cents.
void setVatOnly(db::Dataset& d, const QString& column, core::Money vat)
{
    db::Field& f = d.field(column);
    auto rule = std::move(f.onChange);
    f.onChange = nullptr;
    f.setAsMoney(vat);
    f.onChange = std::move(rule);
}

void updateVatTotal(db::Dataset& d)
{
    core::Money vat;
    for (const VatRow& r : VatRows())
        vat += money(d, r.deductible) + money(d, r.nonDeductible);
    setMoney(d, u"IznosPDV"_s, vat);
}

/// The day a document's VAT is due: its VAT date, else its date of issue,
/// else its date of receipt; none: the latest rates.
QDate vatDay(const db::Dataset& d)
{
    for (const QString& name : {u"DatumPDV"_s, u"DatumIzdavanja"_s, u"DatumPrijema"_s})
        if (const db::Field* f = d.findField(name); f && !f->isNull() && f->asDate().isValid())
            return f->asDate();
    return QDate(9999, 12, 31);
}

void vatChanged(db::Dataset& d, const VatRow& row)
{
    // A row without a rate of the day keeps the bases it has.
    if (const std::optional<double> rate = VatRateOn(d.connection(), row.row, vatDay(d))) {
        setMoney(d, row.baseNonDeductible, BaseOfVat(money(d, row.nonDeductible), *rate));
        setMoney(d, row.baseDeductible, BaseOfVat(money(d, row.deductible), *rate));
    }
    setMoney(d, row.base, money(d, row.baseDeductible) + money(d, row.baseNonDeductible));
    updateVatTotal(d);
    updateRounding(d);
    updateNet(d);
}

/// The base columns of a rate row with the VAT column each one's VAT is in.
std::array<std::pair<QString, QString>, 2> basesWithVat(const VatRow& row)
{
    return {{{row.baseDeductible, row.deductible}, {row.baseNonDeductible, row.nonDeductible}}};
}

/// A base typed before its VAT gives the VAT at the rate of the VAT day, and
/// so does a changed base whose VAT the program took from the base before;
/// a VAT typed by hand stays as typed. `before` is the base as it was.
void baseChanged(db::Dataset& d, const VatRow& row, const QString& baseColumn, core::Money before, TakenVat& taken)
{
    for (const auto& [base, vatColumn] : basesWithVat(row)) {
        if (base != baseColumn)
            continue;
        const core::Money vat = money(d, vatColumn);
        const auto was = taken.constFind(base);
        const bool follows = vat.isZero() || (was != taken.cend() && was->base == before && was->vat == vat);
        if (!follows)
            break;
        const std::optional<double> rate = VatRateOn(d.connection(), row.row, vatDay(d));
        if (!rate)
            break;
        const core::Money now = VatOfBase(money(d, base), *rate);
        setVatOnly(d, vatColumn, now);
        // An empty base gives no VAT to follow.
        if (money(d, base).isZero())
            taken.remove(base);
        else
            taken.insert(base, {money(d, base), now});
        updateVatTotal(d);
        updateNet(d);
    }
    setMoney(d, row.base, money(d, row.baseDeductible) + money(d, row.baseNonDeductible));
    updateRounding(d);
}

/// A new VAT day may fall under other rates: the bases of each rate row
/// whose rate on the new day differs from its rate on `before` (the VAT day
/// the bases were taken on) are taken again from its VAT amounts, as if
/// they were typed now, and a VAT the program took from its base is taken
/// again from that base. A row whose rate stays, and a row without VAT, keep
/// the bases they have (typed by hand, or none): a date that moves the VAT
/// day within one rate changes no amount.
void vatDayChanged(db::Dataset& d, const QDate& before, TakenVat& taken)
{
    const QDate after = vatDay(d);
    if (after == before)
        return;
    for (const VatRow& row : VatRows()) {
        if (money(d, row.deductible).isZero() && money(d, row.nonDeductible).isZero())
            continue;
        const std::optional<double> rate = VatRateOn(d.connection(), row.row, after);
        if (VatRateOn(d.connection(), row.row, before) == rate || !rate)
            continue;
        // A VAT the program took from its typed base is taken again from
        // that base; a typed VAT gives its base again.
        for (const auto& [base, vatColumn] : basesWithVat(row)) {
            const auto was = taken.constFind(base);
            if (was != taken.cend() && was->base == money(d, base) && was->vat == money(d, vatColumn)) {
                const core::Money now = VatOfBase(money(d, base), *rate);
                setVatOnly(d, vatColumn, now);
                taken.insert(base, {money(d, base), now});
            } else {
                setMoney(d, base, BaseOfVat(money(d, vatColumn), *rate));
            }
        }
        setMoney(d, row.base, money(d, row.baseDeductible) + money(d, row.baseNonDeductible));
        updateVatTotal(d);
        updateRounding(d);
        updateNet(d);
    }
}

} // namespace

const std::vector<VatRow>& VatRows()
{
    static const std::vector<VatRow> rows = {
        {1, u"odb1"_s, u"bezOdb1"_s, u"OsnovicaOdb1"_s, u"OsnovicaBezOdb1"_s, u"Osnovica1"_s},
        {2, u"odb2"_s, u"BezOdb2"_s, u"OsnovicaOdb2"_s, u"OsnovicaBezOdb2"_s, u"Osnovica2"_s},
        {4, u"odb4"_s, u"BezOdb4"_s, u"OsnovicaOdb4"_s, u"OsnovicaBezOdb4"_s, u"Osnovica4"_s},
    };
    return rows;
}

std::optional<double> VatRateOn(db::Connection& year, int row, const QDate& day)
{
    // The rate in force on the day: the latest that began by then; a day
    // before the first rate takes the first.
    const QString d = db::sql::date(day);
    year.ensureConnected();
    const db::ResultSet rs = year.query(
        u"select Procenat from sifrarnicistalni where Sifrarnik='Stope PDV' and SifraGla="_s + QString::number(row)
        + u" and Procenat>0 order by Datum>"_s + d + u", if(Datum>"_s + d + u", Datum, null), Datum desc limit 1"_s);
    if (rs.empty() || rs.rows.front()[0].isNull())
        return std::nullopt;
    return rs.rows.front()[0].toDouble();
}

core::Money BaseOfVat(core::Money vat, double rate)
{
    // vat × 100 / rate, with vat in cents: cents / rate is the base in units.
    return core::Money::fromAmount(static_cast<double>(vat.cents()) / rate);
}

core::Money VatOfBase(core::Money base, double rate)
{
    // base × rate / 100, with base in cents.
    return core::Money::fromAmount(static_cast<double>(base.cents()) * rate / 10000.0);
}

void InstallVatRules(db::Dataset& document)
{
    const auto taken = std::make_shared<TakenVat>();
    for (const VatRow& row : VatRows()) {
        const VatRow* r = &row;
        for (const QString& vat : {row.deductible, row.nonDeductible})
            if (db::Field* f = document.findField(vat))
                f->onChange = [r](db::Field& field) { vatChanged(field.dataset(), *r); };
        for (const QString& base : {row.baseDeductible, row.baseNonDeductible})
            if (db::Field* f = document.findField(base)) {
                // The base as it was, read before the typed one is stored.
                const auto before = std::make_shared<core::Money>();
                f->onValidate = [before, check = std::move(f->onValidate)](db::Field& field, const QVariant& value) {
                    if (check)
                        check(field, value);
                    *before = field.asMoney();
                };
                f->onChange = [r, before, taken, base](db::Field& field) {
                    baseChanged(field.dataset(), *r, base, *before, *taken);
                };
            }
    }
    // The VAT day before a date changes, read as the date is stored (the
    // document still holds the old one), then compared once it is.
    const auto before = std::make_shared<QDate>();
    for (const QString& day : {u"DatumPDV"_s, u"DatumIzdavanja"_s, u"DatumPrijema"_s})
        if (db::Field* f = document.findField(day)) {
            f->onValidate = [before, check = std::move(f->onValidate)](db::Field& field, const QVariant& value) {
                if (check)
                    check(field, value);
                *before = vatDay(field.dataset());
            };
            f->onChange = [before, taken](db::Field& field) { vatDayChanged(field.dataset(), *before, *taken); };
        }
    if (db::Field* f = document.findField(u"Osnovica3"_s))
        f->onChange = [](db::Field& field) {
            updateRounding(field.dataset());
            updateNet(field.dataset());
        };
    // A total typed after the amounts of the rate rows (a base typed first
    // gives its VAT at once) takes the rounding and the net along; before any
    // amount of a rate row, the net stays as typed.
    if (db::Field* f = document.findField(u"IznosSaPDV"_s))
        f->onChange = [](db::Field& field) {
            db::Dataset& d = field.dataset();
            if (!HasRateAmounts(d))
                return;
            updateRounding(d);
            updateNet(d);
        };
}

bool HasRateAmounts(const db::Dataset& document)
{
    const auto filled = [&document](const QString& column) { return !money(document, column).isZero(); };
    const QStringList bases = {u"Osnovica1"_s, u"Osnovica2"_s, u"Osnovica3"_s, u"Osnovica4"_s};
    return std::any_of(bases.cbegin(), bases.cend(), filled)
        || std::any_of(vatColumns().cbegin(), vatColumns().cend(), filled);
}

QString NegativeNetGap(const db::Dataset& document)
{
    const core::Money total = money(document, u"IznosSaPDV"_s);
    const core::Money net = money(document, u"IznosBezPDV"_s);
    if (!net.isNegative() || total.isNegative())
        return {};
    return u"Neto iznos (bez PDV-a) ispada "_s + net.text() + u": PDV ("_s + sum(document, vatColumns()).text()
        + u") veći je od polja \"Ukupan iznos za uplatu\" ("_s + total.text()
        + u"). Upišite ukupan iznos sa računa; neto iznos i zaokruženje se tada preračunavaju."_s;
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
