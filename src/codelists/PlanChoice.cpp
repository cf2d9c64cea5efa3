/*
 * Offers the user the program-budget plans tied to the active firm's code and hooks that chooser,
 * with a dataset lookup by name, into the main window. Labels are built in the order of the
 * query's rows, so the index the prompter returns also finds the key.
 */
#include "codelists/PlanChoice.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "shell/GlavnaF.h"
#include "shell/ModuleChoice.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace codelists {

int ChooseBudgetPlan(shell::TPodaciF& podaci, QString& chosenRecord)
{
    QString sifraDir;
    if (podaci.MyAktFirma && podaci.MyAktFirma->active() && !podaci.MyAktFirma->isEmpty())
        sifraDir = podaci.MyAktFirma->field(u"SifraDir"_s).asString();
    // The join gives one row per matching `pb_sifarnik` line; the grouping folds them into one row
    // per plan.
    const db::ResultSet plans = podaci.konfig.query(
        u"select p.Record, p.Naziv, p.intPeriodPocetak, p.intPeriodKraj from sifarnici p "
        "inner join pb_sifarnik pb on p.record=pb.recgla where pb.dk = "_s
        + db::sql::text(sifraDir) + u" group by p.Record, p.Naziv, p.intPeriodPocetak, p.intPeriodKraj order by p.intPeriodPocetak"_s);
    QStringList items;
    for (const auto& row : plans.rows)
        items << u"%1 (%2 - %3)"_s.arg(row[1].toString(), row[2].toString(), row[3].toString());
    const std::optional<int> chosen = ui::prompter().choose(u"Izaberite plan programskog budzeta"_s,
                                                            u"Plan program. budzeta:"_s, items, 0);
    if (!chosen)
        return 2;
    // An index outside the rows gives an empty key, still with result 1; a cancelled choice has
    // already returned 2 with `chosenRecord` untouched.
    chosenRecord = (*chosen >= 0 && *chosen < static_cast<int>(plans.rows.size()))
        ? plans.rows[static_cast<size_t>(*chosen)][0].toString()
        : QString();
    return 1;
}

void installModuleChoiceHooks(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    // The hooks keep this pointer, so `podaci` has to outlive their last call.
    shell::TPodaciF* p = &podaci;
    window.moduleChoice().choosePlan = [p](QString& chosen) { return ChooseBudgetPlan(*p, chosen); };
    window.moduleChoice().zaradeDataset = [p](const QString& name) { return p->dataset(name); };
}

} // namespace codelists
