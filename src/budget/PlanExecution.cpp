/*
 * Fits stored queries to a plan node and sets a plan against its postings. The Write functions
 * each replace fixed, zero-based lines of a query's SQL or its parameter and leave the query
 * closed, so whoever shows the result has to open it afterwards. The comparison instead gathers
 * plan amounts, postings and account names into hashes first, then walks the node list from
 * BuildPlanTreeNodes twice: once to add amounts up the tree, once to emit rows in display order.
 */
#include "budget/PlanExecution.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "shell/PodaciF.h"

#include <QHash>
#include <QSet>

#include <map>

using namespace Qt::StringLiterals;

namespace budget {

namespace {

void setLine(db::QueryDataset& q, int index, const QString& text)
{
    QStringList lines = q.sql();
    while (lines.size() <= index)
        lines.append(QString());
    lines[index] = text;
    q.close();
    q.setSql(lines);
}

/// "and column='code'", or nothing for an empty code.
QString equalTo(const QString& column, const QString& code)
{
    return code.isEmpty() ? QString() : u"and "_s + column + u'=' + db::sql::text(code);
}

// The wildcard follows the account, so 4211 gives like '4211%' and takes in 421111; an empty
// account leaves the bare '%'.
QString accountPrefix(const QString& account)
{
    return u"and s.SifraKonta like "_s + db::sql::text(account + u'%');
}

/// The activity or the project of the node, as the node is.
QString keyCondition(const PlanSelection& node)
{
    // The activity decides when both codes are filled. For a node above that level both are empty,
    // and the line becomes blank.
    if (!node.activity.isEmpty())
        return equalTo(u"s.PASifra"_s, node.activity);
    return equalTo(u"s.sp"_s, node.project);
}

} // namespace

void WriteCurrentAppropriationLines(db::QueryDataset& q, const PlanSelection& node)
{
    // This line carries no leading "and" while the following ones do, so it must stay a complete
    // condition even without a code; 1=1 fills that place.
    setLine(q, 3, node.fk.isEmpty() ? u"1=1"_s : u"a.fk="_s + db::sql::text(node.fk));
    setLine(q, 4, equalTo(u"a.strProgram"_s, node.program));
    setLine(q, 5, equalTo(u"a.strPA"_s, node.activity));
    setLine(q, 6, equalTo(u"a.strSP"_s, node.project));
}

void WriteExecutionBySourceLines(db::QueryDataset& q, const QString& account, const PlanSelection& node)
{
    setLine(q, 3, accountPrefix(account));
    // Unlike the codes below, the direct user is compared even when empty, so a selection without
    // one looks for an empty sifraDir instead of dropping the condition.
    setLine(q, 5, u"and s.sifraDir="_s + db::sql::text(node.dk));
    setLine(q, 6, equalTo(u"s.fk"_s, node.fk));
    setLine(q, 7, equalTo(u"s.strProgram_Sifra"_s, node.program));
    setLine(q, 8, keyCondition(node));
}

void WriteExecutionByAccountLines(db::QueryDataset& q, const QString& account, const QString& source,
                                  const PlanSelection& node)
{
    setLine(q, 3, accountPrefix(account));
    setLine(q, 5, u"and s.sifraDir="_s + db::sql::text(node.dk));
    // The source is always a condition here, an empty one included, which puts the classification
    // lines one place lower than in the query by source.
    setLine(q, 6, u"and s.izf="_s + db::sql::text(source));
    setLine(q, 7, equalTo(u"s.fk"_s, node.fk));
    setLine(q, 8, equalTo(u"s.strProgram_Sifra"_s, node.program));
    setLine(q, 9, keyCondition(node));
}

void WriteExpenditureLevel(db::QueryDataset& q, int level)
{
    q.close();
    q.setParam(u"Nivo"_s, level);
}

std::vector<ComparisonRow> PlanExecutionComparison(shell::TPodaciF& podaci, const QString& dk, int plan)
{
    const std::vector<PlanNode> nodes = BuildPlanTreeNodes(podaci, dk, plan);

    // Planned first-year amounts per item and account.
    struct Planned {
        QString account;
        core::Money amount;
    };
    QHash<int, std::vector<Planned>> byItem;
    // The distinct lengths of the planned accounts; each one costs a single statement on the
    // postings further down.
    QSet<int> accountLengths;
    QStringList accounts;
    const db::ResultSet planned = podaci.konfig.query(
        u"select s.Record, a.EK, sum(a.strGodina1) from pb_sifarnik s, pb_aproprijacijeplan a "
        "where s.record=a.recgla and s.dk="_s + db::sql::text(dk) + u" and s.blnAktivan=1 and s.recgla="_s
        + db::sql::integer(plan) + u" group by s.Record, a.EK order by s.Record, a.EK"_s);
    for (const auto& r : planned.rows) {
        const QString ek = r[1].toString();
        byItem[r[0].toInt()].push_back({ek, core::Money::fromAmount(r[2].toDouble())});
        // An amount without an account still counts in the plan, but asks for no prefix length and
        // no name.
        if (!ek.isEmpty()) {
            accountLengths.insert(static_cast<int>(ek.size()));
            if (!accounts.contains(ek))
                accounts << ek;
        }
    }

    // Postings of the direct user grouped by classification and account
    // prefix, one statement per length of the plan's accounts. (The prefix's
    // name is no column of finstavke: a GROUP BY name resolves to a column
    // before an alias.)
    struct Posted {
        QString fk, program, activity, project;
        core::Money amount;
    };
    QHash<QString, std::vector<Posted>> postedByAccount;
    for (int length : accountLengths) {
        // Cutting the posted account to the planned length lets the two be compared as equal keys:
        // with length 4, a posting on 421111 is found under 4211.
        const db::ResultSet rs = podaci.budzet.query(
            u"select s.fk, s.strProgram_Sifra, s.PASifra, s.sp, substring(s.SifraKonta, 1, "_s
            + db::sql::integer(length) + u") as plan_ek, sum(s.Dug*s.Kurs) from finstavke s, finglava g "
                                         "where g.record=s.recgla and s.vrstaknjige='Pomocna' and s.sifraDir="_s
            + db::sql::text(dk) + u" group by s.fk, s.strProgram_Sifra, s.PASifra, s.sp, plan_ek"_s);
        for (const auto& r : rs.rows)
            postedByAccount[r[4].toString()].push_back({r[0].toString(), r[1].toString(), r[2].toString(),
                                                        r[3].toString(), core::Money::fromAmount(r[5].toDouble())});
    }

    QHash<QString, QString> accountNames;
    // Without accounts the list would read "in ()", which is not valid SQL.
    if (!accounts.isEmpty()) {
        QStringList quoted;
        for (const QString& a : accounts)
            quoted << db::sql::text(a);
        const db::ResultSet rs =
            podaci.budzet.query(u"select konto, naziv from konta where konto in ("_s + quoted.join(u',') + u')');
        for (const auto& r : rs.rows)
            accountNames.insert(r[0].toString(), r[1].toString());
    }

    // Sums of every node: its own items' plans, added up the tree.
    std::vector<core::Money> sums(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        // Only activity and project nodes carry a plan item; the nodes above them receive their
        // sums through the walk below.
        if (nodes[i].record == 0)
            continue;
        core::Money own;
        for (const Planned& p : byItem.value(nodes[i].record))
            own += p.amount;
        // The walk starts at the node itself and ends after the root, whose parent is -1. Two
        // activities of 100 and 50 under one classification leave 150 on the classification, and
        // their program and the root gain the same 150.
        for (int n = static_cast<int>(i); n >= 0; n = nodes[static_cast<size_t>(n)].parent)
            sums[static_cast<size_t>(n)] += own;
    }

    std::vector<ComparisonRow> rows;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const PlanNode& n = nodes[i];
        ComparisonRow row;
        row.name = n.name;
        row.plan = sums[i];
        if (n.kind == u"DK"_s) {
            row.dk = n.code;
            row.name = podaci.budzet.scalar(u"select naziv from mydirkorisnici where sifra="_s + db::sql::text(dk))
                           .toString();
        } else if (n.kind == u"Program"_s) {
            row.program = n.code;
        } else if (n.kind == u"FK"_s) {
            row.fk = n.code;
        } else {
            // Activities and projects share this column.
            row.activity = n.code;
        }
        rows.push_back(row);
        if (n.record == 0)
            continue;
        // The ancestors' codes are needed because a posting carries its full classification, while
        // the node knows just its own code.
        const PlanSelection sel = SelectionOf(nodes, static_cast<int>(i));
        for (const Planned& p : byItem.value(n.record)) {
            ComparisonRow a;
            a.accountRow = true;
            a.account = p.account;
            a.name = accountNames.value(p.account);
            a.plan = p.amount;
            for (const Posted& x : postedByAccount.value(p.account)) {
                // The account hash covers the whole direct user, so postings of other
                // classifications and programs under the same account have to be passed over here.
                if (x.fk != sel.fk || x.program != sel.program)
                    continue;
                // Only the code of the node's own kind is compared. Several posted groups can
                // therefore match one activity, for instance with differing project codes, and
                // their amounts add up.
                if (n.kind == u"PA"_s ? x.activity == sel.activity : x.project == sel.project)
                    a.execution += x.amount;
            }
            rows.push_back(a);
        }
    }
    return rows;
}

} // namespace budget
