/*
 * Lays out a grouped, landscape breakdown of the transactions on one kind of payment request.
 * Constant tables tie each choice on the window to its table names, SQL condition, sort column and
 * captions, and the list functions hand out the choices from those same tables, so a list position
 * is also a table index. The layout function turns the request into such indexes, builds one query
 * from them, and copies its result by position into named row fields. Group levels and printed
 * columns then refer to those fields by name.
 */
#include "ledger/RequestBreakdown.h"

#include "ledger/FinReport.h"
#include "ledger/IzvestajF.h"
#include "ledger/BreakdownLayout.h"
#include "ledger/TransactionCode.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/report/ReportLayoutEngine.h"
#include "requests/data/DraftSession.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

// `lines` and `headers` are table names pasted into the query as they stand. `hasSubLine` tells
// whether the line table is read for `PodRB`; where it is false the query selects an empty text
// instead, so the later column positions do not move.
struct Kind {
    const char16_t* item;
    const char16_t* title;
    const char16_t* label;
    const char16_t* lines;
    const char16_t* headers;
    bool hasSubLine;
};

// The order matters: the index is the position in the offered list, index 3 is the kind laid out
// without a period, and index + 1 becomes the kind in the transaction code.
const Kind kKinds[] = {
    {u"Zahtev za placanje bez preuzete obaveze", u"Specifikacija transakcija sa zahteva za plaćanje bez preuzete obaveze",
     u"Zahtev za plaćanje bez preuzete obaveze", u"prilogstavke1", u"priloggla1", true},
    {u"Zahtev za placanje sa preuzetom obavezom",
     u"Specifikacija transakcija sa zahteva za plaćanje sa preuzetom obavezom",
     u"Zahtev za plaćanje sa preuzetom obavezom", u"prilogstavke", u"priloggla", true},
    {u"Zahtev za transfer sredstava", u"Specifikacija transakcija sa zahteva za transfer sredstava",
     u"Zahtev za transfer sredstava", u"prilogstavke3", u"priloggla3", true},
    {u"Otkazivanje zahteva za placanje i transfer sredstava",
     u"Specifikacija transakcija sa zahteva za otkazivanje plaćanja i transfera sredstava",
     u"Otkazivanje zahteva za plaćanje i transfer sredstava", u"prilogstavke4", u"priloggla4", false},
};

// `item` is the choice as offered and compared in code, `word` its accented form for print, and
// `condition` SQL over the header alias `d`.
struct Status {
    const char16_t* item;
    const char16_t* word;
    const char16_t* condition;
};

// Among the unpaid requests.
const Status kUnpaid[] = {
    {u"sravnjeni", u"sravnjeni", u"d.Sravnjen=1 and d.Placen=0"},
    {u"zakljucani", u"zaključani", u"d.Zaklj=1 and d.Placen=0"},
    {u"validni", u"validni", u"d.Validate=1 and d.Placen=0"},
    {u"nevalidni", u"nevalidni", u"d.Validate=0"},
};
// Among all requests.
const Status kAll[] = {
    {u"placeni", u"plaćeni", u"d.Placen=1"},
    {u"sravnjeni", u"sravnjeni", u"d.Sravnjen=1"},
    {u"zakljucani", u"zaključani", u"d.Zaklj=1"},
    {u"validni", u"validni", u"d.Validate=1"},
    {u"nevalidni", u"nevalidni", u"d.Validate=0"},
};

// `item` is matched against the chosen caption. `orderColumn` is SQL with the query's aliases,
// while `field` and `headerField` must be names from the `BreakdownRows` list. They often differ:
// lines are grouped by the code `IK` but headed by `NazivIK2`.
struct Key {
    const char16_t* item;
    const char16_t* parameter;
    const char16_t* orderColumn;
    const char16_t* field;
    const char16_t* headerField;
    const char16_t* headerCaption;
    const char16_t* footerCaption;
    const char16_t* footerPrefix;
};

