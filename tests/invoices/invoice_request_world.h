#pragma once

// The world of the payment-request tests: the program as it starts (its own
// hooks and login) with an invoice and its payments written by SQL, the
// invoice datasets positioned on them, a budget line wide enough for every
// check, and a script for the choice dialogs the commands show.

#include "../apps/program_fixture.h"

#include "invoices/InvoiceContext.h"
#include "platform/core/Money.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/posting/KonPlF.h"
#include "testutil/QtPrinters.h"

#include <QComboBox>
#include <QDialog>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <deque>
#include <functional>
#include <type_traits>

namespace invoicetest {

using namespace Qt::StringLiterals;

/// Answers the modal dialogs of type T in the order they appear, one
/// handler each, while it lives.
template <typename T>
class DialogScript {
public:
    explicit DialogScript(ui::ScriptedPrompter& p) : p_(p)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* d = qobject_cast<T*>(QApplication::activeModalWidget());
            // Dialogs of one kind may follow at one address, and a kept
            // dialog is shown again: each showing is marked once it was
            // answered, until it closes.
            if (!d || d->property("scripted").toBool() || handlers_.empty())
                return;
            d->setProperty("scripted", true);
            if constexpr (std::is_base_of_v<QDialog, T>)
                QObject::connect(
                    d, &QDialog::finished, d, [d] { d->setProperty("scripted", false); }, Qt::SingleShotConnection);
            auto handler = std::move(handlers_.front());
            handlers_.pop_front();
            handler(*d);
        });
        timer_.start(5);
    }

    void then(std::function<void(T&)> handler)
    {
        p_.expectModalRun();
        handlers_.push_back(std::move(handler));
    }
    bool done() const { return handlers_.empty(); }

private:
    ui::ScriptedPrompter& p_;
    QTimer timer_;
    std::deque<std::function<void(T&)>> handlers_;
};

