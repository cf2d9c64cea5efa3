#include "invoices/AdvanceCarryOver.h"

#include "budget/ProgramCommands.h"
#include "invoices/Remainders.h"
#include "platform/db/Connection.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/DocumentIdentity.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QDate>
#include <QHash>

#include <algorithm>
#include <optional>

using namespace Qt::StringLiterals;

namespace invoices {

namespace {

// The columns a carried advance invoice takes over (its number, in BrojRacuna
// and BrojPromene, and its key are its own).
const QStringList kAdvanceColumns = {
    u"VezBroj"_s, u"DatumKnj"_s, u"DatumPrijema"_s, u"DatumIzdavanja"_s, u"DatumDPO"_s,
    u"DatumPDV"_s, u"DatumValute"_s, u"SifraPartnera"_s, u"VrstaUlPr"_s, u"Namena"_s, u"IznosSaPDV"_s,
    u"IznosBezPDV"_s, u"Poziv"_s, u"Modul"_s, u"Zahtev"_s, u"Knj"_s, u"RacunDob"_s, u"Rac"_s, u"DomPDVOsl"_s,
    u"vrsta"_s, u"NacinPlacanja"_s, u"Stopa1"_s, u"Stopa2"_s, u"Stopa3"_s, u"Stopa4"_s, u"bezOdb1"_s, u"BezOdb2"_s,
    u"BezOdb3"_s, u"BezOdb4"_s, u"Osnovica1"_s, u"Osnovica2"_s, u"Osnovica3"_s, u"Osnovica4"_s, u"IznosPDV"_s,
    u"odb1"_s, u"odb2"_s, u"odb3"_s, u"odb4"_s, u"zaokr"_s, u"zaklj"_s, u"RecGla"_s, u"placenoOstatak"_s,
    u"BrojDok"_s, u"PDV"_s, u"OsnovicaBezOdb1"_s, u"OsnovicaBezOdb2"_s, u"OsnovicaBezOdb4"_s, u"OsnovicaOdb1"_s,
    u"OsnovicaOdb2"_s, u"OsnovicaOdb4"_s, u"PlacOst2"_s, u"Opis"_s, u"FinBroj"_s, u"OS"_s, u"strPlacanje_Sifra"_s,
    u"strPlacanjeSvrha_Sifra"_s};

// The columns its advance payments take over (the document is the carried
// row). The budget codes come whole, the program activity and the register
// codes with the others: a payment without them could not be checked
// against, nor paid from, its budget line in the new year.
const QStringList kPaymentColumns = {
    u"Datum"_s, u"odb1"_s, u"odb2"_s, u"odb3"_s, u"odb4"_s, u"bezOdb1"_s, u"bezOdb2"_s, u"bezOdb3"_s,
    u"bezOdb4"_s, u"IznosSaPDV"_s, u"IznosBezPDV"_s, u"IznosPDV"_s, u"zaokr"_s, u"ik"_s, u"FK"_s, u"EK"_s,
    u"PEK"_s, u"IzF"_s, u"PIF"_s, u"sp"_s, u"zahtevTabela"_s, u"ZahtevBroj"_s, u"zatvoren"_s, u"Overava"_s,
    u"Odobrava"_s, u"Priprema"_s, u"pripremaDatum"_s, u"odobravaDatum"_s, u"overavaDatum"_s, u"SifraPriprema"_s,
    u"finBroj"_s, u"Placen"_s, u"vrsta"_s, u"ObavezaBroj"_s, u"ObBrojStavka"_s, u"KontoZatv"_s, u"MestoTroska"_s,
    u"forsOb"_s, u"forsBezOb"_s, u"rucno"_s, u"rucnoknj"_s, u"god"_s, u"konto0"_s, u"DatumPlacanja"_s,
    u"strEKStari"_s, u"strNepokr_Sifra"_s, u"datNepokr_PeriodOd"_s, u"datNepokr_PeriodDo"_s, u"strPlac_Sifra"_s,
    u"strProgram_Sifra"_s, u"strPASifra"_s, u"strSvrha"_s, u"strEvidRacSifra"_s, u"strStariProjekatSifra"_s};

// Carry-over and deletion of one year run one workstation at a time.
const QString kLockName = u"ulavansi.prenos"_s;

/// The firm-year database of the year after `year`, as the server names it.
QString NextYearDatabase(int firm, int year)
{
    return (u"kor"_s + QString::number(firm) + u"god"_s + QString::number(year + 1)).toLower();
}

QString valuesOf(const std::vector<QVariant>& row, size_t from)
{
    QStringList values;
    for (size_t i = from; i < row.size(); ++i)
        values << db::sql::value(row[i]);
    return values.join(u',');
}

/// Copies the open advance invoices of `previous` (read on the data module's
/// connection to it) into the active year, in one transaction, each copy
/// with the key of its origin. The origins' payments are held meanwhile,
/// so that none is paid in the old year while it is copied; from the copy
/// on, the old year refuses them (CarriedAdvanceRefusal).
void copyOpenAdvances(shell::TPodaciF& podaci, const QString& previous)
{
    db::Connection& c = podaci.budzet;
    // Only the previous year's own open advance invoices: not closed, not carried into it.
    const QString open = u"a.zaklj=0 and a.brojracuna>0"_s;
    QStringList keys;
    for (const auto& row : podaci.PY.query(u"select a.record from ulavansi a where "_s + open).rows)
        keys << QString::number(row[0].toLongLong());
    QStringList lockNames;
    for (const QString& key : keys)
        lockNames << PaymentLockName(DocumentKind::Advance, key.toLongLong());
    std::optional<db::NamedLock> origins;
    if (!lockNames.isEmpty())
        origins.emplace(c, lockNames, 30, previous);
    // Read again under the locks: one closed meanwhile stays, one paid comes with its payment.
    const QString held = open + u" and a.record in ("_s + (keys.isEmpty() ? u"0"_s : keys.join(u',')) + u')';
    const db::ResultSet advances = podaci.PY.query(u"select a.record, a."_s + kAdvanceColumns.join(u",a."_s)
                                                   + u" from ulavansi a where "_s + held + u" order by a.record"_s);
    // The advance payments of all of them in one read, by document. A
    // payment's request marks name a request of the year it was made in:
    // one made in that year's own database gets that year as its `god`, so
    // that the new year never takes its own request of the same number for
    // it.
    QStringList paymentColumns;
    for (const QString& column : kPaymentColumns)
        paymentColumns << (column == u"god"_s ? u"if(coalesce(p.god, 0)=0 and coalesce(p.ZahtevBroj, '')<>'', "_s
                                                    + QString::number(podaci.session().ActiveYear - 1) + u", p.god)"_s
                                              : u"p."_s + column);
    const db::ResultSet payments = podaci.PY.query(
        u"select p.recgla, p.record, "_s + paymentColumns.join(u',')
        + u" from ulplacanja p, ulavansi a where p.recgla=a.record and p.vrsta='avans' and "_s + held
        + u" order by p.record"_s);
    podaci.PY.disconnect();
    QHash<qint64, std::vector<const std::vector<QVariant>*>> byAdvance;
    for (const auto& p : payments.rows)
        byAdvance[p[0].toLongLong()].push_back(&p);

    const QString advanceInsert = u"insert into ulavansi(BrojRacuna,BrojPromene,PrenetRecord,"_s
        + kAdvanceColumns.join(u',') + u") values ("_s;
    const QString paymentInsert = u"insert into ulplacanja(RecGla,PrenetRecord,"_s + kPaymentColumns.join(u',')
        + u") values ("_s;
    db::Transaction t(c);
    qint64 k = static_cast<qint64>(advances.rows.size());
    for (const auto& a : advances.rows) {
        const QString number = db::sql::integer(-k);
        --k;
        c.exec(advanceInsert + number + u',' + number + u',' + db::sql::integer(a[0].toLongLong()) + u','
               + valuesOf(a, 1) + u')');
        const QString record = QString::number(c.lastInsertId());
        for (const std::vector<QVariant>* p : byAdvance.value(a[0].toLongLong()))
            c.exec(paymentInsert + record + u',' + db::sql::integer((*p)[1].toLongLong()) + u','
                   + valuesOf(*p, 2) + u')');
    }
    t.commit();
}

/// The numbers of the carried advance invoices (keys `in`, as " in (…)")
/// whose payments caused a request, a commitment or a posting in this year
/// or, in next-year mode, in a later one; those of `named` are left out.
QStringList requestedCopies(shell::TPodaciF& podaci, const QString& in, const QStringList& named)
{
    db::Connection& c = podaci.budzet;
    const shell::Session& s = podaci.session();
    QHash<qint64, qint64> numberOf;
    std::vector<requests::DocumentIdentity> payments;
    for (const auto& row : c.query(u"select p.Record, a.BrojRacuna from ulplacanja p, ulavansi a where "
                                   "p.RecGla=a.Record and p.vrsta='avans' and a.Record"_s
                                   + in + u" order by a.BrojRacuna, p.Record"_s)
                               .rows) {
        numberOf.insert(row[0].toLongLong(), row[1].toLongLong());
        payments.push_back({u"avans"_s, row[0].toLongLong(), s.ActiveYear});
    }
    QStringList out;
    for (const requests::CausedRow& r :
         requests::RowsCausedBy(c, s.ActiveFirmNumber, payments,
                                {u"priloggla"_s, u"priloggla1"_s, u"priloggla5"_s, u"finstavke"_s})) {
        const QString number = QString::number(numberOf.value(r.key));
        if (!named.contains(number) && !out.contains(number))
            out << number;
    }
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) { return a.toLongLong() < b.toLongLong(); });
    return out;
}

} // namespace

