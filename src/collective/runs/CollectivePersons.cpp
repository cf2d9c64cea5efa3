/*
 * Reads and changes which persons are linked to a configuration row, all through SQL on
 * `zaposleni` and two link tables. A link takes one of four forms: a code in the person's own row,
 * the flag `blnDevZar`, a row of `devzar_obr_vrstetr` or a row of `stimulacija_zap`. The readers
 * and writers choose the form with the same two helpers, byPersonColumn and netSalary, and match
 * links on the configuration's code or record. Writes open a transaction, and saving also takes a
 * named lock where a duplicate link row could arise.
 */
#include "collective/runs/CollectivePersons.h"

#include "platform/db/Connection.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace collective {

namespace {

/// The person column that names the configuration of kinds 0 and 2.
QString personColumn(PersonConfigKind kind)
{
    // Kinds 1 and 11 have no such column but would get the second one here, so callers ask
    // byPersonColumn first.
    return kind == PersonConfigKind::SalaryConfigs ? u"strPlate_Sifra"_s : u"strUgVrste_Sifra"_s;
}

bool byPersonColumn(PersonConfigKind kind)
{
    return kind == PersonConfigKind::ContractKinds || kind == PersonConfigKind::SalaryConfigs;
}

// This is itself a foreign-pay cost kind, so the branches below test it before the general
// ForeignPayCosts case; tested later, it would be looked for in `devzar_obr_vrstetr`, where its
// membership is not kept.
bool netSalary(PersonConfigKind kind, const ConfigurationRow& config)
{
    return kind == PersonConfigKind::ForeignPayCosts && config.code == kNetSalaryCostKind;
}

QString text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// Records 4 and 9 give `4,9`. An empty vector gives an empty text, and `in ()` is not valid in
// standard SQL, so callers make sure there is at least one record.
QString recordList(const std::vector<qint64>& records)
{
    QStringList out;
    for (qint64 r : records)
        out << db::sql::integer(r);
    return out.join(u',');
}

/// Links of one cost or bonus kind are made one workstation at a time, so
/// that a person never gets two.
QString linkLockName(PersonConfigKind kind, const ConfigurationRow& config)
{
    // Bonus record 12 locks `stimulacija_zap.12` and cost code 003 locks `devzar_obr_vrstetr.003`,
    // so saves of different kinds do not wait for each other.
    return kind == PersonConfigKind::Bonuses ? u"stimulacija_zap."_s + QString::number(config.record)
                                             : u"devzar_obr_vrstetr."_s + config.code;
}

} // namespace

QString ConfigurationStatus(PersonConfigKind kind)
{
    switch (kind) {
    case PersonConfigKind::ContractKinds:
        return u"UgVrste"_s;
    case PersonConfigKind::ForeignPayCosts:
        return u"devzar vrste"_s;
    case PersonConfigKind::SalaryConfigs:
        return u"PlateKonf"_s;
    case PersonConfigKind::Bonuses:
        return u"StimulacijaKonf"_s;
    }
    return {};
}

QString LinkedPersonStatus(PersonConfigKind kind)
{
    return byPersonColumn(kind) ? u"autor"_s : u"stalno zaposlen"_s;
}

std::vector<ConfigurationRow> ReadConfigurationRows(db::Connection& c, PersonConfigKind kind)
{
    std::vector<ConfigurationRow> out;
    const db::ResultSet rs = c.query(u"select Record, coalesce(Sifra, ''), coalesce(Naziv, '') from zaposleni where Status="_s
                                     + db::sql::text(ConfigurationStatus(kind)) + u" order by Record"_s);
    for (const auto& r : rs.rows)
        out.push_back({r[0].toLongLong(), r[1].toString(), r[2].toString()});
    return out;
}

// Names are not assumed to be unique: among rows with the same name the lowest Record wins.
std::optional<ConfigurationRow> FindConfigurationRow(db::Connection& c, PersonConfigKind kind, const QString& name)
{
    const db::ResultSet rs = c.query(u"select Record, coalesce(Sifra, ''), coalesce(Naziv, '') from zaposleni where Status="_s
                                     + db::sql::text(ConfigurationStatus(kind)) + u" and Naziv="_s
                                     + db::sql::text(name) + u" order by Record limit 1"_s);
    if (rs.empty())
        return std::nullopt;
    const auto& r = rs.rows.front();
    return ConfigurationRow{r[0].toLongLong(), r[1].toString(), r[2].toString()};
}

