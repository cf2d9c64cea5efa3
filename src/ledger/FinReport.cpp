/*
 * Holds the steps that the finance layouts have in common. A layout reads its parameters through
 * the Request functions, turns database values into cents with MoneyOf, starts its definition with
 * StartFinReport and then adds its own bands or calls AddColumns. A control that is missing from
 * the request raises no error: it reads as an invalid date, false, an empty text or list, or -1.
 */
#include "ledger/FinReport.h"

#include "ledger/IzvestajF.h"
#include "platform/db/Dataset.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace ledger {

AnalyticsNames::AnalyticsNames(shell::TPodaciF& podaci, QString nameField) : field_(std::move(nameField))
{
    list_ = podaci.dataset(u"SviPrimaoci"_s);
    // A list that is already open is used as it stands; `list_` stays null when the data module
    // has no such dataset, and each name is then empty.
    if (list_ && !list_->active())
        podaci.RefreshIfChanged(*list_);
}

QString AnalyticsNames::operator()(const QString& code) const
{
    if (!list_ || !list_->active() || code.isEmpty())
        return {};
    return list_->lookupValue(u"Sifra"_s, {code}, field_).toString();
}

report::ReportDefinition StartFinReport(codelists::TIzvSifF& form, const QString& title,
                                        report::ReportDataSource& rows, report::PageSetup::Orientation orientation)
{
    report::ReportDefinition def;
    def.title = title;
    def.page = report::PageSetup::a4(orientation);
    // Only the address is kept, so the caller's `rows` must outlive the definition and its layout
    // run.
    def.source = &rows;
    const double width =
        orientation == report::PageSetup::Orientation::Landscape ? kLandscapeWidth : kPortraitWidth;
    form.addLetterhead(def, width);
    report::FontSpec big;
    big.pointSize = 12;
    big.bold = true;
    // Set after the letterhead is added, so that 30 mm holds whatever height was there before; the
    // title ends at 21 + 7 = 28 mm.
    def.titleBand.height = 30;
    def.titleBand.addLabel({0, 21, width, 7}, title).withFont(big).align(kAlignCenter).named(u"title"_s);
    form.addFooter(def, width);
    return def;
}

void AddColumns(report::ReportDefinition& def, const std::vector<FinColumn>& columns, double width)
{
    def.columnHeader.height = 7;
    def.detail.height = 5;
    for (const FinColumn& c : columns) {
        def.columnHeader.addLabel({c.left, 0, c.width, 5}, c.heading).bold().align(c.align);
        def.detail.addField({c.left, 0, c.width, 5}, c.field).align(c.align);
    }
    def.columnHeader.addLine({0, 6, width, 6});
}

QString ShownDate(const QDate& date)
{
    return date.isValid() ? date.toString(u"dd.MM.yyyy"_s) : QString();
}

core::Money MoneyOf(const QVariant& value)
{
    // A null amount, as in a line without a credit, counts as zero.
    return value.isNull() ? core::Money() : core::Money::fromAmount(value.toDouble());
}

QDate RequestDate(const ReportRequest& request, const QString& control)
{
    const QVariant v = request.values.value(control);
    // A control may deliver a date with a time; only its date part is used.
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().date() : v.toDate();
}

bool RequestFlag(const ReportRequest& request, const QString& control)
{
    return request.values.value(control).toBool();
}

QString RequestText(const ReportRequest& request, const QString& control)
{
    return request.values.value(control).toString();
}

int RequestIndex(const ReportRequest& request, const QString& control, const QStringList& items)
{
    const QVariant v = request.values.value(control);
    if (!v.isValid() || v.isNull())
        return -1;
    // A selection given by caption is looked up in `items`. An unknown caption gives -1, the same
    // answer as no selection, and so does an empty list.
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QStringList) {
        const QString caption = v.typeId() == QMetaType::QString ? v.toString() : v.toStringList().value(0);
        return static_cast<int>(items.indexOf(caption));
    }
    bool ok = false;
    const int index = v.toInt(&ok);
    return ok ? index : -1;
}

QStringList RequestItems(const ReportRequest& request, const QString& control)
{
    return request.values.value(control).toStringList();
}

std::optional<QStringList> ChosenGroupKeys(const QStringList& chosen)
{
    // The test for an empty list has to come first, because `first()` needs an element. Only the
    // first caption is tested for a leading blank.
    if (chosen.isEmpty() || chosen.first().startsWith(u' ')) {
        shell::ShowCodedMessage(1022, u"Obavestenje"_s, 0);
        return std::nullopt;
    }
    if (chosen.size() > 4) {
        shell::ShowCodedMessage(1027, u"Obavestenje"_s, 0);
        return std::nullopt;
    }
    return chosen;
}

} // namespace ledger
