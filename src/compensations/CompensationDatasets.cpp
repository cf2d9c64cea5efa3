#include "compensations/CompensationDatasets.h"

#include "codelists/CodeLists.h"
#include "codelists/KonstanteF.h"
#include "compensations/ClosingDocumentRules.h"
#include "compensations/CommutingRules.h"
#include "contracts/ContractPostingLists.h"
#include "compensations/DocumentRules.h"
#include "compensations/PerDiemTime.h"
#include "compensations/RuleHelpers.h"
#include "platform/db/Dataset.h"
#include "shell/DefF.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace compensations {

namespace {

db::TableDataset& tableOf(shell::TPodaciF& podaci, const QString& name, const QString& table)
{
    auto& ds = podaci.createDataset<db::TableDataset>(podaci.budzet, name, table);
    podaci.InstallCommitConvention(ds);
    return ds;
}

/// A month's per-diem rules must count every trip: refused when they cannot.
void checkRulesOnSave(db::Dataset& konst)
{
    db::Dataset::Handler convention = konst.beforePost;
    konst.beforePost = [convention](db::Dataset& d) {
        const QString message = CheckPerDiemRules(
            {TextIn(&d, u"Konto3"_s).trimmed(), TextIn(&d, u"konto7"_s).trimmed(), TextIn(&d, u"konto8"_s).trimmed()});
        if (!message.isEmpty())
            RefuseOperation(message);
        if (convention)
            convention(d);
    };
}

/// The cost categories: numbered among themselves under the series' lock,
/// coded as two digits and the suffix of the list, never without their
/// group, never deleted.
void installCategories(shell::TPodaciF& podaci, db::Dataset& categories)
{
    shell::TPodaciF* p = &podaci;
    const QString series = u"where (Status='NaknadeKategorije')"_s;
    auto number = std::make_shared<shell::SeriesNumber>(u"SifraGla"_s);
    categories.afterOpen = [](db::Dataset& d) {
        for (const QString& f : {u"SifraGla"_s, u"SifraSuf"_s})
            d.field(f).onChange = [](db::Field& field) { shell::ComposeCodeOfField(field, 2); };
    };
    categories.afterInsert = [p, number, series](db::Dataset& d) {
        d.field(u"SifraSuf"_s).setValue(shell::CodeListSuffix(*p, u"Naknade troskova kategorije"_s));
        d.field(u"Status"_s).setValue(u"NaknadeKategorije"_s);
        d.field(u"SifraGla"_s).setValue(shell::NextNumber(d, u"SifraGla"_s, series));
        number->given(d);
    };
    categories.beforePost = [p, number, series](db::Dataset& d) {
        if (TextIn(&d, u"Kategorija"_s).isEmpty())
            RefuseOperation(u"Polje <Vrsta naknade> ne sme biti prazno.\r\nOperacija otkazana."_s);
        p->ConventionBeforePost(d);
        number->claim(d, series);
    };
    categories.afterPost = [p, number](db::Dataset& d) {
        p->ConventionAfterPost(d);
        number->finish();
        codelists::RefreshTwins(*p, {u"SviPrimaoci"_s});
    };
    categories.postError = [number](db::Dataset&) { number->release(); };
    categories.afterCancel = [p, number](db::Dataset& d) {
        number->finish();
        p->ConventionAfterCancel(d);
    };
    categories.beforeDelete = [](db::Dataset&) {
        RefuseOperation(u"Nije dozvoljeno brisanje.\r\nOperacija otkazana."_s);
    };
}

/// The totals shown with a cost item: the advance (`AkontUk`) and the
/// realised amount (`IznosUk`), empty while a factor is.
void addItemTotals(db::Dataset& items)
{
    items.addCalculatedField(u"AkontUk"_s, db::FieldType::Float).setDisplayLabel(u"Uk Akont"_s);
    items.addCalculatedField(u"IznosUk"_s, db::FieldType::Float).setDisplayLabel(u"Uk Ostv"_s);
    items.onCalcFields = [](db::Dataset& d) {
        const auto product = [&d](const QString& a, const QString& b) -> QVariant {
            const db::Field& x = d.field(a);
            const db::Field& y = d.field(b);
            if (x.isNull() || y.isNull())
                return {};
            return x.asFloat() * y.asFloat();
        };
        d.field(u"AkontUk"_s).setValue(product(u"KolicinaAkont"_s, u"Akont"_s));
        d.field(u"IznosUk"_s).setValue(product(u"Iznos"_s, u"KolicinaIznos"_s));
    };
}

} // namespace

