/*
 * Registers on the data module the tables and queries that the budget-execution statements work
 * with, all on its `budzet` connection. CreateStatementDatasets sets up the links, filters,
 * defaults, calculated fields and commit hooks; SectorRows later looks up `QKonsolidacija` by
 * name, rewrites one line of its text and opens it. Statement rows and consolidation rows are two
 * datasets over the same table, both following the current header. Headers and generated
 * statements follow `MyIndirKorisnici` only if that dataset already exists at the call, so it has
 * to be created first.
 */
#include "statements/StatementDatasets.h"

#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace statements {

namespace {

// The hooks act on the dataset's connection, so a commit or rollback takes in whatever else is
// pending there, not just the row that was posted, deleted or cancelled.
void commitsItsWork(db::Dataset& ds)
{
    ds.afterPost = [](db::Dataset& d) { d.connection().commit(); };
    ds.afterDelete = [](db::Dataset& d) { d.connection().commit(); };
    ds.afterCancel = [](db::Dataset& d) { d.connection().rollback(); };
}

QString text(const db::Dataset& d, const QString& field)
{
    const QVariant v = d.field(field).value();
    return v.isNull() ? QString() : v.toString();
}

// Only declares the field; the dataset's onCalcFields has to fill it from codeAndName.
void namedByCode(db::Dataset& ds)
{
    ds.addCalculatedField(u"KomNaz"_s);
}

// Code "0602" with name "Nastava" gives "0602 Nastava"; when both are null a single space remains.
QString codeAndName(const db::Dataset& d)
{
    return text(d, u"sifra"_s) + u' ' + text(d, u"naziv"_s);
}

} // namespace

