/*
 * Lists the lines of one ledger book over a period, grouped by the keys the user chose. The kKeys
 * table ties each choice to a sort column, a data field and a printed caption.
 * LayOutTurnoverBreakdown sorts the query by the chosen keys, copies every line with its
 * transaction code into BreakdownRows, and builds the group levels in the same key order. Sorting
 * and grouping must agree, or a group would fall into several pieces.
 */
#include "ledger/TurnoverBreakdown.h"

#include "ledger/FinReport.h"
#include "ledger/IzvestajF.h"
#include "ledger/Journals.h"
#include "ledger/BreakdownLayout.h"
#include "ledger/TransactionCode.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/report/ReportLayoutEngine.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

// `key` is matched against the chosen item and `caption` is printed, which is why they may differ
// in spelling. `orderColumn` carries its table alias because it goes straight into the SQL.
// `field` names a column of BreakdownRows: "BrZahteva" there is filled from s.PrilogBr, not from
// the column s.BrZahteva.
struct TurnoverKey {
    const char16_t* key;
    const char16_t* orderColumn;
    const char16_t* field;
    const char16_t* caption;
};

// The column each key sorts by is the one its group compares, so that every
// group is one run of lines.
const TurnoverKey kKeys[] = {
    {u"Ekonomska klasifikacija", u"s.SifraKonta", u"SifraKonta", u"Ekonomska klasifikacija"},
    {u"Funkcionalna klasifikacija", u"s.FK", u"FK", u"Funkcionalna klasifikacija"},
    {u"Izvor finansiranja", u"s.IzF", u"IzF", u"Izvor finansiranja"},
    {u"Sifra projekta", u"s.SP", u"SP", u"Šifra projekta"},
    {u"Podekonomska klasifikacija", u"s.PEK", u"PEK", u"Podekonomska klasifikacija"},
    {u"Podizvor finansiranja", u"s.PIF", u"PIF", u"Podizvor finansiranja"},
    {u"Indirektni korisnik", u"s.SifraIndir", u"SifraIndir", u"Indirektni korisnik"},
    {u"Datum", u"d.Datum", u"Datum", u"Datum"},
    {u"Broj zahteva", u"s.PrilogBr", u"BrZahteva", u"Broj zahteva"},
};

// The match is exact, including case. The pointer refers to the static table and stays valid; an
// unknown caption gives null.
const TurnoverKey* findKey(const QString& caption)
{
    for (const TurnoverKey& k : kKeys)
        if (caption == QString::fromUtf16(k.key))
            return &k;
    return nullptr;
}

} // namespace

QStringList TurnoverBreakdownKeys()
{
    QStringList keys;
    for (const TurnoverKey& k : kKeys)
        keys << QString::fromUtf16(k.key);
    return keys;
}

