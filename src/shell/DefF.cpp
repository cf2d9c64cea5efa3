/*
 * Shows a tree of categories beside edit boxes bound to one dataset, and gives other code read
 * access to the same stored values by SQL. The text of a tree node is the key throughout: it picks
 * the captions, goes into the dataset filter and is written to `vrsta` of a new row. Choosing a
 * node posts a pending edit, then switches the filter, then the captions. The dataset belongs to
 * the data module and is shared, whereas the read functions run their own query and do not depend
 * on which node the form has chosen.
 */
#include "shell/DefF.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/FilterParser.h"
#include "platform/db/SqlLiteral.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/prompt/Prompter.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

/// A node of the tree: its text and the nodes below it.
struct Node {
    QString text;
    // Empty for a leaf, which is where the recursive walks over the tree stop.
    std::vector<Node> children;
};

// The texts are also data: they are compared with `vrsta` in stored rows and with the keys of
// personalCaptions(). Renaming a node here without changing both leaves its saved rows unreachable
// and its boxes hidden. Texts of categories must also stay unique over the whole tree, because
// lookups go by text alone and ignore the parent.
const std::vector<Node>& tree()
{
    // Built once on the first call, so the reference handed out stays valid for the rest of the
    // run.
    static const std::vector<Node> nodes{
        {u"Aproprijacije"_s, {{u"Zaglavlje A"_s, {}}, {u"Stavke A"_s, {}}}},
        {u"Kvote"_s, {{u"Zaglavlje K"_s, {}}, {u"Stavke K"_s, {}}}},
        {u"Preuzimanje obaveza"_s,
         {{u"Zahtev za preuzimanje obaveza"_s, {{u"Zaglavlje PO"_s, {}}, {u"Stavke PO"_s, {}}}},
          {u"Zahtev za promenu preuzete obaveze"_s, {{u"Zaglavlje PP"_s, {}}, {u"Stavke PP"_s, {}}}}}},
        {u"Placanje"_s,
         {{u"Zahtev za placanje bez preuzete obaveze"_s, {{u"Zaglavlje BPO"_s, {}}, {u"Stavke BPO"_s, {}}}},
          {u"Zahtev za placanje sa preuzetom obavezom"_s, {{u"Zaglavlje SPO"_s, {}}, {u"Stavke SPO"_s, {}}}},
          {u"Zahtev za transfer sredstava"_s, {{u"Zaglavlje TS"_s, {}}, {u"Stavke TS"_s, {}}}},
          {u"Otkazivanje zahteva za placanje i transfer sredstava"_s,
           {{u"Zaglavlje OP"_s, {}}, {u"Stavke OP"_s, {}}}}}},
        {u"Pomocna knjiga"_s, {{u"Zaglavlje PK"_s, {}}, {u"Stavke PK"_s, {}}}},
        {u"Glavna knjiga"_s, {{u"Zaglavlje GK"_s, {}}, {u"Stavke GK"_s, {}}}},
        {u"Konsolidacija"_s, {}},
        {u"Fakturisanje"_s,
         {{u"Racuni za date avanse"_s, {{u"Racuni UA"_s, {}}, {u"Zahtevi UA"_s, {}}}},
          {u"Ulazni racuni"_s, {{u"Racuni UR"_s, {}}, {u"Zahtevi UR"_s, {}}}}}},
        {u"Ugovori"_s,
         {{u"Autorski honorari"_s, {{u"Zaglavlje UA"_s, {}}, {u"Stavke UA"_s, {}}}},
          {u"Ugovori o delu"_s, {{u"Zaglavlje UD"_s, {}}, {u"Stavke UD"_s, {}}}},
          {u"Ugovori o angazovanju"_s, {{u"Zaglavlje UZ"_s, {}}, {u"Stavke UZ"_s, {}}}},
          {u"Stipendije"_s, {{u"Zaglavlje St"_s, {}}, {u"Stavke St"_s, {}}}}}},
        {u"Naknade troskova"_s,
         {{u"Naknade troskova za javni prevoz"_s, {{u"Zaglavlje JP"_s, {}}, {u"Stavke JP"_s, {}}}},
          {u"Naknada troskova sluzbenog putovanja"_s, {{u"Stavke SP"_s, {}}}},
          {u"Naknada za koriscenje sluzbenog automobila u privatne svrhe"_s, {{u"Stavke PA"_s, {}}}},
          {u"Devizne dnevnice"_s, {{u"Stavke DD"_s, {}}}}}},
        {u"Zarade"_s,
         {{u"Kontiranje zarada KZ"_s, {}},
          {u"Kontiranje porodiljsko KP"_s, {}},
          {u"Kontiranje bolovanje preko 30 dana KB"_s, {}},
          {u"Kontiranje odvojeni zivot KO"_s, {}}}},
        {u"Nalog za placanje"_s, {{u"Stavke NP"_s, {}}}},
        {u"Sifarnici"_s,
         {{u"Imenik pravnih lica"_s, {}},
          {u"Popis racuna iz javnog sektora"_s, {}},
          {u"Popis banaka"_s, {}},
          {u"Spisak angazovanih lica po ugovoru"_s, {}},
          {u"Spisak stalno zaposlenih"_s, {}},
          {u"Vrste ulaznog prometa"_s, {}},
          {u"Popis namena"_s, {}},
          {u"Mesta troskova"_s, {}},
          {u"Popis drzava"_s, {}},
          {u"Popis stipendista"_s, {}},
          {u"Stipendije kategorije"_s, {}},
          {u"Naknade troskova kategorije"_s, {}},
          {u"Osnov isplate"_s, {}},
          {u"Popis vrsta ugovora"_s, {}},
          {u"Popis filijala"_s, {}},
          {u"Popis vrsta DKP"_s, {}},
          {u"Popis radnih mesta"_s, {}},
          {u"Konstante (devizne zarade)"_s, {}},
          {u"Devizne zarade (vrste troskova)"_s, {}},
          {u"Popis regija"_s, {}}}},
    };
    return nodes;
}