const Key kKeys[] = {
    {u"po indirektnom korisniku", u"po indirektnom korisniku", u"s.IK", u"IK", u"NazivIK2", u"Naziv indir kor",
     u"Suma po indirektnom korisniku", u"Indirektni korisnik"},
    {u"po ekonomskoj klasifikaciji", u"po ekonomskoj klasifikaciji", u"s.EK", u"EK", u"NazivEK",
     u"Ekonomska klasifikacija", u"Suma po ekonomskoj klasifikaciji", u"Ekonomska klasifikacija"},
    {u"po dokumentu", u"po dokumentu", u"d.BrojZahteva", u"BrojZahteva", u"BrojZahteva", u"Broj dok",
     u"Suma po dokumentu", u"Broj dokumenta"},
    {u"po dobavljacu", u"po dobavljaču", u"d.SifraKomitenta", u"SifraKomitenta", u"NazivKomitenta", u"Dobavljač",
     u"Suma po dobavljaču", u"Dobavljač"},
    {u"po izvoru finan", u"po izvoru finan", u"s.IzF", u"IzF", u"NazivIzf", u"Izvor finansiranja",
     u"Suma po izvoru finansiranja", u"Izvor finansiranja"},
    {u"po podekonomskoj klas", u"po podekonomskoj klas", u"s.PEK", u"PEK", u"NazivPEK",
     u"Podekonomska klasifikacija", u"Suma po podekonomskoj klas", u"Podekonomska klasifikacija"},
    {u"po podizvoru finan", u"po podizvoru finan", u"s.PIF", u"PIF", u"NazivPIF", u"Podizvor finansiranja",
     u"Suma po podizvoru finansiranja", u"Podizvor finansiranja"},
    {u"po sifri projekta", u"po sifri projekta", u"s.SP", u"SP", u"NazivSP", u"Šifra projekta",
     u"Suma po šifri projekta", u"Šifra projekta"},
    {u"po ocekivanom datumu", u"po ocekivanom datumu", u"d.DatumIsplate", u"DatumIsplate", u"DatumIsplate",
     u"Očekivani datum plaćanja", u"Suma po očekivanom datumu plaćanja", u"Očekivani datum plaćanja"},
    {u"po datumu isplate", u"po datumu isplate", u"d.DatumPlacanja", u"DatumPlacanja", u"DatumPlacanja",
     u"Datum isplate", u"Suma po datumu isplate", u"Datum isplate"},
};

// Taking the array by reference keeps its length `N`, so a row added to a table shows up in its
// list without another change.
template <typename T, size_t N>
QStringList items(const T (&table)[N])
{
    QStringList out;
    for (const T& row : table)
        out << QString::fromUtf16(row.item);
    return out;
}

QString s(const char16_t* text)
{
    return QString::fromUtf16(text);
}

/// A name from the code list `list` of the fixed lists for the code in `column`.
QString fixedListName(const QString& list, const QString& column)
{
    // `list` becomes a quoted literal, but `column` goes in as raw SQL, so pass only a column
    // reference such as `s.IzF`. The limit keeps the subquery to one value when a code occurs
    // twice.
    return u"(select x.Naziv from sifrarnicistalni x where x.Sifrarnik="_s + db::sql::text(list) + u" and x.Sifra="_s
        + column + u" limit 1)"_s;
}

// The first flag that is set wins, from the furthest stage back: a request both paid and locked
// shows PL, not ZAKLJ. Null flags count as 0, so a line with none set shows two dashes.
QString status(const QVariant& paid, const QVariant& assigned, const QVariant& locked, const QVariant& valid)
{
    if (paid.toInt() == 1)
        return u"PL"_s;
    if (assigned.toInt() == 1)
        return u"KONT"_s;
    if (locked.toInt() == 1)
        return u"ZAKLJ"_s;
    if (valid.toInt() == 1)
        return u"VAL"_s;
    return u"--"_s;
}

} // namespace

QStringList RequestBreakdownKinds()
{
    return items(kKinds);
}

QStringList RequestBreakdownKeys()
{
    return items(kKeys);
}

// The same word can sit at different positions: "zakljucani" is 1 among the unpaid and 2 among
// all. An index is therefore valid only with the same `unpaid` value.
QStringList RequestBreakdownStatuses(bool unpaid)
{
    return unpaid ? items(kUnpaid) : items(kAll);
}

