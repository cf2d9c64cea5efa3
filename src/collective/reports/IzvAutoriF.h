#pragma once

#include "collective/reports/LayoutFrame.h"

#include "platform/report/PageDocument.h"
#include "platform/report/ReportDataSource.h"

#include <QString>
#include <QVariant>

namespace collective {

/// The two-character basis of a contract's payment ("Osnov za isplatu
/// ugovorene naknade"): "02" for author fees, "03" for engagements, the
/// sub-kind's or configuration's `konto1` for work contracts and
/// salary-principle payments (empty unless exactly two characters).
QString ContractBasisCode(const QString& contractKind, const QString& konto1);

/// The letter of the insured person's category that the returns mark:
/// "a" for "002X3", "b" for "001X3" and "003X3", "v" for "004X3", else empty.
QString InsuranceCategory(const QString& statusCode);

/// What the contribution returns and their specifikacija print besides
/// their rows.
struct ReturnSetup {
    QString basisCode;      ///< ContractBasisCode
    QString statusCode;     ///< the insurance status of the persons
    QString statusName;     ///< its name (`KomNaz`)
    int year = 0;           ///< the year of the return (M-UNK: the business year)
    QString title;          ///< the report title (specifikacija)
    QString calculationNumber;
    QVariant paymentDate;
};

/// What the income-tax returns print besides their amounts.
struct TaxReturnSetup {
    QString contractKind;
    QString incomeKind;        ///< "Vrsta prihoda:" (the caller may replace the layout's own)
    QVariant costRate;         ///< `Procnormtroskova`
    QVariant taxRate;          ///< `AutoriPD`
    QVariant pensionRate;      ///< `AutoriPIO`
    QVariant maternityRate;    ///< `Porodiljsko`
    bool byStatus = false;     ///< the rows carry `sifrastatuspio` and `racunPIO`
    bool showAccounts = false; ///< ShowAccounts
    QString account1, account3, account5, account6, account7, account8; ///< `Racun1Naziv` ...
};

/// Captions and column choices of the recapitulations.
struct RecapSetup {
    QString reportName;        ///< which rows are summed (the report name of the entry)
    QString title;
    QString calculationNumber; ///< shown after "Broj obračuna:" when not empty
    QVariant paymentDate;
    bool healthColumns = true; ///< RekapitulacijaZaposleni: the two health columns
    /// autoriPojedinacno: the page title, the gross and health captions.
    QString grossCaption;
    QString healthCaption;
    bool payrollTaxColumns = true; ///< autoriPojedinacno: the payer's health contribution line
};

/// The contract layout form: the contribution returns M-UN, M-UNK and the
/// M-UNK specifikacija, the income-tax returns PP OPJ-6 and PP OPJ-2 with
/// the specifikacija by municipality, the PP OD return and the
/// recapitulations of contract fees. Each layout is laid out from the rows
/// given (read once by the caller) into a document; running sums start at
/// zero in every layout.
class TIzvAutoriF {
public:
    explicit TIzvAutoriF(LayoutFrame frame) : frame_(std::move(frame)) {}

    /// "OBRAZAC M-UN", one page per person (`JMBG`, `prezime`, `ime`,
    /// `SifraStatusPIO`, `sumOP`, `sumPIO`).
    report::PageDocument MUN(report::ReportDataSource& persons, const ReturnSetup& setup) const;
    /// "Obrazac M-UNK ", 15 lines a page, the last page completed with
    /// empty numbered lines.
    report::PageDocument MUNKNovi(report::ReportDataSource& persons, const ReturnSetup& setup) const;
    /// The specifikacija of the M-UNK return with its two sums.
    report::PageDocument MUNKSpecifikacija(report::ReportDataSource& persons, const ReturnSetup& setup) const;
    /// Income tax by municipality (`sifra`, `naziv`, `porez`), 30 lines a
    /// page; the total adds each tax rounded to whole dinars.
    report::PageDocument SpecPorPr(report::ReportDataSource& municipalities) const;
    /// PP OPJ-6 and PP OPJ-2: one return per row of `sums`.
    report::PageDocument OPJ6(report::ReportDataSource& sums, const TaxReturnSetup& setup) const;
    report::PageDocument QuickRepOPJ2(report::ReportDataSource& sums, const TaxReturnSetup& setup) const;
    /// PP OD of a calculation: the month, the number of persons, the gross
    /// amount and the six contributions (employee's pension, health,
    /// unemployment; employer's pension, health, unemployment).
    report::PageDocument OD(const QString& month, qint64 persons, double gross,
                            const std::array<double, 6>& contributions) const;

    /// The recapitulations of contract fees.
    report::PageDocument RekapitulacijaZaposleni(report::ReportDataSource& rows, const RecapSetup& setup) const;
    report::PageDocument RekapitulacijaDelo(report::ReportDataSource& rows, const RecapSetup& setup) const;
    report::PageDocument autoriPojedinacno(report::ReportDataSource& rows, const RecapSetup& setup) const;
    report::PageDocument deloPojedinacno(report::ReportDataSource& rows, const RecapSetup& setup) const;

    /// The specifikacija of every person under contract over the whole
    /// year (`RekapAutoriSum`): per person the name, JMBG and address, the
    /// gross, standard costs, taxable income, income tax, pension
    /// contribution, payer's health contribution and net, with their totals.
    report::PageDocument RekapAutoriSum(report::ReportDataSource& persons, const QString& title) const;
    /// A person's contract payments (`UgPoj`): date, calculation number,
    /// person, contract number, contract kind and amount, with the total.
    report::PageDocument UgPoj(report::ReportDataSource& payments, const QString& title) const;

    const LayoutFrame& frame() const { return frame_; }

private:
    LayoutFrame frame_;
};

} // namespace collective
