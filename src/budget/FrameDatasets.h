#pragma once

#include "platform/core/Edition.h"

#include <QString>
#include <QStringList>

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace budget {

/// The initial-amount columns of `aproprijacije` with the source of
/// financing each holds ("I1" -> "01", ..., "i56" -> "56"), in grid order.
struct AppropriationColumn {
    QString initial;  ///< "I1"
    QString current;  ///< "I1TA"
    QString source;   ///< "01"
};
const std::vector<AppropriationColumn>& AppropriationColumns();

/// The Serbian names of the months, "Januar" ... "Decembar".
const QStringList& MonthNames();

/// Creates the data module's datasets of the budget frame: `Apr` over
/// `aproprijacije` and `Kvote` over `kvote`, and the list of open budget
/// lines `qAprOtvorene` (program-budget edition) or `qAprFK` (standard
/// edition).
///
/// `Apr` and `Kvote` settle every change at once: a post commits, a cancel
/// rolls back, and a row is never deleted through them ("Nije dozvoljeno
/// brisanje."). Typing an initial amount runs the change guard of the
/// request checks against the budget line of the row being edited; a
/// refusal cancels the edit, an acceptance copies the amount into the
/// current column and posts the row.
void CreateBudgetFrameDatasets(shell::TPodaciF& podaci, core::Edition edition);

/// The `Apr` and `Kvote` datasets of the data module (std::invalid_argument
/// when the budget frame's datasets were not created).
db::Dataset& AprDataset(shell::TPodaciF& podaci);

/// The refusal of a row typed into either table: rows come only from the
/// set-up commands, whole and with their budget line.
QString NoFrameInsertMessage();
db::Dataset& KvoteDataset(shell::TPodaciF& podaci);

} // namespace budget
