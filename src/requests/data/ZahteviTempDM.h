#pragma once

#include "platform/core/Edition.h"

#include <QObject>
#include <QString>

#include <array>
#include <memory>

namespace db {
class Dataset;
class QueryDataset;
class TableDataset;
} // namespace db

namespace shell {
class TPodaciF;
}

namespace requests {

/// The data module of the draft requests (payments without and with a
/// commitment and commitments, kinds 1, 2 and 5): drafts are prepared apart
/// from the real requests, never checked against the budget, assigned
/// accounts or posted, and are later turned into real requests.
///
/// Its datasets carry the component and field names of the permanent
/// request datasets (`MyPrilogGla1`/`MyPrilogStavke1`, `MyPrilogGla`/
/// `MyPrilogStavke`, `MyPrilogGla5`/`MyPrilogStavke5`), so the list views and
/// the entry form serve drafts unchanged; they work on the draft tables
/// (`priloggla1temp`, `priloggla2temp`, `priloggla5temp` and their line
/// tables) over the central data module's `budzet`. Each line dataset is the
/// detail of its header dataset (`RecFin` = `Record`); headers are sorted by
/// `BrojNaloga`.
///
/// Rules of the datasets' events:
/// - a new header gets the year suffix, the user's default values of its
///   category ("Zaglavlje BPO", "Zaglavlje SPO", "Zaglavlje PO"), the start
///   flags, the next number of the user's series in its draft table, the
///   preparer and today's dates (kinds 1 and 2 also 1 January of the year as
///   expected payment date); the number is checked again when the header is
///   saved, under the series' lock, so two workstations never save one number;
///   a number beyond the series (the series is full) is refused at the
///   insert and at the save (CheckRequestNumber);
/// - a new line gets the defaults of "Stavke BPO", "Stavke SPO" or
///   "Stavke PO" (the standard edition also the project code), zero amount
///   and flags and the next line number of its draft; the 100th line is
///   refused; lines of a locked kind-1 draft are neither added nor changed;
///   a locked line is not deleted;
/// - a saved line is validated by its kind's rules (stored with `Validate` 0
///   when it fails) and the header's `Iznos` and `Validate` follow the lines:
///   the line and its header's totals are committed together;
/// - deleting a header deletes its lines with it, in one transaction.
/// Refusals show their message through the prompt seam and abort silently
/// (db::Abort), leaving the record as it was.
///
/// @code
///   auto& drafts = requests::TZahteviTempDM::create(podaci, core::Edition::Standard);
///   drafts.MyPrilogGla5->open();
///   drafts.MyPrilogGla5->insert();          // number, defaults, flags
///   drafts.MyPrilogGla5->post();
/// @endcode
///
/// Ownership: the central data module owns the module (a child of it) and
/// its datasets (freed before its connections). Use from the user-interface
/// thread only. Errors of the database reach the caller as db::DbError.
class TZahteviTempDM : public QObject {
    Q_OBJECT
public:
    /// Creates the module of `podaci` with its datasets and handlers; once
    /// per data module (a second call throws std::logic_error). Lookup fields
    /// are bound to the code-list datasets registered by then.
    static TZahteviTempDM& create(shell::TPodaciF& podaci, core::Edition edition);
    /// The module of `podaci`; null before create().
    static TZahteviTempDM* of(shell::TPodaciF& podaci);

    ~TZahteviTempDM() override;

    shell::TPodaciF& podaci() const { return podaci_; }
    core::Edition edition() const { return edition_; }

    /// The module's dataset of that component name (any case); null when none.
    db::Dataset* dataset(const QString& componentName) const;

    db::TableDataset* MyPrilogGla1 = nullptr;    ///< priloggla1temp
    db::TableDataset* MyPrilogStavke1 = nullptr; ///< prilogstavke1temp
    db::TableDataset* MyPrilogGla = nullptr;     ///< priloggla2temp
    db::TableDataset* MyPrilogStavke = nullptr;  ///< prilogstavke2temp
    db::TableDataset* MyPrilogGla5 = nullptr;    ///< priloggla5temp
    db::TableDataset* MyPrilogStavke5 = nullptr; ///< prilogstavke5temp

    /// The sums of a draft's lines and its invalid lines; the fourth line
    /// ("and g.record=...") names the header before they are opened.
    db::QueryDataset* MyPrilog1SumT = nullptr;
    db::QueryDataset* MyPrilogSum = nullptr;
    db::QueryDataset* MyPrilogSum5 = nullptr;
    db::QueryDataset* MyPrilogStavke1ValT = nullptr;
    db::QueryDataset* MyPrilogStavkeVal = nullptr;
    db::QueryDataset* myPrilogStavkeVal5 = nullptr;

    /// Set while code posts a header on behalf of a line (or the transfer of
    /// drafts posts lines); the header's after-post then leaves the commit
    /// to that code, and a kind-1 or kind-2 line's before-post skips its
    /// checks. Cleared by the event that consumes it and by a header's
    /// before-edit.
    bool InternalUpdate = false;

    struct Kind;

private:
    TZahteviTempDM(shell::TPodaciF& podaci, core::Edition edition);
    void build(Kind& kind);
    void installHeaderEvents(Kind& kind);
    void installLineEvents(Kind& kind);
    void addHeaderFields(Kind& kind);
    void addLineFields(Kind& kind);
    void headerAfterInsert(Kind& kind);
    void lineAfterInsert(Kind& kind);
    void lineBeforePost(Kind& kind);
    void refuseChangesOfLockedDraft(Kind& kind);
    /// Puts the line's header into edit state, sets its `Iznos` and
    /// `Validate` from its lines and posts it without its own commit.
    void updateHeaderTotals(Kind& kind, qint64 headerKey);

    shell::TPodaciF& podaci_;
    core::Edition edition_;
    std::array<std::unique_ptr<Kind>, 3> kinds_;
};

} // namespace requests
