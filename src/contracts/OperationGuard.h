#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace db {
class NamedLock;
}

namespace shell {
class TPodaciF;
}

namespace contracts {

/// Whether a step may run on a contract calculation: "generisanje" (its
/// Treasury requests), "placanje" (posting of its payment), "knjizenje"
/// (posting of the calculation) or "brisanje" (deletion of its requests).
/// Every other operation text is allowed at once, without reading anything.
///
/// The calculation is the current row of `UgovoriGlTable` (or `header`
/// when given). Its flags and lines are read from the database at the
/// moment of the question, not from the rows on screen; a live mark of the
/// calculation in `locktable` (shell::TableMarkOwner, table "ugovorigl")
/// stops every step, the asker's own mark too. Each check that fails shows
/// its message and every check runs, so one attempt may show two or three
/// messages; the answer is true only when none failed. Without a
/// calculation the answer is false and nothing is shown. Changes nothing
/// but a mark left by a session that is gone. Throws db::DbError when a
/// query fails.
///
/// @code
///   if (!contracts::CheckContractOperationAllowed(podaci, "generisanje"))
///       return;
/// @endcode
bool CheckContractOperationAllowed(shell::TPodaciF& podaci, const QString& operation,
                                   std::optional<qint64> header = std::nullopt);

/// The refusals of a calculation whose payment is posted (`RecFin2`): its
/// requests are neither generated again nor deleted (they are paid).
QString PaidCalculationGenerationRefusal();
QString PaidCalculationDeletionRefusal();

/// The calculation's mark in `locktable` (table "ugovorigl", the user's
/// full name) held while a step changes its requests or payment postings,
/// so that the guard of every other workstation refuses meanwhile. Taken
/// after the guard passed; when another workstation marked the calculation
/// in between, the guard's message is shown and held() is false. The mark
/// goes when the object does (or with the session, when the program dies).
///
/// It is an operation mark (db::NamedLock::Mark::Operation): no box may wait
/// for the user while it is held, or a clerk leaving it open would keep every
/// other workstation out of the calculation. A step asks its questions
/// before it takes the mark, reads again under it what they decided, and
/// says what it found once the mark is given back: the step's
/// ui::MessagesAfterUnit is declared before the mark.
///
/// @code
///   ui::MessagesAfterUnit messages;   // shown after the mark is given back
///   contracts::CalculationMark mark(podaci, ref.record);
///   if (!mark.held())
///       return false;
/// @endcode
class CalculationMark {
public:
    CalculationMark(shell::TPodaciF& podaci, qint64 header);
    /// The same, but a mark held by another workstation is told to
    /// `refused` with its owner's name (which may throw) instead of shown.
    CalculationMark(shell::TPodaciF& podaci, qint64 header, const std::function<void(const QString&)>& refused);
    ~CalculationMark();
    CalculationMark(const CalculationMark&) = delete;
    CalculationMark& operator=(const CalculationMark&) = delete;
    bool held() const { return lock_ != nullptr; }

private:
    shell::TPodaciF& podaci_;
    qint64 header_;
    std::unique_ptr<db::NamedLock> lock_;
};

} // namespace contracts
