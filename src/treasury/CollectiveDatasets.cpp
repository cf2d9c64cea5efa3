/*
 * Builds the configuration, header and line datasets of collective payment requests and re-reads
 * the lists that show a batch. The header dataset must exist before the lines, which take it as
 * their master. Lookup fields are added only when the dataset they read from is already registered
 * in the module; otherwise the field is simply absent. Deleting a header removes its batch in the
 * before-delete hook, and the lists are read again in the after-delete hook.
 */
#include "treasury/CollectiveDatasets.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "shell/PodaciF.h"
#include "treasury/CollectiveGeneration.h"

using namespace Qt::StringLiterals;

namespace treasury {

namespace {

// A dataset that is not registered or not open is passed over, so a refresh opens no list by
// itself.
void refreshKeeping(shell::TPodaciF& podaci, const QString& name)
{
    if (db::Dataset* ds = podaci.dataset(name); ds && ds->active())
        podaci.RefreshKeepPosition(*ds);
}

void recipientName(shell::TPodaciF& podaci, db::Dataset& ds, const QString& name, const QString& key)
{
    if (db::Dataset* recipients = podaci.dataset(u"SviPrimaoci"_s))
        ds.addLookupField(name, db::LookupSpec{recipients, key, u"Sifra"_s, u"Naziv"_s});
}

} // namespace

void RefreshCollectiveLists(shell::TPodaciF& podaci)
{
    for (const QString& name : {u"tabZPZbirni_Stavke"_s, u"MyPrilogGla"_s, u"MyPrilogStavke"_s,
                                u"MyPrilogGla5"_s, u"MyPrilogStavke5"_s, u"MyFinDokum"_s, u"MyFinStavke"_s,
                                u"MyFinDokum_LookUp"_s})
        refreshKeeping(podaci, name);
}

void CreateCollectiveDatasets(shell::TPodaciF& podaci)
{
    // The delete hooks run after this function has returned and keep this pointer, so the module
    // must outlive the header dataset.
    shell::TPodaciF* p = &podaci;
    auto& konfig = podaci.createDataset<db::TableDataset>(podaci.budzet, u"tabZPZbirni_Konfig"_s, u"zpzbirni_konfig"_s);
    konfig.setSortFields(u"intRB"_s);
    podaci.InstallCommitConvention(konfig);
    recipientName(podaci, konfig, u"strPrimalac_Naziv"_s, u"strPrimalac_Sifra"_s);

    auto& gla = podaci.createDataset<db::TableDataset>(podaci.budzet, u"tabZPZbirni_Gla"_s, u"zpzbirni_gla"_s);
    podaci.InstallCommitConvention(gla);
    if (db::Dataset* orders = podaci.dataset(u"MyFinDokum_LookUp"_s)) {
        gla.addLookupField(u"KnjizenjeObaveza"_s, db::LookupSpec{orders, u"intRecFinO"_s, u"Record"_s, u"BrojKnjizenja"_s});
        gla.addLookupField(u"KnjizenjePlacanje"_s, db::LookupSpec{orders, u"intRecFinP"_s, u"Record"_s, u"BrojKnjizenja"_s});
    }
    // A row with no Record has no batch to remove, so the hook does nothing for it.
    gla.beforeDelete = [p](db::Dataset& d) {
        const db::Field& key = d.field(u"Record"_s);
        if (!key.isNull())
            DeleteCollectiveBatch(*p, key.asInteger());
    };
    // Assigned after InstallCommitConvention, this hook calls ConventionAfterDelete itself, so the
    // convention's step comes before the lists are read again.
    gla.afterDelete = [p](db::Dataset& d) {
        p->ConventionAfterDelete(d);
        RefreshCollectiveLists(*p);
    };

    auto& stavke =
        podaci.createDataset<db::TableDataset>(podaci.budzet, u"tabZPZbirni_Stavke"_s, u"zpzbirni_stavke"_s);
    stavke.setMaster(&gla, u"RecGla"_s, u"Record"_s);
    stavke.setSortFields(u"intRB"_s);
    podaci.InstallCommitConvention(stavke);
    recipientName(podaci, stavke, u"strPrimaoc_Naziv"_s, u"strPrimaoc_Sifra"_s);
}

} // namespace treasury