std::vector<LinkedPerson> ReadLinkedPersons(db::Connection& c, PersonConfigKind kind, const ConfigurationRow& config)
{
    std::vector<LinkedPerson> out;
    // Each of the four queries must return these 4 columns and then 7 more in one order: contract
    // number, amount, deduction, account, sub-code, rate, link. Where a form has no such value the
    // query puts in a constant, because the loop below reads positions 0 to 10 whichever query
    // ran.
    const QString person = u"z.Record, coalesce(z.Sifra, ''), coalesce(z.Prezime, ''), coalesce(z.Ime, '')"_s;
    QString sql;
    if (byPersonColumn(kind)) {
        sql = u"select "_s + person
              + u", coalesce(z.strUgVrste_BrUg, ''), coalesce(z.curUgVrste_Iznos, 0), coalesce(z.dblOdbitak, 0),"
                " coalesce(z.strKonto4, ''), coalesce(z.strPEK4, ''), 0, 0 from zaposleni z where z.Status='autor' and z."_s
              + personColumn(kind) + u'=' + db::sql::text(config.code) + u" order by z.Prezime, z.Ime, z.Record"_s;
    } else if (netSalary(kind, config)) {
        sql = u"select "_s + person
              + u", '', 0, 0, '', '', coalesce(z.dblKurs, 0), 0 from zaposleni z"
                " where z.Status='stalno zaposlen' and z.blnDevZar=1 order by z.Prezime, z.Ime, z.Record"_s;
    } else if (kind == PersonConfigKind::ForeignPayCosts) {
        // The link row holds the employee's `Sifra`, not the `Record`, hence the join on the code.
        // A person with two link rows comes out twice.
        sql = u"select "_s + person
              + u", '', coalesce(t.dblIznos, 0), 0, '', '', coalesce(t.dblKurs, 0), t.Record"
                " from devzar_obr_vrstetr t join zaposleni z on z.Sifra=t.strZap_Sifra and z.Status='stalno zaposlen'"
                " where t.strVrstaTr_Sifra="_s
              + db::sql::text(config.code) + u" order by z.Prezime, z.Ime, t.Record"_s;
    } else {
        sql = u"select "_s + person
              + u", coalesce(s.ugovor, ''), coalesce(s.iznos, 0), coalesce(s.odbitak, 0), coalesce(s.konto, ''),"
                " coalesce(s.pek, ''), 0, s.Record from stimulacija_zap s join zaposleni z on z.Record=s.idZaposleni"
                " where s.idStimulacijaVrsta="_s
              + db::sql::integer(config.record) + u" order by s.Record"_s;
    }
    for (const auto& r : c.query(sql).rows) {
        LinkedPerson p;
        p.record = r[0].toLongLong();
        p.code = text(r[1]);
        p.lastName = text(r[2]);
        p.firstName = text(r[3]);
        p.contractNumber = text(r[4]);
        p.amount = core::Money::fromAmount(r[5].toDouble());
        p.deduction = core::Money::fromAmount(r[6].toDouble());
        p.account = text(r[7]);
        p.subCode = text(r[8]);
        p.rate = r[9].toDouble();
        // UnlinkPerson needs this key for a bonus; for the links kept in the person's own row it
        // is 0 and p.record is the key.
        p.link = r[10].toLongLong();
        out.push_back(std::move(p));
    }
    return out;
}

