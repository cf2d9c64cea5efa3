#pragma once

// What the universal code-list editor decides without its widgets: the
// search filters of its list titles, the values a picker hands back for its
// mode, the account-number check of "Prihvati", the differences between the
// editions, and the lookup buttons of its record pages. TUniver1F
// (Univer1F.h) shows the list and calls these.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace db {
class Connection;
class Dataset;
} // namespace db
namespace edition {
class Policy;
}

namespace codelists {

// --- list titles ----------------------------------------------------------------

/// The title of the chart of accounts and of its second cursor (one
/// trailing blank: another list on `MyKonta2`).
inline const QString kKontniPlan = QStringLiteral("Kontni plan");
inline const QString kKontniPlan2 = QStringLiteral("Kontni plan ");
inline const QString kKontniPlanNivo3 = QStringLiteral("Kontni plan - nivo 3");
inline const QString kImenikPravnihLica = QStringLiteral("Imenik pravnih lica");
inline const QString kPopisAnalitika = QStringLiteral("Popis analitika");
inline const QString kProgramBudgetPlans = QStringLiteral("Programski budzet - PLANOVI");
inline const QString kAnalyticOnly = QStringLiteral(" (tipKonta='analiticki')");

/// An account number "ddd-ddddddddddddd-dd": empty is valid; otherwise the
/// first "-" is the fourth character, a second "-" follows, the part between
/// them has at most 13 characters and the part after the second exactly 2.
/// The characters themselves are not checked.
bool CheckAccountNumberFormat(const QString& account);

// --- edition ----------------------------------------------------------------------

/// The titles, pages, picker modes and controls of the editor that only the
/// program-budget edition has. Built from the edition policy; the forms ask
/// it instead of testing the edition.
class Univer1Edition {
public:
    explicit Univer1Edition(const edition::Policy& policy);
    explicit Univer1Edition(bool programBudget) : programBudget_(programBudget) {}

    bool programBudget() const { return programBudget_; }
    /// The notebook pages of the record tab, in order ("0" .. "6",
    /// "VrsteUgovora", "Nepokretnosti", "DevZarKonst", "Plate" and, in the
    /// program-budget edition, "PB").
    QStringList pages() const;
    /// Whether a list title has its own rules in this edition (the plans,
    /// the old projects, the register accounts' print layout).
    bool hasTitle(const QString& title) const;
    /// Whether "Prenos" knows this mode in this edition.
    bool hasMode(const QString& mode) const;
    /// The program-budget titles and modes the standard edition lacks.
    static const QStringList& programBudgetTitles();
    static const QStringList& programBudgetModes();

private:
    bool programBudget_;
};

// --- search (the search bar) ------------------------------------------------------

/// The kinds of analytics of "Popis analitika": item i of the chooser
/// stands for the `Status` analyticsKindStatus(i) (0: every kind).
const QStringList& AnalyticsKindCaptions();
QString AnalyticsKindStatus(int index);

/// The base filter of a list title: its own rows of a shared table
/// ("(status='Banke')"); empty for titles that have none.
QString ListBaseFilter(const QString& title, const Univer1Edition& edition);

/// What the search bar holds when the filter is rebuilt.
struct SearchInput {
    QString title;
    QString column;         ///< the selected search column (a field name)
    int columnIndex = 0;    ///< its position in the list of columns
    QString text;           ///< the search text
    bool analyticOnly = true; ///< "Prikaz samo analitickih konta"
    int analyticsKind = 0;  ///< "Popis analitika": the chosen kind
};

/// The filter the search sets, and on which dataset.
struct SearchFilter {
    /// Empty: the list's own dataset; otherwise the data module's dataset of
    /// that name (the account lists filter their account table itself).
    QString dataset;
    QString filter;
};

/// The filter for the search bar's state; nullopt for titles without search
/// (typing changes nothing). The search text is a literal of the filter
/// syntax: a quote typed stays part of the text ("O'B" searches O''B*).
std::optional<SearchFilter> BuildSearchFilter(const SearchInput& in, const Univer1Edition& edition);

/// "Imenik pravnih lica" searches by the position of its column labels:
/// 0 Sifra, 1 Naziv, 2 ZiroRacun, 3 SifraOpstine, 4 Grad, 5 PIB, else Sifra.
QString PartnerSearchColumn(int index);

// --- picking ("Prenos") ---------------------------------------------------------------

/// The results of "Prenos".
struct TransferResult {
    QString ChosenKey;
    QString ChosenValue2, ChosenValue3, ChosenValue4, ChosenValue5;
    double ChosenAmount1 = 0, ChosenAmount2 = 0, ChosenAmount3 = 0;
    int ChosenFlag = 0;
};

/// One picker mode: the dataset whose current row is read ("PodaciF.banke")
/// and how its values become results.
struct TransferMode {
    QString mode;
    QString dataset; ///< "<data module>.<component name>"
    std::function<void(db::Dataset&, TransferResult&)> copy;
};

/// Every mode of "Prenos", in the editor's order.
const std::vector<TransferMode>& TransferModes();
/// The mode of that name (exact, case-sensitive); null when none or when
/// the edition lacks it.
const TransferMode* FindTransferMode(const QString& mode, const Univer1Edition& edition);
/// Reads the results of a mode from a row: an inactive or empty dataset
/// gives empty texts and zero amounts.
TransferResult ReadTransfer(const TransferMode& mode, db::Dataset* dataset);

// --- lookup buttons of the record pages -------------------------------------------------

/// A lookup button of a record page: the list it opens as a picker and the
/// field of the editor's record the chosen code goes to.
struct LookupButton {
    QString handler;     ///< "Frame201buttonBankaClick"
    QString button;      ///< component name of the button ("Frame201.buttonBanka")
    QString page;        ///< the page that shows it
    QString forTitles;   ///< "|"-separated editor titles it serves on page 2; empty: any
    QString title;       ///< the picker's list title
    QString pickerPage;  ///< the picker's notebook page
    QString dataset;     ///< the picker's list dataset ("MyOpstina")
    QString filter;      ///< RefreshIfChanged filter; empty: none
    bool refresh = true; ///< false: the list is used as it is (currencies of an account)
    QString mode;
    QStringList targets; ///< fields written: ChosenKey, then ChosenValue2 (empty: none)
    QString initialSearch; ///< account pickers: the account prefix shown first
    QString extras;      ///< what the picker's page 2 shows besides the codes ("bank", "payee", ...)
};

/// Every lookup button of the editor's pages.
const std::vector<LookupButton>& LookupButtons();
/// The button of a handler on a page for an editor title; null when none.
const LookupButton* FindLookupButton(const QString& handler, const QString& editorTitle);

// --- program-budget plan lines ------------------------------------------------------------

/// One row the plan's selection dialog offers: program, functional
/// classification and either a program activity or a project.
struct PlanLineChoice {
    QString program, fk, pa, pr;
    bool operator==(const PlanLineChoice&) const = default;
};

/// The combinations of the firm-year code lists (activities and projects,
/// each under its functional classification under its program); an empty
/// parent key matches nothing. `exists` (may be empty) tells which
/// combinations the plan already has: those are left out.
std::vector<PlanLineChoice> PlanLineChoices(db::Connection& firmYear,
                                            const std::function<bool(const PlanLineChoice&)>& exists = {});
/// Whether the plan `planRecord` has an active line for the combination
/// (program and activity, or program and project), read on the catalogue.
bool PlanHasLine(db::Connection& catalogue, qint64 planRecord, const PlanLineChoice& choice);

} // namespace codelists
