/*
 * Turns the state of a code-list editor into decisions: which filter a search sets, which values a
 * picker hands back, which picker a button opens and which plan lines can still be added. Titles,
 * mode names and button handlers are plain strings matched exactly across several tables, so
 * renaming one means changing it in each table that uses it. A lookup button names a transfer
 * mode, FindTransferMode resolves that name for the edition, and ReadTransfer runs the mode's copy
 * function on the dataset's current row. The tables are constant function-local statics, so the
 * pointers handed out stay valid. The plan-line functions at the end query the database directly.
 */
#include "codelists/Univer1.h"
#include "codelists/CodeLists.h"

#include "edition/EditionPolicy.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/FilterParser.h"
#include "platform/db/SqlLiteral.h"

using namespace Qt::StringLiterals;

namespace codelists {

bool CheckAccountNumberFormat(const QString& account)
{
    // An account that was left blank passes, so a caller that requires a number has to test for
    // emptiness itself.
    if (account.isEmpty())
        return true;
    const int p = account.indexOf(u'-');
    // indexOf gives -1 when there is no dash, so this one test rejects both a missing dash and a
    // first part that is not three characters long.
    if (p != 3)
        return false;
    const QString rest = account.mid(p + 1);
    const int q = rest.indexOf(u'-');
    if (q < 0)
        return false;
    // For "123-4567-89", rest is "4567-89" and q is 4: the middle has 4 characters, the end has 2,
    // and the number passes. With "123-4567-8-9" the part after the second dash is "8-9", three
    // characters, so it fails. The middle has an upper limit but no lower one.
    return rest.left(q).size() <= 13 && rest.mid(q + 1).size() == 2;
}

// --- edition ------------------------------------------------------------------------

Univer1Edition::Univer1Edition(const edition::Policy& policy) : programBudget_(policy.isProgramBudget()) {}

QStringList Univer1Edition::pages() const
{
    QStringList p = {u"0"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s, u"6"_s,
                     u"VrsteUgovora"_s, u"Nepokretnosti"_s, u"DevZarKonst"_s, u"Plate"_s};
    // Appended last so that the other pages keep the same positions in both editions.
    if (programBudget_)
        p << u"PB"_s;
    return p;
}

const QStringList& Univer1Edition::programBudgetTitles()
{
    static const QStringList titles = {kProgramBudgetPlans, u"Popis starih projekata"_s,
                                       u"Popis evidencionih racuna"_s};
    return titles;
}

// These texts have to equal the mode names in buildModes letter for letter. hasMode compares them
// exactly, and a name spelled differently here would leave the mode available in the standard
// edition.
const QStringList& Univer1Edition::programBudgetModes()
{
    static const QStringList modes = {u"konta u DevZar"_s, u"ek2 u UnosAut"_s};
    return modes;
}

// Works as a list of exclusions: a title that no table knows also gives true. The result therefore
// means "not withheld by the edition" and does not prove that the title exists.
bool Univer1Edition::hasTitle(const QString& title) const
{
    return programBudget_ || !programBudgetTitles().contains(title);
}

bool Univer1Edition::hasMode(const QString& mode) const
{
    return programBudget_ || !programBudgetModes().contains(mode);
}

// --- search ----------------------------------------------------------------------------

const QStringList& AnalyticsKindCaptions()
{
    // Runs parallel to the status list in AnalyticsKindStatus: both have 12 entries, and entry i
    // of one belongs to entry i of the other. Inserting or moving a caption requires the same
    // change there, or the chooser would filter by another kind.
    static const QStringList items = {
        QString(),
        u"Imenik pravnih lica"_s,
        u"Popis racuna iz javnog sektora"_s,
        u"Popis banaka"_s,
        u"Popis opstina"_s,
        u"Spisak angazovanih lica po ugovoru"_s,
        u"Spisak stalno zaposlenih"_s,
        u"Vrste ulaznog prometa"_s,
        u"Popis namena"_s,
        u"Mesta troskova"_s,
        u"Popis drzava"_s,
        u"Ugovori analitike"_s,
    };
    return items;
}

QString AnalyticsKindStatus(int index)
{
    static const QStringList status = {QString(),  u"komitent"_s,        u"primaoc"_s,  u"Banke"_s,
                                       u"Opstine"_s, u"autor"_s,         u"stalno zaposlen"_s,
                                       u"UlPromet"_s, u"Namene"_s,       u"Mesto troska"_s,
                                       u"Drzave"_s,  u"UgAnalitike"_s};
    // An index outside the list, such as -1, gives the same empty text as index 0, so
    // BuildSearchFilter then treats it as "every kind". Index 3 gives "Banke", which belongs to
    // the caption "Popis banaka".
    return index >= 0 && index < status.size() ? status[index] : QString();
}

QString ListBaseFilter(const QString& title, const Univer1Edition& edition)
{
    // Each filter carries its own parentheses, so combine can join a search term to it with " and
    // " without changing its meaning. Columns and values are written out here as finished filter
    // text and do not pass through filterText.
    static const std::pair<QString, QString> bases[] = {
        {u"Popis starih projekata"_s, u"(Sifrarnik='Stari projekti')"_s},
        {u"Vrste ulaznog prometa"_s, u"(status='UlPromet')"_s},
        {u"Popis namena"_s, u"(status='Namene')"_s},
        {u"Mesta troskova"_s, u"(status='Mesto troska')"_s},
        {u"Popis opstina"_s, u"(status='Opstine')"_s},
        {u"Popis filijala"_s, u"(status='Filijale')"_s},
        {u"Popis vrsta ugovora"_s, u"(status='UgVrste')"_s},
        {u"Popis ovlascenih lica"_s, u"(sifrarnik='Ovlascena lica')"_s},
        {u"Popis banaka"_s, u"(status='Banke')"_s},
        {u"Popis razloga"_s, u"(sifrarnik='Razlozi')"_s},
        {u"Popis valuta"_s, u"(sifrarnik='Valute')"_s},
        {u"Vrste kurseva"_s, u"(sifrarnik='Vrste kurseva')"_s},
        {u"Popis izvora finansiranja"_s, u"(sifrarnik='Izvori finansiranja')"_s},
        {u"Popis funkcionalnih klasifikacija"_s, u"(sifrarnik='Funkcionalne klasifikacije')"_s},
        {u"Vrste analitika"_s, u"(Sifrarnik='Vrste analitika')"_s},
        {u"Vrste promena u pomocnoj knjizi"_s, u"(sifrarnik='Dokument glavna knjige')"_s},
        {u"Popis racuna iz javnog sektora"_s, u"(Status='primaoc')"_s},
        {u"Sifrarnik angazovanih lica po ugovoru"_s, u"(Status='autor')"_s},
        {u"Stalno zaposleni"_s, u"(Status='stalno zaposlen')"_s},
        {u"Popis sifri projekata"_s, u"(sifrarnik='Sifre projekta')"_s},
        {u"Status osiguranika na PIO"_s, u"(sifrarnik='Status PIO')"_s},
        {u"Popis sifri programa"_s, u"(sifrarnik='Sifre programa')"_s},
        {u"Popis sifri placanja"_s, u"(sifrarnik='Sifre placanja')"_s},
        {u"Popis svrha placanja"_s, u"(sifrarnik='Svrhe placanja')"_s},
        {kImenikPravnihLica, u"(Status='komitent')"_s},
    };
    // Tested before the table because "Popis starih projekata" has an entry that the standard
    // edition must not use. The empty result looks the same as that of a title without a base
    // filter, so callers cannot tell the two apart.
    if (!edition.hasTitle(title))
        return {};
    for (const auto& [t, b] : bases)
        if (t == title)
            return b;
    return {};
}

QString PartnerSearchColumn(int index)
{
    static const QStringList columns = {u"Sifra"_s, u"Naziv"_s, u"ZiroRacun"_s,
                                        u"SifraOpstine"_s, u"Grad"_s, u"PIB"_s};
    return index >= 0 && index < columns.size() ? columns[index] : columns[0];
}

namespace {

/// "(C like 'T*')" with T a literal of the filter syntax.
QString term(const QString& column, const QString& text)
{
    // The star is added before filterText builds the literal, so it ends up inside the quotes and
    // makes the search a prefix match: column Naziv and text Beo give (Naziv like 'Beo*'). The
    // column is inserted as it is and has to be a field name.
    return u"("_s + column + u" like "_s + db::filterText(text + u'*') + u')';
}

/// The three forms of a search: the base alone, the term alone, both.
QString combine(const QString& base, const QString& column, const QString& text)
{
    // Base "(status='Banke')", column Naziv and text Kom give "(status='Banke') and (Naziv like
    // 'Kom*')". An empty text returns the base, so clearing the search box brings back the whole
    // list; if the base is empty too, the filter is empty.
    if (text.isEmpty())
        return base;
    if (base.isEmpty())
        return term(column, text);
    return base + u" and "_s + term(column, text);
}

/// The account lists: analytic accounts only, and the search term.
QString accountFilter(const QString& column, const QString& text, bool analyticOnly)
{
    // kAnalyticOnly already starts with a blank, and the other branch adds one, so each filter
    // that is not empty starts with a blank. Text 43 on Konto gives " (tipKonta='analiticki') and
    // (Konto like '43*')", or " (Konto like '43*')" when all accounts are shown.
    if (!text.isEmpty())
        return analyticOnly ? kAnalyticOnly + u" and "_s + term(column, text) : u" "_s + term(column, text);
    return analyticOnly ? kAnalyticOnly : QString();
}

// Being in the list is not enough: "Popis starih projekata" is in it but counts only in the
// program-budget edition. A listed title may lack a base filter, as "Popis direktnih korisnika"
// does; its search then consists of the term alone.
bool isGeneralSearch(const QString& title, const Univer1Edition& edition)
{
    static const QStringList titles = {
        u"Popis valuta"_s, u"Vrste kurseva"_s, u"Popis opstina"_s, u"Popis izvora finansiranja"_s,
        u"Popis direktnih korisnika"_s, u"Popis funkcionalnih klasifikacija"_s, u"Vrste analitika"_s,
        u"Vrste promena u pomocnoj knjizi"_s, u"Popis sifri projekata"_s, u"Popis racuna iz javnog sektora"_s,
        u"Popis ovlascenih lica"_s, u"Popis banaka"_s, kPopisAnalitika, u"Popis razloga"_s,
        u"Status osiguranika na PIO"_s, u"Vrste ulaznog prometa"_s, u"Popis namena"_s, u"Mesta troskova"_s,
        u"Popis vrsta ugovora"_s, u"Popis filijala"_s, u"Popis starih projekata"_s,
        u"Sifrarnik angazovanih lica po ugovoru"_s, u"Stalno zaposleni"_s, u"Popis sifri placanja"_s,
        u"Popis svrha placanja"_s,
    };
    return edition.hasTitle(title) && titles.contains(title);
}

} // namespace

std::optional<SearchFilter> BuildSearchFilter(const SearchInput& in, const Univer1Edition& edition)
{
    const QString& t = in.text;
    // Has to come before isGeneralSearch, whose list also contains this title. There the base
    // filter would be empty and the chosen kind of analytics would be lost.
    if (in.title == kPopisAnalitika) {
        // Uses "like" with a star so that one expression covers all kinds: kind 3 gives (status
        // like 'Banke*'), while kind 0 has an empty status and leaves just the star as the
        // pattern.
        const QString base = u"(status like "_s + db::filterText(AnalyticsKindStatus(in.analyticsKind) + u'*') + u')';
        return SearchFilter{{}, combine(base, in.column, t)};
    }
    // Searches Naziv whatever column the search bar has selected; in.column is not read for this
    // title.
    if (in.title == u"Popis sifri programa"_s) {
        const QString base = ListBaseFilter(in.title, edition);
        return SearchFilter{{}, combine(base, u"Naziv"_s, t)};
    }
    // Takes the column from its position, because this list shows labels and in.column is not used
    // for it. An index without a column falls back to Sifra.
    if (in.title == kImenikPravnihLica)
        return SearchFilter{{}, combine(ListBaseFilter(in.title, edition), PartnerSearchColumn(in.columnIndex), t)};
    if (isGeneralSearch(in.title, edition))
        return SearchFilter{{}, combine(ListBaseFilter(in.title, edition), in.column, t)};
    // The account titles name a dataset, so the filter goes to the account table itself and not to
    // the list's own dataset. This title and the next differ only by a trailing blank: trimming a
    // title before the call would send the second list's filter to MyKonta.
    if (in.title == kKontniPlan)
        return SearchFilter{u"MyKonta"_s, accountFilter(in.column, t, in.analyticOnly)};
    if (in.title == kKontniPlan2)
        return SearchFilter{u"MyKonta2"_s, accountFilter(in.column, t, in.analyticOnly)};
    // The level 3 chart does not look at analyticOnly. Without a search text its filter is empty,
    // which still is a result and clears an earlier filter, unlike the nullopt below.
    if (in.title == kKontniPlanNivo3)
        return SearchFilter{u"Konta3"_s, t.isEmpty() ? QString() : u" "_s + term(in.column, t)};
    // Reached for titles without search and for those the edition withholds, such as "Popis starih
    // projekata" in the standard edition. Callers must keep this apart from a filter with empty
    // text.
    return std::nullopt;
}

// --- picking -----------------------------------------------------------------------------

namespace {

QString str(db::Dataset& ds, const QString& name)
{
    return ds.field(name).asString();
}
double amount(db::Dataset& ds, const QString& name)
{
    return ds.field(name).asFloat();
}

/// A mode that copies one field into ChosenKey and, optionally, one into
/// ChosenValue2 or ChosenValue5.
TransferMode keyMode(const QString& mode, const QString& dataset, const QString& key, const QString& value2 = {},
                     const QString& value5 = {})
{
    // The field names are captured by value because the lambda is stored in the static mode table
    // and outlives the strings it was built from. An empty name skips the read, and the matching
    // result keeps its empty default.
    return {mode, dataset, [key, value2, value5](db::Dataset& ds, TransferResult& r) {
                r.ChosenKey = str(ds, key);
                if (!value2.isEmpty())
                    r.ChosenValue2 = str(ds, value2);
                if (!value5.isEmpty())
                    r.ChosenValue5 = str(ds, value5);
            }};
}

// Builds the table that FindTransferMode searches from the front, so a mode name must occur once:
// a second entry of the same name would never be found. Case counts as well; "sifreplacanja u
// unos" also returns the name, while "SifrePlacanja u stavke" returns just the code.
std::vector<TransferMode> buildModes()
{
    const QString p = u"PodaciF."_s;
    const QString sifra = u"Sifra"_s, naziv = u"Naziv"_s, konto = u"Konto"_s;
    std::vector<TransferMode> v;
    v.push_back(keyMode(u"evidRac u finan"_s, p + u"EvidencioniRacuni"_s, sifra));
    v.push_back(keyMode(u"PPP_VrstaPrimaoca u aut"_s, p + u"tabPPP_VrstePrimaoca"_s, sifra));
    // Written as its own lambda because keyMode copies texts only and this mode also hands back an
    // amount. The key is the linked document, not a code.
    v.push_back({u"otv stavke u fin"_s, p + u"qOtvoreneStavke"_s, [](db::Dataset& ds, TransferResult& r) {
                     r.ChosenKey = str(ds, u"VezniDokument"_s);
                     r.ChosenAmount1 = amount(ds, u"razlika"_s);
                 }});
    v.push_back(keyMode(u"jr u stavke"_s, p + u"MyPrimaoci"_s, sifra));
    v.push_back(keyMode(u"zap u stavke"_s, u"ZaradeDM.ZaposleniStal"_s, sifra));
    v.push_back(keyMode(u"Vrste DKP u stavke"_s, u"ZaradeDM.tabPlate_Dev_VrsteDKP"_s, sifra));
    v.push_back(keyMode(u"Drzave u stavke"_s, p + u"Drzave"_s, sifra));
    v.push_back(keyMode(u"Radna mesta u stavke"_s, u"ZaradeDM.tabRadnaMesta"_s, sifra));
    v.push_back(keyMode(u"SifrePlacanja u stavke"_s, p + u"SifrePlacanja"_s, sifra));
    v.push_back(keyMode(u"filijale u ug"_s, p + u"Filijale"_s, sifra));
    v.push_back(keyMode(u"osnIspl u ispl"_s, u"ZaradeDM.OsnoviIsplate"_s, sifra));
    v.push_back(keyMode(u"sifreplacanja u unos"_s, p + u"SifrePlacanja"_s, sifra, naziv));
    v.push_back(keyMode(u"svrheplacanja u unos"_s, p + u"SvrhePlacanja"_s, sifra));
    v.push_back({u"drzave u naknade"_s, p + u"Drzave"_s, [](db::Dataset& ds, TransferResult& r) {
                     r.ChosenKey = str(ds, u"Sifra"_s);
                     r.ChosenValue2 = str(ds, u"konto1"_s);
                     // Half of m1 is handed over: a row with m1 = 90 gives ChosenAmount1 = 45.
                     r.ChosenAmount1 = amount(ds, u"m1"_s) / 2;
                 }});
    v.push_back(keyMode(u"valute u drzave"_s, p + u"MyValute"_s, sifra));
    v.push_back(keyMode(u"valuta u kplan"_s, p + u"MyValute"_s, sifra));
    v.push_back(keyMode(u"op u zap"_s, p + u"MyOpstina"_s, sifra));
    v.push_back(keyMode(u"kon u zatvKon"_s, p + u"MyKonta2"_s, konto, u"SifraVrstaAnalitike"_s));
    v.push_back(keyMode(u"vrAnal u kon"_s, p + u"MyVrAnal"_s, sifra));
    v.push_back(keyMode(u"dirKor u kor"_s, p + u"MyDirKorisnici"_s, sifra));
    v.push_back(keyMode(u"IF u stavke"_s, p + u"MyIzvoriFinan"_s, sifra));
    // The key is the bank's account number, not its code. The empty fourth argument skips
    // ChosenValue2, so the name arrives in ChosenValue5; leaving that argument out would move the
    // name to ChosenValue2.
    v.push_back(keyMode(u"banka u zahtev"_s, p + u"banke"_s, u"Ziroracun"_s, {}, naziv));
    v.push_back(keyMode(u"FK u stavke"_s, p + u"MyFunkcKlas"_s, sifra, naziv));
    v.push_back(keyMode(u"Konto u stavke"_s, p + u"MyKonta"_s, konto));
    v.push_back(keyMode(u"Konto3 u stavke"_s, p + u"Konta3"_s, konto));
    v.push_back(keyMode(u"DirKor u stavke"_s, p + u"MyDirKorisnici"_s, sifra));
    v.push_back(keyMode(u"kontazatv u stavke"_s, p + u"MyKontaZatv"_s, konto));
    v.push_back(keyMode(u"kontaprihod u stavke"_s, p + u"MyKontoPrihod"_s, konto));
    v.push_back(keyMode(u"banka u aut"_s, p + u"banke"_s, sifra));
    v.push_back(keyMode(u"opstina u aut"_s, p + u"MyOpstina"_s, sifra));
    v.push_back(keyMode(u"status u aut"_s, p + u"Status"_s, sifra));
    v.push_back(keyMode(u"autori u UnosAut"_s, p + u"ZaposleniAutori"_s, sifra));
    // ChosenValue2 holds the kind of analytics here, while "ek2 u UnosAut" and "konta u DevZar"
    // read the same dataset and put the account name there. What ChosenValue2 means therefore
    // depends on the mode, not on the dataset.
    v.push_back(keyMode(u"konta u UnosAut"_s, p + u"MyKonta"_s, konto, u"SifraVrstaAnalitike"_s));
    v.push_back(keyMode(u"IF u SrPl"_s, p + u"MyIzvoriFinan"_s, sifra));
    v.push_back(keyMode(u"SP u stavke"_s, p + u"MySifreprojekta"_s, sifra, naziv));
    v.push_back(keyMode(u"primaoc u konst"_s, p + u"MyPrimaoci"_s, sifra));
    v.push_back(keyMode(u"primaoc u zahtev"_s, p + u"MyPrimaoci"_s, sifra, u"Ziroracun"_s));
    v.push_back(keyMode(u"ovllica u unos"_s, p + u"OvlLica"_s, sifra, naziv));
    v.push_back(keyMode(u"kontaprihod u autori"_s, p + u"MyKontoPrihod"_s, konto, u"Kontonaziv"_s));
    v.push_back(keyMode(u"analitika u finan"_s, p + u"SviPrimaoci"_s, sifra));
    v.push_back(keyMode(u"promena u finan"_s, p + u"MyGlKnjDok"_s, sifra));
    v.push_back(keyMode(u"promena u dnevni"_s, p + u"MyGlKnjDok"_s, sifra, {}, naziv));
    v.push_back(keyMode(u"razlog u zahtev"_s, p + u"Razlozi"_s, sifra));
    v.push_back({u"komitent u fakt"_s, p + u"MyImeFirme"_s, [](db::Dataset& ds, TransferResult& r) {
                     r.ChosenKey = str(ds, u"Sifra"_s);
                     r.ChosenValue2 = str(ds, u"Naziv"_s);
                     r.ChosenValue3 = str(ds, u"Kucnaadresa"_s);
                     r.ChosenValue4 = str(ds, u"PIB"_s);
                     r.ChosenFlag = static_cast<int>(ds.field(u"Sindikat"_s).asInteger());
                     r.ChosenValue5 = str(ds, u"ZiroRacun"_s);
                 }});
    // With iznossapdv = 1200, placenoostatak = 200 and placost2 = 500 the results are 1000, 700
    // and 1200. The differences are not limited to zero, so a remainder larger than the total
    // gives a negative amount.
    v.push_back({u"avans u avans"_s, u"FaktDM.NezakljAv"_s, [](db::Dataset& ds, TransferResult& r) {
                     r.ChosenKey = str(ds, u"record"_s);
                     const double total = amount(ds, u"iznossapdv"_s);
                     r.ChosenAmount1 = total - amount(ds, u"placenoostatak"_s);
                     r.ChosenAmount2 = total - amount(ds, u"placost2"_s);
                     r.ChosenAmount3 = total;
                 }});
    v.push_back(keyMode(u"racun u fakt"_s, p + u"RacuniKomitenti"_s, u"racun"_s));
    v.push_back(keyMode(u"racunAkt u fakt"_s, p + u"RacuniAktFirma"_s, u"racun"_s));
    v.push_back(keyMode(u"racunZap u zahtev"_s, p + u"RacuniZaposleni"_s, u"racun"_s, {}, u"NazivBanka"_s));
    v.push_back(keyMode(u"MT u stavke"_s, u"FaktDM.MestoTroska"_s, sifra));
    v.push_back({u"primaoci u zahtev"_s, p + u"SviPrimaoci"_s, [](db::Dataset& ds, TransferResult& r) {
                     r.ChosenKey = str(ds, u"Sifra"_s);
                     r.ChosenValue2 = str(ds, u"Ziroracun"_s);
                     r.ChosenValue3 = str(ds, u"Tekuciracun"_s);
                     r.ChosenValue4 = str(ds, u"Partija"_s);
                     const QString status = str(ds, u"Status"_s);
                     // The status is compared exactly, including case. For these three statuses
                     // the bank name is put before komNaz1, so bank "B" and name "N" give "B - N";
                     // other statuses give just "N". The separator is added even when the bank
                     // name is empty.
                     const bool person = status == u"stalno zaposlen"_s || status == u"autor"_s
                         || status == u"stipendista"_s;
                     r.ChosenValue5 = person ? str(ds, u"NazivBanke"_s) + u" - "_s + str(ds, u"komNaz1"_s)
                                             : str(ds, u"komNaz1"_s);
                 }});
    v.push_back(keyMode(u"zap u naknade"_s, p + u"ZaposleniStal"_s, sifra));
    // This mode and the next are in the table in both editions. FindTransferMode is what hides
    // them from the standard edition, so code that walks TransferModes directly still sees them.
    v.push_back(keyMode(u"ek2 u UnosAut"_s, p + u"MyKonta"_s, konto, naziv));
    v.push_back(keyMode(u"konta u DevZar"_s, p + u"MyKonta"_s, konto, naziv));
    return v;
}

} // namespace

const std::vector<TransferMode>& TransferModes()
{
    static const std::vector<TransferMode> modes = buildModes();
    return modes;
}

const TransferMode* FindTransferMode(const QString& mode, const Univer1Edition& edition)
{
    // Checked first because the table is the same for both editions. A mode that is unknown
    // altogether passes this test and then gets null from the search below.
    if (!edition.hasMode(mode))
        return nullptr;
    for (const TransferMode& m : TransferModes())
        if (m.mode == mode)
            return &m;
    return nullptr;
}

// Reads the row the dataset stands on and does not move it, so the caller has to position the
// dataset first. The caller also has to pass the dataset that mode.dataset names, since this is
// not checked here.
TransferResult ReadTransfer(const TransferMode& mode, db::Dataset* dataset)
{
    TransferResult r;
    // A null dataset is handled like a closed or empty one, and the fields are not touched. The
    // default result looks the same as a row with empty values, so an empty ChosenKey is the sign
    // that nothing was picked.
    if (!dataset || !dataset->active() || dataset->isEmpty())
        return r;
    mode.copy(*dataset, r);
    return r;
}

// --- lookup buttons -------------------------------------------------------------------------

namespace {

// Nearly all parameters are strings in a fixed order, so the compiler does not notice two that are
// swapped. The fields not set here, such as forTitles and initialSearch, are filled in by the
// caller on the stored entry.
LookupButton lookup(QString handler, QString button, QString page, QString title, QString dataset, QString filter,
                    QString mode, QStringList targets, QString extras = {})
{
    LookupButton b;
    b.handler = std::move(handler);
    b.button = std::move(button);
    b.page = std::move(page);
    b.title = std::move(title);
    // The default picker page; the entries that open the chart of accounts change it to "1" after
    // they are added.
    b.pickerPage = u"2"_s;
    b.dataset = std::move(dataset);
    b.filter = std::move(filter);
    b.mode = std::move(mode);
    b.targets = std::move(targets);
    b.extras = std::move(extras);
    return b;
}

std::vector<LookupButton> buildLookups()
{
    const QString opstine = u"Popis opstina"_s, opFilter = u"Status='Opstine'"_s;
    const QString banke = u"Popis banaka"_s, bankFilter = u"Status='Banke'"_s;
    const QString kplan = kKontniPlan;
    const QString ppp = u"PPP_PD Vrste primaoca"_s, pppFilter = u"Status='PPP_VrstePrimaoca'"_s;
    const QString payees = u"Popis racuna iz javnog sektora"_s, payeeFilter = u"status='primaoc'"_s;
    std::vector<LookupButton> v;
    // Returns a reference to the stored entry so that the caller can still complete it. The
    // explicit return type matters: without it the lambda would return a copy, and the chained
    // assignments to forTitles would be lost. The reference holds only until the next add, because
    // a growing vector may move its elements.
    auto add = [&](LookupButton b) -> LookupButton& { return v.emplace_back(std::move(b)); };

    // Partner (page 0).
    add(lookup(u"Frame11SpeedButton1Click"_s, u"SpeedButton1"_s, u"0"_s, opstine, u"MyOpstina"_s, opFilter,
               u"opstina u aut"_s, {u"Sifraopstine"_s}));
    // Has no target fields: this button opens the list of accounts and writes no code into the
    // record.
    add(lookup(u"Frame11SpeedButton2Click"_s, u"SpeedButton2"_s, u"0"_s, u"Racuni komitenata"_s,
               u"RacuniKomitenti"_s, u"Vrsta='komitenti'"_s, u"racun u fakt"_s, {}, u"accounts"_s));
    // Account (page 1).
    {
        LookupButton& b = add(lookup(u"Frame21SpeedButton1Click"_s, u"SpeedButton1"_s, u"1"_s, u"Popis valuta"_s,
                                     u"MyValute"_s, {}, u"valuta u kplan"_s, {u"SifraValute"_s}, u"short"_s));
        b.refresh = false;
    }
    add(lookup(u"Frame21SpeedButton2Click"_s, u"SpeedButton2"_s, u"1"_s, u"Vrste analitika"_s, u"MyVrAnal"_s,
               u"Sifrarnik='Vrste analitika'"_s, u"vrAnal u kon"_s, {u"SifraVrstaAnalitike"_s}));
    // Page 2: the button of the extras serves three kinds of lists.
    add(lookup(u"SpeedButton1Click"_s, u"SpeedButton1"_s, u"2"_s, u"Popis valuta"_s, u"MyValute"_s,
               u"Sifrarnik='Valute'"_s, u"valute u drzave"_s, {u"KOnto1"_s}, u"short"_s))
        .forTitles = u"Popis drzava"_s;
    // The titles are split at the bar and compared whole, so no blanks may stand around it. This
    // entry and the previous one share their handler with the payee entry below and are told apart
    // by the editor title.
    add(lookup(u"SpeedButton1Click"_s, u"SpeedButton1"_s, u"2"_s, banke, u"banke"_s, bankFilter, u"banka u aut"_s,
               {u"Sifrabanke"_s}, u"bank"_s))
        .forTitles = u"Racuni komitenata|Racuni stalno zaposlenih"_s;
    // Without forTitles this is the fallback for the handler. Targets follow the order of the
    // results: the mode "primaoc u zahtev" puts Sifra in ChosenKey, which goes to Racun7, and
    // Ziroracun in ChosenValue2, which goes to Racun1.
    add(lookup(u"SpeedButton1Click"_s, u"SpeedButton1"_s, u"2"_s, payees, u"MyPrimaoci"_s, payeeFilter,
               u"primaoc u zahtev"_s, {u"Racun7"_s, u"Racun1"_s}, u"payee"_s));
    {
        // The mode also returns the kind of analytics in ChosenValue2, but with a single target
        // only the account number is written, to Konto1.
        LookupButton& b = add(lookup(u"SpeedButton2Click"_s, u"SpeedButton2"_s, u"2"_s, kplan, u"MyKonta"_s, {},
                                     u"konta u UnosAut"_s, {u"Konto1"_s}));
        b.pickerPage = u"1"_s;
    }
    // Person under contract (page 4).
    add(lookup(u"Frame201buttonOpstinaClick"_s, u"buttonOpstina"_s, u"4"_s, opstine, u"MyOpstina"_s, opFilter,
               u"opstina u aut"_s, {u"Sifraopstine"_s}));
    add(lookup(u"Frame201buttonBankaClick"_s, u"buttonBanka"_s, u"4"_s, banke, u"banke"_s, bankFilter,
               u"banka u aut"_s, {u"Sifrabanke"_s}, u"bank"_s));
    add(lookup(u"Frame201buttonStatusClick"_s, u"buttonStatus"_s, u"4"_s, u"Status osiguranika na PIO"_s,
               u"Status"_s, u"Sifrarnik='Status PIO'"_s, u"status u aut"_s, {u"SifraStatusPIO"_s}, u"pio"_s));
    add(lookup(u"Frame201SpeedButton1Click"_s, u"SpeedButton1"_s, u"4"_s, u"Popis filijala"_s, u"Filijale"_s,
               u"Status='Filijale'"_s, u"filijale u ug"_s, {u"Konto1"_s}));
    add(lookup(u"Frame201SpeedButton2Click"_s, u"SpeedButton2"_s, u"4"_s, ppp, u"tabPPP_VrstePrimaoca"_s,
               pppFilter, u"PPP_VrstaPrimaoca u aut"_s, {u"strPPP_VrstaPrimaocaSifra"_s}));
    // Permanent employee (page 5).
    add(lookup(u"Frame41SpeedButton4Click"_s, u"SpeedButton4"_s, u"5"_s, opstine, u"MyOpstina"_s, opFilter,
               u"opstina u aut"_s, {u"Sifraopstine"_s}));
    add(lookup(u"Frame41SpeedButton5Click"_s, u"SpeedButton5"_s, u"5"_s, banke, u"banke"_s, bankFilter,
               u"banka u aut"_s, {u"Sifrabanke"_s}, u"bank"_s));
    add(lookup(u"Frame41SpeedButton6Click"_s, u"SpeedButton6"_s, u"5"_s, u"Racuni stalno zaposlenih"_s,
               u"RacuniZaposleni"_s, u"Vrsta='stalno zaposlen'"_s, u"racun u fakt"_s, {}, u"accounts"_s));
    add(lookup(u"Frame41SpeedButton7Click"_s, u"SpeedButton7"_s, u"5"_s, ppp, u"tabPPP_VrstePrimaoca"_s,
               pppFilter, u"PPP_VrstaPrimaoca u aut"_s, {u"strPPP_VrstaPrimaocaSifra"_s}));
    add(lookup(u"Frame41SpeedButton1Click"_s, u"SpeedButton1"_s, u"5"_s, u"Popis vrsta DKP"_s,
               u"tabPlate_Dev_VrsteDKP"_s, u"Status='Vrste DKP'"_s, u"Vrste DKP u stavke"_s,
               {u"strSifra_VrsteDKP"_s}));
    add(lookup(u"Frame41SpeedButton2Click"_s, u"SpeedButton2"_s, u"5"_s, u"Popis drzava"_s, u"Drzave"_s,
               u"Status='Drzave'"_s, u"Drzave u stavke"_s, {u"strSifra_Drzave"_s}, u"state"_s));
    add(lookup(u"Frame41SpeedButton3Click"_s, u"SpeedButton3"_s, u"5"_s, u"Popis radnih mesta"_s,
               u"tabRadnaMesta"_s, u"Status='radna mesta'"_s, u"Radna mesta u stavke"_s, {u"Sifraradnomesto"_s}));
    // Scholarship holder (page 6).
    add(lookup(u"Frame81SpeedButton4Click"_s, u"SpeedButton4"_s, u"6"_s, opstine, u"MyOpstina"_s, opFilter,
               u"opstina u aut"_s, {u"Sifraopstine"_s}));
    add(lookup(u"Frame81SpeedButton5Click"_s, u"SpeedButton5"_s, u"6"_s, banke, u"banke"_s, bankFilter,
               u"banka u aut"_s, {u"Sifrabanke"_s}, u"bank"_s));
    // Foreign-pay constants.
    const QString dz = u"DevZarKonst"_s;
    add(lookup(u"fraBK_DevZarKonst2SpeedButton1Click"_s, u"SpeedButton1"_s, dz, u"Popis javnih racuna"_s,
               u"MyPrimaoci"_s, payeeFilter, u"jr u stavke"_s, {u"strJR_Sifra"_s}, u"payee"_s));
    add(lookup(u"fraBK_DevZarKonst2SpeedButton2Click"_s, u"SpeedButton2"_s, dz, u"Popis sifri placanja"_s,
               u"SifrePlacanja"_s, u"Sifrarnik='Sifre placanja'"_s, u"SifrePlacanja u stavke"_s,
               {u"strJR_SifraPlac"_s}));
    // Button number and account prefix are independent: button 3 starts the search at "4" and
    // fills strKonto4, while button 4 starts at "2" and fills strKonto2. The first element is
    // spelled as std::tuple to fix the element type for the second.
    for (const auto& [n, prefix, target] : {std::tuple{3, u"4"_s, u"strKonto4"_s}, {4, u"2"_s, u"strKonto2"_s}}) {
        LookupButton& b = add(lookup(u"fraBK_DevZarKonst2SpeedButton%1Click"_s.arg(n), u"SpeedButton%1"_s.arg(n), dz,
                                     kplan, u"MyKonta"_s, {}, u"Konto u stavke"_s, {target}));
        b.pickerPage = u"1"_s;
        b.initialSearch = prefix;
    }
    // Salary configurations: payee accounts, then posting accounts.
    const QStringList payeeTargets = {u"strRacunPorez"_s,     u"strRacunPIOZap"_s,  u"strRacunZdrZap"_s,
                                      u"strRacunNezapZap"_s,  u"strRacunPIOPosl"_s, u"strRacunZdrPosl"_s,
                                      u"strRacunNezapPosl"_s, u"strRacunOdbitak"_s};
    // Parallel to payeeTargets, with eight entries each. The loop runs over the targets, so adding
    // a target without a button number would read past the end of this array. The last payee,
    // strRacunOdbitak, has button 17 because 8 to 16 belong to the posting accounts below.
    const int payeeButtons[] = {1, 2, 3, 4, 5, 6, 7, 17};
    for (int i = 0; i < payeeTargets.size(); ++i)
        add(lookup(u"Frame151SpeedButton%1Click"_s.arg(payeeButtons[i]), u"SpeedButton%1"_s.arg(payeeButtons[i]),
                   u"Plate"_s, payees, u"MyPrimaoci"_s, payeeFilter, u"primaoc u konst"_s, {payeeTargets[i]},
                   u"payeeAccount"_s));
    const QStringList accountTargets = {u"strKontoPorez"_s,    u"strKontoPIOZap"_s,  u"strKontoZdrZap"_s,
                                        u"strKontoNezapZap"_s, u"strKontoPIOPosl"_s, u"strKontoZdrPosl"_s,
                                        u"strKontoNezapPosl"_s, u"strKontoNeto"_s,   u"strKontoOdbitak"_s};
    // Buttons are numbered from 8 in the order of the list: strKontoPorez has button 8 and
    // strKontoOdbitak, at i = 8, has button 16. A tenth target would get 17, which is already a
    // payee button on this page.
    for (int i = 0; i < accountTargets.size(); ++i) {
        LookupButton& b = add(lookup(u"Frame151SpeedButton%1Click"_s.arg(8 + i), u"SpeedButton%1"_s.arg(8 + i),
                                     u"Plate"_s, kplan, u"MyKonta"_s, {}, u"Konto u stavke"_s, {accountTargets[i]}));
        b.pickerPage = u"1"_s;
    }
    return v;
}

} // namespace

const std::vector<LookupButton>& LookupButtons()
{
    static const std::vector<LookupButton> buttons = buildLookups();
    return buttons;
}

// An entry made for the title wins over a general one, wherever the two stand in the table. For
// SpeedButton1Click, "Popis drzava" gives the currency picker, "Racuni komitenata" the bank
// picker, and other titles outside the two lists the payee picker.
const LookupButton* FindLookupButton(const QString& handler, const QString& editorTitle)
{
    const LookupButton* fallback = nullptr;
    for (const LookupButton& b : LookupButtons()) {
        if (b.handler != handler)
            continue;
        if (b.forTitles.isEmpty()) {
            // Remembers the first general entry and keeps searching, because an entry for this
            // title may still follow.
            if (!fallback)
                fallback = &b;
            continue;
        }
        if (b.forTitles.split(u'|').contains(editorTitle))
            return &b;
    }
    return fallback;
}

// --- plan lines ---------------------------------------------------------------------------------

namespace {

/// "-1" stands for an empty parent key: it matches no row.
QString parentKey(const QVariant& v)
{
    // A null database value also becomes an empty string here, so rows without a parent are
    // covered as well.
    const QString s = v.toString();
    return s.isEmpty() ? u"-1"_s : s;
}

/// Integer key of the filter or -1 (a key that is not a number matches nothing).
QString keyLiteral(const QString& key)
{
    // toLongLong returns 0 for text that is not a number, so the flag decides and not the value;
    // otherwise "12a" would look for record 0. "12" gives 12, and "12a" gives -1.
    bool ok = false;
    const qint64 k = key.toLongLong(&ok);
    return db::sql::integer(ok ? k : -1);
}

} // namespace

std::vector<PlanLineChoice> PlanLineChoices(db::Connection& firmYear,
                                            const std::function<bool(const PlanLineChoice&)>& exists)
{
    std::vector<PlanLineChoice> rows;
    // Fixes the column order the loops rely on: column 0 is the code and column 1 is recgla, the
    // record number of the parent row.
    const QString select = u"select sifra,recgla from sifrarnicistalni where Sifrarnik="_s;
    // The first pass takes the activities and the second the projects, so activities come first in
    // the result. Each choice has its code in either pa or pr, and the other stays empty.
    for (const bool activity : {true, false}) {
        const db::ResultSet leaves =
            firmYear.query(select + db::sql::text(activity ? u"PA"_s : u"Sifre projekta"_s));
        for (const auto& leaf : leaves.rows) {
            // Climbs from the leaf to its classification, and below from there to the program. If
            // a parent is not found, the inner loop has no rows and the leaf is left out without
            // an error. Each leaf and each classification found costs one more query.
            const db::ResultSet classes = firmYear.query(select + db::sql::text(u"Funkcionalne klasifikacije"_s)
                                                         + u" and record="_s + keyLiteral(parentKey(leaf[1])));
            for (const auto& fk : classes.rows) {
                const db::ResultSet programs =
                    firmYear.query(u"select sifra from sifrarnicistalni where Sifrarnik="_s
                                   + db::sql::text(u"Sifre programa"_s) + u" and record="_s
                                   + keyLiteral(parentKey(fk[1])));
                for (const auto& program : programs.rows) {
                    PlanLineChoice c;
                    c.program = program[0].toString();
                    c.fk = fk[0].toString();
                    (activity ? c.pa : c.pr) = leaf[0].toString();
                    // The callback is tested before the call because calling an empty
                    // std::function throws. Without a callback every combination is kept.
                    if (!exists || !exists(c))
                        rows.push_back(c);
                }
            }
        }
    }
    return rows;
}

// Matches the question that the exists callback of PlanLineChoices asks, once a caller binds the
// connection and the plan. Only active lines count, so a combination whose line is inactive is
// reported as absent.
bool PlanHasLine(db::Connection& catalogue, qint64 planRecord, const PlanLineChoice& choice)
{
    QString sql = u"select record from pb_sifarnik where recgla="_s + db::sql::integer(planRecord)
        + u" and blnAktivan=1 and program="_s + db::sql::text(choice.program);
    // An empty pa means that the choice is a project, which relies on a choice having one of the
    // two codes. For plan 7, program 0101 and activity 0002 the query asks for recgla 7, that
    // program and pa 0002. The classification fk is not compared, so choices that differ in it
    // alone get the same answer.
    sql += choice.pa.isEmpty() ? u" and pr="_s + db::sql::text(choice.pr) : u" and pa="_s + db::sql::text(choice.pa);
    return !catalogue.query(sql).rows.empty();
}

} // namespace codelists