void CreateCompensationDatasets(shell::TPodaciF& podaci, core::Edition edition)
{
    const CompensationEdition rules = CompensationEdition::of(edition);
    auto& header = tableOf(podaci, u"NaknadeGla"_s, u"naknadegla"_s);
    // A year may hold a hundred thousand calculations and thousands of
    // employees: the advance windows' lists read the screen they show.
    header.setScreenRows(db::kScreenRows);
    auto& lines = tableOf(podaci, u"NaknadeStavke"_s, u"naknadestavke"_s);
    lines.setMaster(&header, u"RecGla"_s, u"Record"_s);
    InstallCommutingRules(podaci, header, lines, rules);
    // The lines of a calculation being closed (the older closing view).
    auto& closingLines = tableOf(podaci, u"NaknadeZatv"_s, u"naknadestavke"_s);
    closingLines.setMaster(&header, u"RecGla"_s, u"Record"_s);

    auto& employees = tableOf(podaci, u"Zap"_s, u"zaposleni"_s);
    employees.setFilter(u"Status= 'stalno zaposlen'"_s);
    employees.setScreenRows(db::kScreenRows);
    auto& advance = tableOf(podaci, u"NaknTr"_s, u"naknadestavke"_s);
    advance.setMaster(&employees, u"RecGla"_s, u"Record"_s);
    auto& closing = tableOf(podaci, u"NaknTrZatv"_s, u"naknadestavke"_s);
    closing.setMaster(&employees, u"RecGla"_s, u"Record"_s);
    auto& advanceItems = tableOf(podaci, u"NaknVrednosti"_s, u"naknadetroskovi"_s);
    advanceItems.setMaster(&advance, u"RecGla"_s, u"Record"_s);
    InstallDocumentRules(podaci, advance, advanceItems, rules);
    auto& closingItems = tableOf(podaci, u"NaknVrednostiZatv"_s, u"naknadetroskovi"_s);
    closingItems.setMaster(&closing, u"RecGla"_s, u"Record"_s);
    InstallClosingItemRules(podaci, closing, closingItems, rules);
    InstallClosingDocumentRules(podaci, closing, advance, closingItems);
    for (db::Dataset* items : {static_cast<db::Dataset*>(&advanceItems), static_cast<db::Dataset*>(&closingItems)})
        addItemTotals(*items);

    auto& categories = tableOf(podaci, u"NaknadeKategorije"_s, u"zaposleni"_s);
    categories.setFilter(u"Status='NaknadeKategorije'"_s);
    installCategories(podaci, categories);

    checkRulesOnSave(codelists::CompensationConstants(podaci));

    // What was made from the current calculation or document: its requests,
    // the postings of their payment and of the calculation; the kind chooser
    // narrows them to its kind.
    contracts::CreatePostingLists(podaci, {u"NaknadeZaht"_s, u"NaknadePlacKnj"_s, u"NaknadeKnj"_s, u"NaknadeGla"_s},
                                  u"prevoz"_s);
    contracts::CreatePostingLists(podaci, {u"NakntrZaht"_s, u"NakntrPlacKnj"_s, u"NaknTrKnj"_s, u"NaknTr"_s}, u"put"_s);
    // A calculation's closing requests and their payment.
    contracts::CreatePostingLists(podaci, {u"NaknadeZahtZatv"_s, u"NaknadeKnjZatv"_s, QString(), u"NaknadeGla"_s},
                                  u"prevozZatv"_s);
    // A closing item's lists; each closing view points them at its kind.
    contracts::CreatePostingLists(podaci,
                                  {u"NaknTrZatvZaht"_s, u"NaknTrZatvPlacKnj"_s, u"NaknTrZatvKnj"_s, u"NaknTrZatv"_s},
                                  u"putZatv"_s);
}

} // namespace compensations
