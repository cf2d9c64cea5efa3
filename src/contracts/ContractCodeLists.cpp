/*
 * Presents rows of the shared table `zaposleni` as separate contract lists, told apart by their
 * `Status` value. A static table of definitions drives the work: CreateContractCodeLists() walks
 * it in order, and createList() builds one dataset per entry whose event handlers keep a pointer
 * to that entry. A new row gets its status, a suffix where the list has a category for one, and a
 * proposed number; changes to the parts of the code compose it again, and saving refreshes the
 * lookup copies and, for some lists, the payees. The bonus employees, kept in their own table,
 * come last because they hang on the bonus list.
 */
#include "contracts/ContractCodeLists.h"
#include "shell/PersonNames.h"

#include "codelists/CodeLists.h"
#include "codelists/CodeListsInternal.h"
#include "codelists/CodesInUse.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "shell/DefF.h"
#include "shell/Numbering.h"
#include "shell/PaymentReferences.h"
#include "shell/PodaciF.h"

#include <QDate>

#include <functional>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace contracts {

namespace {

using codelists::CodeListDef;
using codelists::DeleteRule;
using codelists::Display;
using codelists::NumberScope;

// Fills in what the lists share, the table and the discriminator column. Display and payee flags
// keep the struct's defaults until definitions() overrides them, and an empty `suffixCategory`
// means that createList() sets no suffix on a new row.
CodeListDef def(QString name, QString status, NumberScope scope, int width, QString title, DeleteRule deletion,
                QStringList twins = {}, QString suffixCategory = {})
{
    CodeListDef d;
    d.name = std::move(name);
    d.table = u"zaposleni"_s;
    d.discColumn = u"Status"_s;
    d.discValue = std::move(status);
    d.scope = scope;
    d.width = width;
    d.title = std::move(title);
    d.deletion = deletion;
    d.twins = std::move(twins);
    d.suffixCategory = std::move(suffixCategory);
    return d;
}

/// The lists, for the lifetime of the program (the handlers keep pointers).
const std::vector<CodeListDef>& definitions()
{
    // Built once, on the first call, and not changed afterwards, so the addresses of the elements
    // stay valid. Adding to the vector later could move them and leave the handlers with dangling
    // pointers.
    static const std::vector<CodeListDef> defs = [] {
        std::vector<CodeListDef> v;
        CodeListDef persons = def(u"ZaposleniAutori"_s, u"autor"_s, NumberScope::AnyStatusSameSuffix, 4, {},
                                  DeleteRule::Free, {}, u"Spisak angazovanih lica po ugovoru"_s);
        // Without a standard display createList() leaves `onCalcFields` unset, and
        // declarePersonFields() installs the persons' own calculation there.
        persons.display = Display::None;
        persons.payeesAfterPost = persons.payeesAfterDelete = true;
        v.push_back(def(u"UgVrste"_s, u"UgVrste"_s, NumberScope::SameDiscriminator, 3, u"Vrsta ugovora"_s,
                        DeleteRule::Free, {u"UgVrste_LookUp"_s}, u"Popis vrsta ugovora"_s));
        v.push_back(def(u"UgAn"_s, u"UgAnalitike"_s, NumberScope::SameDiscriminator, 2, u"Ugovori analitike"_s,
                        DeleteRule::Never));
        v.push_back(def(u"tabOPJVrste"_s, u"OPJ_Vrste"_s, NumberScope::SameDiscriminator, 2, u"Vrsta OPJ"_s,
                        DeleteRule::Free, {u"tabOPJVrste_LookUp"_s}));
        CodeListDef salary = def(u"tabPlateKonf"_s, u"PlateKonf"_s, NumberScope::SameDiscriminator, 3,
                                 u"Vrsta obracuna"_s, DeleteRule::Free, {u"tabPlateKonf_LookUp"_s});
        salary.payeesAfterPost = true;
        v.push_back(salary);
        CodeListDef bonus = def(u"tabStimulacijaKonf"_s, u"StimulacijaKonf"_s, NumberScope::SameDiscriminator, 3,
                                u"Vrsta obracuna"_s, DeleteRule::Free, {u"tabStimulacijaKonf_LookUp"_s});
        bonus.payeesAfterPost = true;
        v.push_back(bonus);
        CodeListDef ppp = def(u"tabPPP_VrstePrimaoca"_s, u"PPP_VrstePrimaoca"_s, NumberScope::SameDiscriminator, 2,
                              u"PPP_PD Vrsta primaoca"_s, DeleteRule::Never);
        ppp.payeesAfterPost = true;
        v.push_back(ppp);
        // Last: its lookups read the lists above.
        v.push_back(persons);
        return v;
    }();
    return defs;
}

// The reference points into the static table and stays valid; an unknown name throws, as there is
// no element to return.
const CodeListDef& definition(const QString& name)
{
    for (const CodeListDef& d : definitions())
        if (d.name == name)
            return d;
    throw std::invalid_argument("unknown contract list " + name.toStdString());
}

/// The series of a new row's main number: the list's own, except the
/// contract analytics, numbered among the rows with the suffix "U" whatever
/// suffix the new row is given.
QString series(const CodeListDef& d, const db::Dataset& ds)
{
    const QString status = u"(Status="_s + db::sql::text(d.discValue) + u')';
    if (d.name == u"UgAn"_s)
        return u"where "_s + status + u" and (SifraSuf='U')"_s;
    // No status condition here: persons share their numbers with rows of other statuses that have
    // the same suffix. The suffix is read from the row, so it must be set before the series is
    // asked for.
    if (d.scope == NumberScope::AnyStatusSameSuffix)
        return u"where (sifraSuf="_s + db::sql::text(ds.field(u"SifraSuf"_s).asString()) + u')';
    return u"where "_s + status;
}

/// The code of a row: the main number padded to the list's width, then
/// the suffix.
QString composedCode(const CodeListDef& d, const db::Dataset& ds)
{
    // With width 3, number 7 and suffix "A" the code is "007A"; with an empty suffix it is "007".
    return shell::LeftPadZeros(ds.field(u"SifraGla"_s).asString(), d.width) + ds.field(u"SifraSuf"_s).asString();
}

/// A person's page shows (and its check needs) the composed code in
/// `SifraUk`: kept with the parts of the code, and filled when a person
/// stored without it is edited.
void keepPersonCode(const CodeListDef& d, db::Dataset& ds)
{
    const QString code = composedCode(d, ds);
    db::Field& shown = ds.field(u"SifraUk"_s);
    // Written only when it differs, so a row whose code already agrees is not touched by merely
    // being edited.
    if (shown.asString() != code)
        shown.setValue(code);
}

void composeOnChange(const CodeListDef& d, db::Dataset& ds)
{
    const int width = d.width;
    // The person handling also needs `SifraUk` among the dataset's fields; without it only the
    // general composition by width is installed.
    const bool person = d.name == u"ZaposleniAutori"_s && ds.findField(u"SifraUk"_s);
    const CodeListDef* dp = &d;
    for (const QString& part : {u"SifraGla"_s, u"SifraSuf"_s})
        if (db::Field* f = ds.findField(part))
            f->onChange = [width, person, dp](db::Field& x) {
                shell::ComposeCodeOfField(x, width);
                if (person)
                    keepPersonCode(*dp, x.dataset());
            };
    if (person)
        ds.afterEdit = [dp](db::Dataset& x) { keepPersonCode(*dp, x); };
}

// Searches for one calculation header that carries this row's code as its sub-kind and, when there
// is one, refuses with its number and the kind's name. One hit is enough, hence the limit of 1.
void refuseSubKindInUse(shell::TPodaciF& podaci, const CodeListDef& d, db::Dataset& ds)
{
    // The name is that of the kind being deleted (the code alone could
    // match a person or a partner of the same code).
    const db::ResultSet rs = podaci.budzet.query(
        u"select g.brojObracuna, s.naziv from ugovorigl g, zaposleni s where g.sifravrstaugovora=s.sifra and "
        "s.status="_s
        + db::sql::text(d.discValue) + u" and g.sifraVrstaUgovora="_s
        + db::sql::text(ds.field(u"Sifra"_s).asString()) + u" limit 1"_s);
    // The query returns the number first and the name second, while the refusal takes the name
    // first. The last argument is true for `tabPlateKonf`, the only other list that comes here.
    if (!rs.rows.empty())
        codelists::detail::refuse(SubKindInUseRefusal(rs.rows.front().at(1).toString(),
                                                      rs.rows.front().at(0).toString(), d.name != u"UgVrste"_s));
}

void personCalcFields(db::Dataset& ds)
{
    const auto t = [&ds](const QString& f) { return ds.field(f).asString(); };
    // The width 4 repeats the one in the `ZaposleniAutori` definition; the two must change
    // together, or the code shown here would differ from the stored one.
    const QString code = shell::LeftPadZeros(t(u"SifraGla"_s), 4) + t(u"SifraSuf"_s);
    const QString name = shell::NameWithFather(t(u"Ime"_s), t(u"Imeoca"_s), t(u"Prezime"_s));
    ds.field(u"zaposleni"_s).setValue(code + u"   "_s + name);
    ds.field(u"KomNaz"_s).setValue(name);
    ds.field(u"KomNaz1"_s).setValue(shell::NameWithFather(t(u"Prezime"_s), t(u"Imeoca"_s), t(u"Ime"_s)));
    ds.field(u"KomNaz2"_s).setValue(t(u"Ime"_s) + u' ' + t(u"Prezime"_s));
}

void declarePersonFields(shell::TPodaciF& podaci, db::Dataset& ds)
{
    // `SifraUk` is a column of `zaposleni`; the code shown is composed below.
    ds.addCalculatedField(u"zaposleni"_s).setDisplayLabel(u"Ime (ime oca) prezime"_s);
    for (const QString& f : {u"KomNaz"_s, u"KomNaz1"_s, u"KomNaz2"_s})
        ds.addCalculatedField(f);
    const struct {
        QString field, list, key, result;
    } lookups[] = {{u"opstinaNaziv"_s, u"MyOpstina"_s, u"SifraOpstine"_s, u"Naziv"_s},
                   {u"bankaNaziv"_s, u"banke"_s, u"SifraBanke"_s, u"Naziv"_s},
                   // The pension status's name and its basic account, which the page shows and needs.
                   {u"StatusNaziv"_s, u"Status"_s, u"SifraStatusPIO"_s, u"Naziv"_s},
                   {u"statusRacun"_s, u"Status"_s, u"SifraStatusPIO"_s, u"Racun1"_s},
                   {u"NazivFilijala"_s, u"Filijale"_s, u"konto1"_s, u"Naziv"_s},
                   {u"strPPP_VrstaPrimaocaNaizv"_s, u"tabPPP_VrstePrimaoca"_s, u"strPPP_VrstaPrimaocaSifra"_s,
                    u"Naziv"_s}};
    // A lookup whose list is not registered is left out, and its result field with it. The lists
    // must therefore exist before this runs; `tabPPP_VrstePrimaoca` does, because persons are last
    // in definitions().
    for (const auto& l : lookups)
        if (db::Dataset* list = podaci.dataset(l.list))
            ds.addLookupField(l.field, {list, l.key, u"Sifra"_s, l.result});
    ds.onCalcFields = personCalcFields;
}

// `d` must be an element of definitions(), not a temporary: the handlers keep its address and run
// long after this function has returned.
db::TableDataset& createList(shell::TPodaciF& podaci, core::Edition edition, const CodeListDef& d)
{
    shell::TPodaciF* p = &podaci;
    const CodeListDef* dp = &d;
    auto& ds = podaci.createDataset<db::TableDataset>(podaci.budzet, d.name, d.table);
    ds.setFilter(codelists::DiscriminatorFilter(d));
    if (d.display != Display::None) {
        codelists::detail::declareDisplay(podaci, d.display, ds, d.title);
        ds.onCalcFields = [display = d.display](db::Dataset& x) { codelists::detail::calcDisplay(display, x); };
    }
    ds.afterOpen = [dp](db::Dataset& x) { composeOnChange(*dp, x); };

    ds.afterInsert = [p, dp](db::Dataset& x) {
        x.field(dp->discColumn).setValue(dp->discValue);
        if (!dp->suffixCategory.isEmpty())
            x.field(u"SifraSuf"_s).setValue(shell::CodeListSuffix(*p, dp->suffixCategory));
        if (dp->name == u"ZaposleniAutori"_s) {
            x.field(u"Nacinisplate"_s).setValue(u"preko tekuceg racuna"_s);
            x.field(u"PocetakRadnogOdnosa"_s).setValue(QDateTime(QDate::currentDate(), QTime(0, 0)));
            x.field(u"Invalid"_s).setValue(0);
            x.field(u"Sindikat"_s).setValue(0);
        }
        // The number comes after the status and suffix because series() reads the row's suffix for
        // persons. Taken earlier, it would be counted in the series of whatever suffix the row had
        // before.
        x.field(u"SifraGla"_s).setValue(shell::NextNumber(x, u"SifraGla"_s, series(*dp, x)));
    };
    ds.beforePost = [p, dp](db::Dataset& x) {
        if (dp->name == u"ZaposleniAutori"_s) {
            // Saving composes the code again, whatever was typed into it.
            x.field(u"Sifra"_s).setValue(composedCode(*dp, x));
            // An empty account stays empty; only one that was entered is brought to the normal
            // form.
            db::Field& account = x.field(u"Tekuciracun"_s);
            if (!account.asString().isEmpty())
                account.setValue(shell::NormalizeAccountNumber(account.asString()));
        }
        p->ConventionBeforePost(x);
    };
    // The convention, which commits the post, runs first, so that the lookup copies and the payee
    // list are refreshed from the saved state.
    ds.afterPost = [p, dp](db::Dataset& x) {
        p->ConventionAfterPost(x);
        codelists::RefreshTwins(*p, dp->twins);
        if (dp->payeesAfterPost)
            codelists::RefreshTwins(*p, {u"SviPrimaoci"_s});
    };
    ds.afterCancel = [p](db::Dataset& x) { p->ConventionAfterCancel(x); };
    // The checks by list name come before the general rule: persons and the two sub-kind lists
    // have their own tests, and the outright refusal is reached by `UgAn` and
    // `tabPPP_VrstePrimaoca`.
    ds.beforeDelete = [p, dp, edition](db::Dataset& x) {
        if (dp->name == u"ZaposleniAutori"_s)
            codelists::ContractPersonBeforeDelete(*p, edition, x);
        else if (dp->name == u"UgVrste"_s || dp->name == u"tabPlateKonf"_s)
            refuseSubKindInUse(*p, *dp, x);
        else if (dp->deletion == DeleteRule::Never)
            codelists::detail::refuse(u"Nije dozvoljeno brisanje."_s + codelists::detail::kCancelled);
    };
    ds.afterDelete = [p, dp](db::Dataset& x) {
        p->ConventionAfterDelete(x);
        codelists::RefreshTwins(*p, dp->twins);
        if (dp->payeesAfterDelete)
            codelists::RefreshTwins(*p, {u"SviPrimaoci"_s});
    };
    // The series is passed as a function, not as a finished condition, so it is worked out from
    // the row as it stands when asked for. A person whose suffix was changed after the insert is
    // thus numbered in the new suffix's series.
    codelists::InstallNumberAtPost(ds, [dp](db::Dataset& x) { return series(*dp, x); });
    return ds;
}

/// A read-only cursor on a list for lookups and pickers.
void createTwin(shell::TPodaciF& podaci, const CodeListDef& d)
{
    auto& twin = podaci.createDataset<db::TableDataset>(podaci.budzet, d.name + u"_LookUp"_s, d.table);
    twin.setFilter(codelists::DiscriminatorFilter(d));
    codelists::detail::declareDisplay(podaci, Display::CodeName, twin, d.title);
    twin.onCalcFields = [](db::Dataset& x) { codelists::detail::calcDisplay(Display::CodeName, x); };
}

} // namespace

