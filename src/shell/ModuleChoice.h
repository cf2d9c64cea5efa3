#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace db {
class Dataset;
}

namespace shell {

class TGlavnaF;
class TIzborComboF;

/// Replaces lines `lines` of query dataset `d`'s SQL by `texts` and opens
/// it again; nothing for another dataset.
void ReplaceQueryLines(db::Dataset* d, const QList<int>& lines, const QStringList& texts);

/// Points the closing lists of requests and postings (`NaknTrZatvZaht`,
/// `NaknTrZatvKnj`, `NaknTrZatvPlacKnj`, looked up by `dataset`) at
/// compensation kind `kind`.
void PointClosingLists(const std::function<db::Dataset*(const QString&)>& dataset, const QString& kind);
/// Points the request list of a calculation's closing (`NaknadeZahtZatv`)
/// at compensation kind `kind`.
void PointCalculationClosingList(db::Dataset* requests, const QString& kind);
/// The calculation postings' list (`NaknadeKnj`) pointed at the postings of
/// calculations of `kind` (the kind + "Obr"), as the older closing view of
/// that kind lists them.
void PointCalculationClosingPostings(db::Dataset* postings, const QString& kind);

/// The list of the postings of the closing requests' payment
/// (`NaknadeKnjPovr`) pointed at those of `kind` (the kind + "ZatvPovr").
void PointCalculationClosingRefunds(db::Dataset* postings, const QString& kind);

/// How a module menu installed by a button that asks for a kind is reached:
/// the button's component name and the entry chosen in its dialog.
struct ModuleKindChoice {
    QString button; ///< "BitBtn8"
    QString entry;  ///< "Naknada troskova sluzbenog putovanja"
};

/// The module buttons that ask before they install their menu: the kind of
/// payment to natural persons ("Primanja fizickih lica"), the kind of cost
/// compensation ("Naknade troškova"), the program-budget plan ("Programski
/// budzet"), and the bonus button that sets its kind without asking.
///
/// The chosen kind goes into the session (ContractKind, CompensationKind,
/// BudgetPlanRecord, PlanYear1..3), the module's menu is installed with the
/// button marked, and the shared datasets of the module are pointed at the
/// kind. Datasets that their modules have not registered yet are skipped.
///
/// The choice dialog is TIzborComboF, shown through the prompt seam
/// ("TIzborComboF"); tests answer it and call the apply*Text steps directly.
class ModuleChoice {
public:
    explicit ModuleChoice(TGlavnaF& window);
    ~ModuleChoice();

    TIzborComboF& IzborComboF() const { return *dialog_; }

    void BitBtn10Click(); ///< contract kind
    void BitBtn8Click();  ///< compensation kind
    void BitBtn17Click(); ///< bonuses
    void BitBtn16Click(); ///< program-budget plan

    /// The entries of the contract list ("Ugovori po principu obracuna plate"
    /// only with the option blnPlate = 1).
    static QStringList ContractEntries(bool salaryPrinciple);
    /// The entry preselected for a kind (0 for an unknown or empty kind, or
    /// for "plate" when that entry is not listed).
    static int ContractPreselection(const QString& kind, const QStringList& entries);
    /// The compensation kinds offered; the private car only with
    /// `privateCar` (the standard edition).
    static QStringList CompensationEntries(bool privateCar = false);
    /// The entry preselected for a compensation kind (0 for any other).
    static int CompensationPreselection(const QString& kind, bool privateCar = false);

    /// The button and the dialog's entry that install the module menu
    /// `menu` ("Put"); none for a menu its button installs without asking.
    static std::optional<ModuleKindChoice> KindChoiceOfMenu(const QString& menu);
    /// The module menu of contract kind `kind` ("autor": "Ugovori"); empty
    /// for another kind.
    static QString MenuOfContractKind(const QString& kind);

    /// Steps after an OK of the contract dialog with the box text (compared
    /// exactly): menu, kind, the PPP extras, then the datasets.
    void applyContractText(const QString& text);
    /// The same for the compensation dialog.
    void applyCompensationText(const QString& text);
    void ApplyContractKind();
    void ApplyCompensationKind();

    /// The plan chooser (parameter dialog of the budget frame): its modal
    /// result (1 OK) and, on OK, the chosen plan's `Record` (empty: none).
    /// Unset: no plan is chosen (as a cancel).
    std::function<int(QString& chosenRecord)> choosePlan;
    /// Datasets of the payroll data module by name (null when absent).
    std::function<db::Dataset*(const QString&)> zaradeDataset;

private:
    db::Dataset* podaciDataset(const QString& name) const;
    void replaceLines(db::Dataset* query, const QList<int>& lines, const QStringList& texts);

    TGlavnaF& w_;
    TIzborComboF* dialog_;
};

} // namespace shell
