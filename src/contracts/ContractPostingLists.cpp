/*
 * Builds the read-only lists of requests and journals that belong to the current calculation, and
 * later retargets them to another kind or sub-kind. Creation lays each query out as a fixed
 * sequence of SQL lines, and narrowing replaces only the condition lines by their index, so the
 * two must agree on the layout. The lists share the parameter `:brojObracuna` and, when the master
 * dataset exists, are attached to it.
 */
#include "contracts/ContractPostingLists.h"

#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "shell/PodaciF.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace contracts {

namespace {

const QString kRequestTables[] = {u"priloggla"_s, u"priloggla1"_s, u"priloggla5"_s};

// The leading space matters: the condition is appended directly to a table name. An empty `code`
// leaves the sub-kind out, so requests of every sub-kind match.
QString requestCondition(const QString& kind, const QString& code)
{
    QString where = u" where vrstadod="_s + db::sql::text(kind);
    if (!code.isEmpty())
        where += u" and vrstadod2="_s + db::sql::text(code);
    return where + u" and recfindod=:brojObracuna"_s;
}

// Begins with "and" because it stands on its own line after the `recfindod` condition.
QString postingCondition(const QString& kind, const QString& code)
{
    QString where = u"and g.vrstadod="_s + db::sql::text(kind);
    if (!code.isEmpty())
        where += u" and g.vrstadod2="_s + db::sql::text(code);
    return where;
}

// Does nothing for a null dataset, one that is not a query, or a query too short to have that
// line.
void setLine(db::Dataset* d, int line, const QString& text)
{
    auto* q = dynamic_cast<db::QueryDataset*>(d);
    if (!q || q->sql().size() <= line)
        return;
    QStringList sql = q->sql();
    sql[line] = text;
    q->setSql(sql);
}

void reopen(db::Dataset* d, bool wasOpen)
{
    if (d && wasOpen)
        d->open();
}

} // namespace

// `table` must be 0 to 2; it is not checked here.
QString RequestListLine(int table, const QString& where)
{
    return kRequestTables[table] + where;
}

QStringList RequestListSql(const QString& where, const QString& join)
{
    const auto head = [](const QString& label) {
        return u"select brojzahteva, datumisplate, iznos, '"_s + label + u"' as vrsta from"_s;
    };
    return {head(u"sa preuzetom obavezom"_s),         RequestListLine(0, where), join,
            head(u"bez preuzete obaveze"_s),          RequestListLine(1, where), join,
            head(u"zahtev za preuzimanje obaveze"_s), RequestListLine(2, where)};
}

void CreateContractPostingLists(shell::TPodaciF& podaci)
{
    CreatePostingLists(podaci, {u"UgZaht"_s, u"ugKnj"_s, u"KnjUgObr"_s, u"UgovoriGlTable"_s}, u"autor"_s);
}

void CreatePostingLists(shell::TPodaciF& podaci, const PostingListNames& names, const QString& kind)
{
    db::Dataset* headers = podaci.dataset(names.master);
    std::vector<db::QueryDataset*> made;
    if (!names.requests.isEmpty())
        made.push_back(&podaci.createDataset<db::QueryDataset>(podaci.budzet, names.requests,
                                                               RequestListSql(requestCondition(kind, {}))));
    // `%1` takes the optional header description: payments get "g.opis opisGlave, s.sifrakonta",
    // the calculation's list just "s.sifrakonta".
    const QString columns = u"select g.brojknjizenja, g.datum, g.broj, %1s.sifrakonta, s.dug, s.potrazivanje, "
                            "s.opis, s.sifproj, g.recfindod"_s;
    made.push_back(&podaci.createDataset<db::QueryDataset>(
        podaci.budzet, names.payments,
        QStringList{columns.arg(u"g.opis opisGlave, "_s), u"from finglava g join finstavke s on g.record=s.recgla"_s,
                    u"where g.recfindod=:brojObracuna"_s, postingCondition(kind, {}),
                    u"order by g.brojknjizenja, s.record"_s}));
    // The calculation's own journals carry the kind with "Obr" appended, such as "autorObr", which
    // keeps them apart from the payments.
    if (!names.calculation.isEmpty())
        made.push_back(&podaci.createDataset<db::QueryDataset>(
            podaci.budzet, names.calculation,
            QStringList{columns.arg(QString()), u"from finglava g join finstavke s on g.record=s.recgla"_s,
                        u"where g.recfindod=:brojObracuna"_s, postingCondition(kind + u"Obr"_s, {}),
                        u"order by s.sifrakonta"_s}));
    for (db::QueryDataset* q : made) {
        q->readOnly = true;
        if (headers)
            q->setMaster(headers);
    }
}

void NarrowContractPostingLists(shell::TPodaciF& podaci, const QString& kind, const QString& code)
{
    db::Dataset* requests = podaci.dataset(u"UgZaht"_s);
    db::Dataset* payments = podaci.dataset(u"ugKnj"_s);
    db::Dataset* calculation = podaci.dataset(u"KnjUgObr"_s);
    // Noted before closing, so that only lists that were open are reopened.
    const bool open[] = {requests && requests->active(), payments && payments->active(),
                         calculation && calculation->active()};
    for (db::Dataset* d : {requests, payments, calculation})
        if (d)
            d->close();
    for (int i = 0; i < 3; ++i)
        setLine(requests, 1 + 3 * i, RequestListLine(i, requestCondition(kind, code)));
    setLine(payments, 3, postingCondition(kind, code));
    setLine(calculation, 3, postingCondition(kind + u"Obr"_s, code));
    reopen(requests, open[0]);
    reopen(payments, open[1]);
    reopen(calculation, open[2]);
}

} // namespace contracts
