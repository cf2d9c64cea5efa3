/*
 * Sets up the code lists of the firm-year database as datasets, driven by two static definition
 * tables: the editable lists and their read-only style lookup twins. CreateCodeListDatasets turns
 * each definition into a dataset with its filter, sort, master, display text and handlers; the
 * handlers keep pointers to the definitions, so those must live as long as the program. A new row
 * gets its discriminator, suffix, defaults and a proposed number; its post runs the checks, claims
 * the number and then re-reads the twins and the payees' list. Order matters throughout: a master
 * or lookup source is searched by name at creation and left out without an error when it is not
 * yet there.
 */
#include "codelists/CodeLists.h"
#include "shell/PersonNames.h"
#include "codelists/EditorContext.h"
#include "codelists/CodeListsInternal.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/FilterParser.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "shell/DefF.h"
#include "shell/Numbering.h"
#include "shell/PaymentReferences.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <memory>
#include <stdexcept>
#include <tuple>

using namespace Qt::StringLiterals;

namespace codelists {

namespace {

using S = NumberScope;
using D = Display;
using R = DeleteRule;

// Takes the settings that each list states; whatever else a list needs is set by the caller on the
// stored definition. An empty discriminator column means no filter, so the list shows the whole
// table. A width of 0 switches off numbering and the composing of the code.
CodeListDef list(QString name, QString table, QString disc, QString value, S scope, int width, QString title,
                 R deletion)
{
    CodeListDef d;
    d.name = std::move(name);
    d.table = std::move(table);
    d.discColumn = std::move(disc);
    d.discValue = std::move(value);
    d.scope = scope;
    d.width = width;
    d.title = std::move(title);
    d.deletion = deletion;
    return d;
}

// The order of the rows is the order of creation, so a list must stand after its parent and after
// the lists its display looks up: MyDirKorisnici before MyIndirKorisnici, MyImeFirme before
// RacuniKomitenti, tabGradovi before tabNepokr. The names are also compared literally in the code
// below, where some lists have branches of their own, so renaming one means changing those
// branches too.
std::vector<CodeListDef> buildDefinitions()
{
    const QString z = u"zaposleni"_s, st = u"Status"_s;
    const QString ss = u"sifrarnicistalni"_s, sn = u"Sifrarnik"_s;
    std::vector<CodeListDef> v;
    // The reference returned points into the vector and holds only until the next add, which may
    // move the elements. That is why each list that needs more settings is finished in its own
    // block before the next one is added.
    auto add = [&](CodeListDef d) -> CodeListDef& { return v.emplace_back(std::move(d)); };

    add(list(u"MyDirKorisnici"_s, u"mydirkorisnici"_s, sn, u"Direktni korisnici"_s, S::SameDiscriminator, 5,
             u"Direktni korisnici"_s, R::Never));
    {
        // Shown per direct user, yet numbered over the whole table: the scope gives an empty where
        // text, so the codes do not start again under each direct user. Without a discriminator
        // there is no filter either, and only the master link narrows the rows.
        CodeListDef& d = add(list(u"MyIndirKorisnici"_s, u"myindirkorisnici"_s, {}, {}, S::WholeTable, 5,
                                  u"Indirektni korisnici"_s, R::Never));
        d.parent = u"MyDirKorisnici"_s, d.linkColumn = u"RecGla"_s, d.parentKey = u"Record"_s;
        d.sort = u"Sifra"_s;
        d.twins = {u"MyIndirKorisnici_LookUp"_s, u"IK_LookUp"_s};
    }
    {
        CodeListDef& d = add(list(u"MyOpstina"_s, z, st, u"Opstine"_s, S::SameDiscriminator, 3, u"Opstine"_s,
                                  R::Checked));
        d.twins = {u"Opstine_LookUp"_s};
        d.payeesAfterPost = d.payeesAfterDelete = true;
    }
    {
        // Numbered among rows that share both the status and the code suffix, so banks with
        // another suffix run in a series of their own and do not push this one forward.
        CodeListDef& d = add(list(u"banke"_s, z, st, u"Banke"_s, S::SameDiscriminatorSuffix, 3, u"Banke"_s,
                                  R::Checked));
        d.suffixCategory = u"Popis banaka"_s;
        d.payeesAfterPost = d.payeesAfterDelete = true;
        d.normaliseAccounts = true;
        d.sort = u"Sifra"_s; // by code, not as entered
    }
    {
        CodeListDef& d = add(list(u"tabGradovi"_s, z, st, u"Gradovi"_s, S::SameDiscriminator, 3, u"Gradovi"_s,
                                  R::Free));
        d.twins = {u"tabGradovi_LookUp"_s};
        d.payeesAfterPost = true;
    }
    {
        // The number series looks at the suffix alone and ignores the status. A row of zaposleni
        // with another status but the same suffix therefore uses up a number here as well; if it
        // holds 12, the next partner cannot be given 12.
        CodeListDef& d = add(list(u"MyImeFirme"_s, z, st, u"komitent"_s, S::AnyStatusSameSuffix, 4,
                                  u"Naziv i sedište komitenta"_s, R::Checked));
        d.suffixCategory = u"Imenik pravnih lica"_s;
        d.display = D::Partner;
        d.sort = u"sifra,naziv"_s;
        d.screenRows = db::kScreenRows; // a year may hold a hundred thousand partners
        d.payeesAfterPost = d.payeesAfterDelete = true;
        d.normaliseAccounts = true;
    }
    {
        CodeListDef& d = add(list(u"MyPrimaoci"_s, z, st, u"primaoc"_s, S::AnyStatusSameSuffix, 4,
                                  u"Primaoc sredstava"_s, R::Checked));
        d.suffixCategory = u"Popis racuna iz javnog sektora"_s;
        d.payeesAfterPost = d.payeesAfterDelete = true;
    }
    {
        CodeListDef& d = add(list(u"Drzave"_s, z, st, u"Drzave"_s, S::SameDiscriminatorSuffix, 2, u"Drzave"_s,
                                  R::Free));
        d.suffixCategory = u"Popis drzava"_s;
        d.payeesAfterPost = true;
    }
    {
        CodeListDef& d = add(list(u"tabRegije"_s, z, st, u"Regije"_s, S::AnyStatusSameSuffix, 2, u"Pokrajine"_s,
                                  R::Free));
        d.suffixCategory = u"Popis regija"_s;
        d.twins = {u"Opstine_LookUp"_s};
        d.payeesAfterPost = d.payeesAfterDelete = true;
    }
    {
        // The suffix is written into a new row but plays no part in the numbering, which counts
        // all rows of this status whatever their suffix.
        CodeListDef& d = add(list(u"Filijale"_s, z, st, u"Filijale"_s, S::SameDiscriminator, 3, u"Filijale"_s,
                                  R::Checked));
        d.suffixCategory = u"Popis filijala"_s;
        d.payeesAfterPost = true;
    }
    {
        CodeListDef& d = add(list(u"tabNepokr_Vrste"_s, z, st, u"Nepokr vrste"_s, S::SameDiscriminator, 3,
                                  u"Vrsta nepokretnosti"_s, R::Free));
        d.twins = {u"tabNepokr_Vrste_LookUp"_s};
        d.payeesAfterPost = true;
    }
    {
        // Its display text contains the town's name, looked up in tabGradovi, so that list has to
        // be created earlier.
        CodeListDef& d = add(list(u"tabNepokr"_s, z, st, u"Nepokr"_s, S::SameDiscriminator, 5, u"Nepokretnost"_s,
                                  R::Free));
        d.display = D::RealEstate;
        d.twins = {u"tabNepokr_LookUp"_s};
        d.payeesAfterPost = true;
    }
    // The foreign-currency pay's small lists, each numbered within its own
    // code suffix ("001DKP", "001RM", "001TDZ").
    for (const auto& [name, value, title, category] :
         {std::tuple{u"tabPlate_Dev_VrsteDKP"_s, u"Vrste DKP"_s, u"Vrste DKP"_s, u"Popis vrsta DKP"_s},
          std::tuple{u"tabRadnaMesta"_s, u"radna mesta"_s, u"Radna mesta"_s, u"Popis radnih mesta"_s},
          std::tuple{u"tabDevZar_VrsteTr"_s, u"devzar vrste"_s, u"Vrste troskova"_s,
                     u"Devizne zarade (vrste troskova)"_s}}) {
        // The second element of the tuple becomes the discriminator value that filters the list,
        // while the number depends only on the suffix found through the category.
        CodeListDef& d = add(list(name, z, st, value, S::AnyStatusSameSuffix, 3, title, R::Free));
        d.suffixCategory = category;
        if (name == u"tabDevZar_VrsteTr"_s)
            d.sort = u"Sifra"_s;
    }
    add(list(u"MyValute"_s, ss, sn, u"Valute"_s, S::SameDiscriminator, 3, u"Valute"_s, R::Checked));
    add(list(u"MyVrsKurs"_s, ss, sn, u"Vrste kurseva"_s, S::SameDiscriminator, 3, u"Vrste kurseva"_s, R::Free));
    {
        // Exchange rates have no "code name" text, so no calculated field is declared for them;
        // the values of a new row come from detail::rateAfterInsert instead.
        CodeListDef& d = add(list(u"MyKursnaLista"_s, ss, sn, u"Kursna lista"_s, S::SameDiscriminator, 3, {},
                                  R::Free));
        d.display = D::None;
    }
    add(list(u"MyIzvoriFinan"_s, ss, sn, u"Izvori finansiranja"_s, S::SameDiscriminator, 2,
             u"izvori finansiranja"_s, R::Never))
        .twins = {u"IzF_LookUp"_s};
    {
        // Numbering starts again under each source of financing: with the parent's record 17
        // current, the next number is sought among rows where Sifrarnik is 'Podsifre IF' and
        // recgla is 17.
        CodeListDef& d = add(list(u"MyPodsifreIF"_s, ss, sn, u"Podsifre IF"_s, S::SameParent, 2,
                                  u"Podsifre izvora finansiranja"_s, R::Never));
        d.parent = u"MyIzvoriFinan"_s, d.linkColumn = u"recgla"_s, d.parentKey = u"record"_s;
        d.twins = {u"PIF_LookUp"_s};
    }
    add(list(u"MyFunkcKlas"_s, ss, sn, u"Funkcionalne klasifikacije"_s, S::SameDiscriminator, 3,
             u"Funkcionalne klasifikacija"_s, R::Never))
        .twins = {u"FK_LookUp"_s};
    {
        // The parent declared here takes effect only in the program-budget edition; masterIn drops
        // it in the others. The numbers run through all projects in either case, not per
        // classification.
        CodeListDef& d = add(list(u"MySifreprojekta"_s, ss, sn, u"Sifre projekta"_s, S::SameDiscriminator, 4,
                                  u"Sifre projekta"_s, R::Free));
        d.parent = u"MyFunkcKlas"_s, d.linkColumn = u"recgla"_s, d.parentKey = u"record"_s;
        d.twins = {u"SP_LookUp"_s};
    }
    {
        // The parent MyKonta is not one of these definitions, so it has to be registered before
        // the lists are created. If it is missing, closed or empty when a row is numbered, the
        // series is the one of parent key 0.
        CodeListDef& d = add(list(u"MyPodsifreEkKlas"_s, ss, sn, u"Podsifre ek klas"_s, S::SameParent, 2,
                                  u"Podsifarnik ekonomske klasifikacije"_s, R::Never));
        d.parent = u"MyKonta"_s, d.linkColumn = u"recgla"_s, d.parentKey = u"Record"_s;
        d.twins = {u"PEK_LookUp"_s};
    }
    add(list(u"Status"_s, ss, sn, u"Status PIO"_s, S::SameDiscriminator, 3, u"Status osiguranika na PIO"_s,
             R::Never));
    add(list(u"OvlLica"_s, ss, sn, u"Ovlascena lica"_s, S::SameDiscriminator, 3, u"Ovlascena lica"_s, R::Free))
        .twins = {u"OvllLica_LookUp"_s};
    add(list(u"Razlozi"_s, ss, sn, u"Razlozi"_s, S::SameDiscriminator, 2, u"Razlozi"_s, R::Free));
    add(list(u"SifrePlacanja"_s, ss, sn, u"Sifre placanja"_s, S::SameDiscriminator, 3, u"Šifre placanja"_s,
             R::Free))
        .twins = {u"SifPl_LookUp"_s};
    add(list(u"SvrhePlacanja"_s, ss, sn, u"Svrhe placanja"_s, S::SameDiscriminator, 3, u"Svrhe placanja"_s,
             R::Free))
        .twins = {u"SvrhePl_LookUp"_s};
    add(list(u"RacDok"_s, ss, sn, u"RacDok"_s, S::SameDiscriminator, 2, u"Vrsta finansijskog dokumenta"_s,
             R::Free));
    {
        CodeListDef& d = add(list(u"EvidencioniRacuni"_s, ss, sn, u"Evidencioni racuni"_s, S::SameDiscriminator, 2,
                                  u"Evidencioni racun"_s, R::Free));
        d.display = D::CodeNameShort;
        d.twins = {u"EvidencioniRacuni_LookUp"_s};
    }
    add(list(u"MyVrAnal"_s, u"sifrarnici"_s, sn, u"Vrste analitika"_s, S::SameDiscriminator, 3,
             u"Vrste analitika"_s, R::Free));
    add(list(u"MyGlKnjDok"_s, u"sifrarnici"_s, sn, u"Dokument glavna knjige"_s, S::SameDiscriminator, 3,
             u"Vrsta promene gl.knjiga"_s, R::Checked));
    {
        // One series for the accounts of all partners: the numbering condition is
        // vrsta='komitenti' and does not include the partner, although the list shows only the
        // current partner's accounts.
        CodeListDef& d = add(list(u"RacuniKomitenti"_s, u"racuni"_s, u"vrsta"_s, u"komitenti"_s,
                                  S::SameDiscriminator, 2, u"Racuni"_s, R::Free));
        d.parent = u"MyImeFirme"_s, d.linkColumn = u"recGla"_s, d.parentKey = u"Record"_s;
        d.display = D::BankAccount;
        d.normaliseAccounts = true;
    }
    {
        // Shares the table racuni with the partners' accounts but has a different vrsta, so the
        // two lists neither show nor number each other's rows.
        CodeListDef& d = add(list(u"RacuniAktFirma"_s, u"racuni"_s, u"vrsta"_s, u"aktfirma"_s,
                                  S::SameDiscriminator, 2, u"Racuni"_s, R::Free));
        d.parent = u"MyAktFirma"_s, d.linkColumn = u"recGla"_s, d.parentKey = u"Record"_s;
        d.display = D::BankAccount;
        d.normaliseAccounts = true;
    }
    {
        // Reads zaposleni without a filter, so persons and legal entities appear together. It is
        // for display only: with width 0 and no handlers beyond the calculated fields, it takes no
        // numbers. The lists flagged payeesAfterPost or payeesAfterDelete re-read it after their
        // own changes.
        CodeListDef& d = add(list(u"SviPrimaoci"_s, z, {}, {}, S::SameDiscriminator, 0, u"Primaoci sredstava"_s,
                                  R::Free));
        d.display = D::Payees;
    }
    return v;
}

// Leaves the master fields empty; a twin that follows another dataset gets them from the caller
// right after it is stored.
LookupTwinDef twin(QString name, QString table, QString filter, QString sort, QString title,
                   D display = D::CodeName)
{
    LookupTwinDef t;
    t.name = std::move(name);
    t.table = std::move(table);
    t.filter = std::move(filter);
    t.sort = std::move(sort);
    t.title = std::move(title);
    t.display = display;
    return t;
}

// The filters are written out here and not derived from the lists' discriminators, so a changed
// discriminator value in buildDefinitions must be changed here too, or the twin goes on selecting
// the old rows. A twin that is master of another stands before it, as IzF_LookUp does before
// PIF_LookUp.
std::vector<LookupTwinDef> buildTwins()
{
    const QString ss = u"sifrarnicistalni"_s, z = u"zaposleni"_s, s = u"sifra"_s;
    std::vector<LookupTwinDef> v;
    v.push_back(twin(u"MyDirKorisnici_LookUp"_s, u"mydirkorisnici"_s, {}, {}, u"Direktni korisnik"_s));
    v.push_back(twin(u"MyIndirKorisnici_LookUp"_s, u"myindirkorisnici"_s, {}, {}, {}));
    // v.back() is the twin pushed just above, so a line that sets master fields must stay directly
    // under its push_back; a twin inserted between them would take the link instead.
    v.back().master = u"MyDirKorisnici"_s, v.back().detailField = u"recGla"_s, v.back().masterField = u"record"_s;
    v.push_back(twin(u"IK_LookUp"_s, u"myindirkorisnici"_s, {}, s, u"Indirektni korisnik"_s));
    v.back().master = u"MyDirKorisnici"_s, v.back().detailField = u"RecGla"_s, v.back().masterField = u"Record"_s;
    v.push_back(twin(u"IzF_LookUp"_s, ss, u"Sifrarnik='Izvori finansiranja'"_s, s, u"Izvor finansiranja"_s));
    v.push_back(twin(u"PIF_LookUp"_s, ss, u"Sifrarnik='Podsifre IF'"_s, s, u"Podizvor finansiranja"_s));
    v.back().master = u"IzF_LookUp"_s, v.back().detailField = u"RecGla"_s, v.back().masterField = u"Record"_s;
    v.push_back(twin(u"FK_LookUp"_s, ss, u"Sifrarnik='Funkcionalne klasifikacije'"_s, s,
                     u"Funkcionalna klasifikacija"_s));
    v.push_back(twin(u"SP_LookUp"_s, ss, u"Sifrarnik='Sifre projekta'"_s, s, u"Šifra projekta"_s));
    v.back().master = u"FK_LookUp"_s, v.back().detailField = u"recgla"_s, v.back().masterField = u"record"_s;
    v.push_back(twin(u"MySifreprojekta_LookUp"_s, ss, u"Sifrarnik='Sifre projekta'"_s, {}, {}));
    // Display None does not leave the account twins without a display text: CreateCodeListDatasets
    // recognises the table konta and composes KomNaz from Konto and Naziv, since the general
    // display would read Sifra.
    v.push_back(twin(u"EK_LookUp"_s, u"konta"_s, u"TipKonta='analiticki'"_s, u"konto"_s,
                     u"Ekonomska klasifikacija"_s, D::None));
    v.push_back(twin(u"EK7_LookUp"_s, u"konta"_s, u"(TipKonta='analiticki') and (konto like  '7*')"_s, u"konto"_s,
                     u"Konto klase 7"_s, D::None));
    v.push_back(twin(u"PEK_LookUp"_s, ss, u"Sifrarnik='Podsifre ek klas'"_s, s, u"Podekonomska klasifikacija"_s));
    v.back().master = u"EK_LookUp"_s, v.back().detailField = u"RecGla"_s, v.back().masterField = u"Record"_s;
    v.push_back(twin(u"OvllLica_LookUp"_s, ss, u"Sifrarnik='Ovlascena lica'"_s, s, u"Ovlašceno lice"_s));
    v.push_back(twin(u"SifPl_LookUp"_s, ss, u"Sifrarnik='Sifre placanja'"_s, s, u"Šifra placanja"_s));
    v.push_back(twin(u"SvrhePl_LookUp"_s, ss, u"Sifrarnik='Svrhe placanja'"_s, s, u"Svrha placanja"_s));
    v.push_back(twin(u"EvidencioniRacuni_LookUp"_s, ss, u"Sifrarnik='Evidencioni racuni'"_s, {}, {},
                     D::CodeNameShort));
    v.push_back(twin(u"Opstine_LookUp"_s, z, u"Status='Opstine'"_s, {}, u"Opština"_s));
    v.push_back(twin(u"tabGradovi_LookUp"_s, z, u"Status='Gradovi'"_s, {}, u"Gradovi"_s));
    v.push_back(twin(u"tabNepokr_Vrste_LookUp"_s, z, u"Status='Nepokr vrste'"_s, {}, u"Vrsta nepokretnosti"_s));
    v.push_back(twin(u"tabNepokr_LookUp"_s, z, u"Status='Nepokr'"_s, {}, u"Nepokretnosti"_s, D::RealEstate));
    v.push_back(twin(u"tabFinPromene_Lookup"_s, u"sifrarnici"_s, u"Sifrarnik='Dokument glavna knjige'"_s, {},
                     u"Naziv"_s));
    return v;
}

/// KomNaz of the accounts' twins: code and name.
void accountTwinCalc(db::Dataset& ds)
{
    ds.field(u"KomNaz"_s).setValue(ds.field(u"Konto"_s).asString() + u' ' + ds.field(u"Naziv"_s).asString());
}

QString text(db::Dataset& ds, const QString& field)
{
    return ds.field(field).asString();
}

/// The where text of the next main number of a new row.
QString numberingWhere(const CodeListDef& def, db::Dataset& ds, shell::TPodaciF& podaci)
{
    // The same condition as DiscriminatorFilter, but quoted for SQL, because this text goes into a
    // query and not into a dataset's filter.
    const QString disc = def.discColumn.isEmpty()
        ? QString()
        : u"("_s + db::sql::identifier(def.discColumn) + u'=' + db::sql::text(def.discValue) + u')';
    // The suffix is taken from the row itself. It must be set before a number is asked for, and
    // when the function runs again at post it follows whatever suffix the row then has.
    const QString suffix = u"(sifraSuf="_s + db::sql::text(text(ds, u"SifraSuf"_s)) + u')';
    switch (def.scope) {
    case NumberScope::SameDiscriminator:
        // An empty text means no condition, so the series covers the whole table.
        return disc.isEmpty() ? QString() : u"where "_s + disc;
    case NumberScope::SameDiscriminatorSuffix:
        return u"where "_s + disc + u" and "_s + suffix;
    case NumberScope::AnyStatusSameSuffix:
        return u"where "_s + suffix;
    // Uses the record on which the parent list stands at this moment, not the link stored in the
    // row. With no usable parent row the key stays 0 and the number is sought among rows with
    // recgla 0. For a parent record 17 of MyIzvoriFinan the text is: where (Sifrarnik='Podsifre
    // IF') and (recgla=17).
    case NumberScope::SameParent: {
        db::Dataset* parent = podaci.dataset(def.parent);
        qint64 key = 0;
        if (parent && parent->active() && !parent->isEmpty())
            key = parent->field(def.parentKey).asInteger();
        return u"where "_s + disc + u" and (recgla="_s + db::sql::integer(key) + u')';
    }
    case NumberScope::WholeTable:
        return {};
    }
    return {};
}

// Runs only for lists flagged normaliseAccounts. The last branch serves the two lists on the table
// racuni; a newly flagged list that keeps its account in a column other than racun needs a branch
// of its own.
void normaliseAccounts(const CodeListDef& def, db::Dataset& ds)
{
    QStringList columns;
    if (def.name == u"MyImeFirme"_s)
        columns = {u"ZiroRacun"_s, u"Racun2"_s, u"Racun3"_s};
    else if (def.name == u"banke"_s)
        columns = {u"Ziroracun"_s};
    else
        columns = {u"racun"_s};
    for (const QString& c : columns) {
        db::Field& f = ds.field(c);
        // An empty account is left as it is, so a bank or partner without an account number is
        // stored with the column still empty.
        if (!f.asString().isEmpty())
            f.setValue(shell::NormalizeAccountNumber(f.asString()));
    }
}

// Called after each open, when the fields can be looked up. It assigns onChange instead of
// chaining it, so opening again does not pile up handlers, but a handler set on these fields by
// someone else is replaced. Columns that the table does not have are passed over.
void installFieldHandlers(const CodeListDef& def, db::Dataset& ds)
{
    if (def.width > 0) {
        const int width = def.width;
        // Main number and suffix share one handler, so changing either of them composes the code
        // anew. With width 3, main number 1 and suffix DKP the code is 001DKP. The width is
        // captured by value because the lambda outlives this call.
        auto compose = [width](db::Field& f) { shell::ComposeCodeOfField(f, width); };
        if (db::Field* f = ds.findField(u"SifraGla"_s)) {
            f->onChange = compose;
            if (def.name == u"tabRegije"_s)
                f->tag = width;
        }
        if (db::Field* f = ds.findField(u"SifraSuf"_s))
            f->onChange = compose;
    }
    if (def.name == u"MyImeFirme"_s) {
        // The account konto1 follows the partner's country: 01D gives 252111, and every other
        // value, an emptied one included, gives 252211. A manually entered konto1 is overwritten
        // whenever the country changes.
        if (db::Field* f = ds.findField(u"Drzava"_s))
            f->onChange = [](db::Field& drzava) {
                drzava.dataset().field(u"konto1"_s).setValue(drzava.asString() == u"01D"_s ? u"252111"_s
                                                                                          : u"252211"_s);
            };
    }
}

} // namespace

// Built on the first call and never changed afterwards, so the addresses of its elements stay
// valid. The dataset handlers rely on this, as they keep plain pointers to single definitions.
const std::vector<CodeListDef>& CodeListDefinitions()
{
    static const std::vector<CodeListDef> defs = buildDefinitions();
    return defs;
}

// The search ignores case, while the branches on def.name in this code do not. Lookup twins and
// the account lists created elsewhere are not in the table, so a null result does not mean that no
// such dataset exists.
const CodeListDef* FindCodeList(const QString& name)
{
    for (const CodeListDef& d : CodeListDefinitions())
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return &d;
    return nullptr;
}

const std::vector<LookupTwinDef>& LookupTwinDefinitions()
{
    static const std::vector<LookupTwinDef> defs = buildTwins();
    return defs;
}

// For MyValute the filter is Sifrarnik='Valute'. A list without a discriminator column gets an
// empty filter and so shows all rows of its table.
QString DiscriminatorFilter(const CodeListDef& def)
{
    if (def.discColumn.isEmpty())
        return {};
    return def.discColumn + u'=' + db::filterText(def.discValue);
}

// Compares whole table names without regard to case: Konta passes, konta2 does not. It covers the
// tables used by both definition tables above; a list placed on a new table has to be added to
// keep it so.
bool IsCodeListTable(const QString& table)
{
    static const QStringList allowed = {u"zaposleni"_s,        u"sifrarnici"_s, u"sifrarnicistalni"_s,
                                        u"mydirkorisnici"_s,   u"myindirkorisnici"_s, u"konta"_s,
                                        u"racuni"_s};
    return allowed.contains(table, Qt::CaseInsensitive);
}

// Names that are not registered and datasets that are closed are skipped without a word; a closed
// one has no rows on screen that could be out of date.
void RefreshTwins(shell::TPodaciF& podaci, const QStringList& names)
{
    for (const QString& name : names) {
        db::Dataset* ds = podaci.dataset(name);
        if (!ds || !ds->active())
            continue;
        // The try stands inside the loop so that one twin failing does not keep the following ones
        // from being re-read.
        try {
            podaci.RefreshKeepPosition(*ds);
        } catch (const std::exception&) {
            // A twin that cannot be re-read keeps its rows; the list's post stands.
        }
    }
}

// Fills a new row in a fixed order: the discriminator and suffix come first and the number last,
// because numberingWhere reads the suffix from the row. Numbering earlier would look in the series
// of an empty suffix.
void CodeListAfterInsert(shell::TPodaciF& podaci, const CodeListDef& def, db::Dataset& ds)
{
    if (!def.discColumn.isEmpty())
        ds.field(def.discColumn).setValue(def.discValue);
    if (!def.suffixCategory.isEmpty())
        ds.field(u"SifraSuf"_s).setValue(shell::CodeListSuffix(podaci, def.suffixCategory));
    if (def.name == u"MyImeFirme"_s) {
        // New partners start with the country code that the handler on Drzava maps to account
        // 252111.
        ds.field(u"Drzava"_s).setValue(u"01D"_s);
        ds.field(u"Sindikat"_s).setValue(1);
    } else if (def.name == u"Drzave"_s) {
        for (const QString& m : {u"m1"_s, u"m2"_s, u"m3"_s})
            ds.field(m).setValue(0);
    } else if (def.name == u"MyFunkcKlas"_s) {
        ds.field(u"Auto"_s).setValue(0);
    } else if (def.name == u"MyKursnaLista"_s) {
        detail::rateAfterInsert(podaci, ds);
    }
    // This number is only a proposal shown during entry. Two rows open at the same time can be
    // offered the same one; InstallNumberAtPost settles at post which number the row really gets.
    if (def.width > 0)
        ds.field(u"SifraGla"_s).setValue(shell::NextNumber(ds, u"SifraGla"_s, numberingWhere(def, ds, podaci)));
}

// The where text is worked out again at post, from the row's suffix and the parent's position at
// that time, so it can differ from the one used for the proposal. The definition is held by
// pointer and must therefore be an element of the static table.
void InstallNumberAtPost(shell::TPodaciF& podaci, const CodeListDef& def, db::Dataset& ds)
{
    shell::TPodaciF* p = &podaci;
    const CodeListDef* d = &def;
    InstallNumberAtPost(ds, [p, d](db::Dataset& x) { return numberingWhere(*d, x, *p); });
}

// Wraps the handlers already on the dataset and calls each of them as inner, so it has to be
// installed after they are set; a handler assigned later would throw the wrapper away and with it
// a step of the numbering. One SeriesNumber is shared by the five handlers and goes through given
// at insert, claim before the post, then finish after a post or cancel, or release after an error.
void InstallNumberAtPost(db::Dataset& ds, std::function<QString(db::Dataset&)> series)
{
    auto number = std::make_shared<shell::SeriesNumber>(u"SifraGla"_s);
    // Whatever the handlers do, the lock goes with the end of the row's post.
    struct Finish {
        shell::SeriesNumber& number;
        ~Finish() { number.finish(); }
    };
    // The inner handler runs first because it puts the proposed number into the row; only then is
    // there a number to take note of.
    ds.afterInsert = [inner = ds.afterInsert, number](db::Dataset& x) {
        if (inner)
            inner(x);
        number->given(x);
    };
    // The list's own checks come before the claim. When one of them refuses the row by throwing,
    // no number has been claimed, and the series is worked out from the fields as those checks
    // left them.
    ds.beforePost = [inner = ds.beforePost, number, series = std::move(series)](db::Dataset& x) {
        if (inner)
            inner(x);
        number->claim(x, series(x));
    };
    ds.afterPost = [inner = ds.afterPost, number](db::Dataset& x) {
        std::optional<qint64> shownBefore;
        {
            // Lives only to the closing brace of this block, so the number is given back there
            // even if the inner handler throws, and before the message below is put together.
            Finish finish{*number};
            if (inner)
                inner(x);
            shownBefore = number->renumberedFrom();
        }
        // The code the window showed while the row was entered was taken by
        // another row of the series meanwhile (a list opened from a picker
        // shares it, another workstation saved one): the row is saved under
        // the next one, which is said, once the series is free again.
        if (shownBefore) {
            // If the window proposed 7 and another row took it meanwhile, the message names 7 as
            // the proposed number and then the code under which the row was saved. A dataset
            // without a Sifra field shows the main number instead.
            const db::Field* code = x.findField(u"Sifra"_s);
            ui::showAfterUnit(u"Šifru koju je program predložio (osnovna šifra "_s + QString::number(*shownBefore)
                              + u") u međuvremenu je dobio drugi unos iste serije šifara; red je sačuvan pod "
                                "šifrom ["_s
                              + (code ? code->asString() : x.field(u"SifraGla"_s).asString()) + u"]."_s);
        }
    };
    // A cancelled row ends its hold on the number as well, also when the inner handler throws.
    ds.afterCancel = [inner = ds.afterCancel, number](db::Dataset& x) {
        Finish finish{*number};
        if (inner)
            inner(x);
    };
    // The number is released before the inner handler runs, so the series is not held while that
    // handler does its work. Posting the row again goes through beforePost and claims a number
    // anew.
    ds.postError = [inner = ds.postError, number](db::Dataset& x) {
        number->release();
        if (inner)
            inner(x);
    };
}

// The dataset must already be registered, otherwise std::invalid_argument is thrown. Callers get
// it with the declared filter asked for, even if the list was narrowed by another filter in the
// meantime.
db::Dataset& OpenCodeList(shell::TPodaciF& podaci, const QString& name)
{
    db::Dataset* ds = podaci.dataset(name);
    if (!ds)
        throw std::invalid_argument("unknown code list: " + name.toStdString());
    const CodeListDef* def = FindCodeList(name);
    // A dataset found in neither definition table keeps the filter it has now; for a twin this
    // value is replaced in the loop below.
    QString filter = def ? DiscriminatorFilter(*def) : ds->filter();
    for (const LookupTwinDef& t : LookupTwinDefinitions())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            filter = t.filter;
    podaci.RefreshIfStale(*ds, filter);
    return *ds;
}

// The public list consists of the classifications with no parent, where recgla is null or 0; those
// entered under a program have a parent and stay out. Grouping gives one pair per code, and where
// a code occurs twice with names B and A, min picks A.
QList<std::pair<QString, QString>> PublicFunctionalClasses(db::Connection& year)
{
    year.ensureConnected();
    QList<std::pair<QString, QString>> out;
    for (const auto& r : year.query(u"select Sifra, min(Naziv) from sifrarnicistalni where "
                                    "Sifrarnik='Funkcionalne klasifikacije' and coalesce(recgla, 0)=0 group by Sifra "
                                    "order by Sifra"_s)
                             .rows)
        out.push_back({r[0].toString(), r[1].toString()});
    return out;
}

namespace detail {

// The text leads the user through the menu to the place where a classification is added, so
// renamed menu items must be changed here too.
const QString kNoClassificationForActivity =
    u"Programska aktivnost se unosi pod funkcionalnom klasifikacijom svog programa, a nijedna nije izabrana. "
    "Izaberite klasifikaciju u gornjoj listi; ako je ona prazna, dodajte je programu u Šifarnici → Sifarnici → "
    "Popis funkcionalnih klasifikacija (program gore, pa „Novi”)."_s;
const QString kNoClassificationForProject =
    u"Projekat se unosi pod funkcionalnom klasifikacijom svog programa, a nijedna nije izabrana. "
    "Izaberite klasifikaciju u gornjoj listi; ako je ona prazna, dodajte je programu u Šifarnici → Sifarnici → "
    "Popis funkcionalnih klasifikacija (program gore, pa „Novi”)."_s;

// Replaces whatever name was typed with the public one, so a classification under a program cannot
// have a wording of its own. The code must match exactly. The public list is read from the
// database on each call, and refuse leaves by exception when the code is not found.
void takePublicClassification(db::Dataset& ds)
{
    const QString code = ds.field(u"Sifra"_s).asString();
    for (const auto& [publicCode, name] : PublicFunctionalClasses(ds.connection()))
        if (publicCode == code) {
            ds.field(u"Naziv"_s).setValue(name);
            return;
        }
    refuse(u"Funkcionalna klasifikacija ["_s + code
           + u"] nije u popisu funkcionalnih klasifikacija. Klasifikacija programa se bira sa liste „Klasifikacija:” "
             "(šifra i naziv se preuzimaju iz popisa)."_s);
}

// Serves two moments. Before an insert the row does not exist yet, so the test is whether the
// master is open and has a row to link to. While a row is being entered or edited the link stored
// in it decides, and 0 counts as no parent, even if the master has rows.
void requireParent(db::Dataset& ds, const QString& link, const QString& refusal)
{
    const db::Dataset* master = ds.master();
    const bool linked = ds.state() == db::Dataset::State::Insert || ds.state() == db::Dataset::State::Edit
                            ? ds.field(link).asInteger() != 0
                            : master && master->active() && !master->isEmpty();
    if (!linked)
        refuse(refusal);
}

// Never returns: db::Abort stops the insert or post from which it was called, and callers count on
// nothing after it being run. The message has to be handed over before the throw, and the busy
// cursor is switched off first so that it does not stay on after the refused step.
void refuse(const QString& message)
{
    ui::prompter().setBusyCursor(false);
    // Said once the refused step has given back what it held.
    ui::showAfterUnit(message);
    throw db::Abort();
}

// Fills the calculated fields of one row. The dataset must have been prepared by declareDisplay
// with the same Display, since that declares the fields written here and the lookup fields some
// cases read.
void calcDisplay(Display display, db::Dataset& ds)
{
    const auto t = [&](const char16_t* f) { return ds.field(QString::fromUtf16(f)).asString(); };
    switch (display) {
    case D::None:
        return;
    case D::CodeName:
        ds.field(u"KomNaz"_s).setValue(t(u"Sifra") + u' ' + t(u"Naziv"));
        return;
    case D::CodeNameShort:
        ds.field(u"KomNaz"_s).setValue(t(u"Sifra") + u' ' + t(u"Naziv") + u' ' + t(u"SrkNaziv"));
        return;
    case D::RealEstate:
        // Code 00012, address Glavna 5, town Novi Sad and name Magacin give: 00012 Glavna 5 (Novi
        // Sad) Magacin. The town comes from the lookup field that declareDisplay adds.
        ds.field(u"KomNaz"_s)
            .setValue(t(u"Sifra") + u' ' + t(u"Kucnaadresa") + u" ("_s + t(u"strGrad_Naziv") + u") "_s
                      + t(u"Naziv"));
        return;
    case D::BankAccount:
        ds.field(u"KomNaz"_s).setValue(t(u"sifra") + u' ' + t(u"racun") + u", "_s + t(u"Naziv"));
        return;
    case D::Partner: {
        // The town is optional: without one the partner's text ends after the name, with no
        // trailing comma.
        const QString grad = t(u"Grad");
        ds.field(u"KomNaz"_s)
            .setValue(t(u"Sifra") + u' ' + t(u"Naziv") + (grad.isEmpty() ? QString() : u", "_s + grad));
        ds.field(u"KomNaz1"_s).setValue(t(u"PTTBroj") + u' ' + grad);
        return;
    }
    case D::Payees: {
        ds.field(u"adresaIMestoDispl"_s)
            .setValue(t(u"Kucnaadresa") + u", "_s + t(u"Grad") + u' ' + t(u"PTTBroj"));
        const QString status = t(u"Status");
        // The payees' list mixes two kinds of row. Rows with these three statuses are people and
        // are named from first name, father's name and surname; the others are named from Naziv
        // and also show PIB and account. A new status for persons must be added here, or its rows
        // will be shown by Naziv.
        const bool person = status == u"autor"_s || status == u"stalno zaposlen"_s || status == u"stipendista"_s;
        if (!person) {
            const QString komNaz = t(u"Sifra") + u' ' + t(u"Naziv");
            ds.field(u"KomNaz"_s).setValue(komNaz);
            ds.field(u"komNaz1"_s).setValue(t(u"Naziv"));
            ds.field(u"KomNaz2"_s).setValue(komNaz + u", PIB: "_s + t(u"PIB") + u", Racun: "_s + t(u"Ziroracun"));
            ds.field(u"KomNaz3"_s)
                .setValue(komNaz + u", PIB: "_s + t(u"PIB") + u", Adresa: "_s + t(u"Kucnaadresa") + u", "_s
                          + t(u"PTTBroj") + u", "_s + t(u"Grad"));
        } else {
            const QString name = shell::NameWithFather(t(u"Ime"), t(u"Imeoca"), t(u"Prezime"));
            ds.field(u"KomNaz"_s).setValue(t(u"Sifra") + u' ' + name);
            ds.field(u"komNaz1"_s).setValue(name);
            ds.field(u"KomNaz2"_s).setValue(name);
        }
        return;
    }
    }
}

// A lookup field is added only if its source dataset is registered at this moment, which is why
// MyOpstina, banke and tabGradovi stand before the lists that look names up in them. With Display
// None nothing is declared, not even KomNaz.
void declareDisplay(shell::TPodaciF& podaci, Display display, db::Dataset& ds, const QString& title)
{
    if (display == D::None)
        return;
    ds.addCalculatedField(u"KomNaz"_s).setDisplayLabel(title);
    if (display == D::Partner) {
        ds.addCalculatedField(u"KomNaz1"_s);
        if (db::Dataset* opstine = podaci.dataset(u"MyOpstina"_s))
            ds.addLookupField(u"OpstinaNaziv"_s, {opstine, u"SifraOpstine"_s, u"Sifra"_s, u"Naziv"_s});
    } else if (display == D::Payees) {
        for (const QString& f : {u"komNaz1"_s, u"KomNaz2"_s, u"KomNaz3"_s, u"adresaIMestoDispl"_s})
            ds.addCalculatedField(f);
        if (db::Dataset* banke = podaci.dataset(u"banke"_s))
            ds.addLookupField(u"NazivBanke"_s, {banke, u"SifraBanke"_s, u"Sifra"_s, u"Naziv"_s});
    } else if (display == D::RealEstate) {
        if (db::Dataset* gradovi = podaci.dataset(u"tabGradovi"_s))
            ds.addLookupField(u"strGrad_Naziv"_s, {gradovi, u"strGrad_Sifra"_s, u"Sifra"_s, u"Naziv"_s});
    }
}

} // namespace detail

namespace {

const QString kProgramCodes = u"MySifrePrograma"_s;
const QString kProgramCodesTwin = u"MySifrePrograma_LookUp"_s;
const QString kNoDirectUser = u"Indirektni korisnik se unosi uz svog direktnog korisnika, a nijedan nije izabran. "
                              "Izaberite direktnog korisnika u gornjoj listi; ako je ona prazna, unesite ga u "
                              "\"Šifarnici\" → \"Sifarnici\" → \"Popis direktnih korisnika\"."_s;

// The program codes of the budget frame, masters of the classifications.
void createProgramCodes(shell::TPodaciF& podaci)
{
    // Both datasets are created in every edition; masterIn decides whether something follows them.
    // The editable list is master of MyFunkcKlas, the twin is master of the lookup twins, so
    // moving through a lookup does not move the list being edited.
    for (const QString& name : {kProgramCodes, kProgramCodesTwin}) {
        auto* ds = &podaci.createDataset<db::TableDataset>(podaci.budzet, name, u"sifrarnicistalni"_s);
        ds->setFilter(u"Sifrarnik='Sifre programa'"_s);
        ds->setSortFields(u"sifra"_s);
        detail::declareDisplay(podaci, D::CodeName, *ds, u"Sifre programa"_s);
        ds->onCalcFields = [](db::Dataset& d) { detail::calcDisplay(D::CodeName, d); };
    }
}

// The master a list or twin follows in this edition: the chain under the
// program codes exists only in the program-budget edition.
/// An indirect user belongs to a direct user: without one chosen in the
/// master list it would be stored without its link and vanish from the list.
void requireDirectUser(db::Dataset& indirect)
{
    detail::requireParent(indirect, u"RecGla"_s, kNoDirectUser);
}

// An empty result means that the dataset follows no master. For MyFunkcKlas and FK_LookUp the
// program-budget edition adds a master that the definition does not declare, while for
// MySifreprojekta and SP_LookUp the other editions take the declared one away. Names not mentioned
// here keep what they declare.
QString masterIn(core::Edition edition, const QString& name, const QString& declared)
{
    const bool programBudget = edition == core::Edition::ProgramBudget;
    if (name == u"MyFunkcKlas"_s)
        return programBudget ? kProgramCodes : QString();
    if (name == u"FK_LookUp"_s || name == u"MySifreprojekta_LookUp"_s)
        return programBudget ? kProgramCodesTwin : QString();
    if (name == u"MySifreprojekta"_s || name == u"SP_LookUp"_s)
        return programBudget ? declared : QString();
    return declared;
}

} // namespace

// The accounts and program codes are created before the loop because definitions name MyKonta and
// the program codes as masters, and the loop creates neither. The lookup twins follow the lists,
// since some of them have a list as master.
void CreateCodeListDatasets(shell::TPodaciF& podaci, core::Edition edition)
{
    EditorContext::of(podaci).edition = edition;
    detail::createAccounts(podaci);
    createProgramCodes(podaci);

    for (const CodeListDef& def : CodeListDefinitions()) {
        auto* ds = &podaci.createDataset<db::TableDataset>(podaci.budzet, def.name, def.table);
        if (!def.discColumn.isEmpty())
            ds->setFilter(DiscriminatorFilter(def));
        if (!def.sort.isEmpty())
            ds->setSortFields(def.sort);
        ds->setScreenRows(def.screenRows);
        // Empty link columns fall back to recgla and record. MyFunkcKlas depends on this: its
        // definition names no parent and no columns, yet in the program-budget edition masterIn
        // puts it under the program codes.
        if (const QString parentName = masterIn(edition, def.name, def.parent); !parentName.isEmpty())
            if (db::Dataset* parent = podaci.dataset(parentName))
                ds->setMaster(parent, def.linkColumn.isEmpty() ? u"recgla"_s : def.linkColumn,
                              def.parentKey.isEmpty() ? u"record"_s : def.parentKey);
        detail::declareDisplay(podaci, def.display, *ds, def.title);
        ds->onCalcFields = [display = def.display](db::Dataset& d) { detail::calcDisplay(display, d); };
        if (def.name == u"SviPrimaoci"_s)
            continue; // display only

        shell::TPodaciF* p = &podaci;
        // Points into the static definition table, not at a local copy, so the handlers below may
        // keep it after the loop has moved on.
        const CodeListDef* d = &def;
        ds->afterOpen = [d](db::Dataset& x) { installFieldHandlers(*d, x); };
        ds->afterInsert = [p, d](db::Dataset& x) { CodeListAfterInsert(*p, *d, x); };
        // Stops the insert before a row is opened; the same check runs again before the post, this
        // time on the link in the row itself.
        if (def.name == u"MyIndirKorisnici"_s)
            ds->beforeInsert = [](db::Dataset& x) { requireDirectUser(x); };
        // A program-budget project hangs under a classification of its
        // program; without one it would belong to no program.
        const bool underClassification = def.name == u"MySifreprojekta"_s && ds->master();
        // The flag depends on the master set above, so it is false outside the program-budget
        // edition and projects can be entered there without a classification.
        if (underClassification)
            ds->beforeInsert = [](db::Dataset& x) {
                detail::requireParent(x, u"recgla"_s, detail::kNoClassificationForProject);
            };
        // The refusals come before the account numbers are normalised and before the common
        // convention, so a row refused by them leaves without those changes. ConventionBeforePost
        // comes last and sees the final values.
        ds->beforePost = [p, d, underClassification](db::Dataset& x) {
            if (d->name == u"MyIndirKorisnici"_s)
                requireDirectUser(x);
            if (underClassification)
                detail::requireParent(x, u"recgla"_s, detail::kNoClassificationForProject);
            // Holds in each edition and for new and changed rows alike. The refusal comes at the
            // post, so other users can open a row but not store it.
            if (d->name == u"MyFunkcKlas"_s && !p->session().IsAdministrator)
                detail::refuse(u"Samo korisnik sa rolom [Administrator] moze da edituje (insertuje) "
                               "funkcionalnu klasifikaciju"_s);
            // Under a program (the program-budget edition) a classification
            // is one of the public list, with its name.
            if (d->name == u"MyFunkcKlas"_s && x.master())
                detail::takePublicClassification(x);
            if (d->normaliseAccounts)
                normaliseAccounts(*d, x);
            p->ConventionBeforePost(x);
        };
        // InstallNumberAtPost wraps this handler for the numbered lists, so the re-reads take
        // place while the row's number is still held; slow work added here would keep others
        // waiting for the series longer.
        ds->afterPost = [p, d](db::Dataset& x) {
            RefreshTwins(*p, d->twins);
            p->ConventionAfterPost(x);
            if (d->payeesAfterPost)
                RefreshTwins(*p, {u"SviPrimaoci"_s});
        };
        ds->afterCancel = [p](db::Dataset& x) { p->ConventionAfterCancel(x); };
        ds->beforeDelete = [p, d](db::Dataset& x) { detail::beforeDelete(*p, *d, x); };
        // Deleting has its own flag for the payees' list: tabGradovi, for example, has it re-read
        // after a post but not after a deletion.
        ds->afterDelete = [p, d](db::Dataset& x) {
            RefreshTwins(*p, d->twins);
            p->ConventionAfterDelete(x);
            if (d->payeesAfterDelete)
                RefreshTwins(*p, {u"SviPrimaoci"_s});
        };
        // Has to come after all handler assignments above, because it wraps the ones it finds;
        // moved up, the assignments would overwrite the wrappers and the number would stay a mere
        // proposal.
        if (def.width > 0)
            InstallNumberAtPost(podaci, def, *ds);
    }

    detail::createAccountDetails(podaci);
    detail::installCurrencyHandlers(podaci);

    // Twins are created in table order after the lists, so a master is found whether it is a list,
    // as MyDirKorisnici, or an earlier twin, as EK_LookUp for PEK_LookUp.
    for (const LookupTwinDef& t : LookupTwinDefinitions()) {
        auto* ds = &podaci.createDataset<db::TableDataset>(podaci.budzet, t.name, t.table);
        if (!t.filter.isEmpty())
            ds->setFilter(t.filter);
        if (!t.sort.isEmpty())
            ds->setSortFields(t.sort);
        if (const QString masterName = masterIn(edition, t.name, t.master); !masterName.isEmpty())
            if (db::Dataset* master = podaci.dataset(masterName))
                ds->setMaster(master, t.detailField.isEmpty() ? u"recgla"_s : t.detailField,
                              t.masterField.isEmpty() ? u"record"_s : t.masterField);
        // Decided by the table and not by the definition's display, so a further twin on konta
        // gets this text without any other setting.
        if (t.table == u"konta"_s) {
            ds->addCalculatedField(u"KomNaz"_s).setDisplayLabel(t.title);
            ds->onCalcFields = accountTwinCalc;
        } else {
            detail::declareDisplay(podaci, t.display, *ds, t.title);
            ds->onCalcFields = [display = t.display](db::Dataset& d) { detail::calcDisplay(display, d); };
        }
    }
    // The firm page's names of the catalogue's firm come from the code lists
    // of the firm-year database.
    if (db::Dataset* firm = podaci.MyAktFirma) {
        // Each entry adds a field to the firm that shows the Naziv of the twin's row whose Sifra
        // equals the firm's key column; SifraDir, for example, is turned into the direct user's
        // name under NazivDir.
        const struct {
            QString field, twin, key;
        } names[] = {{u"NazivDir"_s, u"MyDirKorisnici_LookUp"_s, u"SifraDir"_s},
                     {u"Naziv opstine"_s, u"Opstine_LookUp"_s, u"SifraOpstine"_s},
                     {u"FKNaziv"_s, u"FK_LookUp"_s, u"FK"_s}};
        // Fields are declared on a closed dataset (the program installs the
        // code lists before the login opens the firms).
        const bool wasOpen = firm->active();
        if (wasOpen)
            firm->close();
        // A field the firm already has is left alone, so it is not added twice, and a name whose
        // twin is not registered is simply not offered.
        for (const auto& n : names)
            if (db::Dataset* twin = podaci.dataset(n.twin); twin && !firm->findField(n.field))
                firm->addLookupField(n.field, {twin, n.key, u"Sifra"_s, u"Naziv"_s});
        if (wasOpen)
            firm->open();
    }
    for (const QString& name : {u"Konta3"_s, u"Konta4"_s}) {
        auto* q = &podaci.createDataset<db::QueryDataset>(podaci.budzet, name, QStringList{u"select * from konta where konto like '___'"_s});
        q->readOnly = true;
        q->addCalculatedField(u"KomNaz"_s).setDisplayLabel(u"Konta"_s);
        q->onCalcFields = accountTwinCalc;
    }
}

} // namespace codelists
