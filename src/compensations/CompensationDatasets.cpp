#include "compensations/CompensationDatasets.h"

#include "compensations/ClosingLineRules.h"

#include "codelists/CodeLists.h"
#include "codelists/KonstanteF.h"
#include "compensations/ClosingDocumentRules.h"
#include "compensations/CommutingRules.h"
#include "contracts/ContractPostingLists.h"
#include "compensations/DocumentRules.h"
#include "compensations/PerDiemTime.h"
#include "compensations/RuleHelpers.h"
#include "platform/core/Money.h"
#include "platform/core/Rounding.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "shell/DefF.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"

#include <memory>
#include <utility>
#include <vector>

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
        const QString message = CheckPerDiemRules(PerDiemRulesIn(&d));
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
    categories.afterOpen = [](db::Dataset& d) {
        for (const QString& f : {u"SifraGla"_s, u"SifraSuf"_s})
            d.field(f).onChange = [](db::Field& field) { shell::ComposeCodeOfField(field, 2); };
    };
    categories.afterInsert = [p, series](db::Dataset& d) {
        d.field(u"SifraSuf"_s).setValue(shell::CodeListSuffix(*p, u"Naknade troskova kategorije"_s));
        d.field(u"Status"_s).setValue(u"NaknadeKategorije"_s);
        d.field(u"SifraGla"_s).setValue(shell::NextNumber(d, u"SifraGla"_s, series));
    };
    categories.beforePost = [p](db::Dataset& d) {
        if (TextIn(&d, u"Kategorija"_s).isEmpty())
            RefuseOperation(u"Polje <Vrsta naknade> ne sme biti prazno.\r\nOperacija otkazana."_s);
        p->ConventionBeforePost(d);
    };
    categories.afterPost = [p](db::Dataset& d) {
        p->ConventionAfterPost(d);
        codelists::RefreshTwins(*p, {u"SviPrimaoci"_s});
    };
    categories.afterCancel = [p](db::Dataset& d) { p->ConventionAfterCancel(d); };
    categories.beforeDelete = [](db::Dataset&) {
        RefuseOperation(u"Nije dozvoljeno brisanje.\r\nOperacija otkazana."_s);
    };
    codelists::InstallNumberAtPost(categories, [series](db::Dataset&) { return series; });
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

/// "Da" when flag `column` of the row as read is set (not 0), else "Ne"; a
/// row being inserted has no flags yet. The list reads its rows afresh on
/// a refresh, so another workstation's step shows then.
QString storedFlag(const db::Dataset& d, const QString& column)
{
    return d.state() != db::Dataset::State::Insert && IntegerIn(d, column) != 0 ? u"Da"_s : u"Ne"_s;
}

struct StateText {
    const char* field;
    const char* column;
    const char* caption;
    bool shown;
};

/// The state texts of a list, computed from each row as the list read it.
void addStateTexts(db::Dataset& d, std::vector<StateText> states)
{
    for (const StateText& s : states) {
        db::Field& f = d.addCalculatedField(QString::fromLatin1(s.field));
        f.setDisplayLabel(QString::fromLatin1(s.caption));
        f.visible = s.shown;
    }
    d.onCalcFields = [states, line = d.onCalcFields](db::Dataset& row) {
        if (line)
            line(row);
        for (const StateText& s : states)
            row.field(QString::fromLatin1(s.field)).setValue(storedFlag(row, QString::fromLatin1(s.column)));
    };
}

