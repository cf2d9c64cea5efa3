/*
 * Browses and extends a component table one module at a time, through a dataset the data module
 * owns. Opening reads the distinct module names over the configuration connection and picks the
 * first; the chosen name then filters the dataset and is written into new rows, so open or
 * setModule must come before insert.
 */
#include "admin/ComponentCatalogue.h"

#include "platform/db/DbError.h"
#include "platform/db/FilterParser.h"
#include "shell/PodaciF.h"

namespace admin {

ComponentCatalogue::ComponentCatalogue(shell::TPodaciF& podaci) : podaci_(podaci) {}

void ComponentCatalogue::open()
{
    db::Dataset* q = podaci_.QAdminPristup;
    if (!q->active())
        q->open();
    podaci_.konfig.ensureConnected();
    modules_.clear();
    const db::ResultSet rs = podaci_.konfig.query(QStringLiteral("select distinct modul from kompon"));
    for (const auto& row : rs.rows)
        modules_ << row.at(0).toString();
    // With no modules, value(0) gives an empty name instead of failing, and the filter then
    // matches on that.
    setModule(modules_.value(0));
}

void ComponentCatalogue::setModule(const QString& module)
{
    module_ = module;
    db::Dataset* q = podaci_.QAdminPristup;
    // Controls are switched back on along both paths, since a rejected filter would otherwise
    // leave the shared dataset's views frozen.
    q->disableControls();
    try {
        q->setFilter(QStringLiteral("(Modul = ") + db::filterText(module) + u')');
        q->first();
    } catch (...) {
        q->enableControls();
        throw;
    }
    q->enableControls();
}

void ComponentCatalogue::insert()
{
    db::Dataset* q = podaci_.QAdminPristup;
    q->insert();
    q->field(QStringLiteral("Modul")).setValue(module_);
    // The new row's number follows the module's last one, now that the row
    // names its module.
    if (q->afterInsert)
        q->afterInsert(*q);
}

} // namespace admin
