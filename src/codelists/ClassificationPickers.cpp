#include "codelists/ClassificationPickers.h"

#include "codelists/Univer2F.h"

#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "shell/PodaciF.h"

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace codelists {

void ClassificationPickers::write(db::Dataset& caller, std::initializer_list<Written> values)
{
    if (caller.state() != db::Dataset::State::Edit && caller.state() != db::Dataset::State::Insert)
        caller.edit();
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
    if (!univer1)
        return std::nullopt;
    {
        ui::BusyCursor busy;
        podaci_.RefreshIfChanged(podaci_.requiredDataset(request.dataset), filter);
    }
    std::optional<Univer1Pick> picked = univer1(request);
    if (!picked || picked->code.isEmpty())
        return std::nullopt;
    return picked;
}

std::optional<Univer1Pick> ClassificationPickers::chooseRevenueAccount(const QString& source)
{
    if (source.trimmed().isEmpty()) {
        ui::showMessage(u"Morate da izaberete izvor finansiranja"_s);
        return std::nullopt;
    }
    // The revenue accounts are the source's: the sources are opened to
    // stand on it (a list not yet opened left the picker empty).
    if (db::Dataset* sources = podaci_.dataset(u"MyIzvoriFinan"_s);
        sources && (sources->active() || podaci_.OpenTableChecked(*sources, sources->filter())))
        sources->locate(u"Sifra"_s, QVariantList{QVariant(source.trimmed())});
    Univer1PickRequest r;
    r.caption = u"Izaberite konto"_s;
    r.page = u"2"_s;
    r.dataset = u"MyKontoPrihod"_s;
    r.searchColumns = {u"Sifra"_s, u"Naziv"_s};
    r.pickMode = u"kontaprihod u autori"_s;
    return chooseSingle(r, u"Vrsta='7'"_s);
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
        if (preparing)
            preparing(*form);
    }
    TUniver2F* f = form.get();
    const int result = ui::prompter().modalForm(u"TUniver2F"_s, [f] { return f->exec(); });
    if (result != QDialog::Accepted || f->PickedCode.isEmpty())
        return std::nullopt;
    return MasterDetailPick{f->PickedCode, f->PickedName, f->PickedMasterCode,
                            f->PickedMasterName.isEmpty() ? f->PickedExtra : f->PickedMasterName};
}

bool ClassificationPickers::PickIndirectUser(db::Dataset& caller)
{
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
    Univer1PickRequest r;
    r.caption = u"Popis funkcionalnih klasifikacija"_s;
    r.page = u"2"_s;
    r.dataset = u"MyFunkcKlas"_s;
    r.searchColumns = {u"Sifra"_s, u"Naziv"_s};
    r.pickMode = u"FK u stavke"_s;
    return pickSingle(caller, r, u"Sifrarnik='Funkcionalne klasifikacije'"_s, u"FK"_s);
}

bool ClassificationPickers::PickAccount(db::Dataset& caller, const QString& field)
{
    Univer1PickRequest r;
    r.caption = u"Kontni plan"_s;
    r.page = u"1"_s;
    r.dataset = u"MyKonta"_s;
    r.searchColumns = {u"Konto"_s, u"Naziv"_s};
    r.pickMode = u"Konto u stavke"_s;
    r.analyticOnlyBox = true;
    return pickSingle(caller, r, {}, field);
}

bool ClassificationPickers::PickAccountLevel3(db::Dataset& caller, const QString& field, const QString& suffix)
{
    if (!univer1)
        return false;
    Univer1PickRequest r;
    r.caption = u"Kontni plan - nivo 3"_s;
    r.page = u"1"_s;
    r.dataset = u"Konta3"_s;
    r.searchColumns = {u"Konto"_s, u"Naziv"_s};
    r.pickMode = u"Konto3 u stavke"_s;
    db::Dataset& list = podaci_.requiredDataset(r.dataset);
    {
        ui::BusyCursor busy;
        list.close();
        list.open();
    }
    const std::optional<Univer1Pick> picked = univer1(r);
    list.close();
    if (!picked || picked->code.isEmpty())
        return false;
    write(caller, {{field, picked->code + suffix}});
    return true;
}

bool ClassificationPickers::PickDirectUser(db::Dataset& caller)
{
    Univer1PickRequest r;
    r.caption = u"Popis direktnih korisnika"_s;
    r.page = u"2"_s;
    r.dataset = u"MyDirKorisnici"_s;
    r.searchColumns = {u"Sifra"_s, u"Naziv"_s};
    r.pickMode = u"DirKor u stavke"_s;
    return pickSingle(caller, r, {}, u"DK"_s);
}

bool ClassificationPickers::PickContractPerson(db::Dataset& caller, const QString& field)
{
    Univer1PickRequest r;
    r.caption = u"Sifrarnik angazovanih lica po ugovoru"_s;
    r.page = u"4"_s;
    r.dataset = u"ZaposleniAutori"_s;
    r.searchColumns = {u"Sifra"_s, u"Ime"_s, u"Prezime"_s};
    r.selectedColumn = 2;
    r.pickMode = u"autori u UnosAut"_s;
    return pickSingle(caller, r, u"status='autor'"_s, field);
}

bool ClassificationPickers::PickSourceOfFinancing(db::Dataset& caller)
{
    Univer1PickRequest r;
    r.caption = u"Popis izvora finansiranja"_s;
    r.page = u"2"_s;
    r.dataset = u"MyIzvoriFinan"_s;
    r.searchColumns = {u"Sifra"_s, u"Naziv"_s};
    r.pickMode = u"IF u stavke"_s;
    return pickSingle(caller, r, u"Sifrarnik='Izvori finansiranja'"_s, u"IzF"_s);
}

bool ClassificationPickers::PickProjectCode(db::Dataset& caller)
{
    Univer1PickRequest r;
    r.caption = u"Popis sifri projekata"_s;
    r.page = u"2"_s;
    r.dataset = u"MySifreprojekta"_s;
    r.searchColumns = {u"Sifra"_s, u"Naziv"_s};
    r.pickMode = u"SP u stavke"_s;
    return pickSingle(caller, r, u"Sifrarnik='Sifre projekta'"_s, u"SP"_s);
}

Univer1PickRequest AnalyticsPickRequest(const AnalyticsChoice& last, const QString& pickMode)
{
    Univer1PickRequest r;
    r.caption = u"Popis analitika"_s;
    r.page = u"2"_s;
    r.dataset = u"SviPrimaoci"_s;
    r.searchColumns = {u"Sifra"_s, u"Naziv"_s, u"PIB"_s, u"ZiroRacun"_s, u"Prezime"_s, u"Ime"_s, u"Vrsta"_s};
    r.pickMode = pickMode;
    r.analyticsView = true;
    r.analyticsKindIndex = last.kindIndex;
    return r;
}

bool ClassificationPickers::PickAnalytics(db::Dataset& caller, const QString& field)
{
    if (!univer1)
        return false;
    const AnalyticsChoice last = lastAnalytics();
    const Univer1PickRequest r = AnalyticsPickRequest(last, u"analitika u finan"_s);
    {
        ui::BusyCursor busy;
        db::Dataset& all = podaci_.requiredDataset(r.dataset);
        podaci_.RefreshIfChanged(all);
        all.setFilter(last.listFilter);
    }
    const std::optional<Univer1Pick> picked = univer1(r);
    if (!picked || picked->code.isEmpty())
        return false;
    write(caller, {{field, picked->code}});
    return true;
}

} // namespace codelists
