#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace codelists {

class TUniver2F;

/// How a single-list picker is to show its list: the list title (the
/// editor dispatches on it), the page of its fields, the list dataset (made
/// current by the caller before), the search columns, the pick mode, and
/// the extras of the chart of accounts and of the analytics view.
struct Univer1PickRequest {
    QString caption;
    QString page;
    QString dataset;            ///< component name of the list dataset
    QStringList searchColumns;
    int selectedColumn = 0;
    QString pickMode;
    QString extras;             ///< what the record page shows besides the codes (Univer1Setup::extras)
    bool analyticOnlyBox = false; ///< "Prikaz samo analitickih konta" shown, the list filter applied at once
    bool analyticsView = false;   ///< read-only analytics view: table only, editing buttons disabled
    int analyticsKindIndex = 0;   ///< the kind chosen last (analytics view)
};

/// What the single-list editor's "Prenos" handed back.
struct Univer1Pick {
    QString code;
    QString value2;
    QString value3;
    QString value4;
    QString name;
};

/// Shows the single-list editor as a modal picker; nullopt when the user
/// left without transferring.
using Univer1Picker = std::function<std::optional<Univer1Pick>(const Univer1PickRequest&)>;

/// The picker request of a code list shown by code and name ("Sifra",
/// "Naziv"): its title `caption`, list dataset `dataset`, pick mode
/// `pickMode`, on the record page `page`.
Univer1PickRequest CodeListPickRequest(const QString& caption, const QString& dataset, const QString& pickMode,
                                       const QString& page = QStringLiteral("2"));

/// The picker request of the chart of accounts ("MyKonta", by "Konto" and
/// "Naziv", "Prikaz samo analitickih konta" shown) in pick mode `pickMode`,
/// titled `caption`.
Univer1PickRequest AccountPickRequest(const QString& pickMode, const QString& caption = QStringLiteral("Kontni plan"));

/// The analytics kind and list filter last chosen in "Popis analitika".
struct AnalyticsChoice {
    int kindIndex = 0;
    QString listFilter;
};

/// The picker request of the read-only "Popis analitika" in pick mode
/// `pickMode`, showing the kind chosen last.
Univer1PickRequest AnalyticsPickRequest(const AnalyticsChoice& last, const QString& pickMode);

/// The pickers by which entry forms fill a classification code of their
/// current row from its code list: each shows the list's editor modally and,
/// when the user transfers a row, writes the chosen code (and for
/// master-detail lists the code of its master) into the caller's row,
/// putting a browsed row into edit state first. The caller's row is never
/// posted: the caller saves it with its own "Prihvati". Leaving the picker
/// without a transfer, or transferring from an empty list, changes nothing.
///
/// The master-detail lists are shown in TUniver2F; the single lists in the
/// single-list editor through `univer1`, which the program wires to it.
///
/// @code
///   codelists::ClassificationPickers pickers(podaci);
///   pickers.univer1 = [&](const codelists::Univer1PickRequest& r) { return showUniver1Picker(r); };
///   if (pickers.PickSourceSubcode(*podaci.dataset(u"tabBudzet"_s))) ...
/// @endcode
///
/// Each routine answers whether it wrote into the caller's row. Database
/// errors reach the caller as db::DbError; std::invalid_argument when a list
/// dataset is not registered.
class ClassificationPickers {
public:
    explicit ClassificationPickers(shell::TPodaciF& podaci) : podaci_(podaci) {}

    Univer1Picker univer1;
    /// The analytics kind and filter last used since login.
    std::function<AnalyticsChoice()> lastAnalytics = [] { return AnalyticsChoice{}; };
    /// Called with each master-detail picker before it is shown (tests and
    /// openers that need more settings).
    std::function<void(TUniver2F&)> preparing;

    /// IK := the indirect user, DK := its direct user.
    bool PickIndirectUser(db::Dataset& caller);
    /// FK := the functional classification.
    bool PickFunctionalClass(db::Dataset& caller);
    /// `field` := the account.
    bool PickAccount(db::Dataset& caller, const QString& field);
    /// `field` := a three-digit account followed by `suffix` ("Kontni plan -
    /// nivo 3"; the list cannot be edited from the picker).
    bool PickAccountLevel3(db::Dataset& caller, const QString& field, const QString& suffix = {});
    /// DK := the direct budget user.
    bool PickDirectUser(db::Dataset& caller);
    /// `field` := the person under contract.
    bool PickContractPerson(db::Dataset& caller, const QString& field);
    /// PEK := the sub-code, EK := its account.
    bool PickEconomicSubcode(db::Dataset& caller);
    /// IzF := the source of financing.
    bool PickSourceOfFinancing(db::Dataset& caller);
    /// PIF := the sub-code, Izf := its source of financing.
    bool PickSourceSubcode(db::Dataset& caller);
    /// SP := the project code.
    bool PickProjectCode(db::Dataset& caller);
    /// `field` := a class-7 account of the source of financing `source`
    /// (chooseRevenueAccount: without a source only its message).
    bool PickRevenueAccount(db::Dataset& caller, const QString& field, const QString& source);
    /// `field` := the person's or partner's code from "Popis analitika".
    bool PickAnalytics(db::Dataset& caller, const QString& field);

    /// Any single list: `field` := the code picked from `request`'s list,
    /// read again with `filter` (empty: as it is) before it is shown.
    bool pickSingle(db::Dataset& caller, const Univer1PickRequest& request, const QString& filter,
                    const QString& field);
    /// Any master-detail list by its title: `codeField` := the detail code,
    /// `masterField` := its master's code (empty: the master is not written).
    bool pickMasterDetail(db::Dataset& caller, const QString& caption, const QString& mode,
                          const QString& codeField, const QString& masterField);

    /// Shows `request`'s list, read again with `filter` (empty: as it is);
    /// the row transferred (code and the mode's values), nullopt when none.
    std::optional<Univer1Pick> chooseSingle(const Univer1PickRequest& request, const QString& filter);

    /// The class-7 accounts of the source of financing `source` ("Izaberite
    /// konto"), the source list standing on it; with no source the message
    /// "Morate da izaberete izvor finansiranja" and no list (nullopt).
    std::optional<Univer1Pick> chooseRevenueAccount(const QString& source);

    /// What a master-detail picker handed back: the detail's code and name,
    /// its master's code and name.
    struct MasterDetailPick {
        QString code;
        QString name;
        QString masterCode;
        QString masterName;
    };
    /// Shows the master-detail list `caption` as a picker in `mode`, its
    /// master positioned on `masterCode` when given; nullopt when nothing
    /// was transferred. For forms whose codes are not fields of a row.
    std::optional<MasterDetailPick> chooseMasterDetail(const QString& caption, const QString& mode,
                                                       const QString& masterCode = {});

private:
    struct Written {
        QString field;
        QString value;
    };
    static void write(db::Dataset& caller, std::initializer_list<Written> values);

    shell::TPodaciF& podaci_;
};

} // namespace codelists
