/*
 * Fills classification codes in an entry form's current row from code lists shown as modal
 * pickers. The Pick routines for single lists describe the list in a Univer1PickRequest and go
 * through pickSingle and chooseSingle to the `univer1` callback; those for two-level lists go
 * through pickMasterDetail and chooseMasterDetail to a TUniver2F that lives for one call. The
 * choose routines only return what was picked, and write() is reached after a row has been
 * transferred, so a cancelled pick does not even put the caller's row into edit state.
 * PickAccountLevel3 and PickAnalytics call `univer1` themselves, because they prepare their
 * datasets differently from chooseSingle.
 */
#include "codelists/ClassificationPickers.h"

#include "codelists/Univer2F.h"

#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "shell/PodaciF.h"

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace codelists {

Univer1PickRequest CodeListPickRequest(const QString& caption, const QString& dataset, const QString& pickMode,
                                       const QString& page)
{
    Univer1PickRequest r;
    r.caption = caption;
    r.page = page;
    r.dataset = dataset;
    r.searchColumns = {u"Sifra"_s, u"Naziv"_s};
    r.pickMode = pickMode;
    return r;
}

Univer1PickRequest AccountPickRequest(const QString& pickMode, const QString& caption)
{
    Univer1PickRequest r = CodeListPickRequest(caption, u"MyKonta"_s, pickMode, u"1"_s);
    // The chart is searched by Konto, so the Sifra and Naziv pair set by CodeListPickRequest has
    // to be replaced.
    r.searchColumns = {u"Konto"_s, u"Naziv"_s};
    r.analyticOnlyBox = true;
    return r;
}

void ClassificationPickers::write(db::Dataset& caller, std::initializer_list<Written> values)
{
    // A row already being edited or inserted keeps its state, so the picked values join its other
    // unsaved changes.
    if (caller.state() != db::Dataset::State::Edit && caller.state() != db::Dataset::State::Insert)
        caller.edit();
    // Values without a field name are skipped. pickMasterDetail relies on this when it is called
    // with an empty `masterField`: the pair for the master is still passed but has no effect.
    for (const Written& w : values)
        if (!w.field.isEmpty())
            caller.field(w.field).setValue(w.value);
}

bool ClassificationPickers::pickSingle(db::Dataset& caller, const Univer1PickRequest& request,
                                       const QString& filter, const QString& field)
{
    const std::optional<Univer1Pick> picked = chooseSingle(request, filter);
    if (!picked)
        return false;
    write(caller, {{field, picked->code}});
    return true;
}

std::optional<Univer1Pick> ClassificationPickers::chooseSingle(const Univer1PickRequest& request,
                                                               const QString& filter)
{
    // Without a wired picker the routine ends here, before the list dataset is looked up or read.
    if (!univer1)
        return std::nullopt;
    {
        // The inner block ends the hourglass before the picker opens, so it covers the reading of
        // the list but not the time the user spends choosing.
        ui::BusyCursor busy;
        podaci_.RefreshIfChanged(podaci_.requiredDataset(request.dataset), filter);
    }
    std::optional<Univer1Pick> picked = univer1(request);
    // An empty code counts as no pick, otherwise a transfer from an empty list would blank the
    // caller's code.
    if (!picked || picked->code.isEmpty())
        return std::nullopt;
    return picked;
}

std::optional<Univer1Pick> ClassificationPickers::chooseRevenueAccount(const QString& source)
{
    // A source of blanks counts as none. The same trimming is applied to the code given to
    // locate(), so padding in the caller's field does not hinder the search.
    if (source.trimmed().isEmpty()) {
        ui::showMessage(u"Morate da izaberete izvor finansiranja"_s);
        return std::nullopt;
    }
    // The revenue accounts are the source's: the sources are opened to
    // stand on it (a list not yet opened left the picker empty).
    if (db::Dataset* sources = podaci_.dataset(u"MyIzvoriFinan"_s);
        sources && (sources->active() || podaci_.OpenTableChecked(*sources, sources->filter())))
        sources->locate(u"Sifra"_s, QVariantList{QVariant(source.trimmed())});
    // The source must be located before this call, since the account list depends on the source's
    // current row. The filter then keeps the accounts with Vrsta 7.
    return chooseSingle(CodeListPickRequest(u"Izaberite konto"_s, u"MyKontoPrihod"_s, u"kontaprihod u autori"_s),
                        u"Vrsta='7'"_s);
}

bool ClassificationPickers::PickRevenueAccount(db::Dataset& caller, const QString& field, const QString& source)
{
    const std::optional<Univer1Pick> picked = chooseRevenueAccount(source);
    if (!picked)
        return false;
    write(caller, {{field, picked->code}});
    return true;
}

bool ClassificationPickers::pickMasterDetail(db::Dataset& caller, const QString& caption, const QString& mode,
                                             const QString& codeField, const QString& masterField)
{
    // The list opens under the caller's master code: a sub-code is picked for
    // the account (source, direct user) the row has, not for the list's first.
    const db::Field* current = masterField.isEmpty() ? nullptr : caller.findField(masterField);
    // An empty `masterField`, or one the caller's row lacks, gives an empty code here, and
    // chooseMasterDetail then leaves the master list where it opened.
    const std::optional<MasterDetailPick> picked =
        chooseMasterDetail(caption, mode, current ? current->asString().trimmed() : QString());
    if (!picked)
        return false;
    write(caller, {{codeField, picked->code}, {masterField, picked->masterCode}});
    return true;
}

std::optional<ClassificationPickers::MasterDetailPick>
ClassificationPickers::chooseMasterDetail(const QString& caption, const QString& mode, const QString& masterCode)
{
    const Univer2List* list = FindUniver2List(caption);
    auto form = std::make_unique<TUniver2F>(podaci_);
    {
        ui::BusyCursor busy;
        form->hide();
        form->configure(*list);
        form->PickMode = mode;
        form->makePicker();
        // The master opens on the caller's code (an account is found by its number).
        if (db::Dataset* master = form->GoreS(); master && !masterCode.isEmpty() && master->active())
            master->locate(master->findField(u"Sifra"_s) ? u"Sifra"_s : u"Konto"_s, QVariantList{QVariant(masterCode)});
        // The hook runs after the configuration, the pick mode and the positioning, so what it
        // sets on the form prevails over the settings made above.
        if (preparing)
            preparing(*form);
    }
    TUniver2F* f = form.get();
    const int result = ui::prompter().modalForm(u"TUniver2F"_s, [f] { return f->exec(); });
    // Both conditions are needed: a form can be accepted while its list is empty, and that has no
    // code to hand back.
    if (result != QDialog::Accepted || f->PickedCode.isEmpty())
        return std::nullopt;
    // The strings are copied out here because the form is destroyed on return. When the form gives
    // no master name, its PickedExtra takes that place.
    return MasterDetailPick{f->PickedCode, f->PickedName, f->PickedMasterCode,
                            f->PickedMasterName.isEmpty() ? f->PickedExtra : f->PickedMasterName};
}

bool ClassificationPickers::PickIndirectUser(db::Dataset& caller)
{
    // DK plays two parts: its present value positions the master list, and after a transfer it is
    // overwritten with the master of the chosen IK, so the two codes in the row belong together.
    return pickMasterDetail(caller, u"Popis indirektnih korisnika"_s, u"IndirKor u stavke"_s, u"IK"_s, u"DK"_s);
}

bool ClassificationPickers::PickEconomicSubcode(db::Dataset& caller)
{
    return pickMasterDetail(caller, u"Popis podsifri ekonomskih klasifikacija"_s, u"PEK u stavke"_s, u"PEK"_s,
                            u"EK"_s);
}

bool ClassificationPickers::PickSourceSubcode(db::Dataset& caller)
{
    return pickMasterDetail(caller, u"Popis podsifri izvora finansiranja"_s, u"PIF u stavke"_s, u"PIF"_s, u"Izf"_s);
}

bool ClassificationPickers::PickFunctionalClass(db::Dataset& caller)
{
    return pickSingle(caller,
                      CodeListPickRequest(u"Popis funkcionalnih klasifikacija"_s, u"MyFunkcKlas"_s, u"FK u stavke"_s),
                      u"Sifrarnik='Funkcionalne klasifikacije'"_s, u"FK"_s);
}

bool ClassificationPickers::PickAccount(db::Dataset& caller, const QString& field)
{
    return pickSingle(caller, AccountPickRequest(u"Konto u stavke"_s), {}, field);
}

bool ClassificationPickers::PickAccountLevel3(db::Dataset& caller, const QString& field, const QString& suffix)
{
    if (!univer1)
        return false;
    Univer1PickRequest r = CodeListPickRequest(u"Kontni plan - nivo 3"_s, u"Konta3"_s, u"Konto3 u stavke"_s, u"1"_s);
    r.searchColumns = {u"Konto"_s, u"Naziv"_s};
    db::Dataset& list = podaci_.requiredDataset(r.dataset);
    {
        // The list is closed and opened again rather than passed to RefreshIfChanged, so each call
        // reads it anew.
        ui::BusyCursor busy;
        list.close();
        list.open();
    }
    const std::optional<Univer1Pick> picked = univer1(r);
    // Closed whether or not something was picked. The pick holds its own strings, so it can still
    // be used below.
    list.close();
    if (!picked || picked->code.isEmpty())
        return false;
    // The suffix is appended as it is: code 411 with suffix 000 writes 411000, and with the
    // default empty suffix it writes 411.
    write(caller, {{field, picked->code + suffix}});
    return true;
}

bool ClassificationPickers::PickDirectUser(db::Dataset& caller)
{
    return pickSingle(caller,
                      CodeListPickRequest(u"Popis direktnih korisnika"_s, u"MyDirKorisnici"_s, u"DirKor u stavke"_s),
                      {}, u"DK"_s);
}

bool ClassificationPickers::PickContractPerson(db::Dataset& caller, const QString& field)
{
    Univer1PickRequest r;
    r.caption = u"Sifrarnik angazovanih lica po ugovoru"_s;
    r.page = u"4"_s;
    r.dataset = u"ZaposleniAutori"_s;
    r.searchColumns = {u"Sifra"_s, u"Ime"_s, u"Prezime"_s};
    // Counted from zero, this is Prezime, so the picker starts on the surname rather than on the
    // code.
    r.selectedColumn = 2;
    r.pickMode = u"autori u UnosAut"_s;
    return pickSingle(caller, r, u"status='autor'"_s, field);
}

bool ClassificationPickers::PickSourceOfFinancing(db::Dataset& caller)
{
    return pickSingle(caller,
                      CodeListPickRequest(u"Popis izvora finansiranja"_s, u"MyIzvoriFinan"_s, u"IF u stavke"_s),
                      u"Sifrarnik='Izvori finansiranja'"_s, u"IzF"_s);
}

bool ClassificationPickers::PickProjectCode(db::Dataset& caller)
{
    return pickSingle(caller, CodeListPickRequest(u"Popis sifri projekata"_s, u"MySifreprojekta"_s, u"SP u stavke"_s),
                      u"Sifrarnik='Sifre projekta'"_s, u"SP"_s);
}

// Only the kind's index travels in the request. The matching list filter is not part of it, so a
// caller has to set that on the dataset itself, as PickAnalytics does.
Univer1PickRequest AnalyticsPickRequest(const AnalyticsChoice& last, const QString& pickMode)
{
    Univer1PickRequest r = CodeListPickRequest(u"Popis analitika"_s, u"SviPrimaoci"_s, pickMode);
    r.searchColumns = {u"Sifra"_s, u"Naziv"_s, u"PIB"_s, u"ZiroRacun"_s, u"Prezime"_s, u"Ime"_s, u"Vrsta"_s};
    r.analyticsView = true;
    r.analyticsKindIndex = last.kindIndex;
    return r;
}

bool ClassificationPickers::PickAnalytics(db::Dataset& caller, const QString& field)
{
    if (!univer1)
        return false;
    // Read once, so that the kind shown and the filter applied come from the same choice. With the
    // default callback that is kind 0 and an empty filter.
    const AnalyticsChoice last = lastAnalytics();
    const Univer1PickRequest r = AnalyticsPickRequest(last, u"analitika u finan"_s);
    {
        ui::BusyCursor busy;
        db::Dataset& all = podaci_.requiredDataset(r.dataset);
        podaci_.RefreshIfChanged(all);
        // Set after the refresh, which is called here without a filter, so that the rows shown
        // match the kind chosen last.
        all.setFilter(last.listFilter);
    }
    const std::optional<Univer1Pick> picked = univer1(r);
    if (!picked || picked->code.isEmpty())
        return false;
    write(caller, {{field, picked->code}});
    return true;
}

} // namespace codelists
