#include "schema/YearIndexes.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SortKeys.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "schema/UpgradeStep.h"

#include <map>

namespace schema {

namespace {

/// A sort key (db/SortKeys.h): its table, the text column and the key.
struct SortKey {
    QString table;
    QString column;
    QString key;
    int length; ///< the text column's length, one byte of key per letter
};

/// A text column's sort key: its code page 1250 bytes weighed as Croatian
/// text without regard to case. Keys compare and sort as the texts do in
/// `cp1250_croatian_ci`, one byte per letter, and being bytes they leave
/// every text column of the year in latin1.
QString sortKeyDefinition(const SortKey& k)
{
    return QStringLiteral("varbinary(%1) as (weight_string(convert(cast(`%2` as binary) using cp1250)"
                          " collate cp1250_croatian_ci)) virtual invisible")
        .arg(k.length)
        .arg(k.column);
}

/// A request number as a number: the text of digits only (every number the
/// program writes), else NULL.
const std::pair<QString, QString> kRequestNumber = {
    QStringLiteral("BrojZahtevaBroj"),
    QStringLiteral("bigint unsigned as (if(`BrojZahteva` regexp '^[0-9]{1,15}$', cast(`BrojZahteva` as unsigned),"
                   " NULL)) virtual invisible")};

/// The status of `zaposleni` (which list a row belongs to) as an equality
/// key: its weights without the trailing blanks that an equality ignores.
/// Indexed with the code's and the name's sort keys after it, it gives the
/// partner list's rows in the list's order, a screen at a time, from one
/// look-up.
const std::pair<QString, QString> kStatusKey = {
    QStringLiteral("StatusKljuc"),
    QStringLiteral("varbinary(50) as (weight_string(convert(cast(rtrim(`Status`) as binary) using cp1250)"
                   " collate cp1250_croatian_ci)) virtual invisible")};

/// The names and codes the large lists sort and search by: partners and
/// employees (`zaposleni`), the recipients of the requests.
const std::vector<SortKey>& sortKeys()
{
    static const std::vector<SortKey> keys = [] {
        std::vector<SortKey> out = {
            {QStringLiteral("zaposleni"), QStringLiteral("Naziv"), QStringLiteral("NazivKljuc"), 200},
            {QStringLiteral("zaposleni"), QStringLiteral("Sifra"), QStringLiteral("SifraKljuc"), 25},
            {QStringLiteral("zaposleni"), QStringLiteral("Prezime"), QStringLiteral("PrezimeKljuc"), 50},
        };
        for (const QString& t : NumberedRequestTables())
            if (t != QStringLiteral("priloggla3") && t != QStringLiteral("priloggla4") && t != QStringLiteral("priloggla7")
                && t != QStringLiteral("priloggla8"))
                out.push_back({t, QStringLiteral("Primalac"), QStringLiteral("PrimalacKljuc"), 255});
        return out;
    }();
    return keys;
}

/// Deletes the rows of `table` that repeat another's `columns`, keeping
/// one of each, so that a unique index over them can be added.
void keepOneOfEach(db::Connection& mysql, const QString& table, const QStringList& columns)
{
    const db::ResultSet repeated = mysql.query(QStringLiteral("select ") + columns.join(u',')
                                               + QStringLiteral(", count(*) from ") + table + QStringLiteral(" group by ")
                                               + columns.join(u',') + QStringLiteral(" having count(*) > 1"));
    for (const auto& row : repeated.rows) {
        QStringList same;
        for (int i = 0; i < columns.size(); ++i)
            same << columns.at(i) + u'=' + db::sql::value(row.at(static_cast<size_t>(i)));
        mysql.exec(QStringLiteral("delete from ") + table + QStringLiteral(" where ") + same.join(QStringLiteral(" and "))
                   + QStringLiteral(" limit ") + QString::number(row.back().toLongLong() - 1));
    }
}

/// How the catalogue query of AddMissingYearIndexes() names `ix` once it
/// is there in full: by its name, or, where it widens an index of the same
/// name, by its name and the place of its last column.
QString fullForm(const YearIndex& ix)
{
    if (ix.replaces.compare(ix.name, Qt::CaseInsensitive) != 0)
        return ix.name.toLower();
    return ix.name.toLower() + u'#' + QString::number(ix.columns.size());
}

} // namespace

const QStringList& NumberedRequestTables()
{
    static const QStringList tables = {
        QStringLiteral("priloggla"),     QStringLiteral("priloggla1"),     QStringLiteral("priloggla3"),
        QStringLiteral("priloggla4"),    QStringLiteral("priloggla5"),     QStringLiteral("priloggla6"),
        QStringLiteral("priloggla7"),    QStringLiteral("priloggla8"),     QStringLiteral("priloggla1temp"),
        QStringLiteral("priloggla2temp"), QStringLiteral("priloggla5temp")};
    return tables;
}

const std::vector<YearIndex>& LateYearIndexes()
{
    static const std::vector<YearIndex> indexes = [] {
        std::vector<YearIndex> out = {
            {QStringLiteral("zaposleni"), QStringLiteral("idx_zaposleni_naziv"), {QStringLiteral("Naziv")}},
        };
        for (const SortKey& k : sortKeys())
            out.push_back({k.table, QStringLiteral("idx_") + k.table + u'_' + k.column.toLower()
                              + QStringLiteral("_kljuc"),
                           {k.key}, {k.key, sortKeyDefinition(k)}, k.column});
        // The partner list's order (code, then name) read from an index, a
        // screen at a time; its first column serves the code searches that
        // the index over the code alone served.
        for (YearIndex& ix : out)
            if (ix.name == u"idx_zaposleni_sifra_kljuc") {
                ix.name = QStringLiteral("idx_zaposleni_sifra_naziv_kljuc");
                ix.columns << QStringLiteral("NazivKljuc");
                ix.replaces = QStringLiteral("idx_zaposleni_sifra_kljuc");
            }
        out.push_back({QStringLiteral("zaposleni"), QStringLiteral("idx_zaposleni_status_kljuc"),
                       {kStatusKey.first, QStringLiteral("SifraKljuc"), QStringLiteral("NazivKljuc")}, kStatusKey,
                       QStringLiteral("Status")});
        for (const QString& t : NumberedRequestTables())
            out.push_back({t, QStringLiteral("idx_") + t + QStringLiteral("_brojzahtevabroj"),
                           {kRequestNumber.first}, kRequestNumber, QStringLiteral("BrojZahteva")});
        // The next line number of a contract calculation, and the check that
        // it is free, read one entry whatever the number of lines.
        out.push_back({QStringLiteral("ugovoristavke"), QStringLiteral("idx_ugovoristavke_recgla_broj"),
                       {QStringLiteral("RecGla"), QStringLiteral("BrojDokumenta")}});
        // One mark per document: a second workstation's mark of a document
        // can never stand beside the first. Marks are short-lived, so a
        // repeated one dropped on the way loses nothing.
        out.push_back({QStringLiteral("locktable"), QStringLiteral("locktable_dokument"),
                       {QStringLiteral("tablename"), QStringLiteral("record")}, {}, {}, true,
                       QStringLiteral("tablename")});
        // The requests made for an invoice's payments, read a page at a
        // time in the payments' order; the amounts drawn on a commitment
        // line, summed from the index alone.
        out.push_back({QStringLiteral("ulplacanja"), QStringLiteral("idx_ulplacanja_zahtev"),
                       {QStringLiteral("RecGla"), QStringLiteral("zahtevTabela")}, {}, QStringLiteral("zahtevTabela")});
        // A document's payments in their order with the commitment each was
        // requested with: the commitment of its latest other payment, which
        // the commitment dialog proposes, is read from the index alone.
        out.push_back({QStringLiteral("ulplacanja"), QStringLiteral("idx_ulplacanja_doc"),
                       {QStringLiteral("RecGla"), QStringLiteral("vrsta"), QStringLiteral("Record"),
                        QStringLiteral("ObavezaBroj")},
                       {}, QStringLiteral("ObavezaBroj"), false, QStringLiteral("idx_ulplacanja_doc")});
        out.push_back({QStringLiteral("prilogstavke"), QStringLiteral("idx_prilogstavke_zahtev_iznos"),
                       {QStringLiteral("BrojZahteva"), QStringLiteral("PodRB"), QStringLiteral("Iznos")}, {},
                       QStringLiteral("PodRB"), false, QStringLiteral("BrojZahteva_PodRB")});
        // A posting order's ledger lines by their order, and after it what
        // the balances count a line by: the grouped sums of a bulk unit read
        // only the counted lines of its orders (an import's orders have
        // none), not every line. It takes the place of the index over the
        // order alone, under its name, which the triggers read by.
        out.push_back({QStringLiteral("finstavke"), QStringLiteral("recgla"),
                       {QStringLiteral("RecGla"), QStringLiteral("prilog"), QStringLiteral("VrstaKnjige")}, {},
                       QStringLiteral("prilog"), false, QStringLiteral("recgla")});
        // The PPP-PD fills replace, and the return reads, one source's rows.
        out.push_back({QStringLiteral("ppp_pd"), QStringLiteral("IntVrsta"), {QStringLiteral("IntVrsta")}});
        // The budget check's sums: each reads its budget line's rows alone,
        // from the index, however many lines the year holds and however they
        // are spread over the accounts. The source, the codes and the flags
        // the sums compare for equality come first, the account they compare
        // by its beginning after them, then what the sums add up and the
        // header they join. The program-budget codes come from the edition's
        // introduction: a year without them gets those indexes once it has.
        const QStringList codes = {QStringLiteral("IzF"), QStringLiteral("FK"), QStringLiteral("strProgram_Sifra"),
                                   QStringLiteral("PASifra"), QStringLiteral("SP")};
        const QString introduced = QStringLiteral("PASifra");
        const QStringList ledgerKind = {QStringLiteral("VrstaKnjige"), QStringLiteral("prilog")};
        const QStringList ledgerSums = {QStringLiteral("SifraKonta"), QStringLiteral("RecGla"), QStringLiteral("Dug"),
                                        QStringLiteral("Potrazivanje")};
        out.push_back({QStringLiteral("finstavke"), QStringLiteral("idx_finstavke_budzet"), ledgerKind + codes + ledgerSums,
                       {}, introduced});
        // The standard edition's budget line is the account and the
        // functional classification alone: each table has a second index
        // over the source and FK only (`_fk`), which reads that line's rows
        // where the first would read every program's of the FK.
        const QStringList fkOnly = codes.mid(0, 2);
        out.push_back({QStringLiteral("finstavke"), QStringLiteral("idx_finstavke_budzet_fk"),
                       ledgerKind + fkOnly + ledgerSums});
        const QString ek = QStringLiteral("EK"), date = QStringLiteral("DatPl"), header = QStringLiteral("RecFin"),
                      amount = QStringLiteral("Iznos");
        // Commitments (5) are summed without their changes (`promena`);
        // commitments and their changes (6) are dated by line.
        for (const char* t : {"prilogstavke1", "prilogstavke3", "prilogstavke5", "prilogstavke6"}) {
            const QString table = QLatin1String(t);
            const QStringList lead = table == u"prilogstavke5" ? QStringList{QStringLiteral("promena")} : QStringList();
            const QStringList sums = table == u"prilogstavke5" || table == u"prilogstavke6"
                ? QStringList{ek, date, header, amount}
                : QStringList{ek, header, amount};
            out.push_back({table, QStringLiteral("idx_%1_budzet").arg(table), lead + codes + sums, {}, introduced});
            out.push_back({table, QStringLiteral("idx_%1_budzet_fk").arg(table), lead + fkOnly + sums});
        }
        return out;
    }();
    return indexes;
}

void RegisterYearSortKeys()
{
    for (const SortKey& k : sortKeys())
        db::registerSortKey(k.table, k.column, k.key);
    db::registerEqualityKey(QStringLiteral("zaposleni"), QStringLiteral("Status"), kStatusKey.first);
}

QStringList AddMissingYearIndexes(db::Connection& mysql, int lockWaitSeconds)
{
    // The year databases by their names: the staging databases of a year
    // being built or restored (…_priprema, …_obnova, …_zamenjena) do not
    // match, and no catalogue is needed.
    // The tables the indexes belong to, each with those of the indexes it has
    // and of the columns they are computed from, in one statement: an index
    // is missing where the table lacks it and has its column.
    QStringList tables, names, sources;
    for (const YearIndex& ix : LateYearIndexes()) {
        if (!tables.contains(db::sql::value(ix.table)))
            tables << db::sql::value(ix.table);
        names << db::sql::value(ix.name);
        if (!ix.source.isEmpty() && !sources.contains(db::sql::value(ix.source)))
            sources << db::sql::value(ix.source);
    }
    // Three flat lists in one statement (a correlated look into the
    // information schema would build a temporary table per year): the tables,
    // the late indexes they have, the columns those are computed from.
    const QString where = YearDatabaseCondition(QStringLiteral("table_schema"))
        + QStringLiteral(" and table_name in (%1)").arg(tables.join(u','));
    const db::ResultSet found = mysql.query(
        QStringLiteral("select 'T', table_schema, table_name, '' from information_schema.tables where ") + where
        + QStringLiteral(" union all select 'I', table_schema, table_name, if(seq_in_index = 1, index_name,"
                         " concat(index_name, '#', seq_in_index)) from information_schema.statistics where ")
        + where + QStringLiteral(" and index_name in (") + names.join(u',')
        + QStringLiteral(") union all select 'C', table_schema, table_name, column_name from information_schema.columns"
                         " where ")
        + where + QStringLiteral(" and column_name in (") + sources.join(u',') + u')');
    // "database.table" (lower case) -> its late indexes and source columns.
    std::map<QString, QStringList> present;
    QStringList yearTables;
    for (const auto& row : found.rows) {
        const QString key = row.at(1).toString() + u'.' + row.at(2).toString();
        if (row.at(0).toString() == u"T")
            yearTables << key;
        else
            present[key.toLower()] << row.at(3).toString().toLower();
    }
    yearTables.sort();
    struct Missing {
        QString database;
        QString table;
        const YearIndex* index;
    };
    std::vector<Missing> missing;
    for (const QString& key : yearTables) {
        const QString database = key.section(u'.', 0, 0), table = key.section(u'.', 1);
        const QStringList& has = present[key.toLower()];
        for (const YearIndex& ix : LateYearIndexes())
            if (ix.table.compare(table, Qt::CaseInsensitive) == 0 && !has.contains(fullForm(ix))
                && (ix.source.isEmpty() || has.contains(ix.source.toLower())))
                missing.push_back({database, table, &ix});
    }

    QStringList added;
    if (missing.empty())
        return added;
    // Indexing a large table takes a moment.
    ui::BusyCursor busy;
    // Tables a workstation holds: their later indexes wait for the next
    // start too (one may be over a key column the skipped one brings).
    QStringList held;
    for (const Missing& m : missing) {
        const YearIndex& ix = *m.index;
        if (held.contains(m.database + u'.' + m.table))
            continue;
        QStringList columns;
        for (const QString& c : ix.columns)
            columns << db::sql::identifier(c);
        const QString column = ix.generated.first.isEmpty()
            ? QString()
            : QStringLiteral(" add column if not exists ") + db::sql::identifier(ix.generated.first) + u' '
                + ix.generated.second + u',';
        // An index widened under its own name is dropped and added again in
        // one statement: its readers never find the table without it.
        const bool sameName = ix.replaces.compare(ix.name, Qt::CaseInsensitive) == 0;
        const QString replaced = ix.replaces.isEmpty() || sameName
            ? QString()
            : QStringLiteral(", drop index if exists ") + db::sql::identifier(ix.replaces);
        const QString table = db::sql::identifier(m.database) + u'.' + db::sql::identifier(m.table);
        try {
            if (ix.unique)
                keepOneOfEach(mysql, table, columns);
            mysql.exec(QStringLiteral("set statement lock_wait_timeout=%1 for alter table %2%3%4"
                                      " add %5index %6%7 (%8)%9")
                           .arg(lockWaitSeconds)
                           .arg(table, column,
                                sameName ? QStringLiteral(" drop index if exists ") + db::sql::identifier(ix.name)
                                        + u','
                                         : QString(),
                                ix.unique ? QStringLiteral("unique ") : QString(),
                                sameName ? QString() : QStringLiteral("if not exists "), db::sql::identifier(ix.name),
                                columns.join(u','), replaced));
            if (!added.contains(m.database))
                added << m.database;
        } catch (const db::LockConflict&) {
            // Held open by a workstation: the next start adds it.
            held << m.database + u'.' + m.table;
        } catch (const db::DbError& e) {
            // A table gone since it was listed: a restore is swapping its
            // year in, and indexes the tables it brings itself.
            if (e.serverErrno() == 1146) { // ER_NO_SUCH_TABLE
                held << m.database + u'.' + m.table;
                continue;
            }
            // A repeated row written since they were counted: the next start.
            if (!ix.unique)
                throw;
        }
    }
    return added;
}

} // namespace schema
