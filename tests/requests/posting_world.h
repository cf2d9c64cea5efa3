#pragma once

// The world of the posting tests: the request world with the ledger's
// document codes, requests with lines and split rows made directly in the
// year database, the list context a request list hands its commands, and
// the checks every written order must pass.

#include "request_world.h"

#include "platform/prompt/ScriptedPrompter.h"
#include "requests/lists/ListContext.h"
#include "requests/posting/ZahtKnjF.h"
#include "testutil/WidgetApp.h"

#include <QApplication>
#include <QTimer>

namespace requesttest {

class PostingWorld : public RequestWorld {
protected:
    void SetUp() override
    {
        testutil::widgetApp();
        RequestWorld::SetUp();
        admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, Sifra, Naziv) values "
                   "('Dokument glavna knjige', '001X3', 'Obracun'), ('Dokument glavna knjige', '002X3', 'Placanje')"_s);
        requests::TZahtKnjF::LastCalcJournalIndex = 0;  // 001X3
        requests::TZahtKnjF::LastPaymentJournalIndex = 1; // 002X3
    }

    static QString headerTable(int kind)
    {
        return kind == 2 ? u"priloggla"_s : u"priloggla"_s + QString::number(kind);
    }
    static QString lineTable(int kind)
    {
        return kind == 2 ? u"prilogstavke"_s : u"prilogstavke"_s + QString::number(kind);
    }
    static QString splitTable(int kind)
    {
        return kind == 2 ? u"prilogveza"_s : u"prilogveza"_s + QString::number(kind);
    }

    /// A request of `kind` with partner "P1", locked and assigned.
    qint64 addRequest(int kind, const QString& number, const QString& partner = u"P1"_s)
    {
        const qint64 h = addHeader(kind, number);
        admin.exec(u"update Kor1God2024."_s + headerTable(kind) + u" set SifraKomitenta="_s + db::sql::text(partner)
                   + u", SifraKorisnika='12345', Zaklj=1, Sravnjen=1 where Record="_s + db::sql::integer(h));
        return h;
    }

    /// A line with its account and amount (direct user 12345, source 01).
    qint64 addAmountLine(int kind, qint64 header, int n, const QString& ek, double amount,
                         const QString& podRb = u"1"_s)
    {
        return addLine(lineTable(kind), header, n, u"EK, Iznos, DK, IK, FK, IzF, PodRB, strProgram_Sifra, PASifra"_s,
                       db::sql::text(ek) + u", "_s + db::sql::number(amount)
                           + u", '12345', '00001', '760', '01', "_s + db::sql::text(podRb) + u", '0101', '0001'"_s);
    }

    void addSplit(int kind, qint64 line, const QString& vrsta, int variant, const QString& account, double amount,
                  int broj = 0)
    {
        admin.exec(u"insert into Kor1God2024."_s + splitTable(kind)
                   + u" (RecGla, Vrsta, varijanta, SifraKonta, Iznos, Broj) values ("_s + db::sql::integer(line)
                   + u", "_s + db::sql::text(vrsta) + u", "_s + db::sql::integer(variant) + u", "_s
                   + db::sql::text(account) + u", "_s + db::sql::number(amount) + u", "_s + db::sql::integer(broj)
                   + u')');
    }

    /// A class-4 line paid from the budget: EK/1 on 252111, IF/1 on 791111.
    qint64 addExpenseLine(int kind, qint64 header, int n, const QString& ek, double amount)
    {
        const qint64 line = addAmountLine(kind, header, n, ek, amount);
        addSplit(kind, line, u"EK"_s, 1, u"252111"_s, amount);
        addSplit(kind, line, u"IF"_s, 1, u"791111"_s, amount);
        return line;
    }

    /// The list a command runs from, standing on request `record`.
    requests::ListContext list(int kind, int view, qint64 record)
    {
        const requests::RequestKind& k = requests::Kind(kind);
        requests::ListContext c;
        c.podaci = &**w;
        c.kind = kind;
        c.listView = view;
        db::Dataset* header = (*w)->dataset(k.headerDataset);
        if (!header) {
            header = &(*w)->createDataset<db::TableDataset>((*w)->budzet, k.headerDataset, k.headerTable);
        }
        (*w)->RefreshIfChanged(*header);
        header->refresh();
        EXPECT_TRUE(header->locate(u"Record"_s, record));
        c.header = header;
        c.lines = (*w)->dataset(k.lineDataset);
        if (c.lines)
            (*w)->RefreshIfChanged(*c.lines);
        return c;
    }

    /// Runs `fn` on the modal dialog of type T once it is shown.
    template <typename T, typename Fn>
    void onDialog(ui::ScriptedPrompter& p, Fn fn)
    {
        p.expectModalRun();
        QTimer::singleShot(0, [fn] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            fn(*dialog);
        });
    }

    /// Every order balances and its totals are the sums of its lines.
    void expectOrdersSound()
    {
        const db::ResultSet rs = admin.query(
            u"select g.BrojKnjizenja, g.dug, g.potrazuje, coalesce(sum(s.Dug),0), coalesce(sum(s.Potrazivanje),0) "
            "from Kor1God2024.finglava g left join Kor1God2024.finstavke s on s.RecGla=g.Record group by g.Record"_s);
        for (const auto& r : rs.rows) {
            SCOPED_TRACE("order " + r[0].toString().toStdString());
            EXPECT_EQ(core::Money::fromAmount(r[1].toDouble()), core::Money::fromAmount(r[3].toDouble()));
            EXPECT_EQ(core::Money::fromAmount(r[2].toDouble()), core::Money::fromAmount(r[4].toDouble()));
            EXPECT_EQ(core::Money::fromAmount(r[1].toDouble()), core::Money::fromAmount(r[2].toDouble()));
        }
    }

    QString headerValue(int kind, qint64 record, const QString& column)
    {
        return value(u"select "_s + column + u" from Kor1God2024."_s + headerTable(kind) + u" where Record="_s
                     + db::sql::integer(record))
            .toString();
    }

    qint64 orders() { return count(u"select count(*) from Kor1God2024.finglava"_s); }
    qint64 ledgerLines() { return count(u"select count(*) from Kor1God2024.finstavke"_s); }
};

} // namespace requesttest
