/*
 * Carries a dataset's sort fields between the settings file, the sort dialog and the dataset
 * itself. LoadSortOrder() applies the saved orders in one pass, while OrderExecute() prepares the
 * two lists, runs the dialog and stores the result. Both sides share one format, field names
 * joined by commas, so splitting and joining must stay in step.
 */
#include "shell/SortOrder.h"

#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "shell/FilterDialogs.h"
#include "shell/PodaciF.h"
#include "shell/Settings.h"

#include <QSettings>

namespace shell {

namespace {

const QString kMissing = QStringLiteral("Ne postoji tabela");

} // namespace

void LoadSortOrder(TPodaciF& podaci, const Settings& settings)
{
    // Opened directly only to list the section's keys; the values go through Settings::value(),
    // which joins a comma list back into text.
    QSettings ini(settings.path(), QSettings::IniFormat);
    ini.beginGroup(kOrderSection);
    const QStringList keys = ini.childKeys();
    ini.endGroup();
    for (const QString& key : keys) {
        db::Dataset* d = podaci.dataset(key);
        if (!d)
            continue;
        const QString value = settings.value(kOrderSection, key);
        try {
            d->setSortFields(value);
        } catch (const std::exception&) {
            d->setSortFields({});
        }
    }
}

SortChoice PrepareSortChoice(const db::Dataset& dataset, const Settings& settings)
{
    SortChoice c;
    const QString value = settings.value(kOrderSection, dataset.componentName(), kMissing);
    // The empty value is excluded because splitting it would give a list with one empty name.
    if (value != kMissing && !value.isEmpty())
        c.chosen = value.split(u',');
    for (const db::Field* f : dataset.fields()) {
        if (f->tag != 1)
            continue;
        // With "SIFRA" stored and the tagged fields sifra and naziv, sifra counts as taken and
        // only naziv stays available.
        bool taken = false;
        for (const QString& name : c.chosen)
            taken = taken || name.compare(f->name(), Qt::CaseInsensitive) == 0;
        if (!taken)
            c.available << f->name();
    }
    return c;
}

void StoreSortChoice(db::Dataset& dataset, Settings& settings, const QStringList& chosen)
{
    // An empty list gives an empty value, which clears the sort yet leaves the key in the file.
    const QString value = chosen.join(u',');
    settings.setValue(kOrderSection, dataset.componentName(), value);
    dataset.setSortFields(value);
}

void OrderExecute(db::Dataset& dataset, Settings& settings)
{
    const SortChoice c = PrepareSortChoice(dataset, settings);
    TOrderF dialog;
    dialog.setLists(c.available, c.chosen);
    const int result = ui::prompter().modalForm(QStringLiteral("TOrderF"), [&] { return dialog.exec(); });
    if (result != QDialog::Accepted)
        return;
    // The choice is read from the dialog, not from c, which holds the lists as they were before
    // editing.
    StoreSortChoice(dataset, settings, dialog.chosen());
}

} // namespace shell