/// The captions of the personal categories.
const QHash<QString, QStringList>& personalCaptions()
{
    // The position in a list decides the field: for "Stavke A" the sixth caption, "Sifra
    // projekta:", labels `f6`. Inserting or reordering captions therefore relabels values that are
    // already stored; a new caption belongs at the end. The longest list, "Stavke NP", has 15
    // entries, and a list may not outgrow the kEditedDefaultValues boxes. A node without an entry,
    // such as "Konsolidacija", is treated like a group.
    static const QHash<QString, QStringList> captions{
        {u"Stavke NP"_s, {u"Nalogodavac (1):"_s, u"Nalogodavac (2):"_s, u"Matični broj (Nalogodavac):"_s, u"Banka:"_s, u"Matični broj (Banka):"_s, u"Oznaka:"_s, u"Nalog broj:"_s, u"U korist:"_s, u"Kod:"_s, u"Oznaka valute:"_s, u"Šifra osnove:"_s, u"Opis transakcije (obracun):"_s, u"Opis transakcije (akont):"_s, u"Opis (polje 9) - obracun:"_s, u"Opis (polje 9) - akont:"_s}},
        {u"Kontiranje zarada KZ"_s, {u"Sifra indirektnog korisnika:"_s, u"Sifra funkcionalne klasifikacije:"_s, u"Podsifra ekonomske klasifikacije:"_s, u"Sifra izvora finansiranja:"_s, u"Podsifra izvora finansiranja:"_s, u"Sifra projekta:"_s}},
        {u"Kontiranje porodiljsko KP"_s, {u"Sifra indirektnog korisnika:"_s, u"Sifra funkcionalne klasifikacije:"_s, u"Podsifra ekonomske klasifikacije:"_s, u"Sifra izvora finansiranja:"_s, u"Podsifra izvora finansiranja:"_s, u"Sifra projekta:"_s}},
        {u"Kontiranje bolovanje preko 30 dana KB"_s, {u"Sifra indirektnog korisnika:"_s, u"Sifra funkcionalne klasifikacije:"_s, u"Podsifra ekonomske klasifikacije:"_s, u"Sifra izvora finansiranja:"_s, u"Podsifra izvora finansiranja:"_s, u"Sifra projekta:"_s}},
        {u"Kontiranje odvojeni zivot KO"_s, {u"Sifra indirektnog korisnika:"_s, u"Sifra funkcionalne klasifikacije:"_s, u"Podsifra ekonomske klasifikacije:"_s, u"Sifra izvora finansiranja:"_s, u"Podsifra izvora finansiranja:"_s, u"Sifra projekta:"_s}},
        {u"Zaglavlje A"_s, {u"Sifra razloga:"_s, u"Opis razloga:"_s, u"Sifra lica koje overava:"_s, u"Sifra lica koje odobrava:"_s}},
        {u"Stavke A"_s, {u"Opis:"_s, u"Sifra direktnog korisnika:"_s, u"Sifra funkcionalne klasifikacije:"_s, u"Sifra ekonomske klasifikacije:"_s, u"Sifra izvora finansiranja:"_s, u"Sifra projekta:"_s}},
        {u"Zaglavlje K"_s, {u"Opis razloga:"_s, u"Sifra lica koje overava:"_s, u"Sifra lica koje odobrava:"_s}},
        {u"Stavke K"_s, {u"Opis:"_s, u"Sifra funkcionalne klasifikacije:"_s, u"Sifra ekonomske klasifikacije:"_s, u"Sifra izvora finansiranja:"_s, u"Sifra projekta:"_s}},
        {u"Zaglavlje PO"_s, {u"Sifra primaoca:"_s, u"Sifra lica koje overava:"_s, u"Sifra lica koje odobrava:"_s}},
        {u"Stavke PO"_s, {u"Opis:"_s, u"Sifra indirektnog korisnika:"_s, u"Sifra funkcionalne klasifikacije:"_s, u"Sifra ekonomske klasifikacije:"_s, u"Podsifra ekonomske klasifikacije:"_s, u"Sifra izvora finansiranja:"_s, u"Podsifra izvora finansiranja:"_s, u"Sifra projekta:"_s}},
        {u"Zaglavlje PP"_s, {u"Sifra primaoca:"_s, u"Sifra lica koje overava:"_s, u"Sifra lica koje odobrava:"_s}},
        {u"Stavke PP"_s, {u"Razlog:"_s}},
        {u"Zaglavlje BPO"_s, {u"Sifra primaoca:"_s, u"Broj dokumenta:"_s, u"Prateća dokumentacija:"_s, u"Modul poziva na broj odobrenja:"_s, u"Poziv na broj odobrenja:"_s, u"Sifra lica koje overava:"_s, u"Sifra lica koje odobrava:"_s}},
        {u"Stavke BPO"_s, {u"Opis:"_s, u"Sifra indirektnog korisnika:"_s, u"Sifra funkcionalne klasifikacije:"_s, u"Sifra ekonomske klasifikacije:"_s, u"Podsifra ekonomske klasifikacije:"_s, u"Sifra izvora finansiranja:"_s, u"Podsifra izvora finansiranja:"_s, u"Sifra projekta:"_s}},
        {u"Zaglavlje SPO"_s, {u"Sifra primaoca:"_s, u"Broj dokumenta:"_s, u"Prateća dokumentacija:"_s, u"Modul poziva na broj odobrenja:"_s, u"Poziv na broj odobrenja:"_s, u"Sifra lica koje overava:"_s, u"Sifra lica koje odobrava:"_s}},
        {u"Stavke SPO"_s, {u"Opis:"_s}},
        {u"Zaglavlje TS"_s, {u"Sifra lica koje overava:"_s, u"Sifra lica koje odobrava:"_s}},
        {u"Stavke TS"_s, {u"Opis:"_s, u"Sifra direktnog korisnika:"_s, u"Sifra indirektnog korisnika:"_s, u"Sifra funkcionalne klasifikacije:"_s, u"Sifra ekonomske klasifikacije:"_s, u"Podsifra ekonomske klasifikacije:"_s, u"Sifra izvora finansiranja:"_s, u"Podsifra izvora finansiranja:"_s, u"Sifra projekta:"_s}},
        {u"Zaglavlje OP"_s, {u"Sifra lica koje overava:"_s, u"Sifra lica koje odobrava:"_s}},
        {u"Stavke OP"_s, {u"Vrsta zahteva:"_s, u"Razlog otkazivanja:"_s}},
        {u"Zaglavlje PK"_s, {u"Sifra promene:"_s}},
        {u"Stavke PK"_s, {u"Sifra indirektnog korisnika:"_s, u"Sifra funkcionalne klasifikacije:"_s, u"Sifra ekonomske klasifikacije:"_s, u"Podsifra ekonomske klasifikacije:"_s, u"Sifra izvora finansiranja:"_s, u"Podsifra izvora finansiranja:"_s, u"Sifra projekta:"_s, u"Opis:"_s, u"Sifra analitike:"_s}},
        {u"Zaglavlje GK"_s, {u"Sifra promene:"_s}},
        {u"Stavke GK"_s, {u"Sifra indirektnog korisnika:"_s, u"Sifra funkcionalne klasifikacije:"_s, u"Sifra ekonomske klasifikacije:"_s, u"Podsifra ekonomske klasifikacije:"_s, u"Sifra izvora finansiranja:"_s, u"Podsifra izvora finansiranja:"_s, u"Sifra projekta:"_s, u"Opis:"_s, u"Sifra analitike:"_s}},
        {u"Racuni UA"_s, {u"Sifra vrste ulaznog prometa:"_s, u"Sifra namene:"_s, u"Sifra dobavljaca:"_s, u"Modul poziva na broj (BROJ):"_s, u"Poziv na broj:"_s}},
        {u"Zahtevi UA"_s, {u"Sifra indirektnog korisnika:"_s, u"Sifra funkcionalne klasifikacije:"_s, u"Sifra ekonomske klasifikacije:"_s, u"Podsifra ekonomske klasifikacije:"_s, u"Sifra izvora finansiranja:"_s, u"Podsifra izvora finansiranja:"_s, u"Sifra projekta:"_s, u"Sifra lica koje overava:"_s, u"Sifra lica koje odobrava:"_s}},
        {u"Racuni UR"_s, {u"Sifra vrste ulaznog prometa:"_s, u"Sifra namene:"_s, u"Sifra dobavljaca:"_s, u"Modul poziva na broj (BROJ):"_s, u"Poziv na broj:"_s}},
        {u"Zahtevi UR"_s, {u"Sifra indirektnog korisnika:"_s, u"Sifra funkcionalne klasifikacije:"_s, u"Sifra ekonomske klasifikacije:"_s, u"Podsifra ekonomske klasifikacije:"_s, u"Sifra izvora finansiranja:"_s, u"Podsifra izvora finansiranja:"_s, u"Sifra projekta:"_s, u"Sifra lica koje overava:"_s, u"Sifra lica koje odobrava:"_s}},
        {u"Zaglavlje UA"_s, {u"Vrsta obracuna:"_s, u"Sifra indirektnog korisnika:"_s, u"Sifra funkcionalne klasifikacije:"_s, u"Sifra lica koje overava:"_s, u"Sifra lica koje odobrava:"_s}},
        {u"Stavke UA"_s, {u"Sifra lica ang. po ugovoru:"_s, u"Sifra ekonomske klasifikacije:"_s, u"Konto (klasa \"7\"):"_s, u"Podsifra ekonomske klasifikacije:"_s, u"Sifra izvora finansiranja:"_s, u"Podsifra izvora finansiranja:"_s, u"Sifra projekta:"_s, u"Vrsta isplate:"_s}},
        {u"Zaglavlje UD"_s, {u"Vrsta obracuna:"_s, u"Sifra indirektnog korisnika:"_s, u"Sifra funkcionalne klasifikacije:"_s, u"Sifra lica koje overava:"_s, u"Sifra lica koje odobrava:"_s}},
        {u"Stavke UD"_s, {u"Sifra lica ang. po ugovoru:"_s, u"Sifra ekonomske klasifikacije:"_s, u"Konto (klasa \"7\"):"_s, u"Podsifra ekonomske klasifikacije:"_s, u"Sifra izvora finansiranja:"_s, u"Podsifra izvora finansiranja:"_s, u"Sifra projekta:"_s, u"Vrsta isplate:"_s}},
        {u"Zaglavlje UZ"_s, {u"Vrsta obracuna:"_s, u"Sifra indirektnog korisnika:"_s, u"Sifra funkcionalne klasifikacije:"_s, u"Sifra lica koje overava:"_s, u"Sifra lica koje odobrava:"_s}},
        {u"Stavke UZ"_s, {u"Sifra lica ang. po ugovoru:"_s, u"Sifra ekonomske klasifikacije:"_s, u"Konto (klasa \"7\"):"_s, u"Podsifra ekonomske klasifikacije:"_s, u"Sifra izvora finansiranja:"_s, u"Podsifra izvora finansiranja:"_s, u"Sifra projekta:"_s, u"Vrsta isplate:"_s}},
        {u"Zaglavlje St"_s, {u"Sifra indirektnog korisnika:"_s, u"Sifra funkcionalne klasifikacije:"_s, u"Sifra lica koje overava:"_s, u"Sifra lica koje odobrava:"_s}},
        {u"Stavke St"_s, {u"Podsifra ekonomske klasifikacije:"_s, u"Sifra izvora finansiranja:"_s, u"Podsifra izvora finansiranja:"_s, u"Sifra projekta:"_s, u"Konto (klasa \"7\"):"_s}},
        {u"Zaglavlje JP"_s, {u"Sifra indirektnog korisnika:"_s, u"Sifra funkcionalne klasifikacije:"_s, u"Sifra lica koje overava:"_s, u"Sifra lica koje odobrava:"_s}},
        {u"Stavke JP"_s, {u"Sifra stalno zaposlenog:"_s, u"Sifra valute:"_s, u"Konto (klasa \"7\"):"_s, u"Podsifra ekonomske klasifikacije:"_s, u"Sifra izvora finansiranja:"_s, u"Podsifra izvora finansiranja:"_s, u"Sifra projekta:"_s}},
        {u"Stavke SP"_s, {u"Sifra stalno zaposlenog:"_s, u"Sifra valute:"_s, u"Konto (klasa \"7\"):"_s, u"Podsifra ekonomske klasifikacije:"_s, u"Sifra izvora finansiranja:"_s, u"Podsifra izvora finansiranja:"_s, u"Sifra projekta:"_s, u"Sifra indirektnog korisnika:"_s, u"Sifra funkcionalne klasifikacije:"_s, u"Sifra lica koje overava:"_s, u"Sifra lica koje odobrava:"_s}},
        {u"Stavke PA"_s, {u"Sifra stalno zaposlenog:"_s, u"Sifra valute:"_s, u"Konto (klasa \"7\"):"_s, u"Podsifra ekonomske klasifikacije:"_s, u"Sifra izvora finansiranja:"_s, u"Podsifra izvora finansiranja:"_s, u"Sifra projekta:"_s, u"Sifra indirektnog korisnika:"_s, u"Sifra funkcionalne klasifikacije:"_s, u"Sifra lica koje overava:"_s, u"Sifra lica koje odobrava:"_s, u"Sifra drzave:"_s}},
        {u"Stavke DD"_s, {u"Sifra stalno zaposlenog:"_s, u"Sifra valute:"_s, u"Konto (klasa \"7\"):"_s, u"Podsifra ekonomske klasifikacije:"_s, u"Sifra izvora finansiranja:"_s, u"Podsifra izvora finansiranja:"_s, u"Sifra projekta:"_s, u"Sifra indirektnog korisnika:"_s, u"Sifra funkcionalne klasifikacije:"_s, u"Sifra lica koje overava:"_s, u"Sifra lica koje odobrava:"_s, u"Sifra drzave:"_s}},
    };
    return captions;
}

