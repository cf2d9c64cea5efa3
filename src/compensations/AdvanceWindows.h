#pragma once

// The advance calculation windows of the four compensation menus: the
// document form under the caption of its kind, on the advance page. Public
// transport lists its calculations with their lines per employee; the
// business trip, the private car and the foreign per diems list the
// permanent employees with each one's advances and their cost lines.

#include "compensations/AdvanceChecks.h"
#include "contracts/UnosAutoriF.h"
#include "platform/core/Edition.h"

#include <QString>

#include <functional>
#include <optional>

namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace compensations {

class TFrame11;

/// The four advance windows.
enum class AdvanceView { PublicTransport, BusinessTrip, PrivateCar, ForeignPerDiem };

/// What the cost lines of a business trip's advance say under their kind
/// list, which offers the per diem alone.
extern const QString kTripAdvancePaysPerDiem;

/// The window's caption (its identity for the form's commands).
QString AdvanceCaption(AdvanceView view);
/// The view of a caption; none for another caption.
std::optional<AdvanceView> AdvanceViewOf(const QString& caption);
/// The page kind the window is configured for (AdvancePageKind).
int AdvancePageKindOf(AdvanceView view);
/// The menu item that opens the view.
QString AdvanceMenuItem(AdvanceView view);

/// The advance mode of the document form. Each command reads the session's
/// chosen kind at the moment it runs; the layout and the pickers follow the
/// page kind.
class AdvanceMode : public contracts::DocumentMode {
public:
    AdvanceMode(AdvanceView view, core::Edition edition);

    AdvanceView view() const { return view_; }
    /// 1, 2, 4 or 8 once the window's command has configured it (0 before).
    int CompensationPageKind = 0;
    TFrame11* frame() const { return frame_; }

    /// "Prepis Obračuna": chooses another commuting calculation and copies
    /// its lines into the current one; the program sets the chooser, which
    /// answers the chosen calculation's `Record` (none when left without a
    /// choice). Unset: a plain list of the calculations.
    static inline std::function<std::optional<qint64>(contracts::TUnosAutoriF& form, db::Dataset& calculations)>
        chooseCalculation;

    QWidget* createPage(contracts::TUnosAutoriF& form) override;
    void configure(contracts::TUnosAutoriF& form) override;
    void Novi(contracts::TUnosAutoriF& form) override;
    void Izmeni(contracts::TUnosAutoriF& form) override;
    void Obrisi(contracts::TUnosAutoriF& form) override;
    void FilterChanged(contracts::TUnosAutoriF& form, QObject* source) override;
    void EnableBrowseControls(contracts::TUnosAutoriF& form, bool flag) override;
    void EnableHeaderEditing(contracts::TUnosAutoriF& form, bool flag) override;
    void EnableItemEditing(contracts::TUnosAutoriF& form, bool flag) override;
    void HeaderStateChanged(contracts::TUnosAutoriF& form, bool editing) override;
    void LineStateChanged(contracts::TUnosAutoriF& form, bool free) override;
    void MarkUnfinished(contracts::TUnosAutoriF& form, bool header) override;

    // --- the page's buttons ------------------------------------------------------
    void HeaderAccept(contracts::TUnosAutoriF& form) override;
    void HeaderCancel(contracts::TUnosAutoriF& form) override;
    void LineNew(contracts::TUnosAutoriF& form) override;
    void LineDelete(contracts::TUnosAutoriF& form) override;
    void LineAccept(contracts::TUnosAutoriF& form) override;
    void LineCancel(contracts::TUnosAutoriF& form) override;
    void LineBack(contracts::TUnosAutoriF& form) override;
    /// "Prepis Obračuna" (public transport).
    void CopyCalculation(contracts::TUnosAutoriF& form);
    /// "Troškovi": the advance checked and saved, then its cost lines.
    void CostLines(contracts::TUnosAutoriF& form);
    /// Leaving "Datum isplate:": the month list shows the date's month.
    void PaymentDateLeft(contracts::TUnosAutoriF& form);
    /// A month chosen in "Mesec:" (0 January): the header's `mesec`.
    void MonthChosen(contracts::TUnosAutoriF& form, int index);
    /// The picker beside `field` (AdvancePickers.cpp).
    void Pick(contracts::TUnosAutoriF& form, const QString& field);
    /// The names beside the codes, read again.
    void ShowNames(contracts::TUnosAutoriF& form);

    /// The dataset whose calculation fields the page shows: the commuting
    /// header, or the advance row.
    db::Dataset* calculationRow(contracts::TUnosAutoriF& form) const;

private:
    bool publicTransport() const { return view_ == AdvanceView::PublicTransport; }
    /// Whether the window posts its calculation ("Knjiženje naknade"): public
    /// transport, and in the standard edition the business trip and the
    /// private car (the advance of the current document).
    bool postsCalculation() const
    {
        return publicTransport()
            || (edition_ == core::Edition::Standard
                && (view_ == AdvanceView::BusinessTrip || view_ == AdvanceView::PrivateCar));
    }
    void layOut(contracts::TUnosAutoriF& form);
    void bindPage(contracts::TUnosAutoriF& form);
    void wire(contracts::TUnosAutoriF& form);
    void pickEmployee(contracts::TUnosAutoriF& form);
    /// The month's constants and the line's or row's checks; false after
    /// the first refusal (shown).
    bool lineChecked(contracts::TUnosAutoriF& form, bool forCostLines);

    AdvanceView view_;
    core::Edition edition_;
    TFrame11* frame_ = nullptr;
};

/// The advance mode of `form`; null for a form of another caption.
AdvanceMode* AdvanceModeOf(contracts::TUnosAutoriF& form);

/// Opens (or brings forward and sets up again) the advance window of `view`.
contracts::TUnosAutoriF* OpenAdvanceWindow(shell::TPodaciF& podaci, shell::TGlavnaF& mainWindow, AdvanceView view);

/// Connects the four menus' advance items to their windows.
void InstallAdvanceCommands(shell::TPodaciF& podaci, shell::TGlavnaF& mainWindow);

// --- the employee of a commuting line ----------------------------------------------

/// The refusal of an employee who stands in an open calculation (`obr` 0) of
/// the chosen `kind` other than `header` with a line of the same `lineKind`;
/// empty when there is none.
QString OpenAdvanceRefusal(shell::TPodaciF& podaci, const QString& kind, const QString& employee,
                           const QString& lineKind, qint64 header);

/// An employee's place in the month: the next order number among the
/// employee's lines of `kind` in the month's other calculations (1 for the
/// first) and what those lines paid and taxed.
struct EmployeeMonth {
    qint64 number = 1;
    double earlierAmount = 0;
    double earlierTax = 0;
};
/// For "put" only the lines of `lineKind` count, and the amounts are their
/// totals (`IznosUk`); otherwise every line of the kind, by its advance.
EmployeeMonth EmployeeMonthOf(shell::TPodaciF& podaci, const QString& kind, const QString& employee,
                              const QString& lineKind, qint64 month, qint64 header);

} // namespace compensations
