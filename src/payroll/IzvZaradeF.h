#pragma once

#include "platform/report/PageDocument.h"
#include "platform/report/ReportDefinition.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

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

/// The sums of a foreign-pay calculation's lines the contribution return
/// reads, exact as stored (not yet rounded).
struct ForeignPayOdSums {
    int employees = 0;
    double gross = 0, base = 0;
    double pensionEmployee = 0, healthEmployee = 0, unemploymentEmployee = 0;
    double pensionEmployer = 0, healthEmployer = 0, unemploymentEmployer = 0;
};

/// The figures of the contribution return "PP OD" in whole dinars: every
/// amount rounded after summing; the total rounds the employer's health
/// and unemployment shares together.
struct ForeignPayOdFigures {
    int brZap = 0;
    double bruto = 0, osn = 0, doprUk = 0, doprUk_Z = 0, doprUk_P = 0;
    double PIO_Z = 0, ZO_Z = 0, Nez_Z = 0, PIO_P = 0, ZO_P = 0, Nez_P = 0;
    static ForeignPayOdFigures of(const ForeignPayOdSums& sums);
};

/// The figures of the income-tax return "PP OPJ" (exact sums of the lines).
struct ForeignPayOpjSums {
    int employees = 0;
    double base = 0;   ///< `osn`
    double exempt = 0; ///< `osl`
    double tax = 0;    ///< `porez`
};

/// The public-revenue accounts of the returns by constant code ("001KDZ"
/// to "007KDZ"); a code without an account prints an empty cell.
using PublicRevenueAccounts = QHash<QString, QString>;

/// The first four family members as the letter prints them, name + " (" +
/// relation + ")"; missing members leave their lines empty.
QStringList FamilyMemberLines(const std::vector<std::pair<QString, QString>>& members);

/// What the return "PP OPJ-8" prints: the payment account, the rates in the
/// row texts, the count of row 1 and the amounts of rows 2 to 9 (exact sums;
/// empty rows have none). Amounts print in whole dinars.
struct Opj8Figures {
    QString account;
    QString paymentDate;
    QVariant costRate; ///< `ProcNormTroskova` (row 3)
    QVariant normRate; ///< `AutoriPD` (row 6)
    QVariant taxRate;  ///< `AutoriPFZ` (row 8)
    int persons = 0;   ///< row 1
    std::optional<double> amount[10]; ///< rows 2 to 9 by their number
};

/// "januar" to "decembar" for a calculation month counted from 0.
QString ForeignPayMonthName(int month);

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

    /// `OPJ8`: the return on other income "PP OPJ-8" of a scholarship month
    /// or of a work-contract calculation of OPJ code "08".
    report::PageDocument OPJ8(const Opj8Figures& figures) const;
    /// `StipendijeBanke`: the holders of a scholarship month by bank, over
    /// rows with `banka` (the bank's name), `KomNaz` (the holder's name),
    /// `tekuciracun`, `partija` and `neto`, ordered by bank; no totals.
    report::ReportDefinition StipendijeBanke(report::ReportDataSource& rows) const;

    // Foreign-currency pay: the printouts of a calculation and its returns.
    QString functionalClass; ///< "Funkcionalna klasifikacija:" (`FK` of the active firm)
    int calculationMonth = 0; ///< `intMesec` of the calculation, 0 for January
    int year = 0;             ///< the active business year
    bool showPeriodLine = true; ///< the period line of the transfer and posting lists
    QString preparedBy;       ///< `strPriprema`
    QString certifiedBy;      ///< `strOverava_Displ`
    QString approvedBy;       ///< `strOdobrava_Displ`
    QString calculationDateText; ///< `datDatum` of the calculation, "dd.mm.yyyy"
    QString monthLine;        ///< the month line of the returns, written by the caller

    /// `izvDevZarVirmani`: the payment orders of a calculation (`strParam`,
    /// `strDK`, `strFK`, `strEK4`, `strEK2`, `strIzF`, `curIznos`, `strRacun`,
    /// `strNaziv`, `strModel`, `strProzivNaBroj`, `strSvrha`,
    /// `strSifraPlacanja`, `datDatumObr`), numbered, with the signature block.
    report::ReportDefinition izvDevZarVirmani(report::ReportDataSource& rows) const;
    /// `izvDevZarNalozi`: the posting lines (`strParam`, `strDK`, `strFK`,
    /// `strEK`, `strIzF`, `Dug`, `Potr`, `datDatumObr`) with "Ukupno:" of
    /// both amounts, exact in cents, printed with three decimals.
    report::ReportDefinition izvDevZarNalozi(report::ReportDataSource& rows) const;
    /// `izvDevZarNalPlDev`: one foreign payment order (form 70) per row of
    /// `devzar_izv_70`'s columns. `NalPlDev` is the same order over the one
    /// row the order form makes of its edits, each value in the field of its
    /// number (ForeignPaymentOrderValueNames) and printed as it stands.
    report::ReportDefinition izvDevZarNalPlDev(report::ReportDataSource& rows) const;
    report::ReportDefinition NalPlDev(report::ReportDataSource& row) const;
    /// The columns form 70 reads, in the order of devzar_izv_70.
    static QStringList PaymentOrderFields();
    /// `izvDevZarRekapZap`: four value rows per employee line.
    report::ReportDefinition izvDevZarRekapZap(report::ReportDataSource& lines) const;
    /// The columns of an employee line the recapitulation and the letter
    /// read (the line's own, its calculated pay and the employee's display
    /// fields).
    static QStringList ForeignPayLineFields();
    /// `izvDevZarRekap`: a one-page letter per employee line; besides the
    /// line's columns the rows carry `strClan1` to `strClan4` (see
    /// FamilyMemberLines) and `strValuta`, the currency's short name.
    report::ReportDefinition izvDevZarRekap(report::ReportDataSource& lines) const;

    /// The composite `OD`: the three pages of the contribution return
    /// (`MavoODStr1`, `MavoOdStr2`, `MavoOdStr3`) laid out one after the other.
    report::PageDocument OD(const ForeignPayOdFigures& figures, const PublicRevenueAccounts& accounts) const;
    /// The composite `OPJ`: the income-tax return (`OPJstr1`) and its
    /// specifikacija by municipality (`OPJSpec` over `sifra`, `naziv`,
    /// `porez`).
    report::PageDocument OPJ(const ForeignPayOpjSums& sums, report::ReportDataSource& municipalities,
                             const PublicRevenueAccounts& accounts) const;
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