void CreateStatementDatasets(shell::TPodaciF& podaci)
{
    shell::TPodaciF* p = &podaci;
    auto& headers = podaci.createDataset<db::TableDataset>(podaci.budzet, u"Obrazac5Gla"_s, u"obrazac5gla"_s);
    headers.setFilter(u"DK is not null"_s);
    if (db::Dataset* indirect = podaci.dataset(u"MyIndirKorisnici"_s))
        headers.setMaster(indirect, u"RecGla"_s, u"Record"_s);
    commitsItsWork(headers);

    auto& rows = podaci.createDataset<db::TableDataset>(podaci.budzet, u"Obrazac5Stavke"_s, u"obrazac5stavke"_s);
    rows.setMaster(&headers, u"RecGla"_s, u"Record"_s);
    rows.afterInsert = [](db::Dataset& d) {
        d.field(u"kons"_s).setValue(0);
        d.field(u"razlika"_s).setValue(0);
    };
    // Runs at each post and overwrites whatever `kolona5` held: 100.10 in `kolona6` and 50.05 in
    // `kolona7` give 150.15. Posting the same table row through `Konsolidacija` does not pass here
    // and leaves `kolona5` as it is.
    rows.beforePost = [p](db::Dataset& d) {
        // The total of the sources of financing.
        core::Money total;
        for (const QString& c : {u"kolona6"_s, u"kolona7"_s, u"kolona8"_s, u"kolona9"_s, u"kolona10"_s})
            total += d.field(c).asMoney();
        d.field(u"kolona5"_s).setAsMoney(total);
        // Only a new row leaves a refresh note; an edited one just gets its total again.
        if (d.state() == db::Dataset::State::Insert)
            p->WriteRefreshNote(d, shell::ChangeNote, u"insert"_s, QString(), 0);
    };
    commitsItsWork(rows);

    // The consolidation rows of the current header: no "bold" rows, in the
    // order of their codes; a typed reason is saved with the row.
    auto& consolidation =
        podaci.createDataset<db::TableDataset>(podaci.budzet, u"Konsolidacija"_s, u"obrazac5stavke"_s);
    consolidation.setMaster(&headers, u"RecGla"_s, u"Record"_s);
    consolidation.setFilter(kConsolidationRows);
    consolidation.setSortFields(u"OznakaOP"_s);
    commitsItsWork(consolidation);

    // The stored rows of one indirect user's statements of one period (the
    // sector's consolidation): line 5 narrows them to the rows with a
    // difference (SectorRowsUnreconciled).
    podaci.createDataset<db::QueryDataset>(
        podaci.budzet, u"QKonsolidacija"_s,
        QStringList{u"select s.* from obrazac5stavke s,obrazac5gla g"_s, u"where g.record=s.recgla"_s,
                    u"and g.ik=:ik"_s, u"and g.period=:period"_s, u"and g.dk is not null"_s, QString(),
                    u"order by s.OznakaOP, s.record"_s});

    auto& generated = podaci.createDataset<db::TableDataset>(podaci.budzet, u"Obr5Gen"_s, u"obr5gen"_s);
    if (db::Dataset* indirect = podaci.dataset(u"MyIndirKorisnici"_s))
        generated.setMaster(indirect, u"recGla"_s, u"Record"_s);
    generated.afterInsert = [](db::Dataset& d) { d.field(u"konsolidovan"_s).setValue(0); };
    // Committed like the statements, so that a generated statement is not
    // left in an open transaction.
    commitsItsWork(generated);

    // The left join keeps users who have no generated statement of period 0; their `konsolidovan`
    // comes out null, which is what the condition selects. A generated row inserted through
    // `Obr5Gen` starts at 0 and so does not match.
    auto& unconsolidated = podaci.createDataset<db::QueryDataset>(
        podaci.budzet, u"NekonsInd"_s,
        QStringList{u"select i.sifra, i.naziv from myindirkorisnici i"_s,
                    u"left join obr5gen g on g.recGla=i.record and g.period=0"_s, u"where g.konsolidovan is null"_s});
    namedByCode(unconsolidated);
    unconsolidated.onCalcFields = [](db::Dataset& d) { d.field(u"KomNaz"_s).setValue(codeAndName(d)); };

    auto& differences = podaci.createDataset<db::QueryDataset>(
        podaci.budzet, u"KonsRazlikeZbirno"_s,
        QStringList{u"select g.record, i.sifra, i.naziv, sum(s.kolona6) as Obr5, sum(s.kons) as transferi"_s,
                    u"from obrazac5gla g, obrazac5stavke s, myindirkorisnici i"_s,
                    u"where s.recgla=g.record and i.record=g.recgla and g.period=0"_s,
                    u"and left(s.konto,1) in ('4','5','6') and coalesce(s.tekst,'')<>'bold'"_s,
                    u"group by g.record, i.sifra, i.naziv"_s});
    namedByCode(differences);
    differences.addCalculatedField(u"razlika"_s, db::FieldType::Float);
    // The subtraction is done in Money although the field is a Float: 1000.00 in `Obr5` less
    // 950.00 in `transferi` shows 50.00.
    differences.onCalcFields = [](db::Dataset& d) {
        d.field(u"razlika"_s).setAsMoney(d.field(u"Obr5"_s).asMoney() - d.field(u"transferi"_s).asMoney());
        d.field(u"KomNaz"_s).setValue(codeAndName(d));
    };
}

bool SectorRows(shell::TPodaciF& podaci, const QString& code, int period, bool unreconciled)
{
    auto* rows = qobject_cast<db::QueryDataset*>(podaci.dataset(u"QKonsolidacija"_s));
    if (!rows)
        return false;
    rows->close();
    // Index 5 is the empty line kept in the query's text before its `order by`; inserting a line
    // above it in CreateStatementDatasets must move this index too. Writing the empty string takes
    // back the narrowing of an earlier call.
    rows->sql()[5] = unreconciled ? u"and s.razlika<>0"_s : QString();
    rows->setParam(u"ik"_s, code);
    rows->setParam(u"period"_s, period);
    rows->open();
    return true;
}

} // namespace statements
