/*
 * Sets up the query of unsettled linking documents, narrows it to one account and analytics, and
 * copies a picked row into a posting line. The three steps share the dataset qOtvoreneStavke of
 * the data module, so it has to be created before it can be prepared. Preparing only rewrites the
 * SQL text; opening the query is left to the caller.
 */
#include "ledger/OpenItems.h"

#include "ledger/Journals.h"
#include "platform/core/Money.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace ledger {

void CreateOpenItemsQuery(shell::TPodaciF& podaci)
{
    auto& q = podaci.createDataset<db::QueryDataset>(
        podaci.budzet, u"qOtvoreneStavke"_s,
        QStringList{u"select  s.SifraKonta,s.SifProj, s.VezniDokument,sum(s.dug)  as sumDug,"_s,
                    u"sum(s.potrazivanje)  as sumPotr , (sum(s.dug)-sum(s.potrazivanje)) as razlika"_s,
                    QString(),
                    u"from finStavke s, finglava g"_s,
                    u"where"_s,
                    u"g.record=s.recgla"_s,
                    u"and ((g.Datum>='2002.01.01') and (g.Datum<'2002.12.31'))"_s,
                    QString(),
                    u"and s.veznidokument is not null and g.VrstaKnjige='Pomocna'"_s,
                    u"group by  s.VezniDokument,s.sifVrstaAnalitike, s.sifProj, s.SifraKonta"_s,
                    u"having sum(s.Dug)<>sum(s.potrazivanje)"_s,
                    QString()});
    // The name column is added only when SviPrimaoci already exists at this point.
    if (db::Dataset* analytics = podaci.dataset(u"SviPrimaoci"_s))
        q.addLookupField(u"strAnalitikaNaziv"_s, {analytics, u"SifProj"_s, u"Sifra"_s, u"KomNaz3"_s})
            .setDisplayLabel(u"Analitika"_s);
}

void PrepareOpenItems(shell::TPodaciF& podaci, const QString& book, const QString& account,
                      const QString& analytics)
{
    auto* q = qobject_cast<db::QueryDataset*>(podaci.dataset(u"qOtvoreneStavke"_s));
    if (!q)
        return;
    q->close();
    QStringList& sql = q->sql();
    sql[6] = QString();
    sql[7] = u"and SifraKonta="_s + db::sql::text(account) + u" and Sifproj="_s + db::sql::text(analytics);
    sql[8] = u"and s.veznidokument is not null and g.VrstaKnjige="_s
        + db::sql::text(book == kGeneralBook ? kGeneralBook : kSubsidiaryBook);
}

void TakeOpenItem(db::Dataset& line, const db::Dataset& openItems)
{
    // A line already being edited or inserted keeps its state; nothing here posts it.
    if (line.state() != db::Dataset::State::Edit && line.state() != db::Dataset::State::Insert)
        line.edit();
    line.field(u"VezniDokument"_s).setValue(openItems.field(u"VezniDokument"_s).value());
    line.field(u"Potrazivanje"_s).setAsMoney(-openItems.field(u"razlika"_s).asMoney());
}

} // namespace ledger