// Returns nothing, before any query runs, when `ChosenGroupKeys` yields no result.
std::optional<report::PageDocument> LayOutRequestBreakdown(shell::TPodaciF& podaci, const ReportRequest& request)
{
    const std::optional<QStringList> chosen = ChosenGroupKeys(RequestItems(request, u"ListView5"_s));
    if (!chosen)
        return std::nullopt;
    std::vector<const Key*> keys;
    // The outer loop runs over the chosen captions, so the user's order, not the table's, sets the
    // nesting of the groups. A caption that matches no row is dropped.
    for (const QString& caption : *chosen)
        for (const Key& k : kKeys)
            if (caption == s(k.item))
                keys.push_back(&k);
    // An index of -1 becomes 0, the first kind, so the table access below stays in range.
    const int kindIndex = std::clamp(RequestIndex(request, u"ListView3"_s, RequestBreakdownKinds()), 0, 3);
    const Kind& kind = kKinds[kindIndex];
    const bool unpaid = RequestFlag(request, u"CheckBox7"_s);
    const QStringList statuses = RequestBreakdownStatuses(unpaid);
    int statusIndex = RequestIndex(request, u"RadioGroup1"_s, statuses);
    // An index outside the list falls back to the locked requests, looked up by name because their
    // position depends on the list in use.
    if (statusIndex < 0 || statusIndex >= statuses.size())
        statusIndex = static_cast<int>(statuses.indexOf(u"zakljucani"_s));
    const Status& state = unpaid ? kUnpaid[statusIndex] : kAll[statusIndex];
    const QDate from = RequestDate(request, u"DateTimePicker1"_s);
    const QDate to = RequestDate(request, u"DateTimePicker2"_s);

    // Cancellations have no period; paid requests count by their payment
    // date, the others by the expected one. The start date belongs to it.
    QString period;
    if (kindIndex != 3) {
        const QString column = s(state.item) == u"placeni"_s ? u"d.DatumPlacanja"_s : u"d.DatumIsplate"_s;
        period = u" and "_s + column + u">="_s + db::sql::date(from) + u" and "_s + column + u"<="_s
            + db::sql::date(to);
    }
    // Each column leaves a comma behind it because the fixed tail `d.BrojZahteva, s.Record` always
    // follows. Choosing document, then source gives `d.BrojZahteva,s.IzF,d.BrojZahteva, s.Record`;
    // with no keys the tail stands alone.
    QString order;
    for (const Key* k : keys)
        order += s(k->orderColumn) + u',';
    const QString directUser = db::sql::text(requests::ActiveDirectUser(podaci));
    // The result is read by position below: 0 to 14 are line and header values, 15 to 18 the
    // status flags, 19 to 25 the looked-up names. A new column belongs at the end, or the indexes
    // must move with it. An empty `s.DK` stands for the active direct user when the indirect
    // user's name is looked up.
    const db::ResultSet lines = podaci.budzet.query(
        u"select s.IK, s.EK, d.BrojZahteva, d.SifraKomitenta, s.IzF, s.PEK, s.PIF, s.SP, d.DatumIsplate, "
        "d.DatumPlacanja, s.DK, s.Iznos, s.FK, s.BrojZahteva, "_s
        + (kind.hasSubLine ? u"s.PodRB"_s : u"''"_s)
        + u", d.Placen, d.Sravnjen, d.Zaklj, d.Validate, "
          "(select k.naziv from konta k where k.konto=s.EK limit 1), "
          "(select z.Naziv from zaposleni z where z.Sifra=d.SifraKomitenta limit 1), "_s
        + fixedListName(u"Izvori finansiranja"_s, u"s.IzF"_s) + u", "_s
        + fixedListName(u"Podsifre ek klas"_s, u"s.PEK"_s) + u", "_s + fixedListName(u"Podsifre IF"_s, u"s.PIF"_s)
        + u", "_s + fixedListName(u"Sifre projekta"_s, u"s.SP"_s)
        + u", (select i.Naziv from myindirkorisnici i, mydirkorisnici dk where dk.Record=i.RecGla "
          "and dk.Sifra=if(s.DK='', "_s
        + directUser + u", s.DK) and i.Sifra=s.IK limit 1) from "_s + s(kind.lines) + u" s, "_s + s(kind.headers)
        + u" d where d.Record=s.RecFin"_s + period + u" and "_s + s(state.condition) + u" order by "_s + order
        + u"d.BrojZahteva, s.Record"_s);

    // The values passed to `rows.add` must follow this order, with the amount apart in the second
    // list.
    BreakdownRows rows({u"IK"_s, u"EK"_s, u"BrojZahteva"_s, u"SifraKomitenta"_s, u"IzF"_s, u"PEK"_s, u"PIF"_s,
                            u"SP"_s, u"DatumIsplate"_s, u"DatumPlacanja"_s, u"NazivIK2"_s, u"NazivEK"_s,
                            u"NazivKomitenta"_s, u"NazivIzf"_s, u"NazivPEK"_s, u"NazivPIF"_s, u"NazivSP"_s,
                            u"Transakcija"_s, u"status"_s},
                           {u"Iznos"_s});
    for (const auto& r : lines.rows) {
        const QString ik = r[0].toString(), dk = r[10].toString();
        QString indirectName;
        // With `DK` 01, `IK` 05 and the name Škola this gives "01 05 Škola"; without `DK` it
        // starts at 05. A line without an indirect user keeps an empty name.
        if (!ik.isEmpty())
            indirectName = (dk.isEmpty() ? QString() : dk + u' ') + ik + u' ' + r[25].toString();
        LineCodes l;
        l.kind = kindIndex + 1;
        // Both numbers are passed on: this one comes from the header (`d`), the next from the line
        // (`s`).
        l.headerRequestNumber = r[2].toString();
        l.requestNumber = r[13].toString();
        l.subLine = r[14].toString();
        l.directUser = dk;
        l.indirectUser = ik;
        l.fk = r[12].toString();
        l.account = r[1].toString();
        l.pek = r[5].toString();
        l.source = r[4].toString();
        l.subSource = r[6].toString();
        l.project = r[7].toString();
        rows.add({r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], ShownDate(r[8].toDate()), ShownDate(r[9].toDate()),
                  indirectName, r[19], r[20], r[21], r[22], r[23], r[24], TransactionCode(l, CodeLayout::Breakdown),
                  status(r[15], r[16], r[17], r[18])},
                 {MoneyOf(r[11])});
    }

    std::vector<BreakdownLevel> levels;
    QString parameters;
    // Levels follow the same key order as the query's sorting, which keeps the lines of a group
    // next to each other. Changing one order without the other would split groups.
    for (size_t i = 0; i < keys.size(); ++i) {
        const Key& k = *keys[i];
        levels.push_back({s(k.field), s(k.headerCaption), s(k.headerField), s(k.footerCaption), s(k.footerPrefix),
                          s(k.field)});
        // Two keys print as "1. po dokumentu,2. po izvoru finan,".
        parameters += QString::number(i + 1) + u". "_s + s(k.parameter) + u',';
    }
    const QString words =
        u"svi "_s + s(state.word) + (unpaid ? u" neplaćeni zahtevi"_s : u" zahtevi"_s);
    // Only the first kind names the status in its label, for example "(svi zaključani neplaćeni
    // zahtevi)" for locked requests among the unpaid.
    const QString kindLabel = kindIndex == 0 ? s(kind.label) + u" ("_s + words + u')' : s(kind.label);

    codelists::TIzvSifF form(codelists::ActiveFirmFrame(podaci));
    report::ReportDefinition def =
        StartFinReport(form, s(kind.title), rows.source(), report::PageSetup::Orientation::Landscape);
    report::Band& t = def.titleBand;
    t.height = 46;
    t.addLabel({0, 30, 277, 5}, kindLabel).bold().named(u"Vrsta"_s);
    t.addLabel({0, 35, 40, 5}, u"Period:"_s).bold();
    t.addLabel({40, 35, 120, 5}, ShownDate(from) + u" - "_s + ShownDate(to)).named(u"Period"_s);
    t.addLabel({0, 40, 40, 5}, u"Grupisano:"_s).bold();
    t.addLabel({40, 40, 237, 5}, parameters).named(u"Parametri"_s);

    // The 240 and 37 after the column list repeat the left edge and width of the `Iznos` column,
    // so change them together. That column ends at 277, the width of the title labels.
    rows.layOut(def, levels,
                {{u"Transakcija"_s, u"Transakcija"_s, 0, 140},
                 {u"Datum isplate"_s, u"DatumPlacanja"_s, 142, 26},
                 {u"Status"_s, u"status"_s, 170, 16},
                 {u"Očekivani datum isplate"_s, u"DatumIsplate"_s, 188, 50},
                 {u"Iznos"_s, u"Iznos"_s, 240, 37, kAlignRight}},
                {240}, 37, RequestFlag(request, u"CheckBox5"_s));
    return report::ReportLayoutEngine().run(def);
}

} // namespace ledger
