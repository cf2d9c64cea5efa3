#pragma once

#include "platform/core/Money.h"

#include <QString>

#include <optional>

namespace contracts {

// The amounts of one calculation line (`ugovoristavke`) of an author fee, a
// work contract or an engagement contract, derived from the one amount the
// user entered. Pure functions: they read the line, its header's costs and
// the contract constants and write the line's amounts; every rounding is
// core::RoundTo2 (through core::Money), at the steps the rules mark.
//
// @code
//   contracts::LineAmounts line;
//   line.Iznos = 5000.0;
//   line.Vrstaisplate = contracts::kGross;
//   if (auto refusal = contracts::CalculateAuthorFeeLine(line, header, constants))
//       ui::showMessage(*refusal);
//   // line.Neto, line.PorezDohodak, ...
// @endcode

/// The three ways an entered amount is read.
inline const QString kGross = QStringLiteral("u bruto iznosu");
inline const QString kNetWithoutPension = QStringLiteral("u neto iznosu bez doprinosa za PIO");
inline const QString kNetWithPension = QStringLiteral("u neto iznosu sa doprinosom za PIO");
/// The header's normed costs (`VrstaObracuna`).
inline const QString kNormedCosts = QStringLiteral("normirani");

/// Rates (percent) and the government-measures switch of `KonstAutori`.
struct ContractRates {
    double PD = 0;  ///< income tax, `AutoriPD`
    double PIO = 0; ///< pension contribution, `AutoriPIO`
    double ZD = 0;  ///< health contribution, `Porodiljsko`
    double KF = 0;  ///< services tax, `KorektivniFaktor`
    bool MV = false; ///< `blnMV`: the government-measures deduction applies
};

/// What the line takes from its header.
struct LineHeader {
    bool normedCosts = true;  ///< `VrstaObracuna` is "normirani"
    int normedPercent = 0;    ///< `ProcNormTroskova`
};

/// One line: the entered values and the amounts computed from them. A
/// routine writes only the amounts of its kind; the others keep what they
/// held (a new line starts with zeros).
struct LineAmounts {
    // entered
    double Iznos = 0;         ///< the amount as typed; rounded by the calculation
    QString Vrstaisplate;
    core::Money Troskovi;     ///< actual costs
    bool PIOFond = true;
    bool Zdravstveno = false;
    bool Usluge = true;
    core::Money dblOdbitak2;  ///< the further deduction the user entered
    // computed
    core::Money BrutoDelo, PorezUsluge, Bruto, IznosNormTroskova, OporeziviPrihod, PorezDohodak, DoprinosPIO,
        PorezFondZarada, ZdrPrimaoc, Neto, dblOdbitak;
};

/// The text of the refusal of a line whose gross-up cannot be made: the
/// rates (with the normed costs) take the whole amount or more, or the base
/// amount of actual costs is zero or negative.
QString GrossUpRefusal();

/// The text of the refusal of an author fee's line with a further deduction
/// (`dblOdbitak2`): only work and engagement contracts withhold one.
QString AuthorDeductionRefusal();

/// "autor". Returns the refusal text when the line cannot be calculated
/// (GrossUpRefusal) or carries a further deduction (AuthorDeductionRefusal);
/// the line is then left as it was.
std::optional<QString> CalculateAuthorFeeLine(LineAmounts& line, const LineHeader& header, const ContractRates& rates);
/// "delo".
std::optional<QString> CalculateWorkContractLine(LineAmounts& line, const LineHeader& header,
                                                 const ContractRates& rates);
/// "angazovanje": only normed costs are calculated; a line of a header with
/// actual costs keeps its amounts.
std::optional<QString> CalculateEngagementLine(LineAmounts& line, const LineHeader& header,
                                               const ContractRates& rates);

/// The one of the three for a contract kind; nullopt and nothing changed
/// for a kind that is not calculated ("plate", "stimulacije", ...).
std::optional<QString> CalculateLine(const QString& contractKind, LineAmounts& line, const LineHeader& header,
                                     const ContractRates& rates);

/// Whether lines of this contract kind are calculated at all.
bool IsCalculatedKind(const QString& contractKind);

/// The government-measures deduction of a net: a fifth of what lies above
/// 60 000,00 up to 100 000,00 plus a quarter of what lies above 100 000,00,
/// each part rounded; both limits strict.
core::Money GovernmentMeasuresDeduction(core::Money net);

} // namespace contracts