std::vector<SelectablePerson> ReadSelectablePersons(db::Connection& c, PersonConfigKind kind,
                                                    const ConfigurationRow& config)
{
    const QString person = u"z.Record, coalesce(z.Sifra, ''), coalesce(z.Prezime, ''), coalesce(z.Ime, '')"_s;
    QString sql;
    if (byPersonColumn(kind)) {
        const QString column = u"z."_s + personColumn(kind);
        // A comparison with null is neither true nor false in SQL, so `<>` alone would drop
        // persons without a configuration. With config code 01, persons with 02 and persons with
        // null are offered and those with 01 are left out.
        sql = u"select "_s + person + u", 0 from zaposleni z where z.Status='autor' and (("_s + column + u"<>"_s
              + db::sql::text(config.code) + u") or ("_s + column
              + u" is null)) order by z.Prezime, z.Ime, z.Record"_s;
    } else if (netSalary(kind, config)) {
        sql = u"select "_s + person
              + u", coalesce(z.blnDevZar, 0)=1 from zaposleni z where z.Status='stalno zaposlen'"
                " order by z.Prezime, z.Ime, z.Record"_s;
    } else if (kind == PersonConfigKind::ForeignPayCosts) {
        // Members stay in the list, ticked, because unticking one is how the link is removed on
        // save.
        sql = u"select "_s + person
              + u", exists(select 1 from devzar_obr_vrstetr t where t.strZap_Sifra=z.Sifra and t.strVrstaTr_Sifra="_s
              + db::sql::text(config.code)
              + u") from zaposleni z where z.Status='stalno zaposlen' order by z.Prezime, z.Ime, z.Record"_s;
    } else {
        // Linked persons are filtered out instead of ticked, so saving can add bonus links but not
        // remove them.
        sql = u"select "_s + person
              + u", 0 from zaposleni z where z.Status='stalno zaposlen' and not exists(select 1 from stimulacija_zap s"
                " where s.idZaposleni=z.Record and s.idStimulacijaVrsta="_s
              + db::sql::integer(config.record) + u") order by z.Ime, z.Prezime, z.Record"_s;
    }
    std::vector<SelectablePerson> out;
    for (const auto& r : c.query(sql).rows)
        out.push_back({r[0].toLongLong(), text(r[1]), text(r[2]), text(r[3]), r[4].toInt() == 1});
    return out;
}

// Splits the list by tick and applies it in one transaction. Persons who are not in the list are
// left alone, for cost kinds too. The answer counts the persons handled, not the rows touched: for
// a cost kind with 5 ticked and 3 unticked it is 8, whatever the links were before.
int SavePersonSelection(db::Connection& c, PersonConfigKind kind, const ConfigurationRow& config,
                        const std::vector<SelectablePerson>& persons)
{
    std::vector<qint64> marked, unmarked;
    for (const SelectablePerson& p : persons)
        (p.marked ? marked : unmarked).push_back(p.record);
    const bool membership = kind == PersonConfigKind::ForeignPayCosts;
    // With no tick there is nothing to link; a cost kind still goes on if it has unticked persons,
    // since their links must go.
    if (marked.empty() && (!membership || unmarked.empty()))
        return 0;
    const bool bonus = kind == PersonConfigKind::Bonuses;
    if (bonus && config.record == 0)
        return 0;
    int changed = 0;
    c.transaction([&] {
        // Set again inside the body so that a body run more than once would not add to an earlier
        // count.
        changed = 0;
        // Taken before the `not exists` tests of the inserts: without it two workstations could
        // both find no link and both insert one. The column and flag forms need no lock, as
        // repeating their update leaves the same value.
        if (bonus || (membership && !netSalary(kind, config)))
            db::NamedLock::holdForTransaction(c, linkLockName(kind, config));
        if (byPersonColumn(kind)) {
            // One configuration per person: a person linked elsewhere moves here.
            c.exec(u"update zaposleni set "_s + personColumn(kind) + u'=' + db::sql::text(config.code)
                   + u" where Status='autor' and Record in ("_s + recordList(marked) + u')');
            changed = static_cast<int>(marked.size());
        } else if (netSalary(kind, config)) {
            for (const auto& [records, flag] : {std::pair{&marked, 1}, std::pair{&unmarked, 0}}) {
                if (records->empty())
                    continue;
                c.exec(u"update zaposleni set blnDevZar="_s + QString::number(flag)
                       + u" where Status='stalno zaposlen' and Record in ("_s + recordList(*records) + u')');
                changed += static_cast<int>(records->size());
            }
        } else if (membership) {
            const QString costKind = db::sql::text(config.code);
            // Removal comes first, so a person listed both unticked and ticked ends up linked. The
            // amount and rate go with the row; ticking the person again later starts a new one.
            if (!unmarked.empty())
                c.exec(u"delete t from devzar_obr_vrstetr t join zaposleni z on z.Sifra=t.strZap_Sifra"
                       " where t.strVrstaTr_Sifra="_s
                       + costKind + u" and z.Record in ("_s + recordList(unmarked) + u')');
            // Existing members are skipped and keep their row with its amount and rate; a new row
            // gets just the two codes, and its other columns take the table's defaults.
            if (!marked.empty())
                c.exec(u"insert into devzar_obr_vrstetr(strVrstaTr_Sifra, strZap_Sifra) select "_s + costKind
                       + u", z.Sifra from zaposleni z where z.Status='stalno zaposlen' and z.Record in ("_s
                       + recordList(marked)
                       + u") and not exists(select 1 from devzar_obr_vrstetr t where t.strZap_Sifra=z.Sifra"
                         " and t.strVrstaTr_Sifra="_s
                       + costKind + u')');
            changed = static_cast<int>(persons.size());
        } else {
            // An existing link keeps its amounts. The order by sets the sequence in which the new
            // rows are inserted, which matters because ReadLinkedPersons lists bonuses by the
            // link's Record.
            c.exec(u"insert into stimulacija_zap(idZaposleni, idStimulacijaVrsta, ugovor, iznos, konto, pek, odbitak)"
                   " select z.Record, "_s
                   + db::sql::integer(config.record)
                   + u", '', 0.00, '', '', 0.00 from zaposleni z where z.Status='stalno zaposlen' and z.Record in ("_s
                   + recordList(marked)
                   + u") and not exists(select 1 from stimulacija_zap s where s.idZaposleni=z.Record"
                     " and s.idStimulacijaVrsta="_s
                   + db::sql::integer(config.record) + u") order by z.Ime, z.Prezime, z.Record"_s);
            changed = static_cast<int>(marked.size());
        }
    });
    return changed;
}

