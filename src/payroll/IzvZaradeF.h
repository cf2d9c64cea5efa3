#pragma once

#include "platform/report/PageDocument.h"
#include "platform/report/ReportDefinition.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

namespace report {
class ReportDataSource;
}

namespace payroll {

/// The firm as the layouts print it (the active firm of the catalogue).
struct LayoutFirm {
    QString name;     ///< `NazivFirme`
    QString address;  ///< `AdresaSedista`
    QString place;    ///< name of the seat's municipality
    QString phones;
    QString pib;
    QString registrationNumber;
    QString activityCode; ///< `SifraDelatnosti`
};

/// The payroll layout form: the layouts of scholarships, compensations and
/// tax returns. A caller makes one per print, sets its parameters and
/// captions, lays out one layout over the rows it prepared and previews or
/// prints the pages; every counter and sum starts at zero with each layout.
class TIzvZaradeF {
public:
    // Parameters the caller writes before laying out.
    QString IncomeRelation = QStringLiteral("van radnog odnosa"); ///< or "u radnom odnosu" (`PPP`)
    LayoutFirm firm;
    QString footer;   ///< the page footer's text line
    QString title;    ///< the report title (the caller's)
    QDate from;       ///< "Za period od:"
    QDate to;         ///< "do (uključujući i ovaj datum):"
    QDateTime printedAt = QDateTime::currentDateTime();

    // Captions of the certificate `PPPFizLica_Novi`.
    int lGodina = 0;
    QString LBroj;
    QString LDatumIzdavanja;
    QString lPotpis;

    /// `NaknTrRekapTrezor`: the treasury recapitulation of business trips
    /// over rows with the fields `Zap`, `NaizvOdobrio`, `BrojNaloga`,
    /// `MestoOdl`, `MestoDol`, `DatumOdl`, `DatumDol`, `Akont`, `Smestaj`,
    /// `Prevoz`, `Ishrana`, `Ispl`, `VracCalc`, `Porez`; the last seven are
    /// summed under "Ukupno:".
    report::ReportDefinition NaknTrRekapTrezor(report::ReportDataSource& rows) const;

    // Captions of the compensation recapitulations.
    QString employeeCaption = QStringLiteral("svi zaposleni"); ///< "Zaposleni:"
    QString selectionCaption;  ///< which lines: advances, calculations or both
    QString calculationNumber; ///< "Broj obračuna:"
    QString paymentDate;       ///< "Datum isplate:"
    bool showCountry = false;  ///< foreign per diems: the country under the places
    bool perKilometre = false; ///< private car: "Iznos po kilom." and "Broj kilom."
    bool oneEmployee = false;  ///< the employee's name in the header, not per line

    /// `NaknTrRekap`: the compensation lines of a period, one group per
    /// line (`record`, `obr`, `brojObracuna`, `Zap`, `JMBG`,
    /// `datumObracuna`, `datumOdl`, `datumDol`, `mestoOdl`, `mestoDol`,
    /// `KomNazDrzava`, `neoporPrihodNeto`, `oporeziviPrihod`, `porezDohodak`,
    /// `neto`, the four summed) with its cost items under it (`items`:
    /// `NazivNaknade`, `akont`, `iznos`, `kolicinaiznos`, `IznosUk`), which
    /// `prepareItems` positions on the line's items.
    report::ReportDefinition NaknTrRekap(report::ReportDataSource& lines, report::ReportDataSource& items,
                                         std::function<void(const report::ReportContext&)> prepareItems) const;

    /// `NaknTrRekapZapSum`: sums per employee (`Zap`, `JMBG`, `neopor`,
    /// `opor`, `pd`, `neto`), the four summed.
    report::ReportDefinition NaknTrRekapZapSum(report::ReportDataSource& rows) const;

    /// `RekapitulacijaZaposleni`: the lines of one compensation calculation
    /// (`Zap`, `JMBG`, `Vrsta`, `BrojDokumenta`, `NeoporPrihodNeto`,
    /// `OporeziviPrihod`, `PorezDohodak`, `NetoNetoPret`), the last four
    /// summed.
    report::ReportDefinition RekapitulacijaZaposleni(report::ReportDataSource& rows) const;

    /// `RekapPrevoz`: the public-transport payouts of a calculation (`Zap`,
    /// `BrojDokumenta`, `Neto`, summed) with a signature column.
    report::ReportDefinition RekapPrevoz(report::ReportDataSource& rows) const;