// Must equal the text of the group in tree(), or no category would count as a code list and their
// rows would be looked up per user.
const QString kCodeListGroup = u"Sifarnici"_s;

// The path quoted here repeats node texts of tree(), so renaming one of those nodes means changing
// this sentence too.
const QString kChooseCategory =
    u"Izaberite u stablu levo vrstu predodređenih vrednosti, na primer „Placanje” → „Zahtev za placanje bez "
    "preuzete obaveze” → „Stavke BPO”: ovde se tada vide njena polja, svako sa svojim nazivom. Grupe "
    "(„Placanje”, „Sifarnici”…) nemaju svoja polja."_s;

// Builds "f1,f2," and so on up to "f20". ReadDefaultValues relies on this order, since it takes
// column i of the result as the value of field i + 1.
QString fieldList()
{
    QString list;
    // The separator goes before each name but the first, so the list can be put straight between
    // "select" and "from".
    for (int n = 1; n <= kDefaultValueCount; ++n)
        list += (n > 1 ? u","_s : QString()) + u'f' + QString::number(n);
    return list;
}

/// The width the tree needs to show every node whole, each at its depth.
int treeWidth(const QTreeWidget* view)
{
    const QFontMetrics metrics(view->font());
    int widest = 0;
    // A std::function rather than a plain lambda with auto, because the body has to call itself by
    // name.
    const std::function<void(const std::vector<Node>&, int)> visit = [&](const std::vector<Node>& nodes, int depth) {
        for (const Node& n : nodes) {
            // The indentation counts once more than the depth because top-level nodes are indented
            // too, to make room for the expand arrow. With an indentation of 20, a node at depth 2
            // starts at 60 pixels and its text width is added to that.
            widest = std::max(widest, (depth + 1) * view->indentation() + metrics.horizontalAdvance(n.text));
            visit(n.children, depth + 1);
        }
    };
    // Measures the node data and not the visible items, so nodes inside collapsed groups count and
    // the width still fits once they are opened.
    visit(tree(), 0);
    // The frame, the item's margins and a vertical scroll bar.
    return widest + 2 * view->frameWidth() + 16 + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void addNodes(QTreeWidgetItem* parent, QTreeWidget* tree, const std::vector<Node>& nodes)
{
    for (const Node& n : nodes) {
        // The item constructor attaches the new item to its parent or to the widget, which then
        // owns it, so nothing here is deleted by hand. A null parent marks the top level. Items
        // are appended in the order of the data.
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, n.text);
        addNodes(item, tree, n.children);
    }
}

} // namespace