class InvoiceRequestWorld : public programtest::ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(u"update korisnici set BrZaht='12' where Record="_s + db::sql::integer(boss));
        admin.exec(u"update opcije set UlRacNY=0, POJedinstven=0, AprKvZabrana=1"_s);
        admin.commit();
        podaci->RefreshKeepPosition(*podaci->MyKorisnici);
        podaci->RefreshKeepPosition(*podaci->MyOpcije);
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
        podaci->clock = [] { return QDateTime(QDate(2024, 3, 20), QTime(10, 0)); };
        budgetLine(u"Kor1God2024"_s);
        podaci->RefreshKeepPosition(*podaci->MyOpcije);
    }

    /// The payments' budget line, wide enough for every check, in the year of `database`.
    void budgetLine(const QString& database)
    {
        y(u"insert into kvote (Konto, FK, strProgram, strPA, strSP, m1, m1TK, m2, m2TK, m3, m3TK, m4, m4TK) "
          "values ('423', '130', '0701', '0001', '', 1e6, 1e6, 1e6, 1e6, 1e6, 1e6, 1e6, 1e6)"_s,
          database);
    }

    /// The firm's next year, its budget line as wide: next-year mode checks
    /// a request against the budget of the year it is written into.
    void nextYearDatabase()
    {
        dbs.create(u"Kor1God2025"_s, u"godina.sql"_s);
        budgetLine(u"Kor1God2025"_s);
    }

    /// A statement on the year database.
    void y(const QString& sql, const QString& database = u"Kor1God2024"_s)
    {
        admin.exec(u"use "_s + database);
        admin.exec(sql);
        admin.exec(u"use konfiguracija"_s);
    }
    QVariant value(const QString& sql) { return admin.scalar(sql); }
    QString text(const QString& sql) { return admin.scalar(sql).toString(); }

    /// An incoming invoice ("Novi racun"); answers its key.
    qint64 invoice(const QString& description = u"Nabavka"_s)
    {
        y(u"insert into ulracuni (BrojRacuna, vrsta, SifraPartnera, RacunDob, Poziv, Modul, BrojDok, Opis, DatumDPO, "
          "IznosSaPDV, PlacenoOstatak) values (1, 'Novi racun', '00042', '160-1-11', '97-123', 97, '1/2024', "_s
          + db::sql::text(description) + u", '2024-03-02', 10000, 10000)"_s);
        return value(u"select max(Record) from Kor1God2024.ulracuni"_s).toLongLong();
    }

    /// A payment of `document` ("racun" or "avans"); answers its key.
    qint64 payment(qint64 document, double amount, const QString& pek = u"00"_s, const QString& kind = u"racun"_s,
                   const QDate& date = QDate(2024, 3, 15))
    {
        y(u"insert into ulplacanja (RecGla, vrsta, Datum, IznosSaPDV, IK, FK, EK, PEK, IzF, PIF, SP, "
          "strProgram_Sifra, strPASifra, strPlac_Sifra, Odobrava, Overava, Priprema, SifraPriprema, pripremaDatum, "
          "odobravaDatum, overavaDatum) values ("_s
          + db::sql::integer(document) + u", "_s + db::sql::text(kind) + u", "_s + db::sql::date(date) + u", "_s
          + db::sql::number(amount) + u", '00001', '130', '423111', "_s + db::sql::text(pek)
          + u", '01', '00', '', '0701', '0001', '289', 'O1', 'V1', 'SEF', '7', '2024-03-01', '2024-03-02', "
            "'2024-03-03')"_s);
        return value(u"select max(Record) from Kor1God2024.ulplacanja"_s).toLongLong();
    }

    /// A commitment with one line of the payment's budget codes, dated `date`.
    qint64 commitment(const QString& number, double amount, const QString& pek = u"00"_s,
                      const QDate& date = QDate(2024, 3, 20))
    {
        y(u"insert into priloggla5 (BrojZahteva, BrojNaloga, Iznos, DatumIsplate) values ("_s + db::sql::text(number)
          + u", "_s + number + u", "_s + db::sql::number(amount) + u", "_s + db::sql::date(date) + u')');
        const qint64 header = value(u"select max(Record) from Kor1God2024.priloggla5"_s).toLongLong();
        y(u"insert into prilogstavke5 (RecFin, RedniBroj, IK, FK, EK, PEK, IzF, PIF, SP, Iznos, DatPl) values ("_s
          + db::sql::integer(header) + u", 1, '00001', '130', '423111', "_s + db::sql::text(pek) + u", '01', '00', '', "_s
          + db::sql::number(amount) + u", "_s + db::sql::date(date) + u')');
        return header;
    }

    /// The invoice form's context on invoice `document` and payment `record`
    /// (0: the document has none).
    invoices::InvoiceContext on(qint64 document, qint64 record, const QString& kind = u"racun"_s)
    {
        const bool advance = kind == u"avans"_s;
        db::Dataset& docs = podaci->requiredDataset(advance ? u"UlPredracun"_s : u"UlRacun"_s);
        db::Dataset& pays = podaci->requiredDataset(advance ? u"PlacanjaAvans"_s : u"PlacanjaRacun"_s);
        docs.close();
        docs.open();
        EXPECT_TRUE(docs.locate(u"Record"_s, QVariant(document)));
        if (!pays.active())
            pays.open();
        pays.refresh();
        if (record != 0) {
            EXPECT_TRUE(pays.locate(u"Record"_s, QVariant(record)));
        }
        return invoices::InvoiceContext{*podaci, nullptr, kind};
    }

    /// A payment column as stored.
    QString paymentValue(qint64 record, const QString& column)
    {
        return text(u"select "_s + column + u" from Kor1God2024.ulplacanja where Record="_s + db::sql::integer(record));
    }

    qint64 rows(const QString& table, const QString& database = u"Kor1God2024"_s)
    {
        return value(u"select count(*) from "_s + database + u'.' + table).toLongLong();
    }

    /// Accepts the commitment dialog with a new commitment (typed number optional).
    static std::function<void(requests::TKonPlF&)> newCommitment(const QString& typed = {})
    {
        return [typed](requests::TKonPlF& d) {
            d.RadioButton1->setChecked(true);
            d.Edit4->setText(typed);
            d.BitBtn1->click();
        };
    }
    /// Accepts the commitment dialog with the existing commitment `number`,
    /// chosen as a user chooses it: "u postojeći zahtev" and its entry.
    static std::function<void(requests::TKonPlF&)> existingCommitment(const QString& number)
    {
        return [number](requests::TKonPlF& d) {
            EXPECT_TRUE(d.RadioButton2->isEnabled());
            d.RadioButton2->setChecked(true);
            int at = -1;
            for (int i = 0; i < d.ComboBox2->count(); ++i)
                if (d.ComboBox2->itemText(i).startsWith(number + u' '))
                    at = i;
            EXPECT_GE(at, 0) << number.toStdString() << " is not listed";
            d.ComboBox2->setCurrentIndex(at);
            d.BitBtn1->click();
        };
    }
    /// Accepts the commitment dialog with a new commitment in the second of
    /// the two years offered (next-year mode).
    static std::function<void(requests::TKonPlF&)> newCommitmentInNextYear()
    {
        return [](requests::TKonPlF& d) {
            ASSERT_EQ(d.ComboBox6->count(), 2);
            d.ComboBox6->setCurrentIndex(1);
            newCommitment()(d);
        };
    }
    /// Accepts the request dialog with a new request in the second of the
    /// two years offered, the active year first (next-year mode).
    static std::function<void(requests::TKonPlF&)> newRequestInNextYear()
    {
        return [](requests::TKonPlF& d) {
            ASSERT_EQ(d.ComboBox5->count(), 2);
            EXPECT_EQ(d.ComboBox5->itemText(0), u"2024"_s);
            d.ComboBox5->setCurrentIndex(1);
            newRequest()(d);
        };
    }
    /// Option `UlRacNY` (next-year mode) set as the data module reads it.
    void setNextYearOption(bool on)
    {
        admin.exec(u"update konfiguracija.opcije set UlRacNY="_s + (on ? u"1"_s : u"0"_s));
        admin.commit();
        podaci->RefreshKeepPosition(*podaci->MyOpcije);
    }
    /// Accepts the request dialog with a new request (typed number optional).
    static std::function<void(requests::TKonPlF&)> newRequest(const QString& typed = {})
    {
        return [typed](requests::TKonPlF& d) {
            d.RadioButton3->setChecked(true);
            d.Edit3->setText(typed);
            d.BitBtn1->click();
        };
    }
};

} // namespace invoicetest
