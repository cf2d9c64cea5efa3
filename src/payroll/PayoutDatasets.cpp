/*
 * Builds the list of payment bases, the payout batches and the persons of each batch on the data
 * module, and puts their rules into dataset events. Bases and batches get their numbers through
 * NumberNewRows, which owns their insert and post handlers. Choosing a basis on a batch triggers
 * the numbering within that basis, which is checked again when the new batch is saved. Persons
 * follow the current batch as its detail rows.
 */
#include "payroll/PayoutDatasets.h"

#include "compensations/RuleHelpers.h"
#include "payroll/NumberedRows.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "requests/data/DraftSession.h"
#include "shell/DefF.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace payroll {

namespace {

using compensations::IntegerIn;
using compensations::RefuseOperation;

const QString kBasisStatus = u"OsnoviIsplate"_s;

// The bases are only some of the rows of `zaposleni`. The filter on reading, the same condition in
// the numbering and the status written into each new row must agree, or a new basis would drop out
// of its own list or be numbered among other rows.
void createBases(shell::TPodaciF& podaci)
{
    auto& bases = podaci.createDataset<db::TableDataset>(podaci.budzet, u"OsnoviIsplate"_s, u"zaposleni"_s);
    podaci.InstallCommitConvention(bases);
    bases.setFilter(u"Status='OsnoviIsplate'"_s);
    bases.addCalculatedField(u"KomNaz"_s).setDisplayLabel(u"Osnov isplate"_s);
    // Joins code and name for display: code "07A" and name "Honorar" give "07A Honorar".
    bases.onCalcFields = [](db::Dataset& d) {
        d.field(u"KomNaz"_s).setValue(d.field(u"Sifra"_s).asString() + u' ' + d.field(u"Naziv"_s).asString());
    };
    // Both parts of the code get the handler, so changing either one composes the code again. With
    // the width 2, number 7 and suffix "A" give "07A".
    bases.afterOpen = [](db::Dataset& d) {
        for (const QString& f : {u"SifraGla"_s, u"SifraSuf"_s})
            if (db::Field* field = d.findField(f))
                field->onChange = [](db::Field& x) { shell::ComposeCodeOfField(x, 2); };
    };
    shell::TPodaciF* p = &podaci;
    NumberNewRows(podaci, bases, u"SifraGla"_s, u"where (Status='OsnoviIsplate')"_s, [p](db::Dataset& d) {
        d.field(u"SifraSuf"_s).setValue(shell::CodeListSuffix(*p, u"Osnov isplate"_s));
        d.field(u"Status"_s).setValue(kBasisStatus);
    });
    bases.beforeDelete = [](db::Dataset&) { RefuseOperation(u"Nije dozvoljeno brisanje.\r\nOperacija otkazana."_s); };
}

// A batch carries two numbers: `BrojObracuna` runs over the whole table, since its condition is
// empty, while `BrojPromene` runs within one basis.
void createBatches(shell::TPodaciF& podaci)
{
    shell::TPodaciF* p = &podaci;
    auto& batches = podaci.createDataset<db::TableDataset>(podaci.budzet, u"PPPGla"_s, u"ppp_gla"_s);
    podaci.InstallCommitConvention(batches);
    if (db::Dataset* bases = podaci.dataset(u"OsnoviIsplate"_s))
        batches.addLookupField(u"NazivPromene"_s, {bases, u"SifraPromene"_s, u"Sifra"_s, u"Naziv"_s})
            .setDisplayLabel(u"Osnov isplate"_s);
    // Every writer of batches (this list and the imports) numbers them under
    // the lock of `BrojObracuna`: a number within the basis that another
    // workstation saved meanwhile gives this batch the next one.
    NumberNewRows(
        podaci, batches, u"BrojObracuna"_s, QString(),
        [p](db::Dataset& d) {
            d.field(u"DatumIsplate"_s).setValue(requests::Today(*p));
            // Zero stands until a basis is chosen; the change handler of `SifraPromene` then sets
            // the real number.
            d.field(u"BrojPromene"_s).setValue(0);
        },
        [](db::Dataset& d) {
            // The bracket stays open here because each use below closes it, the count after adding
            // its own condition. The new row is not yet stored, so a match means that another
            // batch has the number. If this batch holds 5 and another saved 5 first, the count is
            // 1 and the next number is fetched; with a count of 0 the number stays as it is.
            const QString basis = u"where (SifraPromene="_s + db::sql::text(d.field(u"SifraPromene"_s).asString());
            if (d.connection()
                    .scalar(u"select count(*) from ppp_gla "_s + basis + u" and BrojPromene="_s
                            + db::sql::integer(d.field(u"BrojPromene"_s).asInteger()) + u')')
                    .toLongLong()
                > 0)
                d.field(u"BrojPromene"_s).setValue(shell::NextNumber(d, u"BrojPromene"_s, basis + u')'));
        });
    batches.afterOpen = [](db::Dataset& d) {
        const std::pair<const char*, const char*> labels[] = {
            {"BrojObracuna", "Broj obracuna"}, {"DatumIsplate", "Datum isplate"}, {"BrojPromene", "Broj promene"}};
        for (const auto& [name, label] : labels)
            if (db::Field* f = d.findField(QString::fromLatin1(name)))
                f->setDisplayLabel(QString::fromLatin1(label));
        // The key and the basis code are hidden but must stay in the dataset: the code drives the
        // `NazivPromene` lookup, and the key links the persons.
        for (const char* hidden : {"Record", "SifraPromene"})
            if (db::Field* f = d.findField(QString::fromLatin1(hidden)))
                f->visible = false;
        // Batches are numbered within their payment basis.
        if (db::Field* basis = d.findField(u"SifraPromene"_s))
            basis->onChange = [](db::Field& f) {
                // The batch's own stored row is left out of the search. Otherwise a saved batch
                // with the highest number 3, moved to another basis and back, would count itself
                // and come back as 4 instead of 3.
                db::Dataset& batch = f.dataset();
                batch.field(u"BrojPromene"_s)
                    .setValue(shell::NextNumber(batch, u"BrojPromene"_s,
                                                u"where (SifraPromene="_s + db::sql::text(f.asString())
                                                    + u" and Record<>"_s
                                                    + db::sql::integer(IntegerIn(batch, u"Record"_s)) + u')'));
            };
    };
    // The batch goes whole: its persons and itself in one unit.
    batches.beforeDelete = [p](db::Dataset& d) {
        // The persons go first because they point to the batch through `RecGla`, and the commit is
        // reached only after both deletes.
        const QString key = db::sql::integer(IntegerIn(d, u"Record"_s));
        db::Transaction unit(p->budzet);
        p->budzet.exec(u"delete from ppp_stavke where RecGla="_s + key);
        p->budzet.exec(u"delete from ppp_gla where Record="_s + key);
        unit.commit();
    };

    auto& persons = podaci.createDataset<db::TableDataset>(podaci.budzet, u"PPPStavke"_s, u"ppp_stavke"_s);
    podaci.InstallCommitConvention(persons);
    persons.setMaster(&batches, u"RecGla"_s, u"Record"_s);
    // Both lookups read the same `SifraFizLica`, one in the list of outside persons and one in the
    // staff list, so a code present in just one list fills just that name column. A list the
    // module does not have leaves its column out.
    if (db::Dataset* authors = podaci.dataset(u"ZaposleniAutori"_s))
        persons.addLookupField(u"FizLiceUgKomNaz"_s, {authors, u"SifraFizLica"_s, u"Sifra"_s, u"KomNaz"_s})
            .setDisplayLabel(u"Lice van rad.odnosa"_s);
    if (db::Dataset* staff = podaci.dataset(u"ZaposleniStal"_s))
        persons.addLookupField(u"FizLiceZapKomNaz"_s, {staff, u"SifraFizLica"_s, u"Sifra"_s, u"KomNaz1"_s})
            .setDisplayLabel(u"Lice u rad. odnosu"_s);
    persons.afterInsert = [](db::Dataset& d) {
        for (const QString& amount :
             {u"Bruto"_s, u"PriznatiTroskovi"_s, u"OporezivaOsnovica"_s, u"PD"_s, u"PIO"_s, u"Zdravstvo"_s,
              u"Nezaposlenost"_s, u"PIOPosl"_s, u"ZdravstvoPosl"_s, u"NezaposlenostPosl"_s})
            d.field(amount).setValue(0);
    };
    persons.afterOpen = [](db::Dataset& d) {
        const std::pair<const char*, const char*> labels[] = {
            {"SVP", "SifrVP"},        {"PriznatiTroskovi", "Por olaks"}, {"OporezivaOsnovica", "Osnovica"},
            {"PD", "Porez "},         {"PIO", "PIO Zap"},                {"Zdravstvo", "Zdr Zap"},
            {"Nezaposlenost", "Nezap Zap"}, {"PIOPosl", "PIO Posl"},     {"ZdravstvoPosl", "Zdr Posl"},
            {"NezaposlenostPosl", "Nezap Posl"}};
        for (const auto& [name, label] : labels)
            if (db::Field* f = d.findField(QString::fromLatin1(name)))
                f->setDisplayLabel(QString::fromLatin1(label));
        // Hidden, yet still needed: `RecGla` ties the person to the batch and `SifraFizLica` feeds
        // the two name lookups.
        for (const char* hidden : {"Record", "RecGla", "SifraFizLica"})
            if (db::Field* f = d.findField(QString::fromLatin1(hidden)))
                f->visible = false;
    };
}

} // namespace

void CreatePayoutDatasets(shell::TPodaciF& podaci)
{
    // The bases must exist first: createBatches finds them by name and, without them, leaves out
    // the basis name column with no error.
    createBases(podaci);
    createBatches(podaci);
}

} // namespace payroll
