#pragma once

// The world of the invoice posting tests: the request world (Ana on firm 1,
// direct user 12345, code lists and request datasets of the edition under
// test) with the invoice datasets, a purpose, a fixed-asset advance kind, a
// class-0 account paired with class 3, and invoices, advance invoices,
// payments and their requests made directly in the year database.

#include "requests/request_world.h"

#include "invoices/FaktDM.h"
#include "invoices/InvoiceContext.h"
#include "invoices/InvoicePostings.h"
#include "platform/core/Money.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "testutil/QtPrinters.h"
#include "testutil/WidgetApp.h"

#include <QDialog>

namespace invoicetest {

using namespace Qt::StringLiterals;

class InvoicePostingWorld : public requesttest::RequestWorld {
protected:
    void SetUp() override { setUpInvoices(core::Edition::ProgramBudget); }

    void setUpInvoices(core::Edition edition)
    {
        testutil::widgetApp();
        setUpEdition(edition);
        ASSERT_FALSE(HasFatalFailure());
        invoices::CreateInvoiceDatasets(**w);
        (*w)->clock = [] { return QDateTime(QDate(2024, 3, 20), QTime(10, 0)); };
        seedInvoiceCodes(u"Kor1God2024"_s);
        // The basic scheme in the active year, no source asked on posting
        // (a new catalogue has the extended scheme and both of these on).
        setOption(u"AvansiNovi"_s, 0);
        setOption(u"knjObrSifre"_s, 0);
        setOption(u"UlRacNY"_s, 0);
    }

    void seedInvoiceCodes(const QString& database)
    {
        const QString y = database + u'.';
        admin.exec(u"insert into "_s + y
                   + u"zaposleni (Status, Sifra, SifraGla, Naziv, konto1, Konto2) values "
                     "('Namene', 'N01', 1, 'Materijal', '123211', '291211'), "
                     "('Namene', '004N', 2, 'Osnovna sredstva', '123212', '291212'), "
                     "('Avansi OS', 'OS1', 1, 'Oprema', '015111', '')"_s);
        admin.exec(u"insert into "_s + y + u"konta (konto, naziv, tipkonta) values ('011111', 'Oprema', 'analiticki')"_s);
        admin.exec(u"insert into "_s + y + u"kontazatv (RecGla, Konto) select Record, '311111' from "_s + y
                   + u"konta where konto='011111'"_s);
    }

    void setOption(const QString& name, int value)
    {
        admin.exec(u"update konfiguracija.opcije set "_s + name + u'=' + db::sql::integer(value));
        (*w)->MyOpcije->refresh();
    }

    /// An invoice (`ulracuni`) or advance invoice (`ulavansi`); its key.
    qint64 addDocument(bool advance, double amount, const QString& vrsta = u"Novi racun"_s,
                       const QString& namena = u"N01"_s, const QString& vezBroj = u"F-7"_s)
    {
        admin.exec(u"insert into Kor1God2024."_s + (advance ? u"ulavansi"_s : u"ulracuni"_s)
                   + u" (BrojRacuna, BrojPromene, VezBroj, vrsta, Namena, OS, SifraPartnera, IznosSaPDV, FinBroj) "
                     "values (7, 7, "_s
                   + db::sql::text(vezBroj) + u", "_s + db::sql::text(vrsta) + u", "_s + db::sql::text(namena)
                   + u", 'OS1', 'D001', "_s + db::sql::number(amount) + u", 0)"_s);
        return static_cast<qint64>(admin.lastInsertId());
    }

    /// A payment of a document with the classification of the tests; its key.
    qint64 addPayment(qint64 document, const QString& vrsta, double amount, const QString& ek,
                      const QString& requestNumber, const QString& more = {}, const QString& moreValues = {},
                      const QString& database = u"Kor1God2024"_s)
    {
        admin.exec(u"insert into "_s + database
                   + u".ulplacanja (RecGla, vrsta, Datum, IznosSaPDV, EK, IK, FK, PEK, IzF, PIF, SP, strProgram_Sifra, "
                     "strPASifra, strEvidRacSifra, MestoTroska, KontoZatv, ZahtevBroj, zahtevTabela, finBroj, Rucno"_s
                   + more + u") values ("_s + db::sql::integer(document) + u", "_s + db::sql::text(vrsta)
                   + u", '2024-03-15', "_s + db::sql::number(amount) + u", "_s + db::sql::text(ek)
                   + u", '00001', '760', '00', '01', '00', '', '0101', '0001', 'ER1', 'MT1', '121111', "_s
                   + db::sql::text(requestNumber) + u", '', 0, 0"_s + moreValues + u')');
        return static_cast<qint64>(admin.lastInsertId());
    }