// Looks at the direct children of the code list group. The group's own text gives false, so
// "Sifarnici" itself is handled as a node without fields.
bool IsCodeListCategory(const QString& category)
{
    for (const Node& group : tree()) {
        if (group.text != kCodeListGroup)
            continue;
        for (const Node& n : group.children) {
            if (n.text == category)
                return true;
        }
    }
    return false;
}

QStringList DefaultValueCaptions(const QString& category)
{
    // A single caption makes showCaptions() leave one box visible, the one bound to `f1`.
    if (IsCodeListCategory(category))
        return {u"Sufiks:"_s};
    // QHash::value returns an empty list for an unknown key, and showCaptions() takes that as the
    // sign to show the hint.
    return personalCaptions().value(category);
}

QString DefaultValuesFilter(const QString& node, int userId)
{
    // Node texts come from the form's fixed tree; a quote would still stay
    // inside the literal.
    const QString kind = db::filterText(node);
    // Tested before the personal categories and without the user: "Popis banaka" gives
    // (vrsta='Popis banaka') for everyone, while "Stavke SPO" for user 7 gives (vrsta='Stavke
    // SPO') and (recgla=7).
    if (IsCodeListCategory(node))
        return u"(vrsta="_s + kind + u')';
    if (personalCaptions().contains(node))
        return u"(vrsta="_s + kind + u") and (recgla="_s + QString::number(userId) + u')';
    return u"(vrsta='Mavo') and (recgla="_s + QString::number(userId) + u')';
}

