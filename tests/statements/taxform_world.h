/*
 * Test fixture that builds scratch databases for one test and fills them through SQL inserts.
 * Setup creates a year database and a configuration database, opens two connections as the program
 * and seeds the firm and the constants. The builders then write through the admin connection,
 * while `budzet` and `konfig` are left for the code under test. Headers come before their lines,
 * since a line carries the id its header insert produced.
 */
#pragma once

// A firm-year of 2025 with the catalogue's firm, and small builders of the
// documents the tax forms read: persons, contract calculations with their
// lines, compensation lines, PPP payouts.

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "testutil/TestDb.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace taxformtest {

using namespace Qt::StringLiterals;

// Spliced unquoted into the `use` statements, so it has to stay a plain identifier.
inline constexpr auto kYearDb = "Kor1God2025";

// A derived fixture that overrides SetUp must call this one first, because the builders need the
// databases and the admin connection.
class TaxFormWorld : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Admin comes first and the databases second, since the program connections below are
        // opened on databases that must already exist.
        testutil::connectAdmin(admin);
        dbs.create(QString::fromLatin1(kYearDb), u"godina.sql"_s);
        dbs.create(u"konfiguracija"_s, u"konfiguracija.sql"_s);
        testutil::connectAsProgram(budzet, QString::fromLatin1(kYearDb));
        testutil::connectAsProgram(konfig, u"konfiguracija"_s);
        // The table is qualified with its database because no `use` has been issued on admin yet.
        exec(u"insert into konfiguracija.kor (Broj, SifraDir, NazivFirme, AdresaSedista, SifraOpstine, Telefoni, "
             "Email, PIB, MaticniBroj) values (1, '54321', 'Ministarstvo X', 'Nemanjina 11', '70092', '011/123', "
             "'mx@gov.rs', '100200300', '07654321')"_s);
        // Constants: contract payment kinds and bases, compensation kinds
        // of March and of the other months.
        year(u"insert into sifrarnici (Sifrarnik, Konstante, strOVPAutor, strOVPDelo, strOVPAngazovanje, "
             "strOPAutor, strOPDelo, strOPAngazovanje) values ('Konstante', 'autor', '301', '302', '303', "
             "'OPA', 'OPD', 'OPN')"_s);
        // Code 302 also appears above as strOVPDelo, while 312 and 319 occur only in the month 3
        // row, so a result with 312 can only come from that row.
        year(u"insert into sifrarnici (Sifrarnik, Konstante, Mesec, strOVPNaknade, strOVPPrevoz) values "
             "('Konstante', 'naknade', 1, '302', '309'), ('Konstante', 'naknade', 3, '312', '319')"_s);
    }

    void TearDown() override
    {
        // Admin stays open here and ends with the fixture's members.
        budzet.disconnect();
        konfig.disconnect();
    }

