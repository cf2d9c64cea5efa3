// Upgrade steps 2.3.1.0 to 2.4.0.4: incoming invoices and their payments
// (year columns, fixed-asset advances, payment date), the sub-codes of the
// sources of financing and of the economic classification, value-added-tax
// and other new accounts with the empty Obrazac 5 row, ledger document codes
// of year closing and opening balance, the width of the project code,
// appropriations of months 13 to 15, the payroll posting tables, account
// re-mapping, payment codes and purposes, and column 11 of Obrazac 5.
//
// Every step of this range records its version in `verzija1` to `verzija4`.

#include "schema/UpgradeStep.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"

#include <QStringList>
#include <QVariant>

namespace schema {

namespace sql = db::sql;

namespace {

const QString kVarchar20 = QStringLiteral("VARCHAR(20)");

/// A multi-row insert of `rows` (each already "(...)") into `table`, in
/// chunks, so that a long chart of accounts does not make one huge statement.
void insertRows(YearScript& y, const QString& head, const QStringList& rows)
{
    // Upper limit of rows in one statement. With 450 rows the loop writes three inserts, of 200,
    // 200 and 50 rows, since mid() stops at the end of the list.
    constexpr int kChunk = 200;
    // An empty list makes no pass, so no insert ending in a bare "values" is written and callers
    // need no test of their own. `head` must end in "values" and a space, because the rows are
    // joined straight onto it.
    for (int i = 0; i < rows.size(); i += kChunk)
        y.exec(head + rows.mid(i, kChunk).join(u','));
}

// --- 2.3.1.0 ----------------------------------------------------------------

void step2310(StepScript& s)
{
    // The check before this step requires both columns everywhere, so on a
    // database it lets through there is nothing left to add; written
    // unconditionally, the first statement would be refused and the step
    // would stop the upgrade at every start.
    s.addCatalogColumn(QStringLiteral("opcije"), QStringLiteral("UlRacNY"), QStringLiteral("tinyint(1)"), Guard::IfMissing);
    s.year([](YearScript& y) {
        // The guard is put to the database at hand, so year databases that have `god` and others
        // that lack it can stand side by side before the step.
        y.addColumn(QStringLiteral("ulplacanja"), QStringLiteral("god"), QStringLiteral("int(11)"), Guard::IfMissing);
    });
}

// --- 2.3.2.0 ----------------------------------------------------------------

void step2320(StepScript& s)
{
    // As in 2.3.1.0, the check before this step requires `SamoStavke` and
    // every `recgla`; the step changes a database only where its first
    // column is still missing (the catalogue, or that year database), which
    // is what it did when its first statement was refused there.
    s.addCatalogColumn(QStringLiteral("opcije"), QStringLiteral("SamoStavke"), QStringLiteral("tinyint(1)"),
                       Guard::IfMissing);
    // A return in this body ends the work for the database at hand only; the other year databases
    // are still asked and changed on their own.
    s.year([](YearScript& y) {
        SchemaProbe& probe = y.probe();
        // This one column answers for the whole step. The question has to come before the inserts
        // below, which have no test of their own: a second pass would write the two payment bases
        // again.
        if (probe.ColumnExists(y.qualified(QStringLiteral("sifrarnicistalni")), QStringLiteral("recgla")))
            return;

        // The list names become finished SQL literals once, quotes included, because they are
        // joined into the statements without further quoting. The first two lists hold sub-codes;
        // `izvori` names the list whose rows are the parents of the first.
        const QString podsifreIF = sql::text(QStringLiteral("Podsifre IF"));
        const QString podsifreEK = sql::text(QStringLiteral("Podsifre ek klas"));
        const QString izvori = sql::text(QStringLiteral("Izvori finansiranja"));

        // Read before any statement of the step runs.
        const QVariant izvor01 = probe.scalar(QStringLiteral("select record from ")
                                              + y.qualified(QStringLiteral("sifrarnicistalni"))
                                              + QStringLiteral(" where Sifrarnik=") + izvori
                                              + QStringLiteral(" and sifra=") + sql::text(QStringLiteral("01")));
        // Key of the account that becomes the parent of the existing economic sub-codes. Where
        // account 424911 does not exist the value is null, and the update that needs it is left
        // out.
        const QVariant konto424911 = probe.scalar(QStringLiteral("select record from ") + y.qualified(QStringLiteral("konta"))
                                                  + QStringLiteral(" where konto=") + sql::text(QStringLiteral("424911")));
        // Keys of all sources of financing. Each of them, source 01 included, yields one '00'
        // sub-code at the end of the step.
        const db::ResultSet sources = probe.query(QStringLiteral("select record from ")
                                                  + y.qualified(QStringLiteral("sifrarnicistalni"))
                                                  + QStringLiteral(" where sifrarnik=") + izvori);
        // Only accounts of six characters become parents of a '00' sub-code: 424911 is taken, a
        // shorter one such as 4249 is not.
        const db::ResultSet accounts = probe.query(QStringLiteral("select record from ") + y.qualified(QStringLiteral("konta"))
                                                   + QStringLiteral(" where char_length(konto)=6"));

        // Old '00' rows must go before parents are given out. Were one left in the list of source
        // sub-codes, the update below would put it under source 01, and the new '00' row of source
        // 01 would then repeat the same code, list and parent and be refused by the new key.
        y.exec(QStringLiteral("delete from sifrarnicistalni where sifra=") + sql::text(QStringLiteral("00"))
               + QStringLiteral(" and (sifrarnik=") + podsifreIF + QStringLiteral(" or sifrarnik=") + podsifreEK
               + u')');
        // No guard is needed, as the probe above has just found the column missing. The statement
        // must precede the updates, the new key and the inserts, which all name `recgla`.
        y.addColumn(QStringLiteral("sifrarnicistalni"), QStringLiteral("recgla"), QStringLiteral("int(11)"), Guard::Always);
        const QString osnovi = sql::text(QStringLiteral("OsnoviIsplate"));
        // SifraGla is the code as a number, 1 for '01', and SifraSuf is written as an empty text,
        // not left NULL.
        y.exec(QStringLiteral("insert into zaposleni (Status,SifraSuf,Sifra,SifraGla,Naziv) values (") + osnovi
               + QStringLiteral(",'','01',1,") + sql::text(QStringLiteral("Lica van radnog odnosa")) + u')');
        y.exec(QStringLiteral("insert into zaposleni (Status,SifraSuf,Sifra,SifraGla,Naziv) values (") + osnovi
               + QStringLiteral(",'','02',2,") + sql::text(QStringLiteral("Lica u radnom odnosu")) + u')');
        // Every sub-code of a source of financing belongs to source 01, every
        // sub-code of the economic classification to account 424911.
        if (!izvor01.isNull())
            y.exec(QStringLiteral("update sifrarnicistalni set recgla=") + sql::integer(izvor01.toLongLong())
                   + QStringLiteral(" where sifrarnik=") + podsifreIF);
        // The two updates give one parent to a whole list, so they must run before the '00' rows
        // are inserted. Run afterwards, they would move the '00' row of every other parent under
        // this one.
        if (!konto424911.isNull())
            y.exec(QStringLiteral("update sifrarnicistalni set recgla=") + sql::integer(konto424911.toLongLong())
                   + QStringLiteral(" where sifrarnik=") + podsifreEK);
        // A code is unique within its list and its parent.
        y.exec(QStringLiteral("alter table sifrarnicistalni drop index Sifra"));
        // The wider key has to stand before the '00' rows arrive. ('00', list, 7) and ('00', list,
        // 9) differ only in their parent, so a key on code and list alone would refuse the second.
        // MySQL ignores case in column names, so RecGla is the column added above.
        y.exec(QStringLiteral("alter table sifrarnicistalni add UNIQUE KEY Sifra (Sifra,Sifrarnik,RecGla)"));

        // One '00' sub-code named "-" is prepared for each source read at the start, with that
        // source's key as its parent.
        QStringList rows;
        // The values are matched to the columns below by position only: code, name, list,
        // SifraGla, the empty texts from SifraSuf to Racun8, three zeros for kurs,
        // NajmanjaOsnovica and Procenat, and last the parent. A change to one side must be made in
        // the other.
        for (const auto& row : sources.rows)
            rows.append(QStringLiteral("('00','-',") + podsifreIF
                        + QStringLiteral(",0,'','','','','','','','','','','','','',0,0,0,")
                        + sql::integer(row[0].toLongLong()) + u')');
        insertRows(y,
                   QStringLiteral("insert into sifrarnicistalni (Sifra,Naziv,Sifrarnik,SifraGla,SifraSuf,SrkNaziv,"
                                  "SifraKursa,SifraValute,Tekst,Racun1,Racun2,Racun3,Racun4,Racun5,Racun6,Racun7,Racun8,"
                                  "kurs,NajmanjaOsnovica,Procenat,recgla) values "),
                   rows);
        // The list is used again for rows of another shape. Without the clear, the 21-value rows
        // of the sources would go into the five-column insert below and the server would refuse
        // it.
        rows.clear();
        // This is the long list insertRows cuts into chunks: it grows by one row with each
        // six-character account of the database.
        for (const auto& row : accounts.rows)
            rows.append(QStringLiteral("('00','-',") + podsifreEK + QStringLiteral(",0,")
                        + sql::integer(row[0].toLongLong()) + u')');
        // Only five columns are named here; the others take whatever default the table gives them.
        insertRows(y, QStringLiteral("insert into sifrarnicistalni (Sifra,Naziv,Sifrarnik,SifraGla,recgla) values "),
                   rows);
    });
}

// --- 2.3.3.0 ----------------------------------------------------------------

struct NewAccount {
    // Account number as UTF-8 text, converted with fromUtf8 at each use. Its length decides the
    // account type in 2.3.3.0.
    const char* konto;
    // Written only together with a new account: one the database already holds keeps the name it
    // has.
    const char* naziv;
};

// Value-added tax and other new accounts. The names of the tax sub-accounts
// follow the value-added-tax categories of the law (general and special
// rate; invoices, advances, imports).
const NewAccount kAccounts2330[] = {
    {"122165", "Konto 122165"},
    {"12396", "Porez na dodatu vrednost"},
    {"123961", "Porez na dodatu vrednost u primljenim fakturama po opštoj stopi (osim plaćenih avansa)"},
    {"123962", "Porez na dodatu vrednost u primljenim fakturama po posebnoj stopi (osim plaćenih avansa)"},
    {"123963", "Porez na dodatu vrednost u datim avansima po opštoj stopi"},
    {"123964", "Porez na dodatu vrednost u datim avansima po posebnoj stopi"},
    {"123965", "Porez na dodatu vrednost plaćen pri uvozu dobara po opštoj stopi"},
    {"123966", "Porez na dodatu vrednost plaćen pri uvozu dobara po posebnoj stopi"},
    {"123967", "Porez na dodatu vrednost obračunat na usluge inostranih lica"},
    {"123968", "Naknadno vraćen porez na dodatu vrednost kupcima - stranim državljanima"},
    {"123969", "Potraživanja za više plaćen porez na dodatu vrednost"},
    {"24524", "Obaveze za porez na dodatu vrednost"},
    {"245241", "Obaveze za porez na dodatu vrednost po izdatim fakturama po opštoj stopi (osim primljenih avansa)"},
    {"245242", "Obaveze za porez na dodatu vrednost po izdatim fakturama po posebnoj stopi (osim primljenih avansa)"},
    {"245243", "Obaveze za porez na dodatu vrednost po primljenim avansima po opštoj stopi"},
    {"245244", "Obaveze za porez na dodatu vrednost po primljenim avansima po posebnoj stopi"},
    {"245245", "Obaveze za porez na dodatu vrednost po osnovu sopstvene potrošnje po opštoj stopi"},
    {"245246", "Obaveze za porez na dodatu vrednost po osnovu sopstvene potrošnje po posebnoj stopi"},
    {"245247", "Obaveze za porez na dodatu vrednost po osnovu prodaje za gotovinu"},
    {"245248", "Obaveze za porez na dodatu vrednost iz ostalih osnova"},
    {"245249", "Obaveze za porez na dodatu vrednost - razlika obračunatog poreza i prethodnog poreza"},
    {"4219", "Ostali troškovi"},
    {"42191", "Ostali troškovi"},
    {"421911", "Radio - televizijska pretplata"},
    {"421919", "Ostali nepomenuti troškovi"},
    {"485112", "Konto 485112"},
    {"495225", "Konto 495225"},
    {"714112", "Konto 714112"},
    {"714113", "Konto 714113"},
    {"714114", "Konto 714114"},
    {"71414", "Konto 71414"},
    {"714141", "Konto 714141"},
    {"714219", "Konto 714219"},
    {"714227", "Konto 714227"},
    {"714228", "Konto 714228"},
    {"714239", "Konto 714239"},
    {"71425", "Konto 71425"},
    {"714251", "Konto 714251"},
    {"714252", "Konto 714252"},
    {"714253", "Konto 714253"},
    {"714254", "Konto 714254"},
    {"714255", "Konto 714255"},
    {"714292", "Konto 714292"},
    {"714517", "Konto 714517"},
    {"714536", "Konto 714536"},
    {"714547", "Konto 714547"},
    {"714561", "(Brisan)"},
    {"716226", "Konto 716226"},
    {"733166", "Konto 733166"},
    {"733167", "Konto 733167"},
    {"741543", "Konto 741543"},
    {"743331", "Konto 743331"},
    {"743332", "Konto 743332"},
    {"745122", "Konto 745122"},
    {"745123", "Konto 745123"},
    {"745133", "Konto 745133"},
    {"745134", "Konto 745134"},
    {"745135", "Konto 745135"},
    {"745136", "Konto 745136"},
    {"745142", "Konto 745142"},
    {"745143", "Konto 745143"},
    {"745152", "Konto 745152"},
    {"745153", "Konto 745153"},
    {"77111", "Memorandumske stavke za refundaciju rashoda"},
    {"821131", "Konto 821131"},
    {"821132", "Konto 821132"},
};

/// The values of `column` of `table` in the database at hand that are among
/// `values` (read while the step is built; nothing on a listing probe).
QStringList presentValues(YearScript& y, const QString& table, const QString& column, const QStringList& values,
                          const QString& condition = {})
{
    // The list must hold at least one value, since MySQL does not accept an empty "in ()". Both
    // callers pass the codes of a fixed table, which is never empty.
    QStringList literals;
    for (const QString& v : values)
        literals << sql::text(v);
    QString where = column + QStringLiteral(" in (") + literals.join(u',') + u')';
    if (!condition.isEmpty())
        where += QStringLiteral(" and ") + condition;
    // A value stands here as often as the table holds it. The callers only ask contains(), so
    // repeats make no difference to them.
    QStringList present;
    for (const auto& row : y.probe().query(QStringLiteral("select ") + column + QStringLiteral(" from ")
                                           + y.qualified(table) + QStringLiteral(" where ") + where)
                               .rows)
        present << row.at(0).toString();
    // An empty result makes the callers write every row of their table.
    return present;
}

// The step has two independent halves, the Obrazac 5 line and the accounts. Each asks its own
// question, so a database that already holds one half still receives the other.
void step2330(StepScript& s)
{
    s.year([](YearScript& y) {
        // The rows of this step are written where they are missing, so that
        // a database whose version was lost (read as 0) and runs the step
        // again keeps one of each. The Obrazac 5 line is known by its account:
        // later steps renumber the lines.
        if (y.probe().RowCount(y.qualified(QStringLiteral("obrazac5stavkeprazan")), QStringLiteral("Konto='421900'"))
            == 0) {
            // Row 5194 of the empty Obrazac 5 makes room for itself.
            y.exec(QStringLiteral("update obrazac5stavkeprazan set oznakaop=oznakaop+1 where oznakaop>=5194"));
            // One literal serves both Naziv and Naziv2 of the new line.
            const QString naziv = sql::text(QStringLiteral("Ostali troškovi"));
            // The number 5194 is free only because the update before has moved the lines on: the
            // old 5194 is now 5195, 5200 is now 5201. In the reverse order the new line would be
            // moved along with the others and end as 5195.
            y.exec(QStringLiteral("insert into obrazac5stavkeprazan (OznakaOP,Konto,Naziv,Naziv2,tekst,razlog,razlogTrezor,"
                                  "kolona4,kolona5,kolona6,kolona7,kolona8,kolona9,kolona10,kons,razlika) values ('5194','421900',")
                   + naziv + u',' + naziv + QStringLiteral(",'','','',0,0,0,0,0,0,0,0,0)"));
        }

        // The codes are collected first so that one query tells which accounts exist, instead of
        // one query for each account.
        QStringList kontos;
        for (const NewAccount& a : kAccounts2330)
            kontos << QString::fromUtf8(a.konto);
        const QStringList present = presentValues(y, QStringLiteral("konta"), QStringLiteral("konto"), kontos);
        QStringList rows;
        for (const NewAccount& a : kAccounts2330) {
            const QString konto = QString::fromUtf8(a.konto);
            if (present.contains(konto))
                continue;
            // The length tells the type: 421911 with six digits is "analiticki", while 4219 and
            // 42191 are "sinteticki". An account added to the table needs no type of its own.
            const QString tip = konto.size() == 6 ? QStringLiteral("analiticki") : QStringLiteral("sinteticki");
            // The six '0' values fill the columns from Prihod to potrazivanjepocetno, so a new
            // account starts with both opening amounts at zero.
            rows.append(u'(' + sql::text(konto) + u',' + sql::text(QString::fromUtf8(a.naziv)) + u',' + sql::text(tip)
                        + QStringLiteral(",'0','0','0','0','0','0')"));
        }
        // When every account is present there is no row, and an insert without rows would be
        // refused. The rows come from a fixed table shorter than one chunk, so they go in one
        // statement without insertRows.
        if (!rows.isEmpty())
            y.exec(QStringLiteral("insert into konta (konto,naziv,tipKonta,Prihod,rashod,devizniKonto,kursValute,"
                                  "dugpocetno,potrazivanjepocetno) values ")
                   + rows.join(u','));
    });
}

// --- 2.3.4.0 ----------------------------------------------------------------

void step2340(StepScript& s)
{
    s.year([](YearScript& y) {
        struct Code {
            const char* sifra;
            int sifraGla;
            const char* naziv;
        };
        // Each code is its number followed by the suffix X3: 101 and X3 give 101X3. The parts are
        // also stored by themselves, the number in SifraGla and the suffix in SifraSuf, so all
        // three must agree.
        const Code codes[] = {
            {"101X3", 101, "Zatvaranje klase 1,4"},
            {"102X3", 102, "Zatvaranje klasa 5,6,8,9"},
            {"103X3", 103, "Zatvaranje klasa 0,1,2,3"},
            {"110X3", 110, "Početno stanje"},
        };
        // The same literal limits the search for existing codes and fills Sifrarnik of the new
        // rows. Code 101X3 in another list of `sifrarnici` therefore does not count as present.
        const QString kind = sql::text(QStringLiteral("Dokument glavna knjige"));
        QStringList sifre;
        for (const Code& c : codes)
            sifre << QString::fromUtf8(c.sifra);
        // Written where missing, as in 2.3.3.0.
        const QStringList present = presentValues(y, QStringLiteral("sifrarnici"), QStringLiteral("Sifra"), sifre,
                                                  QStringLiteral("Sifrarnik=") + kind);
        // Only missing codes get a row: if 101X3 and 110X3 exist, the insert carries 102X3 and
        // 103X3.
        QStringList rows;
        for (const Code& c : codes)
            if (!present.contains(QString::fromUtf8(c.sifra)))
                rows.append(u'(' + sql::text(QString::fromUtf8(c.sifra)) + u',' + sql::integer(c.sifraGla) + u','
                            + sql::text(QString::fromUtf8(c.naziv)) + u',' + kind + QStringLiteral(",'X3')"));
        if (!rows.isEmpty())
            y.exec(QStringLiteral("insert into sifrarnici (Sifra,SifraGla,Naziv,Sifrarnik,SifraSuf) values ")
                   + rows.join(u','));
    });
}

// --- 2.3.5.0 ----------------------------------------------------------------

void step2350(StepScript& s)
{
    s.year([](YearScript& y) {
        // The check before this step requires `konto0` in every firm-year
        // database (not in the template). A database that has it gets
        // nothing: its first statement would be refused there.
        if (y.probe().ColumnExists(y.qualified(QStringLiteral("ulplacanja")), QStringLiteral("konto0")))
            return;
        // The column the question above asks for comes first. The same answer stands for the two
        // columns that follow, which is why all three are written without a guard.
        y.addColumn(QStringLiteral("ulplacanja"), QStringLiteral("konto0"), QStringLiteral("varchar(20)"), Guard::Always);
        y.addColumn(QStringLiteral("ulavansi"), QStringLiteral("OS"), QStringLiteral("varchar(20)"), Guard::Always);
        y.addColumn(QStringLiteral("ulracuni"), QStringLiteral("OS"), QStringLiteral("varchar(20)"), Guard::Always);
        struct Advance {
            const char* sifra;
            int sifraGla;
            const char* naziv;
            const char* konto;
        };
        // Each kind brings its account, stored in konto1: 01 goes with 015211, and so on to 04
        // with 015214. The insert below tests Status and Sifra alone, so a kind whose account or
        // name was changed in a database still counts as held.
        const Advance advances[] = {
            {"01", 1, "Avansi za gradjevinske projekte", "015211"},
            {"02", 2, "Avansi za opremu", "015212"},
            {"03", 3, "Avansi za ostala osnovna sredstva", "015213"},
            {"04", 4, "Avansi za dragocenosti", "015214"},
        };
        // A kind the year holds already is left as it is: a step run again
        // adds nothing.
        for (const Advance& a : advances)
            y.exec(QStringLiteral("insert into zaposleni (Status,Sifra,SifraGla,Naziv,konto1) select ")
                   + sql::text(QStringLiteral("Avansi OS")) + u',' + sql::text(QString::fromUtf8(a.sifra)) + u','
                   + sql::integer(a.sifraGla) + u',' + sql::text(QString::fromUtf8(a.naziv)) + u','
                   + sql::text(QString::fromUtf8(a.konto))
                   + QStringLiteral(" from dual where not exists (select 1 from zaposleni where Status='Avansi OS' "
                                    "and Sifra=")
                   + sql::text(QString::fromUtf8(a.sifra)) + u')');
    });
}

// --- 2.3.6.0 to 2.4.0.0 ----------------------------------------------------------

void step2360(StepScript& s)
{
    // No probe is asked here, because modifying a column to the type it already has leaves it as
    // it was, so the step can be repeated.
    s.year([](YearScript& y) {
        // The statement has no guard, so each table of this list must exist with the column in the
        // template and in every year database; otherwise the server refuses it.
        for (const char* table : {"prilogstavke", "prilogstavke1", "prilogstavke3", "prilogstavke4", "prilogstavke5",
                                  "prilogstavke6", "prilogstavke7", "prilogstavke8", "prilogstavke1temp",
                                  "prilogstavke2temp", "prilogstavke5temp", "finstavke", "ulplacanja"})
            y.exec(QStringLiteral("alter table ") + QLatin1String(table) + QStringLiteral(" modify column sp VARCHAR(6)"));
    });
}

void step2370(StepScript& s)
{
    s.year([](YearScript& y) {
        for (const char* table : {"prilogstavke", "prilogstavke1", "prilogstavke3", "prilogstavke5"})
            y.addColumn(QLatin1String(table), QStringLiteral("KontoNIP"), QStringLiteral("varchar(20)"), Guard::IfMissing);
        // Payments entered before the step have no payment date: the column is added without a
        // default and nothing fills it here.
        y.addColumn(QStringLiteral("ulplacanja"), QStringLiteral("DatumPlacanja"), QStringLiteral("DATE"), Guard::IfMissing);
    });
}

void step2380(StepScript& s)
{
    s.year([](YearScript& y) {
        // One list drives both loops, so a column added to it is both created and set to zero.
        const char* columns[] = {"i13", "i14", "i13TA", "i14TA", "i15", "i15TA"};
        // These columns are created without a default and would hold NULL in existing rows. In SQL
        // a sum such as i12+i13 is NULL as soon as one part is, hence the zeros written
        // afterwards.
        for (const char* column : columns)
            y.addColumn(QStringLiteral("aproprijacije"), QLatin1String(column), QStringLiteral("double(15,3)"),
                        Guard::IfMissing);
        // Also where the columns were there already.
        for (const char* column : columns)
            y.exec(QStringLiteral("UPDATE aproprijacije set ") + QLatin1String(column) + QStringLiteral("=0"));
    });
}

// The unique key covers number and kind together, so number 5 may occur once in each `vrsta`. The
// definition counts only for databases without the table; an existing one keeps its own columns.
const QString kZaradegla = QStringLiteral(R"(CREATE TABLE `zaradegla` (
  `Record` int(11) NOT NULL auto_increment,
  `Broj` int(11) default NULL,
  `BrutoZarada` double(15,3) default NULL,
  `UkupnaBrutoZarada` double(15,3) default NULL,
  `NetoZarada` double(15,3) default NULL,
  `UkupnaNetoZarada` double(15,3) default NULL,
  `DoprinosiPoslodavac` double(15,3) default NULL,
  `DoprinosiZaposleni` double(15,3) default NULL,
  `Porez` double(15,3) default NULL,
  `FinBroj` varchar(20) default NULL,
  `Datum` date default NULL,
  `DoprinosiBruto` double(15,3) default NULL,
  `UkupnaBrutoZarada2` double(15,3) default NULL,
  `ObavezeISindikat` double(15,3) default NULL,
  `DatumPlacanja` date default NULL,
  `vrsta` varchar(20) default NULL,
  PRIMARY KEY (`Record`),
  UNIQUE KEY `Broj` (`Broj`,`vrsta`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1)");

const QString kZaradestavke = QStringLiteral(R"(CREATE TABLE `zaradestavke` (
  `Record` int(11) NOT NULL auto_increment,
  `EK` varchar(20) default NULL,
  `Opis` varchar(200) default NULL,
  `Iznos` double(15,3) default NULL,
  `RecGla` int(11) default NULL,
  `Racun` varchar(50) default NULL,
  `vrsta` varchar(50) default NULL,
  `strEKStari` varchar(20) default NULL,
  PRIMARY KEY (`Record`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1)");

// Each row pairs a new account with an old one. Neither column is unique, so the table accepts one
// old account beside several new ones and the reverse.
const QString kPreknjizavanja = QStringLiteral(R"(CREATE TABLE `preknjizavanja` (
  `Record` int(11) NOT NULL auto_increment,
  `strKontoNovi` varchar(20) default NULL,
  `strKontoStari` varchar(20) default NULL,
  PRIMARY KEY (`Record`),
  UNIQUE KEY `Record` (`Record`)
) ENGINE=InnoDB DEFAULT CHARSET=latin1)");

void step2385(StepScript& s)
{
    s.year([](YearScript& y) {
        y.createTable(QStringLiteral("zaradegla"), kZaradegla, Guard::IfMissing);
        y.createTable(QStringLiteral("zaradestavke"), kZaradestavke, Guard::IfMissing);
    });
}

/// Account re-mapping: the old account or economic classification beside
/// the new one (2.3.9.0, repeated by 2.3.9.2).
void step2390(StepScript& s)
{
    // The flags belong to `opcije` of the catalogue, so they are added once for the installation
    // and not for each year.
    for (const char* column : {"blnPreknjizen", "blnKP", "blnKPUparivanje"})
        s.addCatalogColumn(QStringLiteral("opcije"), QLatin1String(column), QStringLiteral("tinyint(1)"), Guard::IfMissing);
    s.year([](YearScript& y) {
        y.createTable(QStringLiteral("preknjizavanja"), kPreknjizavanja, Guard::IfMissing);
        // Everything in this step has one column type and one guard. Since the step is registered
        // under two versions, the guard is what lets the second run pass over columns made by the
        // first.
        auto add = [&](const char* table, const char* column) {
            y.addColumn(QLatin1String(table), QLatin1String(column), kVarchar20, Guard::IfMissing);
        };
        add("ulplacanja", "strEKStari");
        add("zaradestavke", "strEKStari");
        // Which name a table gets depends on what its rows carry: strKontoStari for the old
        // account, strEKStari for the old economic classification. `finstavke` and `naknadestavke`
        // belong to the first group, `ulplacanja` and `zaradestavke` to the second.
        for (const char* table : {"ugovoristavke", "prilogveza1", "prilogveza", "prilogveza3"})
            add(table, "strKontoStari");
        for (const char* table : {"prilogstavke1", "prilogstavke", "prilogstavke3", "prilogstavke4", "prilogstavke5",
                                  "prilogstavke6", "prilogstavke7", "prilogstavke8"})
            add(table, "strEKStari");
        add("naknadestavke", "strKontoStari");
        add("finstavke", "strKontoStari");
    });
}

void step2394(StepScript& s)
{
    s.year([](YearScript& y) {
        for (const char* table : {"naknadestavke", "ugovoristavke", "ulracuni", "ulavansi"}) {
            y.addColumn(QLatin1String(table), QStringLiteral("strPlacanje_Sifra"), kVarchar20, Guard::IfMissing);
            y.addColumn(QLatin1String(table), QStringLiteral("strPlacanjeSvrha_Sifra"), kVarchar20, Guard::IfMissing);
        }
        // The call stands outside the loop, so the line for 411118 is handed over once for each
        // database, the template included.
        writeSalaryTemplateLine(y, QStringLiteral("411118"),
                                QStringLiteral("Naknada zarade za vreme odsustvanja sa rada na dan praznika koji je neradni "
                                               "dan, godišnjeg odmora, placenog odsustva, vojne vežbe i odazivanja na poziv "
                                               "državnog organa"));
    });
}

// Changes no table structure: it only hands over one more payroll posting line, for 411119, in the
// same way as 2.3.9.4.
void step2395(StepScript& s)
{
    s.year([](YearScript& y) {
        writeSalaryTemplateLine(y, QStringLiteral("411119"), QStringLiteral("Ostali dodaci i naknade zaposlenima"));
    });
}

void step2400(StepScript& s)
{
    s.year([](YearScript& y) {
        // The empty form and the filled statements get the same column, so that their lines keep
        // matching columns.
        y.addColumn(QStringLiteral("obrazac5stavkeprazan"), QStringLiteral("kolona11"), QStringLiteral("DOUBLE"),
                    Guard::IfMissing);
        y.addColumn(QStringLiteral("obrazac5stavke"), QStringLiteral("kolona11"), QStringLiteral("DOUBLE"), Guard::IfMissing);
        // Both updates must follow the additions, as they name the new column. They have no
        // condition: every line gets 0, where a freshly added column would hold NULL.
        y.exec(QStringLiteral("UPDATE obrazac5stavkeprazan SET kolona11=0"));
        y.exec(QStringLiteral("UPDATE obrazac5stavke SET kolona11=0"));
    });
}

} // namespace

void addSteps2310to2404(std::vector<Step>& steps)
{
    steps.push_back({2310, step2310});
    steps.push_back({2320, step2320});
    steps.push_back({2330, step2330});
    steps.push_back({2340, step2340});
    steps.push_back({2350, step2350});
    steps.push_back({2360, step2360});
    steps.push_back({2370, step2370});
    steps.push_back({2380, step2380});
    steps.push_back({2385, step2385});
    // The order matters here: 2385 before it creates `zaradestavke`, which this step alters.
    steps.push_back({2390, step2390});
    // The same function under a second version. A database that already went through 2390 finds
    // its columns and table present, while one recorded between the two versions still gets
    // whatever it lacks.
    steps.push_back({2392, step2390});
    steps.push_back({2394, step2394});
    steps.push_back({2395, step2395});
    steps.push_back({2400, step2400});
}

} // namespace schema