std::optional<QStringList> ReadDefaultValues(TPodaciF& podaci, const QString& category)
{
    // This text goes to the database as SQL, so the category is quoted by db::sql::text and not by
    // db::filterText, which serves the dataset filter. The choice between shared and personal rows
    // must match DefaultValuesFilter, otherwise the program would read other rows than the form
    // edits.
    QString sql = u"select "_s + fieldList() + u" from defaultvalues where vrsta="_s + db::sql::text(category);
    if (!IsCodeListCategory(category))
        sql += u" and recgla="_s + db::sql::integer(podaci.session().UserId);
    // If several rows match, the one with the lowest Record wins, so repeated reads give the same
    // row.
    sql += u" order by Record limit 1"_s;
    const db::ResultSet rs = podaci.konfig.query(sql);
    // No row is reported apart from a row whose values are all empty; callers that don't care
    // about the difference can use DefaultValue.
    if (rs.rows.empty())
        return std::nullopt;
    QStringList values;
    for (const QVariant& v : rs.rows.front())
        values << (v.isNull() ? QString() : v.toString());
    return values;
}

QString DefaultValue(TPodaciF& podaci, const QString& category, int n)
{
    // Each call runs a query for the whole row. Code that needs several values of one category
    // does better to call ReadDefaultValues once and index the list.
    const std::optional<QStringList> values = ReadDefaultValues(podaci, category);
    // A row that was found yields 20 values, so 1 to 20 are valid for n; 0 or 21 gives an empty
    // text and not an out-of-range access.
    if (!values || n < 1 || n > values->size())
        return {};
    return values->at(n - 1);
}