public:
    // Runs in whichever database admin selected last, which after SetUp is the year database;
    // qualify tables that live elsewhere.
    void exec(const QString& sql) { admin.exec(sql); }
    // Selects the year database before each statement, so an earlier `use` sent through exec()
    // cannot redirect the insert.
    void year(const QString& sql)
    {
        admin.exec(u"use "_s + QString::fromLatin1(kYearDb));
        admin.exec(sql);
    }
    QVariant scalar(const QString& sql)
    {
        admin.exec(u"use "_s + QString::fromLatin1(kYearDb));
        return admin.scalar(sql);
    }
    db::ResultSet query(const QString& sql)
    {
        admin.exec(u"use "_s + QString::fromLatin1(kYearDb));
        return admin.query(sql);
    }

    /// A person of `status` with code `code`.
    void person(const QString& status, const QString& code, const QString& first, const QString& last,
                const QString& jmbg, const QString& recipientKind = {}, int identifierKind = 0)
    {
        // A null recipientKind, the default, is stored as SQL NULL; an empty but non-null string
        // goes through as text instead.
        year(u"insert into zaposleni (Status, Sifra, Ime, Prezime, JMBG, SifraOpstine, strPPP_VrstaPrimaocaSifra, "
             "IntVrstaIdentifikatora) values ("_s
             + db::sql::text(status) + u',' + db::sql::text(code) + u',' + db::sql::text(first) + u','
             + db::sql::text(last) + u',' + db::sql::text(jmbg) + u", '70092', "_s
             + (recipientKind.isNull() ? u"NULL"_s : db::sql::text(recipientKind)) + u',' + QString::number(identifierKind)
             + u')');
    }

    /// A contract calculation header; returns its Record.
    qint64 contract(const QString& kind, int number, const QString& ovp, int payMonth, const QDate& payDate,
                    const QDate& calculated, const QVariant& paidMark = 1, const QString& subKind = {})
    {
        // `calculated` goes to DatumIsplate and `payDate` to dtDatumPlacanja. payMonth is stored
        // as given, not derived from the date: an invalid QDate with payMonth 3 gives a NULL date
        // and month 3. A null paidMark becomes NULL; any other value is pasted unquoted, so it
        // must read as a SQL literal, like 1.
        year(u"insert into ugovorigl (BrojObracuna, VrstaUgovora, SifraVrstaUgovora, DatumIsplate, "
             "dtDatumPlacanja, intMesePlacanja, strPPP_OVP, FK, RecFin2) values ("_s
             + QString::number(number) + u',' + db::sql::text(kind) + u',' + db::sql::text(subKind) + u','
             + db::sql::date(calculated) + u',' + (payDate.isValid() ? db::sql::date(payDate) : u"NULL"_s) + u','
             + QString::number(payMonth) + u',' + db::sql::text(ovp) + u", '160', "_s
             + (paidMark.isNull() ? u"NULL"_s : paidMark.toString()) + u')');
        // Must directly follow the insert, as another insert on admin would replace the id.
        return static_cast<qint64>(admin.lastInsertId());
    }

    // Amounts left unset are written as 0, not NULL, so a test names only those it cares about.
    struct Line {
        QString person;
        double bruto = 0, brutoDelo = 0, taxable = 0, tax = 0, pension = 0, serviceTax = 0, health = 0, net = 0;
        double unemployment = 0, employerPension = 0, employerHealth = 0, employerUnemployment = 0;
    };

    // `header` is the value contract() returned. Kind and number are stored again on the line and
    // nothing here compares them with the header, so pass the same ones.
    void contractLine(qint64 header, const QString& kind, int number, const Line& l)
    {
        year(u"insert into ugovoristavke (RecGla, BrojObracuna, VrstaUgovora, SifraZaposlenog, Bruto, BrutoDelo, "
             "OporeziviPrihod, PorezDohodak, DoprinosPIO, PorezUsluge, ZdrPrimaoc, Neto, dblPlateNezapZap, "
             "dblPlatePIOPosl, dblPlateZdrPosl, dblPlateNezapPosl, IzF) values ("_s
             + QString::number(header) + u',' + QString::number(number) + u',' + db::sql::text(kind) + u','
             + db::sql::text(l.person) + u',' + db::sql::number(l.bruto) + u',' + db::sql::number(l.brutoDelo)
             + u',' + db::sql::number(l.taxable) + u',' + db::sql::number(l.tax) + u',' + db::sql::number(l.pension)
             + u',' + db::sql::number(l.serviceTax) + u',' + db::sql::number(l.health) + u','
             + db::sql::number(l.net) + u',' + db::sql::number(l.unemployment) + u','
             + db::sql::number(l.employerPension) + u',' + db::sql::number(l.employerHealth) + u','
             + db::sql::number(l.employerUnemployment) + u", '01')"_s);
    }

    /// A compensation calculation header of `kind` with one line.
    void compensation(const QString& kind, const QString& person, int month, const QDate& paid, int opjMonth,
                      const QDate& opjDate, double taxable, double tax, double grossTotal)
    {
        // BrojObracuna is 1 on every call, so two headers of the same kind differ by record id,
        // not by number.
        year(u"insert into naknadegla (BrojObracuna, Vrsta, DatumIsplate, mesec) values (1, "_s + db::sql::text(kind)
             + u',' + db::sql::date(paid) + u',' + QString::number(month) + u')');
        // Taken before the line insert, which would otherwise overwrite the last id.
        const QString header = QString::number(admin.lastInsertId());
        // `kind` is repeated on the line, and grossTotal fills both BrutoUk and Iznos: 1000 gives
        // 1000 in each. `opjMonth` is independent of the header's `month`, so the two can differ.
        year(u"insert into naknadestavke (RecGla, SifraZaposlenog, vrstaNaknade, BrojDokumenta, Brojugovora, "
             "MescOPJ, DatumOPJ, OporeziviPrihod, PorezDohodak, BrutoUk, Iznos) values ("_s
             + header + u',' + db::sql::text(person) + u',' + db::sql::text(kind) + u", 1, 'U-1', "_s
             + QString::number(opjMonth) + u',' + db::sql::date(opjDate) + u',' + db::sql::number(taxable) + u','
             + db::sql::number(tax) + u',' + db::sql::number(grossTotal) + u',' + db::sql::number(grossTotal)
             + u')');
    }

    testutil::ScratchDatabases dbs; // dropped after the connections below end
    db::Connection admin;
    db::Connection budzet;
    db::Connection konfig;
};

} // namespace taxformtest
