// "Klon": a new request of the same kind made from the current one, with a
// new number, unlocked, unassigned and unpaid.

#include "requests/lists/ListCommands.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "requests/lists/CommandRows.h"
#include "requests/data/RequestWrites.h"
#include "requests/data/DraftSession.h"
#include "requests/data/RequestKinds.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

const QString kInvalid = u"Ne moze da se klonira nevalidan zahtev"_s;
const QString kNoLines = u"Izabrani zahtev nema nijednu stavku.\r\nOperacija otkazana."_s;

QString textValue(const QVariant& v)
{
    return db::sql::text(v.toString());
}

// A null or unreadable value reaches `db::sql::date` as an invalid QDate.
QString dateValue(const QVariant& v)
{
    return db::sql::date(v.toDate());
}

/// Whether the budget lines of the source request still take its amounts;
/// the first line that does not has shown its message. A commitment's lines
/// use the quota of their own month (`DatPl`, December without one), a
/// payment's and a transfer's that of their header's payment date
/// (`dueDate`): the clone counts where its lines do.
bool budgetAllows(shell::TPodaciF& podaci, int kind, const QString& headerTable, const QString& lineTable,
                  qint64 record, const QDate& dueDate)
{
    const QString december = db::sql::date(QDate(podaci.session().ActiveYear, 12, 31));
    // For kind 5 the lines are also grouped by year and month and each group carries its earliest
    // date: lines of 5 and 20 March with equal codes form one group dated 5 March. Lines without a
    // date form a group of their own, dated 31 December of the active year. For the other kinds
    // the date is one constant, so all groups share it.
    const QString month = kind == 5 ? u"ifnull(min(s.DatPl), "_s + december + u')' : db::sql::date(dueDate);
    const db::ResultSet rows = podaci.budzet.query(
        u"select sum(s.iznos), s.EK, s.IzF, s.FK, s.strProgram_Sifra, s.PASifra, s.SP, "_s + month + u" from "_s
        + db::sql::identifier(headerTable) + u" g, "_s + db::sql::identifier(lineTable)
        + u" s, konta k where g.record=s.recFin and s.ek=k.konto and g.record="_s + db::sql::integer(record)
        + u" group by s.ek, s.izf, s.fk, s.strProgram_Sifra, s.PASifra, s.SP"_s
        + (kind == 5 ? u", year(s.DatPl), month(s.DatPl)"_s : QString()));
    // Keyed by the group's date, not by its month: groups dated 5 and 7 March are checked in two
    // separate calls, earlier dates first.
    std::map<QDate, db::ResultSet> byMonth;
    for (const auto& row : rows.rows) {
        // The date must stay the last column of the select, as it is cut off here. Only `rows` is
        // filled in the new result sets, so GroupsFitBudget has to rely on the order of the
        // columns: the sum first, then the codes.
        std::vector<QVariant> group(row.begin(), row.end() - 1);
        byMonth[row.back().toDate()].rows.push_back(group);
    }
    for (const auto& [date, groups] : byMonth)
        if (!GroupsFitBudget(podaci, groups, date, kind == 3))
            return false;
    return true;
}

