/*
 * Turns the flat plan items into a tree held in one vector, where each node names its parent by
 * index. Items are first grouped in sorted maps by program and classification, then written out
 * parents first, with names looked up along the same path. SelectionOf goes the other way, from a
 * node up to the root, collecting codes. Both the indexes and the display order depend on nodes
 * only ever being appended.
 */
#include "budget/PlanTree.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "shell/PodaciF.h"

#include <QHash>

#include <algorithm>
#include <map>
#include <tuple>

using namespace Qt::StringLiterals;

namespace budget {

namespace {

/// Names of the four lists, keyed by list, code and parent record.
struct Names {
    struct Entry {
        QString name;
        qint64 record = 0;
    };
    QHash<QString, Entry> byKey;

    static QString key(const QString& list, const QString& code, qint64 parent)
    {
        // The separator keeps the parts apart: without it, code 1 under parent 23 and code 12
        // under parent 3 would give the same key.
        return list + u'\x1f' + code + u'\x1f' + QString::number(parent);
    }
    // The answer points into the hash, so it holds only while the hash lives unchanged.
    const Entry* find(const QString& list, const QString& code, qint64 parent) const
    {
        auto it = byKey.constFind(key(list, code, parent));
        return it == byKey.cend() ? nullptr : &*it;
    }
};

Names readNames(shell::TPodaciF& podaci)
{
    Names n;
    const db::ResultSet rs = podaci.budzet.query(
        u"select Sifrarnik, Sifra, Naziv, Record, recgla from sifrarnicistalni where Sifrarnik in "
        "('Sifre programa','Funkcionalne klasifikacije','PA','Sifre projekta') order by Record"_s);
    for (const auto& r : rs.rows) {
        // For the other lists the parent record is part of the key, so the same code may bear
        // different names under different parents.
        const QString list = r[0].toString();
        // Programs are found by their code alone: the first row of a code wins.
        const qint64 parent = list == u"Sifre programa"_s ? 0 : r[4].toLongLong();
        const QString k = Names::key(list, r[1].toString(), parent);
        // Rows arrive in ascending Record order, so for a repeated key the lowest record is kept.
        if (!n.byKey.contains(k))
            n.byKey.insert(k, {r[2].toString(), r[3].toLongLong()});
    }
    return n;
}

QString textOf(const QString& code, const QString& name)
{
    return name.isEmpty() ? code : code + u' ' + name;
}

} // namespace

std::vector<PlanNode> BuildPlanTreeNodes(shell::TPodaciF& podaci, const QString& dk, int plan)
{
    std::vector<PlanNode> nodes;
    nodes.push_back({dk, u"DK"_s, dk, 0, -1, {}});

    const db::ResultSet items = podaci.konfig.query(
        u"select Program, FK, PA, PR, Record from pb_sifarnik where dk="_s + db::sql::text(dk)
        + u" and blnAktivan=1 and recgla="_s + db::sql::integer(plan)
        + u" order by Program, FK, Record"_s);
    // Returning here also saves reading the code lists.
    if (items.empty())
        return nodes;

    struct Item {
        QString code;
        int record;
    };
    struct Class {
        std::vector<Item> activities, projects;
    };
    // The maps order programs and classifications by code. Naming an entry creates it, so an item
    // with neither activity nor project still brings its program and classification into the tree.
    std::map<QString, std::map<QString, Class>> tree; // program -> classification -> items
    for (const auto& r : items.rows) {
        Class& c = tree[r[0].toString()][r[1].toString()];
        const QString pa = r[2].toString(), pr = r[3].toString();
        if (!pa.isEmpty())
            c.activities.push_back({pa, r[4].toInt()});
        if (!pr.isEmpty())
            c.projects.push_back({pr, r[4].toInt()});
    }
    const Names names = readNames(podaci);
    const auto byCode = [](const Item& a, const Item& b) { return a.code < b.code; };

    for (auto& [program, classes] : tree) {
        const Names::Entry* p = names.find(u"Sifre programa"_s, program, 0);
        // The size before the append is the index the new node will get; its children refer to it.
        const int programIndex = static_cast<int>(nodes.size());
        nodes.push_back({textOf(program, p ? p->name : QString()), u"Program"_s, program, 0, 0,
                         p ? p->name : QString()});
        for (auto& [fk, c] : classes) {
            // Names are found from the top down: the program's record is the parent of the
            // classification, whose record is the parent of activities and projects. If a program
            // is unknown, everything beneath it shows its code alone.
            const Names::Entry* f = p ? names.find(u"Funkcionalne klasifikacije"_s, fk, p->record) : nullptr;
            const int fkIndex = static_cast<int>(nodes.size());
            nodes.push_back({textOf(fk, f ? f->name : QString()), u"FK"_s, fk, 0, programIndex,
                             f ? f->name : QString()});
            // A stable sort keeps items of equal code in the Record order of the query.
            std::stable_sort(c.activities.begin(), c.activities.end(), byCode);
            std::stable_sort(c.projects.begin(), c.projects.end(), byCode);
            // Each tuple pairs the code list that holds the names with the node kind and the
            // items; activities come first, which fixes the display order.
            for (const auto& [list, kind, rows] :
                 {std::tuple{u"PA"_s, u"PA"_s, &c.activities}, std::tuple{u"Sifre projekta"_s, u"PR"_s, &c.projects}}) {
                for (const Item& i : *rows) {
                    const Names::Entry* e = f ? names.find(list, i.code, f->record) : nullptr;
                    nodes.push_back({textOf(i.code, e ? e->name : QString()), kind, i.code, i.record, fkIndex,
                                     e ? e->name : QString()});
                }
            }
        }
    }
    return nodes;
}

PlanSelection SelectionOf(const std::vector<PlanNode>& nodes, int index)
{
    PlanSelection s;
    // An index outside the list, such as -1 for no selection, gives an empty selection with record
    // 0.
    if (index < 0 || index >= static_cast<int>(nodes.size()))
        return s;
    s.kind = nodes[static_cast<size_t>(index)].kind;
    s.record = nodes[static_cast<size_t>(index)].record;
    // From an activity node this fills activity and key, then fk, program and dk. From a program
    // node just program and dk are filled, and the remaining codes stay empty.
    for (int i = index; i >= 0; i = nodes[static_cast<size_t>(i)].parent) {
        const PlanNode& n = nodes[static_cast<size_t>(i)];
        if (n.kind == u"DK"_s)
            s.dk = n.code;
        else if (n.kind == u"Program"_s)
            s.program = n.code;
        else if (n.kind == u"FK"_s)
            s.fk = n.code;
        else if (n.kind == u"PA"_s)
            s.activity = s.key = n.code;
        else if (n.kind == u"PR"_s)
            s.project = s.key = n.code;
    }
    return s;
}

} // namespace budget
