/*
 * Handles four module buttons of the main window: it asks for a kind or a plan where one is
 * needed, switches to the module's menu and points the module's data at the choice. For contracts
 * and compensations a reused dialog yields a text, the text selects a table row, and the row gives
 * the menu and the kind kept in the session. The Apply methods read that kind back, so it must be
 * stored before they run. They rewrite single lines of SQL, which ties this code to the line
 * layout of those queries.
 */
#include "shell/ModuleChoice.h"
#include "shell/MinistryDirectUsers.h"

#include "platform/db/FilterParser.h"

#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "shell/FilterDialogs.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "edition/EditionPolicy.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <optional>
#include <utility>

namespace shell {

namespace {

/// An entry of a module button's kind dialog, the module menu it installs
/// and the kind it sets.
struct KindRow {
    // Compared with the dialog's current text, so it must equal the string in ContractEntries or
    // CompensationEntries; otherwise the accepted choice matches no row and the menu stays as it
    // was.
    const char* text;
    const char* menu;
    // Goes into the session and from there into filters and SQL conditions, so renaming it would
    // miss rows stored under the old word.
    const char* kind;
};

const KindRow kContractKinds[] = {
    {"Autorski honorar", "Ugovori", "autor"},
    {"Ugovor o delu", "UgovorDelo", "delo"},
    {"Ugovor o angazovanju", "ugovorAngazovanje", "angazovanje"},
    {"Ugovori po principu obracuna plate", "Plate", "plate"},
    {"Stipendije", "Stipendije", "stipendije"},
    {"PPP - obrazac", "PPP", "ppp"},
};

const KindRow kCompensationKinds[] = {
    {"Naknada troskova prevoza u javnom saobracaju", "Prevoz", "prevoz"},
    {"Naknada troskova sluzbenog putovanja", "Put", "put"},
    {"Naknada za koriscenje privatnog automobila u sluzbene svrhe", "Automobil", "automobil"},
    {"Devizne dnevnice", "Devizne", "devizne"},
};

/// The choice box of the kinds at the width the form gives it, or wider
/// where its longest kind needs more (the box of one dialog shows the
/// contract kinds, the compensation kinds and the statement periods in
/// turn, and its size follows the kinds it holds now).
void fitEntries(QComboBox& box, int width)
{
    // Must run after the entries are added, because the size hint is measured from them.
    box.setFixedWidth(std::max(width, box.minimumSizeHint().width()));
}

} // namespace

// Gives an empty string for a kind without a row, such as the "stimulacije" that BitBtn17Click
// stores.
QString ModuleChoice::MenuOfContractKind(const QString& kind)
{
    for (const KindRow& r : kContractKinds)
        if (kind == QString::fromUtf8(r.kind))
            return QString::fromUtf8(r.menu);
    return {};
}

// Searches backwards, from a menu to the button and dialog entry that lead to it. "Put" gives
// BitBtn8 with "Naknada troskova sluzbenog putovanja"; "Stimulacija", which is opened without the
// kind dialog, gives nullopt.
std::optional<ModuleKindChoice> ModuleChoice::KindChoiceOfMenu(const QString& menu)
{
    for (const KindRow& r : kContractKinds)
        if (menu == QString::fromUtf8(r.menu))
            return ModuleKindChoice{QStringLiteral("BitBtn10"), QString::fromUtf8(r.text)};
    for (const KindRow& r : kCompensationKinds)
        if (menu == QString::fromUtf8(r.menu))
            return ModuleKindChoice{QStringLiteral("BitBtn8"), QString::fromUtf8(r.text)};
    return std::nullopt;
}

// Keeps a reference to the window, which must outlive this object. One dialog serves both kind
// choices, so each click has to clear and refill it.
ModuleChoice::ModuleChoice(TGlavnaF& window) : w_(window), dialog_(new TIzborComboF(&window))
{
}

ModuleChoice::~ModuleChoice() = default;

// Gives null without a data module, so callers test the result before use.
db::Dataset* ModuleChoice::podaciDataset(const QString& name) const
{
    return w_.podaci() ? w_.podaci()->dataset(name) : nullptr;
}

// The optional entry goes in at index 3 and moves "Stipendije" from 3 to 4 and "PPP - obrazac"
// from 4 to 5. Positions are therefore not fixed, and ContractPreselection searches by text.
QStringList ModuleChoice::ContractEntries(bool salaryPrinciple)
{
    QStringList e = {QStringLiteral("Autorski honorar"), QStringLiteral("Ugovor o delu"),
                     QStringLiteral("Ugovor o angazovanju")};
    if (salaryPrinciple)
        e << QStringLiteral("Ugovori po principu obracuna plate");
    e << QStringLiteral("Stipendije") << QStringLiteral("PPP - obrazac");
    return e;
}

int ModuleChoice::ContractPreselection(const QString& kind, const QStringList& entries)
{
    static const QList<std::pair<QString, QString>> byKind = {
        {QStringLiteral("autor"), QStringLiteral("Autorski honorar")},
        {QStringLiteral("delo"), QStringLiteral("Ugovor o delu")},
        {QStringLiteral("angazovanje"), QStringLiteral("Ugovor o angazovanju")},
        {QStringLiteral("plate"), QStringLiteral("Ugovori po principu obracuna plate")},
        {QStringLiteral("stipendije"), QStringLiteral("Stipendije")},
        {QStringLiteral("ppp"), QStringLiteral("PPP - obrazac")},
    };
    for (const auto& [k, entry] : byKind) {
        // indexOf gives -1 when the entry is not offered, as for "plate" without the salary
        // option; max turns that into the first entry instead of an empty box.
        if (k == kind)
            return std::max(0, static_cast<int>(entries.indexOf(entry)));
    }
    return 0;
}

QStringList ModuleChoice::CompensationEntries(bool privateCar)
{
    QStringList entries{QStringLiteral("Naknada troskova prevoza u javnom saobracaju"),
                        QStringLiteral("Naknada troskova sluzbenog putovanja"), QStringLiteral("Devizne dnevnice")};
    // Inserted before "Devizne dnevnice", which moves from index 2 to 3. CompensationPreselection
    // relies on exactly this order.
    if (privateCar)
        entries.insert(2, QStringLiteral("Naknada za koriscenje privatnog automobila u sluzbene svrhe"));
    return entries;
}

// Returns fixed positions in the list of CompensationEntries, so both must get the same privateCar
// and change together. "prevoz", an unknown kind, or "automobil" where it is not offered gives 0.
int ModuleChoice::CompensationPreselection(const QString& kind, bool privateCar)
{
    if (kind == QStringLiteral("put"))
        return 1;
    if (privateCar && kind == QStringLiteral("automobil"))
        return 2;
    if (kind == QStringLiteral("devizne"))
        return privateCar ? 3 : 2;
    return 0;
}

// Cancelling the dialog leaves the menu, the session and the visible items as they were. Without a
// data module the salary entry is left out and five kinds are offered.
void ModuleChoice::BitBtn10Click()
{
    bool salaryPrinciple = false;
    if (w_.podaci())
        salaryPrinciple = w_.podaci()->konfig.scalar(QStringLiteral("select blnPlate from opcije")).toInt() == 1;
    const QStringList entries = ContractEntries(salaryPrinciple);
    dialog_->Label1->setText(QStringLiteral("Vrsta ugovora"));
    dialog_->ComboBox1->clear();
    dialog_->ComboBox1->addItems(entries);
    fitEntries(*dialog_->ComboBox1, 320);
    dialog_->ComboBox1->setCurrentIndex(ContractPreselection(w_.session().ContractKind, entries));
    const int result = ui::prompter().modalForm(QStringLiteral("TIzborComboF"), [this] { return dialog_->exec(); });
    if (result != QDialog::Accepted)
        return;
    // The firm's dataset must exist and be active before its field is read. Codes are compared as
    // strings, so the leading zero in "01027" counts.
    if (w_.podaci() && w_.podaci()->MyAktFirma && w_.podaci()->MyAktFirma->active()
        && MinistryDirectUsers(w_.settings()).contains(w_.podaci()->MyAktFirma->field(QStringLiteral("SifraDir")).asString())) {
        w_.setComponentVisible(QStringLiteral("N64"), true);
        w_.setComponentVisible(QStringLiteral("Uvozlicanacionalnapriznanja1"), true);
    }
    applyContractText(dialog_->ComboBox1->currentText());
}

// Switches the menu and stores the kind of the matching row, then prepares data for the kind now
// in the session. A text without a row changes neither, and the second half works with the
// previous kind.
void ModuleChoice::applyContractText(const QString& text)
{
    for (const KindRow& r : kContractKinds) {
        if (text != QString::fromUtf8(r.text))
            continue;
        w_.SwitchModule(w_.button(QStringLiteral("BitBtn10")), w_.menu(QString::fromUtf8(r.menu)));
        w_.session().ContractKind = QString::fromUtf8(r.kind);
        if (QPushButton* service = w_.button(QStringLiteral("BitBtn12")))
            service->setFocus();
        if (w_.session().ContractKind == QStringLiteral("ppp")) {
            w_.HidePanel();
            w_.CloseMdiChild(QStringLiteral("Obracun autorskih honorara"));
            w_.CloseMdiChild(QStringLiteral("Obracun ugovora o delu"));
            w_.CloseMdiChild(QStringLiteral("Obracun ugovora o angazovanju"));
        }
        break;
    }
    // Read again after the loop, which may just have replaced it. "ppp" refreshes its own two
    // datasets, "stipendije" and an empty kind need nothing here, and the rest go on to
    // ApplyContractKind.
    const QString kind = w_.session().ContractKind;
    if (kind == QStringLiteral("ppp")) {
        if (!w_.podaci())
            return;
        // The dataset supplier may be unset, so it is tested before the call and its result before
        // use.
        if (db::Dataset* d = zaradeDataset ? zaradeDataset(QStringLiteral("PPPGla")) : nullptr)
            w_.podaci()->RefreshIfChanged(*d);
        if (db::Dataset* d = zaradeDataset ? zaradeDataset(QStringLiteral("PPPStavke")) : nullptr)
            w_.podaci()->RefreshIfChanged(*d);
        return;
    }
    if (kind == QStringLiteral("stipendije") || kind.isEmpty())
        return;
    ApplyContractKind();
}

// Asks nothing, as the module has a single kind. It shares ContractKind with the contract button,
// whose dialog then preselects its first entry, since "stimulacije" is not in that list.
void ModuleChoice::BitBtn17Click()
{
    ui::BusyCursor busy;
    w_.SwitchModule(w_.button(QStringLiteral("BitBtn17")), w_.menu(QStringLiteral("Stimulacija")));
    w_.session().ContractKind = QStringLiteral("stimulacije");
    ApplyContractKind();
}

void ModuleChoice::replaceLines(db::Dataset* d, const QList<int>& lines, const QStringList& texts)
{
    ReplaceQueryLines(d, lines, texts);
}

namespace {

/// A compensation list of requests (its three request tables) or of
/// postings, pointed at back-link `kind`.
void pointRequestList(db::Dataset* d, const QString& kind)
{
    const QString tail = QStringLiteral(" and recfindod=:brojObracuna");
    // Indexes count from 0, so these are the second, fifth and eighth lines of the query. Each
    // must hold just the table name and its condition, because the whole line is replaced;
    // :brojObracuna stays a parameter.
    ReplaceQueryLines(d, {1, 4, 7},
                      {QStringLiteral("priloggla where vrstadod=") + db::sql::text(kind) + tail,
                       QStringLiteral("priloggla1 where vrstadod=") + db::sql::text(kind) + tail,
                       QStringLiteral("priloggla5 where vrstadod=") + db::sql::text(kind) + tail});
}

void pointPostingList(db::Dataset* d, const QString& kind)
{
    // Replaces the fourth line of the query, which must be the condition on g.vrstadod and nothing
    // else.
    ReplaceQueryLines(d, {3}, {QStringLiteral("and g.vrstadod=") + db::sql::text(kind)});
}

} // namespace

// Replaces whole lines of a query by index and reopens it. Null or a dataset that is not a query
// is ignored, so callers may pass a failed lookup straight in. texts needs an entry for each index
// in lines.
void ReplaceQueryLines(db::Dataset* d, const QList<int>& lines, const QStringList& texts)
{
    auto* q = qobject_cast<db::QueryDataset*>(d);
    if (!q)
        return;
    q->close();
    for (int i = 0; i < lines.size(); ++i) {
        // Pads a short query with empty lines until the index exists: three lines and index 7 give
        // five more, eight in all.
        while (q->sql().size() <= lines[i])
            q->sql().append(QString());
        q->sql()[lines[i]] = texts[i];
    }
    q->setSql(q->sql());
    // Leaves the query open even if it was closed before the call.
    q->open();
}

// Takes the kind from the session, opens the contract tables, filters the headers by kind and
// repoints the request and posting queries. Without a data module nothing happens.
void ModuleChoice::ApplyContractKind()
{
    TPodaciF* p = w_.podaci();
    if (!p)
        return;
    const QString k = w_.session().ContractKind;
    db::Dataset* gl = podaciDataset(QStringLiteral("UgovoriGlTable"));
    if (gl)
        p->OpenTableChecked(*gl);
    if (db::Dataset* d = podaciDataset(QStringLiteral("UgovoriStavkeTable")))
        p->OpenTableChecked(*d);
    if (db::Dataset* d = podaciDataset(QStringLiteral("KonstAutori")))
        p->RefreshIfChanged(*d, QStringLiteral("Sifrarnik='Konstante' and konstante='autor'"));
    if (gl)
        gl->setFilter(QStringLiteral("VrstaUgovora=") + db::filterText(k));
    const QString tail = QStringLiteral(" and recfindod=:brojObracuna");
    replaceLines(podaciDataset(QStringLiteral("UgZaht")), {1, 4, 7},
                 {QStringLiteral("priloggla where vrstadod=") + db::sql::text(k) + tail,
                  QStringLiteral("priloggla1 where vrstadod=") + db::sql::text(k) + tail,
                  QStringLiteral("priloggla5 where vrstadod=") + db::sql::text(k) + tail});
    replaceLines(podaciDataset(QStringLiteral("ugKnj")), {3}, {QStringLiteral("and g.vrstadod=") + db::sql::text(k)});
    // Calculation postings carry the kind with "Obr" added, so "delo" looks for "deloObr", while
    // the two lists above use the bare kind.
    replaceLines(podaciDataset(QStringLiteral("KnjUgObr")), {3},
                 {QStringLiteral("and g.vrstadod=") + db::sql::text(k + QStringLiteral("Obr"))});
}

void ModuleChoice::BitBtn8Click()
{
    dialog_->resize(510, dialog_->height());
    dialog_->Label1->setText(QStringLiteral("Vrsta naknade"));
    dialog_->ComboBox1->clear();
    // The standard edition pays the private car used on duty too.
    const bool privateCar = w_.policy().edition() == core::Edition::Standard;
    dialog_->ComboBox1->addItems(CompensationEntries(privateCar));
    fitEntries(*dialog_->ComboBox1, 400);
    dialog_->ComboBox1->setCurrentIndex(CompensationPreselection(w_.session().CompensationKind, privateCar));
    const int result = ui::prompter().modalForm(QStringLiteral("TIzborComboF"), [this] { return dialog_->exec(); });
    if (result != QDialog::Accepted)
        return;
    // Created only after the dialog has closed, so the busy cursor covers the data work and not
    // the user's choice.
    ui::BusyCursor busy;
    applyCompensationText(dialog_->ComboBox1->currentText());
}

// Unlike the contract variant, this ends in the Apply step for whatever kind the session holds,
// even when the text matched no row.
void ModuleChoice::applyCompensationText(const QString& text)
{
    for (const KindRow& r : kCompensationKinds) {
        if (text != QString::fromUtf8(r.text))
            continue;
        w_.SwitchModule(w_.button(QStringLiteral("BitBtn8")), w_.menu(QString::fromUtf8(r.menu)));
        w_.session().CompensationKind = QString::fromUtf8(r.kind);
        if (QPushButton* service = w_.button(QStringLiteral("BitBtn12")))
            service->setFocus();
        break;
    }
    ApplyCompensationKind();
}

// Adapts the columns, filters and queries of the compensation module to the session's kind. A kind
// outside the four still gets the common refreshes, but no column layout and no repointed queries.
void ModuleChoice::ApplyCompensationKind()
{
    TPodaciF* p = w_.podaci();
    if (!p)
        return;
    const QString k = w_.session().CompensationKind;
    auto z = [this](const char* name) { return zaradeDataset ? zaradeDataset(QString::fromLatin1(name)) : nullptr; };

    // 1. the columns of the compensation lines and their filter by kind
    struct Layout {
        const char* kind;
        int width;
        QStringList visible;
        // Tells whether NaknTr and NaknTrZatv are filtered by the kind; "prevoz" leaves both
        // alone.
        bool filter;
    };
    const QStringList perDiem = {QStringLiteral("NaknadeStavkeDnevnica"), QStringLiteral("NaknadeStavkePrevoz"),
                                 QStringLiteral("NaknadeStavkeSmestajRacun"),
                                 QStringLiteral("NaknadeStavkeSmestajBezRacuna")};
    // Names each column that some kind shows or hides. The loop below sets all of them, so columns
    // shown for the previous kind disappear; a new column has to be added here too.
    const QStringList all = QStringList{QStringLiteral("NaknadeStavkeIznos"), QStringLiteral("NaknadeStavkeAkontacija"),
                                        QStringLiteral("NaknadeStavkeVrsta")}
        + perDiem;
    const Layout layouts[] = {
        {"prevoz", 65, {QStringLiteral("NaknadeStavkeIznos")}, false},
        {"put", 20, {QStringLiteral("NaknadeStavkeAkontacija"), QStringLiteral("NaknadeStavkeVrsta")}, true},
        {"automobil", 60, {QStringLiteral("NaknadeStavkeAkontacija")}, true},
        {"devizne", 30, perDiem, true},
    };
    for (const Layout& l : layouts) {
        if (k != QString::fromLatin1(l.kind))
            continue;
        if (db::Dataset* lines = z("NaknadeStavke")) {
            // The fields are named after the dataset's columns without its name.
            const QString prefix = QStringLiteral("NaknadeStavke");
            if (db::Field* f = lines->findField(QStringLiteral("Zap")))
                f->displayWidth = l.width;
            for (const QString& name : all) {
                // Cuts the 13 characters of the prefix, so "NaknadeStavkeIznos" is looked up as
                // "Iznos". A column the dataset lacks is skipped.
                if (db::Field* f = lines->findField(name.mid(prefix.size())))
                    f->visible = l.visible.contains(name);
            }
        }
        if (l.filter) {
            const QString filter = QStringLiteral("vrstaNaknade=") + db::filterText(k);
            for (const char* name : {"NaknTr", "NaknTrZatv"}) {
                if (db::Dataset* d = z(name)) {
                    p->RefreshIfChanged(*d, filter);
                    d->setFilter(filter);
                }
            }
        }
    }

    // 2. the lists of the module
    if (db::Dataset* d = podaciDataset(QStringLiteral("ZaposleniStal")))
        p->RefreshIfChanged(*d, QStringLiteral("status='stalno zaposlen'"));
    for (const char* name : {"NaknadeGla", "NaknadeStavke", "NaknadeZatv"}) {
        if (db::Dataset* d = z(name))
            p->RefreshIfChanged(*d);
    }
    if (db::Dataset* d = z("KonstNaknade"))
        p->RefreshIfChanged(*d, QStringLiteral("Sifrarnik='Konstante' and konstante='naknade'"));
    if (db::Dataset* d = z("NaknadeKategorije"))
        p->RefreshIfChanged(*d, QStringLiteral("Status='NaknadeKategorije'"));
    if (db::Dataset* d = z("NaknadeGla"))
        d->setFilter(QStringLiteral("Vrsta=") + db::filterText(k));

    // 3, 4. the request and posting queries of the kind
    auto requests = [&](const char* name, const QString& kind) { pointRequestList(z(name), kind); };
    auto postings = [&](const char* name, const QString& kind) { pointPostingList(z(name), kind); };
    // "prevoz" has request and posting lists of its own, while the other three kinds share one
    // set, which is repointed on each switch. The suffix names the stage: "prevoz" becomes
    // "prevozObr", "prevozZatv" or "prevozZatvPovr".
    if (k == QStringLiteral("prevoz")) {
        requests("NaknadeZaht", k);
        postings("NaknadePlacKnj", k);
        postings("NaknadeKnj", k + QStringLiteral("Obr"));
        requests("NaknadeZahtZatv", k + QStringLiteral("Zatv"));
        postings("NaknadeKnjZatv", k + QStringLiteral("Zatv"));
        postings("NaknadeKnjPovr", k + QStringLiteral("ZatvPovr"));
    } else if (k == QStringLiteral("put") || k == QStringLiteral("automobil") || k == QStringLiteral("devizne")) {
        requests("NakntrZaht", k);
        postings("NakntrPlacKnj", k);
        postings("NaknTrKnj", k + QStringLiteral("Obr"));
        PointClosingLists([&](const QString& name) { return z(name.toLatin1().constData()); }, k);
    }
}

// For "put" the requests and the PlacKnj postings look for "putZatv", but NaknTrZatvKnj looks for
// "putObr". The supplier must be callable, though it may return null for a dataset.
void PointClosingLists(const std::function<db::Dataset*(const QString&)>& dataset, const QString& kind)
{
    pointRequestList(dataset(QStringLiteral("NaknTrZatvZaht")), kind + QStringLiteral("Zatv"));
    pointPostingList(dataset(QStringLiteral("NaknTrZatvKnj")), kind + QStringLiteral("Obr"));
    pointPostingList(dataset(QStringLiteral("NaknTrZatvPlacKnj")), kind + QStringLiteral("Zatv"));
}

void PointCalculationClosingList(db::Dataset* requests, const QString& kind)
{
    pointRequestList(requests, kind + QStringLiteral("Zatv"));
}

void PointCalculationClosingPostings(db::Dataset* postings, const QString& kind)
{
    pointPostingList(postings, kind + QStringLiteral("Obr"));
}

// Refund postings carry both suffixes: "put" gives "putZatvPovr".
void PointCalculationClosingRefunds(db::Dataset* postings, const QString& kind)
{
    pointPostingList(postings, kind + QStringLiteral("ZatvPovr"));
}

// Refreshes the plan list, lets the user choose a plan if the firm's direct user has one, and
// stores the plan and its years in the session before opening the menu.
void ModuleChoice::BitBtn16Click()
{
    TPodaciF* p = w_.podaci();
    ui::BusyCursor busy;
    if (p) {
        if (db::Dataset* d = podaciDataset(QStringLiteral("tabPB_Periodi")))
            p->RefreshIfChanged(*d, QStringLiteral("Sifrarnik='pb_period'"));
        if (auto* q = qobject_cast<db::QueryDataset*>(podaciDataset(QStringLiteral("qKonta3_LookUp")))) {
            q->close();
            if (q->sql().isEmpty())
                q->sql().append(QString());
            // Each underscore in LIKE stands for one character, so only accounts of exactly four
            // characters match. Only the first line is replaced; later lines stay part of the
            // query.
            q->sql()[0] = QStringLiteral("select * from konta where konto like '____'");
            q->setSql(q->sql());
            q->open();
        }
        QString sifraDir;
        if (p->MyAktFirma && p->MyAktFirma->active() && !p->MyAktFirma->isEmpty())
            sifraDir = p->MyAktFirma->field(QStringLiteral("SifraDir")).asString();
        const db::ResultSet plans = p->konfig.query(
            QStringLiteral("select distinct p.intPeriodPocetak, p.intPeriodKraj, p.Record "
                           "from sifarnici p inner join pb_sifarnik pb on p.record=pb.recgla where pb.dk = ")
            + db::sql::text(sifraDir));
        if (!plans.empty() && choosePlan) {
            QString chosen;
            const int result = choosePlan(chosen);
            // Accepting without a plan stops here and the menu does not open. Any other result
            // than 1 skips the block below, keeps the session's plan and still opens the menu.
            if (result == 1 && chosen.isEmpty()) {
                ui::showMessage(QStringLiteral("Morate izabrati plan programskog budzeta"));
                return;
            }
            if (result == 1) {
                Session& s = w_.session();
                s.BudgetPlanRecord = chosen.toInt();
                // The plan's row: from the plans list when the budget module
                // registered it, else straight from the catalogue.
                std::optional<std::pair<qint64, qint64>> years; // first year, expenditure level
                db::Dataset* periods = podaciDataset(QStringLiteral("tabPB_Periodi"));
                // The direct query runs only when the list is not registered. If the list exists
                // but lacks the record, years stays empty and the session keeps its former plan
                // years.
                if (periods && periods->locate(QStringLiteral("Record"), chosen.toInt())) {
                    years = std::pair{periods->field(QStringLiteral("intPeriodPocetak")).asInteger(),
                                      periods->field(QStringLiteral("intRashodiNivo")).asInteger()};
                } else if (!periods) {
                    const db::ResultSet row = p->konfig.query(
                        QStringLiteral("select intPeriodPocetak, intRashodiNivo from sifarnici where Record=")
                        + db::sql::integer(chosen.toInt()));
                    if (!row.empty())
                        years = std::pair{row.rows.front()[0].toLongLong(), row.rows.front()[1].toLongLong()};
                }
                if (years) {
                    // A plan starting in 2024 gives 2024, 2025 and 2026.
                    s.PlanYear1 = static_cast<int>(years->first);
                    s.PlanYear2 = s.PlanYear1 + 1;
                    s.PlanYear3 = s.PlanYear1 + 2;
                    // The execution by account groups by the plan's expenditure level.
                    if (auto* q = qobject_cast<db::QueryDataset*>(podaciDataset(QStringLiteral("qPB_RashodiEK")))) {
                        // Closed before its parameter changes and not reopened here, so whoever
                        // shows it has to open it.
                        q->close();
                        q->setParam(QStringLiteral("Nivo"), years->second);
                    }
                }
            }
        }
    }
    // Also reached without a data module, without plans or without a plan chooser.
    w_.SwitchModule(w_.button(QStringLiteral("BitBtn16")), w_.menu(QStringLiteral("ProgramskiBudzet")));
}

} // namespace shell