/// Writes the clone of `record` (its header row `g` and lines `lines`) in
/// one transaction; answers the new key.
qint64 writeClone(shell::TPodaciF& podaci, int kind, const QString& headerTable, const QString& lineTable,
                  const db::ResultSet& g, const db::ResultSet& lines)
{
    db::Connection& c = podaci.budzet;
    CommandNumbers numbers(podaci, headerTable);
    // Lives outside the lambda so that the key set inside the transaction can be returned; if the
    // unit throws, the exception passes to the caller and no key is answered.
    qint64 key = 0;
    c.transaction([&] {
        RowValues header = numbers.take();
        // The clone is built from named columns rather than copied whole. A column not listed here
        // is not carried over, which is how the source's assignment stays behind, so a new column
        // has to be added by hand if clones should keep it.
        for (const QString& name : {u"SifraKorisnika"_s, u"GenBroj"_s, u"SifraKomitenta"_s, u"RacunKomitenta"_s,
                                    u"Overava"_s, u"Odobrava"_s, u"Priprema"_s, u"BrojDok"_s})
            header.append({name, db::sql::value(Cell(g, 0, name))});
        header << RowValues{{u"SifraPriprema"_s, db::sql::value(Cell(g, 0, u"SifraPriprema"_s))},
                            {u"Iznos"_s, core::Money::fromAmount(Cell(g, 0, u"Iznos"_s).toDouble()).plainText()}};
        // Kind 5 has its payment dates on the lines (`DatPl`), so its header gets none.
        if (kind != 5)
            header.append({u"DatumIsplate"_s, dateValue(Cell(g, 0, u"DatumIsplate"_s))});
        // The state flags are set afresh instead of copied: a locked and paid source gives a
        // valid, open and unpaid clone. Double quotes are taken out of the recipient's name on the
        // way.
        header << RowValues{{u"Modul"_s, db::sql::value(Cell(g, 0, u"Modul"_s))},
                            {u"Validate"_s, u"1"_s},
                            {u"Placen"_s, u"0"_s},
                            {u"Zaklj"_s, u"0"_s},
                            {u"Sravnjen"_s, u"0"_s},
                            {u"nazivPrimaoca"_s,
                             textValue(Cell(g, 0, u"nazivPrimaoca"_s).toString().remove(u'"'))}};
        // The header goes in first because its new key is the `RecFin` of every line below.
        key = WriteRequestHeader(podaci, headerTable, header);

        QList<RowValues> rows;
        for (size_t i = 0; i < lines.rows.size(); ++i) {
            const auto copy = [&](const QString& name) { return db::sql::value(Cell(lines, i, name)); };
            RowValues row{{u"RecFin"_s, db::sql::integer(key)}};
            for (const QString& name : {u"Opis"_s, u"DK"_s, u"IK"_s, u"FK"_s, u"EK"_s, u"PEK"_s, u"IzF"_s, u"PIF"_s,
                                        u"SP"_s})
                row.append({name, copy(name)});
            const core::Money amount = core::Money::fromAmount(Cell(lines, i, u"Iznos"_s).toDouble());
            // Lines are renumbered from 1 in the order they were read, so source numbers 2, 5 and
            // 9 become 1, 2 and 3.
            row << RowValues{{u"Iznos"_s, amount.plainText()},
                             {u"RedniBroj"_s, db::sql::integer(static_cast<qint64>(i) + 1)},
                             {u"Validate"_s, u"1"_s},
                             {u"Sravnjeno"_s, u"0"_s},
                             {u"Zaklj"_s, u"0"_s}};
            if (kind == 5)
                row << RowValues{{u"Obavezaizmirenja"_s, copy(u"Obavezaizmirenja"_s)},
                                 {u"DatumPlacanja"_s, copy(u"DatumPlacanja"_s)},
                                 {u"DatPl"_s, dateValue(Cell(lines, i, u"DatPl"_s))}};
            row << RowValues{{u"strProgram_Sifra"_s, copy(u"strProgram_Sifra"_s)},
                             {u"PASifra"_s, copy(u"PASifra"_s)}};
            rows.append(row);
        }
        WriteRequestLines(podaci, lineTable, rows);
        // The refresh note is written only when the kind's header dataset stands on the table just
        // written, compared without regard to case; a clone in another table gets none.
        if (db::Dataset* ds = podaci.dataset(Kind(kind).headerDataset);
            ds && ds->tableName().compare(headerTable, Qt::CaseInsensitive) == 0)
            podaci.WriteRefreshNote(*ds, shell::ChangeNote, u"insert"_s, QString(), 0);
    });
    return key;
}

} // namespace

// Reads the source afresh from the database, checks it, writes the clone under a hold on the
// budget lines and then moves the lists to the new request. Unsuitable kinds, drafts of kind 3 and
// empty lists are passed over without a message.
void CloneRequest(const ListContext& list)
{
    const int kind = list.kind;
    if ((kind != 1 && kind != 3 && kind != 5) || (list.draft && kind == 3) || !list.header || !list.lines
        || !list.header->active() || list.header->isEmpty())
        return;
    shell::TPodaciF& podaci = *list.podaci;
    db::Connection& c = podaci.budzet;
    const QString headerTable = list.header->tableName(), lineTable = list.lines->tableName();
    const qint64 record = list.header->field(u"Record"_s).asInteger();
    const db::ResultSet g =
        c.query(u"select * from "_s + db::sql::identifier(headerTable) + u" where Record="_s + db::sql::integer(record));
    if (g.empty())
        return;
    // A null `Validate` also reads as 0 and is refused like an invalid request.
    if (Cell(g, 0, u"Validate"_s).toInt() == 0) {
        ui::showMessage(kInvalid);
        return;
    }
    // This order decides the numbering of the clone's lines; `Record` settles ties between equal
    // `RedniBroj` values.
    const db::ResultSet lines = c.query(u"select * from "_s + db::sql::identifier(lineTable) + u" where RecFin="_s
                                        + db::sql::integer(record) + u" order by RedniBroj, Record"_s);
    if (lines.empty()) {
        ui::showMessage(kNoLines);
        return;
    }

    ui::BusyCursor busy;
    // Taken before the budget check and kept until the function returns, so that check and write
    // fall under the same hold.
    BudgetLineHold held(podaci);
    const QString table = headerTable.toUpper();
    // Only these three tables have their budget checked beforehand; a clone in any other table
    // goes straight to writing.
    const bool permanent = table == u"PRILOGGLA1"_s || table == u"PRILOGGLA3"_s || table == u"PRILOGGLA5"_s;
    if (permanent && !budgetAllows(podaci, kind, headerTable, lineTable, record, Cell(g, 0, u"DatumIsplate"_s).toDate()))
        return;
    qint64 key = 0;
    try {
        key = writeClone(podaci, kind, headerTable, lineTable, g, lines);
    } catch (const db::Abort&) {
        return;
    } catch (const db::Refused& refused) {
        // A budget line the clone's rows would overdraw: nothing was
        // written, and the user reads why once the line's lock is given back.
        ui::showAfterUnit(refused.message());
        return;
    }
    // The new row can be located only after the header list is refreshed, and the lines are
    // refreshed last so that they follow the header now standing on the clone.
    podaci.RefreshKeepPosition(*list.header);
    list.header->locate(u"Record"_s, key);
    podaci.RefreshKeepPosition(*list.lines);
}

} // namespace requests