QString CodeListSuffix(TPodaciF& podaci, const QString& category)
{
    return DefaultValue(podaci, category, 1);
}

// --- TDefF ---------------------------------------------------------------------------------

TDefF::TDefF(TPodaciF& podaci, QWidget* parent) : QWidget(parent), podaci_(podaci)
{
    setObjectName(u"DefF"_s);
    setWindowTitle(u"Predodredjene vrednosti"_s);
    // An accepted close deletes the form, so a pointer kept to it is invalid afterwards. A close
    // that closeEvent() refuses leaves it alive.
    setAttribute(Qt::WA_DeleteOnClose);
    move(0, 0);

    auto* layout = new QHBoxLayout(this);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(u"TreeView1"_s);
    TreeView1->setHeaderHidden(true);
    addNodes(nullptr, TreeView1, tree());
    // Wide enough for the longest category at its depth: no node's text is cut.
    TreeView1->setMinimumWidth(treeWidth(TreeView1));
    // Tall enough for a group opened with its categories.
    TreeView1->setMinimumHeight(420);
    layout->addWidget(TreeView1);

    auto* fields = new QWidget(this);
    auto* column = new QVBoxLayout(fields);
    Hint = new QLabel(fields);
    Hint->setObjectName(u"DefHint"_s);
    Hint->setWordWrap(true);
    column->addWidget(Hint);
    auto* grid = new QGridLayout;
    column->addLayout(grid);
    db::Dataset* def = podaci_.Def;
    // Box i is tied to field i + 1 for the life of the form; choosing a category changes captions
    // and visibility, not the binding. `f19` and `f20` have no box here, though ReadDefaultValues
    // returns them.
    for (int i = 0; i < kEditedDefaultValues; ++i) {
        const QString n = QString::number(i + 1);
        Label[i] = new QLabel(fields);
        Label[i]->setObjectName(u"Label"_s + n);
        Label[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        DBEdit[i] = new ui::DbLineEdit(fields);
        DBEdit[i]->setObjectName(u"DBEdit"_s + n);
        DBEdit[i]->setDataField(u"f"_s + n);
        DBEdit[i]->setDataSource(def);
        grid->addWidget(Label[i], i, 0);
        grid->addWidget(DBEdit[i], i, 1);
    }
    column->addStretch(1);
    layout->addWidget(fields, 1);
    // Needs the hint and all labels and edits to exist, so it comes after the loop. The form
    // starts with no box visible and the hint shown.
    showCaptions({});

    // Connected after the tree is filled, so building the items can't trigger a change of filter.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] {
        // Qt does not support exceptions that leave a slot, so a failed post ends here as a
        // message. Code that calls TreeView1Change() directly gets the exception itself.
        try {
            TreeView1Change();
        } catch (const db::DbError& e) {
            ui::showMessage(e.message());
        }
    });
    if (def) {
        // The dataset may already be inserting when the form opens. Recording that keeps the row
        // begun elsewhere from being taken for a new one and overwritten with this form's node.
        wasInserting_ = def->state() == db::Dataset::State::Insert;
        // Passing this form as the context drops the connection when the form is deleted; the
        // dataset can go on sending the signal after that.
        connect(def, &db::Dataset::stateChanged, this, [this] { DefSStateChange(); });
    }
}