bool CarryOverOpenAdvances(shell::TPodaciF& podaci)
{
    ui::BusyCursor busy;
    const shell::Session& s = podaci.session();
    db::Connection& c = podaci.budzet;
    QString message;
    bool carried = false;
    {
        // Every message waits for the user once the locks are released.
        db::NamedLock lock(c, kLockName);
        if (c.scalar(u"select count(*) from ulavansi where brojracuna<0"_s).toLongLong() >= 1) {
            message = u"Vec su prebaceni nezatvoreni avansi u ovu godinu"_s;
        } else {
            QStringList databases;
            for (const auto& row : c.query(u"show databases"_s).rows)
                databases << row[0].toString();
            const QString previous = budget::PreviousYearDatabase(databases, s.ActiveFirmNumber, s.ActiveYear);
            if (previous.isEmpty() || !podaci.ConnectPrevYear(s.ServerName, previous))
                message = u"Ne postoji prethodna godina"_s;
            else {
                copyOpenAdvances(podaci, previous);
                carried = true;
            }
        }
    }
    if (carried)
        message = u"Prebacivanje avansa uspesno okoncano. Kada pristupite popisu avansa pritisnite F12 da "
                  "osvezite podatke"_s;
    ui::showMessage(message);
    return carried;
}

int DeleteCarriedAdvances(shell::TPodaciF& podaci)
{
    ui::BusyCursor busy;
    db::Connection& c = podaci.budzet;
    QStringList keys;
    QString message = u"Brisanje prebacenih avansa  uspesno okoncano. Kada pristupite popisu avansa pritisnite F12 da "
                      "osvezite podatke"_s;
    {
        // Every message waits for the user once the locks are released.
        db::NamedLock lock(c, kLockName);
        QStringList lockNames;
        for (const auto& row : c.query(u"select record from ulavansi where brojracuna<0"_s).rows) {
            keys << QString::number(row[0].toLongLong());
            lockNames << PaymentLockName(DocumentKind::Advance, row[0].toLongLong());
        }
        // The payments and the closings of the copies wait meanwhile, and
        // what they did before is read under the locks.
        std::optional<db::NamedLock> copies;
        if (!lockNames.isEmpty())
            copies.emplace(c, lockNames);
        db::Transaction t(c);
        const QString in = u" in ("_s + (keys.isEmpty() ? u"0"_s : keys.join(u',')) + u')';
        // A copy closed into a final invoice of this year, or holding a
        // payment that the carry-over did not bring, is this year's work.
        // A copy carried by an earlier version keeps no keys: of its
        // payments, those dated before this year came with it, and an
        // undated one may be this year's.
        const QString newYear = db::sql::date(QDate(podaci.session().ActiveYear, 1, 1));
        const db::ResultSet worked = c.query(
            u"select a.brojracuna, coalesce(a.zaklj,0)=1 from ulavansi a where a.brojracuna<0 and a.record"_s + in
            + u" and (coalesce(a.zaklj,0)=1 or exists (select 1 from ulplacanja p where p.recgla=a.record and "
              "p.vrsta='avans' and p.PrenetRecord is null and (a.PrenetRecord is not null or p.datum is null or "
              "p.datum>="_s
            + newYear + u"))) order by a.brojracuna"_s);
        QStringList closed, paid;
        for (const auto& row : worked.rows)
            (row[1].toInt() == 1 ? closed : paid) << QString::number(row[0].toLongLong());
        // A copy's payment requested, committed or posted by this year (in
        // its database, or in a later one in next-year mode) is this year's
        // work too: the old year would pay it again once the copy is gone.
        const QStringList requested = requestedCopies(podaci, in, closed + paid);
        if (!closed.isEmpty() || !paid.isEmpty() || !requested.isEmpty()) {
            message = u"Preneti avansi se ne brisu:"_s;
            if (!closed.isEmpty())
                message += u"\r\nzatvoreni konacnim racunom u ovoj godini: "_s + closed.join(u", "_s);
            if (!paid.isEmpty())
                message += u"\r\nplaceni u ovoj godini: "_s + paid.join(u", "_s);
            if (!requested.isEmpty())
                message += u"\r\nsa zahtevom, obavezom ili knjizenjem u ovoj godini: "_s + requested.join(u", "_s);
            message += u"\r\nOperacija otkazana."_s;
            keys.clear();
        } else if (!keys.isEmpty()) {
            c.exec(u"delete from ulplacanja where vrsta='avans' and recgla"_s + in);
            c.exec(u"delete from ulavansi where brojracuna<0 and record"_s + in);
        }
        t.commit();
    }
    ui::showMessage(message);
    return static_cast<int>(keys.size());
}

QString CarriedAdvanceRefusal(shell::TPodaciF& podaci, qint64 advance)
{
    const shell::Session& s = podaci.session();
    const QString next = NextYearDatabase(s.ActiveFirmNumber, s.ActiveYear);
    db::Connection& c = podaci.budzet;
    // A next year made before carried advances kept their origin has no such column.
    if (c.scalar(u"select count(*) from information_schema.columns where table_schema="_s + db::sql::text(next)
                 + u" and table_name='ulavansi' and column_name='PrenetRecord'"_s)
            .toLongLong()
        == 0)
        return {};
    if (c.scalar(u"select count(*) from "_s + db::sql::identifier(next) + u".ulavansi where BrojRacuna<0 and "
                 "PrenetRecord="_s
                 + db::sql::integer(advance))
            .toLongLong()
        == 0)
        return {};
    return u"Racun za date avanse je prenet u "_s + QString::number(s.ActiveYear + 1)
        + u". godinu.\r\nOperacija otkazana."_s;
}

} // namespace invoices