QString SubKindInUseRefusal(const QString& name, const QString& number, bool salaryPrinciple)
{
    // For name "Delo", number "12" and `salaryPrinciple` false the text begins "U ugovoru [Delo] -
    // broj [12] se nalazi [Vrsta ugovora]".
    return u"U ugovoru ["_s + name + u"] - broj ["_s + number
        + (salaryPrinciple ? u"] se nalazi [Obracun po principu plata] koju zelite da obrišete."_s
                           : u"] se nalazi [Vrsta ugovora] koju zelite da obrišete."_s)
        + codelists::detail::kCancelled;
}

void CreateContractCodeLists(shell::TPodaciF& podaci, core::Edition edition)
{
    const bool pb = edition == core::Edition::ProgramBudget;
    for (const CodeListDef& d : definitions()) {
        if (!pb && d.name == u"tabStimulacijaKonf"_s)
            continue; // no bonuses in the standard edition
        db::TableDataset& ds = createList(podaci, edition, d);
        if (d.name == u"ZaposleniAutori"_s)
            declarePersonFields(podaci, ds);
        // createTwin() builds the name itself as the list's name plus "_LookUp", so a twin listed
        // under another ending would be refreshed after posts but not created here.
        for (const QString& twin : d.twins)
            if (twin.startsWith(d.name))
                createTwin(podaci, d);
    }
    if (pb) {
        const CodeListDef& bonus = definition(u"tabStimulacijaKonf"_s);
        auto& employees =
            podaci.createDataset<db::TableDataset>(podaci.budzet, u"tabStimulacijaZap"_s, u"stimulacija_zap"_s);
        // Ties the employees to the current bonus configuration, `idStimulacijaVrsta` matching its
        // `Record`. The loop above must have created that list already, which it does only in this
        // edition.
        employees.setMaster(podaci.dataset(bonus.name), u"idStimulacijaVrsta"_s, u"Record"_s);
        podaci.InstallCommitConvention(employees);
        employees.addCalculatedField(u"delete"_s);
        employees.onCalcFields = [](db::Dataset& x) { x.field(u"delete"_s).setValue(u"Obriši"_s); };
    }
}

} // namespace contracts