QTreeWidgetItem* TDefF::node(const QString& text) const
{
    // Without MatchRecursive the search would cover the top level alone and miss nodes such as
    // "Stavke BPO", which sits two levels down.
    const QList<QTreeWidgetItem*> found = TreeView1->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

void TDefF::selectNode(const QString& text)
{
    // An unknown text leaves the selection unchanged. Choosing the node that is already current
    // changes nothing either, as Qt then sends no currentItemChanged and TreeView1Change() does
    // not run.
    if (QTreeWidgetItem* item = node(text))
        TreeView1->setCurrentItem(item);
}

QString TDefF::selectedNode() const
{
    const QTreeWidgetItem* item = TreeView1->currentItem();
    return item ? item->text(0) : QString();
}

void TDefF::TreeView1Change()
{
    db::Dataset* def = podaci_.Def;
    if (!def)
        return;
    // Comes before the filter is touched: if post() throws, the lines below are skipped and the
    // row being edited stays in view with its own captions.
    if (def->state() == db::Dataset::State::Edit || def->state() == db::Dataset::State::Insert)
        def->post();
    const QString text = selectedNode();
    const QString filter = DefaultValuesFilter(text, podaci_.session().UserId);
    // Group nodes share one filter, so going from "Placanje" to "Ugovori" takes this branch. A row
    // added under "Placanje" was stored with that text as its kind, which the filter does not
    // match, and the refresh removes it from view.
    if (def->active() && def->filter() == filter)
        def->refresh(); // rows posted since (a new row of another kind) leave the view
    else
        def->setFilter(filter);
    showCaptions(DefaultValueCaptions(text));
}

void TDefF::showCaptions(const QStringList& captions)
{
    // A box without a caption holds nothing of the category: it is not shown.
    for (int i = 0; i < kEditedDefaultValues; ++i) {
        // "Zaglavlje PO" has three captions, so boxes 0 to 2 are shown and 3 to 17 are hidden. The
        // same test guards captions.at(i) against reading past the end.
        const bool used = i < captions.size();
        Label[i]->setText(used ? captions.at(i) : QString());
        Label[i]->setVisible(used);
        DBEdit[i]->setVisible(used);
    }
    Hint->setText(kChooseCategory);
    Hint->setVisible(captions.isEmpty());
}

void TDefF::DefSStateChange()
{
    db::Dataset* def = podaci_.Def;
    const bool inserting = def && def->state() == db::Dataset::State::Insert;
    // Acts on the step into Insert and not on each signal received while inserting, so values the
    // user has since changed are not overwritten.
    if (inserting && !wasInserting_) {
        // Set before the fields are written: should setValue() bring another state signal, the
        // nested call finds the flag set and does not fill the row again.
        wasInserting_ = true;
        def->field(u"vrsta"_s).setValue(selectedNode());
        // The user is stored for code list rows as well, although neither their filter nor their
        // query looks at it.
        def->field(u"recgla"_s).setValue(podaci_.session().UserId);
        return;
    }
    // Leaving Insert by a post or a cancel clears the flag, which arms the handler for the next
    // new row.
    wasInserting_ = inserting;
}

void TDefF::closeEvent(QCloseEvent* event)
{
    db::Dataset* def = podaci_.Def;
    // Done before the base class accepts the close, because the form is deleted afterwards and
    // could no longer show the value that failed to post.
    if (def && (def->state() == db::Dataset::State::Edit || def->state() == db::Dataset::State::Insert)) {
        try {
            def->post();
        } catch (const db::DbError& e) {
            // The close stops: the value stays for the user to correct.
            ui::showMessage(e.message());
            // Ignoring the event keeps the window open, and returning at once skips the base
            // handler. The dataset is not cancelled here, so the user can correct the value and
            // close again.
            event->ignore();
            return;
        }
    }
    QWidget::closeEvent(event);
}

} // namespace shell