    // Captions of the trip cost recapitulation.
    QString travelOrder; ///< "Broj putnog naloga:"
    QString currency;    ///< "Valuta:"
    QString calculationDate; ///< "Datum obračuna:"

    /// `NaknTroskoviRekap`: the cost items of one business trip's final
    /// calculation (`naknada_displ`, `akont`, `obrac`), both amounts summed;
    /// "Ukupno:" with the advance, the calculation and advance minus
    /// calculation in dinars.
    report::ReportDefinition NaknTroskoviRekap(report::ReportDataSource& rows) const;

    QString SpecificationSource = QStringLiteral("naknada"); ///< "stipendija", "naknada" or "naknada2"
    QString taxFormName = QStringLiteral("PP OPJ-1");         ///< the return the specifikacija belongs to

    /// `SpecOPJ`: the tax per municipality (`sifra`, `naziv`, `porez`)
    /// attached to a return; with SpecificationSource "naknada2" each tax is
    /// rounded to whole dinars, printed with two decimals and added rounded.
    report::ReportDefinition SpecOPJ(report::ReportDataSource& rows) const;

    QString taxAccount; ///< "Uplatni račun poreza na zarade" (`Rac1` of the month's constants)
    QString periodMemo; ///< the month line of the return ("Za mesec ... godine")

    /// `OPJ1`, the return "PP OPJ-1" (landscape): the payer block, the month
    /// line and the form's nine rows over nine rows of `rows` in the form's
    /// order, each with `broj` (persons, column 3) and the amounts `neopor`,
    /// `prethodno`, `isplata`, `svega`, `neto`, `bruto`, `pd` (columns 4 to
    /// 10) in whole dinars; a null value leaves its box empty.
    report::ReportDefinition OPJ1(report::ReportDataSource& rows) const;

    /// `PPP`: the recipients of part III (outside employment) or, with
    /// IncomeRelation "u radnom odnosu", part II, over rows with `JMBG`,
    /// `zap` (name), `zapMestoAdr`, `OporPrihod`, `PD`, `PIO`, `Zdr`,
    /// `Nezap`: the personal number in 13 one-character boxes and each
    /// amount in whole dinars in 9.
    report::ReportDefinition PPP(report::ReportDataSource& rows) const;

    /// `PPPFizLica_Novi`, "Obrazac PPP-PO", for one person (name, address
    /// and identification) over rows with `Sekcija` ("Prihodi iz radnog
    /// odnosa" first, then "Prihodi van radnog odnosa"),
    /// `strSifraVrstaPrimanja`, `Bruto`, `PorOlaksice`, `OsnPorez`, `Porez`,
    /// `dblDoprZap`, `dblDoprPosl`; a section without rows is not printed.
    /// `PPPFizLica`, the standard edition's certificate: one page per
    /// person (`JMBG`, `Ime`, `Adresa`, `OporPrihod`, `PD`, `PIO`, `Zdr`,
    /// `Nezap`, `Bruto`, `PriznatiTroskovi`), the year `lGodina`, the place
    /// "Beogradu" and the date `LDatumIzdavanja`.
    report::ReportDefinition PPPFizLica(report::ReportDataSource& rows) const;

    report::ReportDefinition PPPFizLica_Novi(report::ReportDataSource& rows, const QString& person,
                                             const QString& address, const QString& identification) const;
};

/// Shows laid-out pages in the preview (modal form "TIzvZaradeF" of the
/// prompt seam) and keeps them as LastLayoutPreview(); while a
/// PreviewRedirect lives, hands them to its window instead.
void PreviewLayout(const report::PageDocument& document);

/// Sends the previews of its lifetime to `preview` (a window that keeps its
/// last preview and shows it itself); the previous destination comes back
/// when it ends.
class PreviewRedirect {
public:
    explicit PreviewRedirect(std::function<void(const report::PageDocument&)> preview);
    ~PreviewRedirect();
    PreviewRedirect(const PreviewRedirect&) = delete;
    PreviewRedirect& operator=(const PreviewRedirect&) = delete;

private:
    std::function<void(const report::PageDocument&)> previous_;
};
const report::PageDocument& LastLayoutPreview();

/// Prints laid-out pages straight to the default printer, without a
/// preview. The printer can be replaced (a PDF folder, a test's list);
/// SetDirectPrinter({}) restores the default.
void PrintLayoutDirect(const report::PageDocument& document);
void SetDirectPrinter(std::function<void(const report::PageDocument&)> printer);

} // namespace payroll