std::optional<report::PageDocument> LayOutTurnoverBreakdown(shell::TPodaciF& podaci,
                                                                const ReportRequest& request, const QString& book)
{
    const std::optional<QStringList> chosen = ChosenGroupKeys(RequestItems(request, u"ListView2"_s));
    if (!chosen)
        return std::nullopt;
    // Captions the table does not know are dropped here, so they affect neither sorting nor
    // grouping.
    std::vector<const TurnoverKey*> keys;
    for (const QString& caption : *chosen)
        if (const TurnoverKey* k = findKey(caption))
            keys.push_back(k);
    // Any book other than the general one is read as the subsidiary book.
    const bool general = book == kGeneralBook;
    // Picker 4 holds the start and picker 3 the end, against their numbering.
    const QDate from = RequestDate(request, u"DateTimePicker4"_s);
    const QDate to = RequestDate(request, u"DateTimePicker3"_s);

    // Each key ends with a comma because fixed columns follow. The keys FK and IzF give
    // "s.FK,s.IzF,d.Datum, d.BrZahteva, s.Record", and with no keys the fixed columns alone
    // decide; the record number settles ties.
    QString order;
    for (const TurnoverKey* k : keys)
        order += QString::fromUtf16(k->orderColumn) + u',';
    // The start date belongs to the period, as on the ledger cards.
    const db::ResultSet lines = podaci.budzet.query(
        u"select s.SifraKonta, s.FK, s.IzF, s.SP, s.PEK, s.PIF, s.SifraIndir, d.Datum, s.PrilogBr, s.st, "
        "s.BrZahteva, s.PodRB, s.sifraDir, s.konto4, s.Dug, s.Potrazivanje "
        "from finstavke s, finglava d where d.record=s.recgla and d.Datum>="_s
        + db::sql::date(from) + u" and d.Datum<="_s + db::sql::date(to) + u" and s.VrstaKnjige="_s
        + db::sql::text(general ? kGeneralBook : kSubsidiaryBook) + u" order by "_s + order
        + u"d.Datum, d.BrZahteva, s.Record"_s);

    BreakdownRows rows({u"SifraKonta"_s, u"FK"_s, u"IzF"_s, u"SP"_s, u"PEK"_s, u"PIF"_s, u"SifraIndir"_s,
                            u"Datum"_s, u"BrZahteva"_s, u"Transakcija"_s},
                           {u"Dug"_s, u"Potrazivanje"_s});
    // Columns are read by position, so a change to the select list has to be carried through here.
    for (const auto& r : lines.rows) {
        LineCodes l;
        l.account = r[0].toString();
        l.fk = r[1].toString();
        l.source = r[2].toString();
        l.project = r[3].toString();
        l.pek = r[4].toString();
        l.subSource = r[5].toString();
        l.indirectUser = r[6].toString();
        // The breakdown layout puts this number in front of the codes, and it comes from
        // s.PrilogBr; s.BrZahteva below is printed for kind 2 only.
        l.headerRequestNumber = r[8].toString();
        l.kind = r[9].toInt();
        l.requestNumber = r[10].toString();
        l.subLine = r[11].toString();
        l.directUser = r[12].toString();
        // When filled, this replaces the account inside the code, while grouping still goes by
        // SifraKonta.
        l.budgetAccount = r[13].toString();
        // The values follow the field names given to the constructor. The date is stored as text,
        // which does no harm to the order because the query has already sorted by the real date.
        rows.add({r[0], r[1], r[2], r[3], r[4], r[5], r[6], ShownDate(r[7].toDate()), r[8],
                  TransactionCode(l, CodeLayout::Breakdown)},
                 {MoneyOf(r[14]), MoneyOf(r[15])});
    }

    std::vector<BreakdownLevel> levels;
    QString parameters;
    // Levels are added in the order of the sort columns, the first key outermost in the sort. The
    // same loop builds the title text, such as "1. Datum,2. Broj zahteva,".
    for (size_t i = 0; i < keys.size(); ++i) {
        const QString caption = QString::fromUtf16(keys[i]->caption);
        const QString field = QString::fromUtf16(keys[i]->field);
        levels.push_back({field, caption, field, {}, caption, field});
        parameters += QString::number(i + 1) + u". "_s + caption + u',';
    }

    codelists::TIzvSifF form(codelists::ActiveFirmFrame(podaci));
    report::ReportDefinition def =
        StartFinReport(form, request.caption, rows.source(), report::PageSetup::Orientation::Landscape);
    report::Band& t = def.titleBand;
    t.height = 46;
    t.addLabel({0, 30, 40, 5}, u"Korisnici:"_s).bold();
    t.addLabel({40, 30, 120, 5}, general ? u"Сви корисници"_s : u"svi korisanici"_s).named(u"Korisnici"_s);
    t.addLabel({0, 35, 40, 5}, u"Period:"_s).bold();
    t.addLabel({40, 35, 120, 5}, ShownDate(from) + u" - "_s + ShownDate(to)).named(u"Period"_s);
    t.addLabel({0, 40, 40, 5}, u"Grupisano:"_s).bold();
    t.addLabel({40, 40, 237, 5}, parameters).named(u"Parametri"_s);

    rows.layOut(def, levels,
                {{u"Datum"_s, u"Datum"_s, 0, 24},
                 {u"Transakcija"_s, u"Transakcija"_s, 26, 150},
                 {u"Duguje"_s, u"Dug"_s, 180, 45, kAlignRight},
                 {u"Potražuje"_s, u"Potrazivanje"_s, 230, 47, kAlignRight}},
                {180, 230}, 45, RequestFlag(request, u"CheckBox6"_s));
    return report::ReportLayoutEngine().run(def);
}

} // namespace ledger
