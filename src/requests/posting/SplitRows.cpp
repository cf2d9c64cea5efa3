// The account split rows of payment and transfer lines (kinds 1 to 3): one
// dataset per side (expense "EK", financing "IF") under the current line.

#include "requests/data/RequestRecords.h"

#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace requests::detail {

namespace {

// These hooks fire long after this call has returned, so they capture side and the flags by value
// and the module as a pointer.
void installSplitRules(shell::TPodaciF& podaci, db::Dataset& split, const QString& side, bool numbered,
                       bool deferInternal)
{
    shell::TPodaciF* p = &podaci;
    split.afterInsert = [side, numbered](db::Dataset& v) {
        v.field(u"Iznos"_s).setValue(0);
        // A row made on one side's list belongs to that side.
        if (v.field(u"Vrsta"_s).asString().isEmpty())
            v.field(u"Vrsta"_s).setValue(side);
        // Numbers run separately for each side of each line. Vrsta has to be filled in before this
        // point, because the condition reads it back from the row.
        if (numbered)
            v.field(u"Broj"_s).setValue(shell::NextNumber(
                v, u"Broj"_s,
                u"where (T.Vrsta="_s + db::sql::text(v.field(u"Vrsta"_s).asString()) + u") and (T.RecGla="_s
                    + db::sql::integer(v.field(u"RecGla"_s).asInteger()) + u')'));
    };
    split.beforePost = [p](db::Dataset& v) { p->ConventionBeforePost(v); };
    split.afterPost = [p, deferInternal](db::Dataset& v) {
        // InternalUpdate works once: the first post that finds it set clears it and skips
        // ConventionAfterPost, and the next post goes through normally. Without deferInternal the
        // flag is neither looked at nor cleared here.
        if (deferInternal && p->InternalUpdate) {
            p->InternalUpdate = false;
            return;
        }
        p->ConventionAfterPost(v);
    };
    split.afterCancel = [p](db::Dataset& v) { p->ConventionAfterCancel(v); };
    split.afterDelete = [p](db::Dataset& v) { p->ConventionAfterDelete(v); };
}

} // namespace

// Looks the line datasets up by name to make them masters, so they have to be created before this
// runs.
void createSplitRows(shell::TPodaciF& podaci)
{
    const struct {
        int kind;
        QString suffix;
    } kinds[] = {{2, {}}, {1, u"1"_s}, {3, u"3"_s}};
    for (const auto& k : kinds) {
        const RequestKind& kind = Kind(k.kind);
        db::Dataset* line = podaci.dataset(kind.lineDataset);
        for (const QString& side : {u"EK"_s, u"IF"_s}) {
            // Kind 1 gives MyPrilogVezaEk1 and MyPrilogVezaIF1, while kind 2 has no suffix. The
            // name spells the expense side "Ek", but the stored Vrsta is "EK".
            const QString name = u"MyPrilogVeza"_s + (side == u"EK"_s ? u"Ek"_s : u"IF"_s) + k.suffix;
            auto& split = podaci.createDataset<db::TableDataset>(podaci.budzet, name, kind.splitTable);
            // Both sides share one table: the filter separates them, and the master link narrows
            // the rows to the current line.
            split.setFilter(u"Vrsta='"_s + side + u'\'');
            split.setMaster(line, u"RecGla"_s, u"Record"_s);
            // Kind 2 leaves the numbers to the assignment; kind 3 commits
            // every post.
            installSplitRules(podaci, split, side, k.kind != 2, k.kind != 3);
        }
        // Totals the expense side alone. An aggregate has no stored row behind it to write to,
        // hence read only.
        auto& sum = podaci.createDataset<db::QueryDataset>(
            podaci.budzet, u"MyPrilogVezaSum"_s + k.suffix,
            QStringList{u"select sum(iznos) as iznos"_s, u"from "_s + kind.splitTable, u"where vrsta='EK' "_s,
                        u"and recgla=1"_s});
        sum.readOnly = true;
    }
}

} // namespace requests::detail
