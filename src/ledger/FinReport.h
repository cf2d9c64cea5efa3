#pragma once

// What the finance report layouts share: the page under the firm's
// letterhead, the values of the report window's controls, amounts in cents,
// the chosen grouping keys and the preview.

#include "codelists/IzvSifF.h"
#include "platform/core/Money.h"
#include "platform/report/PageDocument.h"
#include "platform/report/ReportDefinition.h"

#include <QDate>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <vector>

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace ledger {

struct ReportRequest;

/// Names of analytics codes in one form (`KomNaz`, `KomNaz3`, `komNaz1`) of
/// the analytics list `SviPrimaoci`, which is opened when it is not.
class AnalyticsNames {
public:
    AnalyticsNames(shell::TPodaciF& podaci, QString nameField);
    /// Empty when the code is empty or not in the list.
    QString operator()(const QString& code) const;

private:
    db::Dataset* list_ = nullptr;
    QString field_;
};

inline constexpr double kPortraitWidth = 190;  ///< A4 inside 10 mm margins
inline constexpr double kLandscapeWidth = 277;
inline constexpr int kAlignRight = 0x0002 | 0x0080;  ///< Qt::AlignRight | Qt::AlignVCenter
inline constexpr int kAlignCenter = 0x0004 | 0x0080; ///< Qt::AlignHCenter | Qt::AlignVCenter

/// A finance report of `rows`: the title band starts with the firm's
/// letterhead and the print time and carries `title` centred below it (item
/// "title", at 21 mm); the page footer shows the footer text and the page.
/// The title band is 30 mm high; layouts add their parameter lines below.
report::ReportDefinition StartFinReport(codelists::TIzvSifF& form, const QString& title,
                                        report::ReportDataSource& rows, report::PageSetup::Orientation orientation);

/// A printed column: its bold heading in the column header and its field
/// in the lines.
struct FinColumn {
    QString heading;
    QString field;
    double left = 0;
    double width = 0;
    int align = 0x0001 | 0x0080;
};

/// The column header (headings ruled below, 7 mm) and the 5 mm line band of
/// `columns` on a page `width` wide.
void AddColumns(report::ReportDefinition& def, const std::vector<FinColumn>& columns, double width);

/// A date as the report window shows it, "dd.MM.yyyy"; empty when invalid.
QString ShownDate(const QDate& date);

/// An amount read from the database, rounded to cents by the one helper.
core::Money MoneyOf(const QVariant& value);

/// Values of the report window's controls by component name.
QDate RequestDate(const ReportRequest& request, const QString& control);
bool RequestFlag(const ReportRequest& request, const QString& control);
QString RequestText(const ReportRequest& request, const QString& control);
/// A list view's selected row: its index, or the index of its caption among
/// `items`; -1 when nothing is selected.
int RequestIndex(const ReportRequest& request, const QString& control, const QStringList& items = {});
/// The captions of a list view's items in their order.
QStringList RequestItems(const ReportRequest& request, const QString& control);

/// The grouping keys chosen in a list of up to four: refuses with catalogue
/// message 1022 when none is chosen (or the first caption begins with a
/// blank) and with 1027 when more than four are, both titled "Obavestenje".
std::optional<QStringList> ChosenGroupKeys(const QStringList& chosen);

} // namespace ledger