/// The amounts of a commuting line or a per-employee document in dinars, its
/// exchange difference (`difference`), the sum of its parts and its net
/// with what was paid before (`NetoNetoPret`, where the table has no
/// column of that name).
void addLineFormulas(db::Dataset& d, const QString& difference)
{
    const std::pair<const char*, const char*> inDinars[] = {{"DnevnicaDin", "Dnevnica"},
                                                            {"PrevozDin", "Prevoz"},
                                                            {"SmestajRacunDin", "SmestajRacun"},
                                                            {"SmestajBezRacunaDin", "SmestajBezRacuna"}};
    d.addCalculatedField(u"NetoNetoPret"_s, db::FieldType::Float);
    for (const auto& [name, part] : inDinars)
        d.addCalculatedField(QString::fromLatin1(name), db::FieldType::Float);
    d.addCalculatedField(difference, db::FieldType::Float).setDisplayLabel(u"RazlikaKurs"_s);
    d.addCalculatedField(u"DnSuma"_s, db::FieldType::Float);
    d.onCalcFields = [inDinars, difference](db::Dataset& row) {
        const double rate = NumberIn(&row, u"Kurs"_s);
        core::Money parts;
        for (const auto& [name, part] : inDinars) {
            const double amount = NumberIn(&row, QString::fromLatin1(part));
            parts += core::Money::fromAmount(amount);
            row.field(QString::fromLatin1(name)).setValue(core::RoundTo2(amount * rate));
        }
        // A line stores its own (a table of an older year may lack it).
        if (db::Field& net = row.field(u"NetoNetoPret"_s); net.kind() == db::FieldKind::Calculated)
            net.setValue((core::Money::fromAmount(NumberIn(&row, u"PrethodniIznos"_s))
                       + core::Money::fromAmount(NumberIn(&row, u"Neto"_s)))
                          .toDouble());
        row.field(difference).setValue(core::RoundTo2((NumberIn(&row, u"Kurs2"_s) - rate) * parts.toDouble()));
        row.field(u"DnSuma"_s).setValue(parts.toDouble());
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
    // The commuting list shows its month by name and the first four states.
    addStateTexts(header, {{"srav", "RecFin", "Srav", true},
                           {"plac", "RecFin2", "KnjPlac", true},
                           {"knj", "RecFin3", "KnjObr", true},
                           {"obrNaziv", "obr", "Obr", true},
                           {"sravZatv", "RecFinZatv", "Zaht", false},
                           {"placZatv", "RecFin2Zatv", "KnjZatv", false},
                           {"knjZatv", "RecFin3Zatv", "KnjVraceno", false}});
    header.addCalculatedField(u"mesecNaziv"_s).setDisplayLabel(u"Mesec"_s);
    header.onCalcFields = [states = header.onCalcFields](db::Dataset& row) {
        states(row);
        row.field(u"mesecNaziv"_s).setValue(MonthNameOf(IntegerIn(row, u"mesec"_s)));
    };
    // The month is shown by its name only.
    header.afterOpen = [opened = header.afterOpen](db::Dataset& d) {
        if (opened)
            opened(d);
        if (db::Field* month = d.findField(u"mesec"_s))
            month->visible = false;
    };
    addLineFormulas(lines, u"RazlikaKurs2"_s);
    // The lines of a calculation being closed (the older closing view).
    auto& closingLines = tableOf(podaci, u"NaknadeZatv"_s, u"naknadestavke"_s);
    closingLines.setMaster(&header, u"RecGla"_s, u"Record"_s);
    InstallClosingLineRules(podaci, closingLines);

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
    addLineFormulas(advance, u"RazlikaKurs"_s);
    addStateTexts(advance, {{"Srav", "RecFin", "Srav", true}, {"Plac", "RecFin2", "Plac", true}});
    auto& closingItems = tableOf(podaci, u"NaknVrednostiZatv"_s, u"naknadetroskovi"_s);
    closingItems.setMaster(&closing, u"RecGla"_s, u"Record"_s);
    InstallClosingItemRules(podaci, closing, closingItems, rules);
    InstallClosingDocumentRules(podaci, closing, advance, closingItems);
    for (db::Dataset* items : {static_cast<db::Dataset*>(&advanceItems), static_cast<db::Dataset*>(&closingItems)})
        addItemTotals(*items);

    auto& categories = tableOf(podaci, u"NaknadeKategorije"_s, u"zaposleni"_s);
    categories.setFilter(u"Status='NaknadeKategorije'"_s);
    installCategories(podaci, categories);
    // The name of a category's account, shown beside its code.
    if (db::Dataset* accounts = podaci.dataset(u"MyKonta"_s))
        categories.addLookupField(u"konto1Naziv"_s, {accounts, u"konto1"_s, u"Konto"_s, u"Naziv"_s})
            .setDisplayLabel(u"Naziv konta"_s);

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
    // The posting of the payment of a calculation's closing requests (the
    // older closing view's "Knjiženje povraćaja").
    contracts::CreatePostingLists(podaci, {QString(), u"NaknadeKnjPovr"_s, QString(), u"NaknadeGla"_s},
                                  u"prevozZatvPovr"_s);
    // A closing item's lists; each closing view points them at its kind.
    contracts::CreatePostingLists(podaci,
                                  {u"NaknTrZatvZaht"_s, u"NaknTrZatvPlacKnj"_s, u"NaknTrZatvKnj"_s, u"NaknTrZatv"_s},
                                  u"putZatv"_s);
}

} // namespace compensations
