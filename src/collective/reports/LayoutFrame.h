#pragma once

#include "platform/core/Money.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportDefinition.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace shell {
class TPodaciF;
}

namespace collective {

/// What the layout forms of the contract and payroll reports print about
/// the payer and the print: the active firm's data, the option `footer` and
/// the moment of the print.
struct LayoutFrame {
    QString firmName;  ///< `NazivFirme` (`KomNaz`)
    QString address;   ///< `AdresaSedista`
    QString seat;      ///< `MestoSedista`
    QString place;     ///< post code and seat (`KomNazMesto`: address and place)
    QString phones;
    QString pib;
    QString registryNumber; ///< `MaticniBroj`
    QString regNumber;      ///< `RegBroj`
    QString footer;
    QDateTime printedAt;

    /// The active firm (current row of MyAktFirma), the option `footer` of
    /// MyOpcije and the data module's clock.
    static LayoutFrame of(shell::TPodaciF& podaci);

    QDate today() const { return printedAt.date(); }
    /// "Naziv (prezime i ime) i sedište" of the forms: the name over the
    /// address and place.
    QString addressLine() const;
};

// Alignments of the layouts (Qt's values).
constexpr int kAlignLeft = 0x0001 | 0x0080;
constexpr int kAlignRight = 0x0002 | 0x0080;
constexpr int kAlignCenter = 0x0004 | 0x0080;

constexpr double kPortraitWidth = 190;  // A4 inside 10 mm margins
constexpr double kLandscapeWidth = 277;

/// The title block of the lists: the print stamp (7-bit caption), the firm
/// name, address, place and phones, and the report title under them.
/// Returns the height used.
double AddLetterhead(report::Band& band, const LayoutFrame& frame, const QString& title, double width);

/// The page footer of the lists: the footer text and "Strana" with the page
/// number.
void AddPageFooter(report::ReportDefinition& def, const LayoutFrame& frame, double width);

/// Whether a recapitulation of this report name numbers its rows and sums
/// them: the collective recapitulations of contracts (also " za period"),
/// of the salary principle (also over a period) and of bonuses. Under any
/// other name the rows print without numbers and the totals stay empty.
bool SumsRows(const QString& reportName);

/// The sum of a column over every row of `rows`, exactly in cents.
core::Money ColumnTotal(report::ReportDataSource& rows, const QString& field);

/// The closing block of the recapitulations: "U", "Datum", "Obračun
/// sastavio:", "Odobrava:".
void AddClosingBlock(report::Band& band, double top, double width);

} // namespace collective
