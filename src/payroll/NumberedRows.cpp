/*
 * Ties a dataset's insert, post and cancel events to one shared number, so that a new row carries
 * it from insert to save. The number is set on insert, claimed before the post, finished after the
 * post or a cancel, and released when the post fails.
 */
#include "payroll/NumberedRows.h"

#include "platform/db/Dataset.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"

#include <memory>

namespace payroll {

void NumberNewRows(shell::TPodaciF& podaci, db::Dataset& ds, const QString& column, const QString& where,
                   std::function<void(db::Dataset&)> afterInsert, std::function<void(db::Dataset&)> underLock)
{
    shell::TPodaciF* p = &podaci;
    auto number = std::make_shared<shell::SeriesNumber>(column);
    ds.afterInsert = [number, column, where, afterInsert](db::Dataset& d) {
        afterInsert(d);
        d.field(column).setValue(shell::NextNumber(d, column, where));
        number->given(d);
    };
    ds.beforePost = [p, number, where, underLock](db::Dataset& d) {
        // These handlers take the place of those set before, so the convention's steps are called
        // from inside them.
        p->ConventionBeforePost(d);
        number->claim(d, where);
        // An edited row keeps its second number.
        if (underLock && d.state() == db::Dataset::State::Insert)
            underLock(d);
    };
    ds.afterPost = [p, number](db::Dataset& d) {
        p->ConventionAfterPost(d);
        number->finish();
    };
    ds.postError = [number](db::Dataset&) { number->release(); };
    ds.afterCancel = [p, number](db::Dataset& d) {
        number->finish();
        p->ConventionAfterCancel(d);
    };
}

} // namespace payroll
