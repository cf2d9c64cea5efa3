// The data module's query of paid and unpaid payment requests by recipient,
// as the reports and exports fill and open it.

#include "request_world.h"

#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "requests/data/RequestQueries.h"
#include "testutil/QtPrinters.h"

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;

class RequestQueries : public requesttest::RequestWorld {
protected:
    void SetUp() override
    {
        RequestWorld::SetUp();
        if (HasFatalFailure())
            return;
        const QString y = u"Kor1God2024."_s;
        admin.exec(u"insert into "_s + y
                   + u"zaposleni (Status, Sifra, Naziv, Ime, Prezime, PIB, ZiroRacun) values "
                     "('komitent', 'K1', 'Preduzeće', NULL, NULL, '101', '160-1-11'), "
                     "('autor', 'A1', 'Marko M.', 'Marko', 'Marković', NULL, '205-2-22')"_s);
        // Unpaid, without a commitment: two lines for K1.
        const qint64 r1 = request(1, u"000001"_s, u"K1"_s, 0);
        addLine(u"prilogstavke1"_s, r1, 1, u"EK, Iznos"_s, u"'423111', 100"_s);
        addLine(u"prilogstavke1"_s, r1, 2, u"EK, Iznos"_s, u"'425111', 50"_s);
        // Paid, with a commitment, for K1.
        addLine(u"prilogstavke"_s, request(2, u"000002"_s, u"K1"_s, 1), 1, u"EK, Iznos"_s, u"'423191', 30"_s);
        // Paid, without a commitment, for the author.
        addLine(u"prilogstavke1"_s, request(1, u"000003"_s, u"A1"_s, 1), 1, u"EK, Iznos"_s, u"'463111', 20"_s);
    }

    qint64 request(int kind, const QString& number, const QString& recipient, int paid)
    {
        const qint64 r = addHeader(kind, number);
        admin.exec(u"update Kor1God2024.priloggla"_s + (kind == 2 ? QString() : QString::number(kind))
                   + u" set SifraKomitenta="_s + db::sql::text(recipient) + u", Placen="_s + db::sql::integer(paid)
                   + u" where Record="_s + db::sql::integer(r));
        return r;
    }

    /// The rows of the query opened with `filter` on every branch's
    /// account line: name | total | paid | difference.
    QStringList rows(const QString& accountFilter)
    {
        auto& q = static_cast<db::QueryDataset&>(ds(u"PrimaociZaht"_s));
        q.close();
        for (int b = 0; b < requests::kRecipientTotalsBranches; ++b)
            q.sql()[requests::RecipientTotalsFilterLine(b, 5)] = accountFilter;
        q.open();
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.field(u"naziv"_s).asString() + u'|' + q.field(u"ukupno"_s).asMoney().text() + u'|'
                    + q.field(u"placeno"_s).asMoney().text() + u'|' + q.field(u"razlika"_s).asMoney().text();
        return out;
    }
};

TEST_F(RequestQueries, RecipientTotalsCountEachRequestLineOnceByNameAndFilter)
{
    (*w)->RefreshIfChanged(ds(u"SviPrimaoci"_s));
    EXPECT_EQ(rows(QString()), (QStringList{u"Marković Marko|20,00|20,00|0,00"_s, u"Preduzeće|180,00|30,00|150,00"_s}));
    // A filter on the lines' account counts the matching lines only.
    EXPECT_EQ(rows(u" and s.EK like '4231%'"_s), (QStringList{u"Preduzeće|130,00|30,00|100,00"_s}));

    db::Dataset& q = ds(u"PrimaociZaht"_s);
    ASSERT_TRUE(q.locate(u"sifrakomitenta"_s, u"K1"_s));
    EXPECT_EQ(q.field(u"KomNaz2"_s).asString(), u"K1 Preduzeće, PIB: 101, Racun: 160-1-11"_s);
    QStringList offered;
    for (const db::Field* f : q.fields())
        if (f->tag == 1)
            offered << f->displayLabel();
    offered.sort();
    EXPECT_EQ(offered, (QStringList{u"Naziv primaoca"_s, u"Placeno"_s, u"Razlika"_s, u"Ukupno"_s}));
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