// Pass LinkedPerson::link for bonuses and LinkedPerson::record for the column and flag forms; the
// two are keys of different tables, so a mix-up would address an unrelated row.
void UnlinkPerson(db::Connection& c, PersonConfigKind kind, const ConfigurationRow& config, qint64 record)
{
    QString sql;
    if (byPersonColumn(kind))
        sql = u"update zaposleni set "_s + personColumn(kind) + u"=null where Status='autor' and Record="_s
              + db::sql::integer(record);
    else if (netSalary(kind, config))
        sql = u"update zaposleni set blnDevZar=0 where Status='stalno zaposlen' and Record="_s
              + db::sql::integer(record);
    else if (kind == PersonConfigKind::Bonuses)
        sql = u"delete from stimulacija_zap where Record="_s + db::sql::integer(record);
    if (sql.isEmpty())
        return;
    c.transaction([&] { c.exec(sql); });
}

void UnlinkAllPersons(db::Connection& c, PersonConfigKind kind, const ConfigurationRow& config)
{
    QString sql;
    if (byPersonColumn(kind)) {
        // An empty code names no configuration, and matching on it could reach persons whose
        // column is merely blank.
        if (config.code.isEmpty())
            return;
        sql = u"update zaposleni set "_s + personColumn(kind) + u"=null where Status='autor' and "_s
              + personColumn(kind) + u'=' + db::sql::text(config.code);
    } else if (netSalary(kind, config)) {
        // The flag carries no code, so this clears it for all employees at once.
        sql = u"update zaposleni set blnDevZar=0 where Status='stalno zaposlen'"_s;
    } else if (kind == PersonConfigKind::ForeignPayCosts && !config.code.isEmpty()) {
        sql = u"delete from devzar_obr_vrstetr where strVrstaTr_Sifra="_s + db::sql::text(config.code);
    }
    if (sql.isEmpty())
        return;
    c.transaction([&] { c.exec(sql); });
}

} // namespace collective