    /// A payment request (kind 2) generated from `payment` with one line per
    /// amount (the payment's classification, account `ek`); its key.
    qint64 addRequest(qint64 payment, const QString& vrsta, const QString& number, const std::vector<double>& lines,
                      const QString& ek = u"425111"_s, const QString& database = u"Kor1God2024"_s,
                      int table = 2)
    {
        const QString suffix = table == 2 ? QString() : QString::number(table);
        double total = 0;
        for (double l : lines)
            total += l;
        admin.exec(u"insert into "_s + database + u".priloggla"_s + suffix
                   + u" (BrojNaloga, BrojZahteva, DatumIsplate, PratecaDokumentacija, Validate, Zaklj, SifraKorisnika, "
                     "SifraKomitenta, vrstaDod, RecFinDod, Iznos) values ("_s
                   + db::sql::integer(number.toLongLong()) + u", "_s + db::sql::text(number)
                   + u", '2024-03-25', 'Racun', 1, 1, '12345', 'D001', "_s + db::sql::text(vrsta) + u", "_s
                   + db::sql::integer(payment) + u", "_s + db::sql::number(total) + u')');
        const qint64 header = static_cast<qint64>(admin.lastInsertId());
        int n = 0;
        for (double l : lines)
            admin.exec(u"insert into "_s + database + u".prilogstavke"_s + suffix
                       + u" (RecFin, RedniBroj, EK, IK, FK, PEK, IzF, PIF, SP, Iznos) values ("_s
                       + db::sql::integer(header) + u", "_s + db::sql::integer(++n) + u", "_s + db::sql::text(ek)
                       + u", '00001', '760', '00', '01', '00', '', "_s + db::sql::number(l) + u')');
        return header;
    }

    /// The invoice form's state: the document and its payment current.
    invoices::InvoiceContext context(bool advance, qint64 document, qint64 payment = 0)
    {
        db::Dataset& doc = ds(advance ? u"UlPredracun"_s : u"UlRacun"_s);
        db::Dataset& pay = ds(advance ? u"PlacanjaAvans"_s : u"PlacanjaRacun"_s);
        if (doc.active()) {
            doc.refresh();
        } else {
            EXPECT_TRUE((*w)->OpenTableChecked(doc));
        }
        EXPECT_TRUE(doc.locate(u"Record"_s, document));
        if (pay.active()) {
            pay.refresh();
        } else {
            EXPECT_TRUE((*w)->OpenTableChecked(pay));
        }
        if (payment != 0) {
            EXPECT_TRUE(pay.locate(u"Record"_s, payment));
        }
        return {**w, nullptr, advance ? u"avans"_s : u"racun"_s};
    }

    QString text(const QString& sql) { return admin.scalar(sql).toString(); }
    qint64 number(const QString& sql) { return admin.scalar(sql).toLongLong(); }

    /// The lines of posting order `number` of the subsidiary book,
    /// "account D debit C credit analytic".
    QStringList order(qint64 number, const QString& database = u"Kor1God2024"_s)
    {
        QStringList out;
        for (const auto& r : admin
                                 .query(u"select s.SifraKonta, s.Dug, s.Potrazivanje, ifnull(s.SifProj, '') from "_s
                                        + database + u".finglava g join "_s + database
                                        + u".finstavke s on s.RecGla=g.Record where g.BrojKnjizenja="_s
                                        + db::sql::integer(number) + u" and g.VrstaKnjige='Pomocna' order by s.Record"_s)
                                 .rows)
            out << (r[0].toString() + u" D "_s + core::Money::fromAmount(r[1].toDouble()).text() + u" C "_s
                    + core::Money::fromAmount(r[2].toDouble()).text() + u' ' + r[3].toString())
                       .trimmed();
        return out;
    }

    /// Every order of the database balances, and its totals are the exact
    /// sums of its lines (in cents).
    void expectOrdersBalance(const QString& database = u"Kor1God2024"_s)
    {
        EXPECT_EQ(number(u"select count(*) from "_s + database + u".finglava g where round(g.dug*100)<>"
                         "round(g.potrazuje*100) or round(g.dug*100)<>(select round(coalesce(sum(s.Dug),0)*100) from "_s
                         + database + u".finstavke s where s.RecGla=g.Record) or round(g.potrazuje*100)<>(select "
                                      "round(coalesce(sum(s.Potrazivanje),0)*100) from "_s
                         + database + u".finstavke s where s.RecGla=g.Record)"_s),
                  0)
            << database.toStdString();
    }
};

} // namespace invoicetest
