/*
 * Runs the window that links persons to a contract kind, salary configuration, foreign-pay cost
 * kind or bonus, and the dialog in which the persons to link are ticked. The opener sets
 * ConfigKind and then calls SetupForKind, which fills the combo; a choice in the combo looks up
 * selected_, and showPersons builds the grid from it. What differs between the kinds in the grid
 * (statement, update table, columns) comes from personGrid, so showPersons stays common to them.
 * After a change of links the grid is read again from the database instead of being patched in
 * place.
 */
#include "collective/runs/PersonConfigurationForm.h"
#include "codelists/ForeignPayInputs.h"

#include "edition/EditionPolicy.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/EditableDatasetModel.h"
#include "platform/ui/FormButton.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/RecordGrid.h"
#include "shell/GlavnaF.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace collective {

namespace {

// Shown when a command needs a configuration row and selected_ is empty.
const QString kChooseKind = u"Morate izabrati vrstu ugovora."_s;
// showPersons finds the dataset again under this name, so a second window reuses it instead of
// creating another.
const QString kPersonsDataset = u"qUgZbirni_KonfLica"_s;
// Both the text of the calculated cell and the mark by which a click on it is recognised, so the
// two places must share this constant.
const QString kDeleteLink = u"Obriši"_s;

// A flat button that looks like a link. Auto-default is off because a push button inside a QDialog
// would otherwise answer the Enter key.
QPushButton* linkCommand(const QString& name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(false);
    return b;
}

/// One grid column: its field, caption, and whether it is edited.
struct PersonColumn {
    QString field, caption;
    // False makes the field read-only when showPersons opens the dataset.
    bool editable;
};

/// What the grid of a kind shows: its statement over the kind's rows and
/// the table its edits go to.
struct PersonGrid {
    // The statement must select the Record of this table, since edits and the row link both work
    // on that row.
    QString table;
    QStringList sql;
    std::vector<PersonColumn> columns;
};

// Builds the grid from the kind and the chosen row. Contract, salary and cost kinds are matched by
// config.code as a quoted literal, bonuses by the number config.record; the net salary list uses
// neither. A default-constructed row is allowed and simply gives its own code or record to the
// comparison.
PersonGrid personGrid(PersonConfigKind kind, const ConfigurationRow& config)
{
    // The coalesce keeps the name when one part is null. A link whose person is not found by the
    // left join shows a single space.
    const QString name = u"concat(coalesce(z.Prezime, ''), ' ', coalesce(z.Ime, '')) as Zaposleni"_s;
    switch (kind) {
    case PersonConfigKind::ContractKinds:
    case PersonConfigKind::SalaryConfigs: {
        // Both kinds edit the person's own row; they differ in the column that holds the link
        // (strPlate_Sifra or strUgVrste_Sifra) and in two extra columns for salaries.
        const bool salary = kind == PersonConfigKind::SalaryConfigs;
        PersonGrid g{u"zaposleni"_s,
                     {u"select z.Record, z.Sifra, z.Prezime, z.Ime, z.strUgVrste_BrUg, z.curUgVrste_Iznos, z.dblOdbitak"_s
                          + (salary ? u", z.strKonto4, z.strPEK4"_s : QString()),
                      u"from zaposleni z where z.Status='autor' and z."_s
                          + (salary ? u"strPlate_Sifra="_s : u"strUgVrste_Sifra="_s) + db::sql::text(config.code),
                      u"order by z.Prezime, z.Ime, z.Record"_s},
                     {{u"Sifra"_s, u"Šifra"_s, false},
                      {u"Prezime"_s, u"Prezime"_s, false},
                      {u"Ime"_s, u"Ime"_s, false},
                      {u"strUgVrste_BrUg"_s, u"Broj ugovora"_s, true},
                      {u"curUgVrste_Iznos"_s, u"Iznos"_s, true},
                      {u"dblOdbitak"_s, u"Odbitak"_s, true}}};
        // Must go with the same condition in the statement above, which selects these two fields
        // for salaries alone.
        if (salary) {
            g.columns.push_back({u"strKonto4"_s, u"KOnto klase 4"_s, true});
            g.columns.push_back({u"strPEK4"_s, u"PEK"_s, true});
        }
        return g;
    }
    case PersonConfigKind::ForeignPayCosts:
        // Net salary has no assignment table: its list is the permanent staff with blnDevZar=1,
        // and hours and rate are kept on the person's row.
        if (config.code == kNetSalaryCostKind)
            return {u"zaposleni"_s,
                    {u"select z.Record, "_s + name + u", z.dblBRSatiKojeJeRadio, z.dblBolovanje, z.dblKurs"_s,
                     u"from zaposleni z where z.Status='stalno zaposlen' and z.blnDevZar=1"_s,
                     u"order by z.Prezime, z.Ime, z.Record"_s},
                    {{u"Zaposleni"_s, u"Zaposleni"_s, false},
                     {u"dblBRSatiKojeJeRadio"_s, u"Broj sati koje je radio"_s, true},
                     {u"dblBolovanje"_s, u"Br.sati Bolovanje"_s, true},
                     {u"dblKurs"_s, u"Kurs"_s, true}}};
        // Other cost kinds have assignment rows of their own, so Record is the assignment's and
        // not the person's. The status test stands in the join and not in the where clause, so an
        // assignment stays listed, without a name, when its person is no longer permanent staff.
        return {u"devzar_obr_vrstetr"_s,
                {u"select t.Record, "_s + name + u", t.dblIznos, t.strValuta, t.dblKurs"_s,
                 u"from devzar_obr_vrstetr t left join zaposleni z on z.Sifra=t.strZap_Sifra and "
                 "z.Status='stalno zaposlen' where t.strVrstaTr_Sifra="_s
                     + db::sql::text(config.code),
                 u"order by z.Prezime, z.Ime, t.Record"_s},
                {{u"Zaposleni"_s, u"Zaposleni"_s, false},
                 {u"dblIznos"_s, u"Iznos"_s, true},
                 {u"strValuta"_s, u"Valuta"_s, false},
                 {u"dblKurs"_s, u"Kurs"_s, true}}};
    // Bonuses leave the switch for the return below, which gives the function a result on every
    // path.
    case PersonConfigKind::Bonuses:
        break;
    }
    // Here too Record is that of the link row. The person is joined by Record, not by code as in
    // the cost kinds.
    return {u"stimulacija_zap"_s,
            {u"select s.Record, "_s + name + u", s.ugovor, s.iznos, s.odbitak, s.konto, s.pek"_s,
             u"from stimulacija_zap s left join zaposleni z on z.Record=s.idZaposleni where s.idStimulacijaVrsta="_s
                 + db::sql::integer(config.record),
             u"order by Zaposleni desc, s.Record"_s},
            {{u"Zaposleni"_s, u"Zaposleni"_s, false},
             {u"ugovor"_s, u"Ugovor"_s, true},
             {u"iznos"_s, u"Iznos"_s, true},
             {u"odbitak"_s, u"Odbitak"_s, true},
             {u"konto"_s, u"Konto klase 4"_s, true},
             {u"pek"_s, u"PEK"_s, true}}};
}

/// Whether the kind's rows have the row link "Obriši" (cost-kind
/// assignments are removed by clearing their tick).
bool hasRowLink(PersonConfigKind kind, const ConfigurationRow& config)
{
    // Among the cost kinds, net salary alone keeps the link; contract kinds, salary configurations
    // and bonuses have it whatever their code.
    return kind != PersonConfigKind::ForeignPayCosts || config.code == kNetSalaryCostKind;
}

} // namespace

// Builds one tree row per person in the order of persons_. Label4Click relies on row r being
// persons_[r], so turning on sorting here would store ticks on the wrong persons.
TfrmBrenvik_UgZbirni_Izbor::TfrmBrenvik_UgZbirni_Izbor(db::Connection& c, PersonConfigKind kind,
                                                       ConfigurationRow config, std::vector<SelectablePerson> persons,
                                                       QWidget* parent)
    : QDialog(parent), c_(c), kind_(kind), config_(std::move(config)), persons_(std::move(persons))
{
    setObjectName(u"TfrmBrenvik_UgZbirni_Izbor"_s);
    setWindowTitle(u"Izaberite lica"_s);
    auto* layout = new QVBoxLayout(this);
    Label18 = new QLabel(u"Izaberite lica"_s, this);
    Label18->setObjectName(u"Label18"_s);
    layout->addWidget(Label18);
    cxGrid4 = new QTreeWidget(this);
    cxGrid4->setObjectName(u"cxGrid4"_s);
    cxGrid4->setRootIsDecorated(false);
    cxGrid4->setSelectionMode(QAbstractItemView::ExtendedSelection);
    cxGrid4->setHeaderLabels({u"Izaberi"_s, u"Šifra"_s, u"Prezime"_s, u"Ime"_s});
    for (const SelectablePerson& p : persons_) {
        // The first text is empty because that column carries only the check box.
        auto* item = new QTreeWidgetItem(cxGrid4, {QString(), p.code, p.lastName, p.firstName});
        item->setCheckState(0, p.marked ? Qt::Checked : Qt::Unchecked);
    }
    cxGrid4->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(cxGrid4, 1);
    // The pop-up: the selected rows, all rows, no row ticked.
    auto* menu = new QMenu(cxGrid4);
    // Ticks through tick() and leaves unselected rows as they are when selectedOnly is set. With
    // rows 1 and 3 of five selected, only those two change.
    const auto tickRows = [this](bool selectedOnly, bool on) {
        for (int r = 0; r < cxGrid4->topLevelItemCount(); ++r)
            if (!selectedOnly || cxGrid4->topLevelItem(r)->isSelected())
                tick(r, on);
    };
    connect(menu->addAction(u"Čekiraj selektovane zahteve"_s), &QAction::triggered, this,
            [tickRows] { tickRows(true, true); });
    connect(menu->addAction(u"Dodeli status svim zahtevima [ČEKIRAN]"_s), &QAction::triggered, this,
            [tickRows] { tickRows(false, true); });
    connect(menu->addAction(u"Dodeli status svim zahtevima [NIJE ČEKIRAN]"_s), &QAction::triggered, this,
            [tickRows] { tickRows(false, false); });
    // Without this policy Qt does not emit the signal connected below.
    cxGrid4->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scroll area Qt gives the position in viewport coordinates, so it is the viewport that
    // maps it to the screen.
    connect(cxGrid4, &QWidget::customContextMenuRequested, menu,
            [this, menu](const QPoint& at) { menu->popup(cxGrid4->viewport()->mapToGlobal(at)); });

    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    Label5 = linkCommand(u"Label5"_s, u"| Odustani"_s, this);
    Label4 = linkCommand(u"Label4"_s, u"| Snimi"_s, this);
    bar->addWidget(Label5);
    bar->addWidget(Label4);
    layout->addLayout(bar);
    connect(Label4, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Label4Click(); }); });
    connect(Label5, &QPushButton::clicked, this, &QDialog::reject);
    resize(520, 480);
}

// A row outside the list does nothing, because topLevelItem returns null for it.
void TfrmBrenvik_UgZbirni_Izbor::tick(int row, bool on)
{
    if (QTreeWidgetItem* item = cxGrid4->topLevelItem(row))
        item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

// Copies the ticks back into persons_, stores them and then closes the dialog. If the save throws,
// accept() is not reached and the dialog stays open with its ticks.
int TfrmBrenvik_UgZbirni_Izbor::Label4Click()
{
    // The second bound keeps the index inside persons_ whatever the tree holds.
    for (int r = 0; r < cxGrid4->topLevelItemCount() && r < static_cast<int>(persons_.size()); ++r)
        persons_[static_cast<size_t>(r)].marked = cxGrid4->topLevelItem(r)->checkState(0) == Qt::Checked;
    int changed = 0;
    {
        // The inner block ends the busy cursor before the dialog closes.
        ui::BusyCursor busy;
        changed = SavePersonSelection(c_, kind_, config_, persons_);
    }
    accept();
    return changed;
}

// Only builds and connects the controls. ConfigKind is still -1 here, so nothing is read until the
// opener sets it and calls SetupForKind.
TfrmBrenvik_UgZbirni_Konf::TfrmBrenvik_UgZbirni_Konf(shell::TPodaciF& podaci, shell::TGlavnaF& window,
                                                     QWidget* parent)
    : QWidget(parent), podaci_(podaci), window_(window)
{
    setObjectName(u"TfrmBrenvik_UgZbirni_Konf"_s);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    Label18 = new QLabel(u"Vrsta ugovora:"_s, this);
    Label18->setObjectName(u"Label18"_s);
    cxComboBox1 = new QComboBox(this);
    cxComboBox1->setObjectName(u"cxComboBox1"_s);
    cxComboBox1->setMinimumWidth(260);
    Label2 = linkCommand(u"Label2"_s, u"Dodaj nova lica"_s, this);
    Label3 = linkCommand(u"Label3"_s, u"Obriši vezu svih lica sa izabranom vrstom ugovora"_s, this);
    Label19 = linkCommand(u"Label19"_s, u"| Izlaz"_s, this);
    top->addWidget(Label18);
    top->addWidget(cxComboBox1);
    top->addWidget(Label2);
    top->addWidget(Label3);
    top->addStretch(1);
    top->addWidget(Label19);
    layout->addLayout(top);
    cxGrid3 = new QTableView(this);
    cxGrid3->setObjectName(u"cxGrid3"_s);
    cxGrid3->setCornerButtonEnabled(false);
    layout->addWidget(cxGrid3, 1);

    connect(cxComboBox1, &QComboBox::currentTextChanged, this,
            [this] { ui::runGuarded([this] { cxComboBox1PropertiesChange(); }); });
    connect(Label2, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Label2Click(); }); });
    connect(Label3, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Label3Click(); }); });
    // Opened from the main window, the form sits in a QMdiSubWindow, and it is that frame which
    // has to be closed; standing alone, it closes itself.
    connect(Label19, &QPushButton::clicked, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
    // Rows without the link have an empty text in that cell, so a click there does nothing. The
    // row number is copied because DeleteRowClick replaces the model the index belongs to.
    connect(cxGrid3, &QTableView::clicked, this, [this](const QModelIndex& at) {
        if (at.data().toString() == kDeleteLink)
            ui::runGuarded([this, row = at.row()] { DeleteRowClick(row); });
    });
}

// Translates the public number into the kind. Callers return at once on nullopt, so an unset or
// unknown ConfigKind, or 11 outside the program budget edition, leaves the window idle.
std::optional<PersonConfigKind> TfrmBrenvik_UgZbirni_Konf::kind() const
{
    switch (ConfigKind) {
    case 0:
        return PersonConfigKind::ContractKinds;
    case 1:
        return PersonConfigKind::ForeignPayCosts;
    case 2:
        return PersonConfigKind::SalaryConfigs;
    case 11:
        // The standard edition has no bonuses.
        if (window_.policy().edition() == core::Edition::ProgramBudget)
            return PersonConfigKind::Bonuses;
        break;
    default:
        break;
    }
    return std::nullopt;
}

// Adapts size and captions to the kind, then fills the combo and loads the first row's persons. It
// may run again on an open window, so it sets each text and visibility anew.
void TfrmBrenvik_UgZbirni_Konf::SetupForKind()
{
    // Leaves a margin but keeps a minimum size: an area of 1200 by 800 gives 980 by 730, while one
    // 500 wide gives 400 and not 280.
    if (QWidget* area = window_.mdiArea())
        resize(std::max(area->width() - 220, 400), std::max(area->height() - 70, 300));
    const std::optional<PersonConfigKind> k = kind();
    if (!k)
        return;
    const bool cost = *k == PersonConfigKind::ForeignPayCosts;
    Label18->setText(cost ? u"Vrsta troška:"_s : u"Vrsta ugovora:"_s);
    Label3->setText(cost ? u"Obriši vezu svih lica sa izabranom vrstom troška"_s
                         : u"Obriši vezu svih lica sa izabranom vrstom ugovora"_s);
    // Bonuses have no command to unlink everybody; Label3Click refuses that kind as well.
    Label3->setVisible(*k != PersonConfigKind::Bonuses);
    QStringList names;
    {
        ui::BusyCursor busy;
        for (const ConfigurationRow& row : ReadConfigurationRows(podaci_.budzet, *k))
            names << row.name;
    }
    {
        // Clearing and refilling the combo would otherwise run the change handler, with its
        // queries, for passing states of the list.
        const QSignalBlocker quiet(cxComboBox1);
        cxComboBox1->clear();
        cxComboBox1->addItems(names);
        cxComboBox1->setCurrentIndex(names.isEmpty() ? -1 : 0);
    }
    // Called by hand because the signals were blocked. It also runs for an empty list, so that the
    // grid does not keep the rows of an earlier kind.
    cxComboBox1PropertiesChange();
}

void TfrmBrenvik_UgZbirni_Konf::cxComboBox1PropertiesChange()
{
    const std::optional<PersonConfigKind> k = kind();
    if (!k)
        return;
    // The row is found by its name, the only thing the combo holds. Without a match selected_
    // becomes empty, and the commands that need a row stop.
    selected_ = FindConfigurationRow(podaci_.budzet, *k, cxComboBox1->currentText());
    showPersons();
}

// Rebuilds the grid for selected_: closes the dataset, gives it the kind's statement and update
// table, opens it, sets up the fields and puts a new model on the view. Called after each choice
// and each change of links.
void TfrmBrenvik_UgZbirni_Konf::showPersons()
{
    const std::optional<PersonConfigKind> k = kind();
    if (!k)
        return;
    // A name that matches no row lists the persons with an empty code.
    const PersonGrid grid = personGrid(*k, selected_.value_or(ConfigurationRow{}));
    // Done once per window. The cast holds only as long as nothing else registers a dataset of
    // another type under this name.
    if (!persons_) {
        persons_ = podaci_.dataset(kPersonsDataset)
            ? static_cast<db::QueryDataset*>(podaci_.dataset(kPersonsDataset))
            : &podaci_.createDataset<db::QueryDataset>(podaci_.budzet, kPersonsDataset);
        // Each edited row is committed at once, never left in an open transaction.
        persons_->afterPost = [this](db::Dataset&) { podaci_.budzet.commit(); };
    }
    const bool rowLink = hasRowLink(*k, selected_.value_or(ConfigurationRow{}));
    // The statement and update table are changed while the dataset is closed.
    persons_->close();
    persons_->setSql(grid.sql);
    persons_->setUpdateTable(grid.table);
    // The dataset is reused for every kind, so the calculated field may already be there and must
    // not be added twice.
    if (!persons_->findField(u"strObrisi"_s))
        persons_->addCalculatedField(u"strObrisi"_s).setDisplayLabel(QString());
    // Set again on each call, since rowLink is captured by value and changes with the kind and the
    // chosen row.
    persons_->onCalcFields = [rowLink](db::Dataset& d) {
        d.field(u"strObrisi"_s).setValue(rowLink ? kDeleteLink : QString());
    };
    persons_->open();
    // Collects the fields in the order of the grid's columns; a column whose field is not in the
    // dataset is left out.
    QStringList shown;
    for (const PersonColumn& c : grid.columns) {
        if (db::Field* f = persons_->findField(c.field)) {
            f->setDisplayLabel(c.caption);
            f->readOnly = !c.editable;
            // dblKurs occurs in both foreign-pay grids and is the one column with a value check of
            // its own.
            if (c.field == u"dblKurs"_s)
                codelists::RefuseValuesNotAboveZero(*f, c.caption);
            shown << c.field;
        }
    }
    if (rowLink) {
        persons_->field(u"strObrisi"_s).readOnly = true;
        shown << u"strObrisi"_s;
    }
    // The new model is set before the old one is deleted, so the view never points at a deleted
    // model. Only a model owned by the grid is deleted.
    auto* old = cxGrid3->model();
    auto* model = new ui::EditableDatasetModel(persons_, cxGrid3);
    cxGrid3->setModel(model);
    if (old && old->parent() == cxGrid3)
        delete old;
    // Record is among the fields not shown, yet it must stay in the statement because
    // DeleteRowClick reads it.
    ui::showOnlyColumns(cxGrid3, model, shown);
}

// Offers the persons for the chosen row in the dialog and reads the grid again afterwards, also
// when the dialog was cancelled.
void TfrmBrenvik_UgZbirni_Konf::Label2Click()
{
    const std::optional<PersonConfigKind> k = kind();
    if (!k)
        return;
    if (!selected_) {
        // Every kind says why nothing happens (a year without its kinds).
        ui::showMessage(kChooseKind);
        return;
    }
    // A pending edit of the grid goes first, so the dialog reads it.
    if (persons_ && persons_->state() != db::Dataset::State::Browse && persons_->active())
        persons_->post();
    // The list is read and the transaction ended before the dialog opens, so none stays open while
    // the user is ticking.
    std::vector<SelectablePerson> offered = ReadSelectablePersons(podaci_.budzet, *k, *selected_);
    podaci_.budzet.commit();
    TfrmBrenvik_UgZbirni_Izbor dialog(podaci_.budzet, *k, *selected_, std::move(offered), this);
    ui::prompter().modalForm(dialog.objectName(), [&] { return dialog.exec(); });
    showPersons();
}

// Asks first and unlinks afterwards; an answer other than 6 leaves every link as it was.
void TfrmBrenvik_UgZbirni_Konf::Label3Click()
{
    const std::optional<PersonConfigKind> k = kind();
    if (!k || *k == PersonConfigKind::Bonuses)
        return;
    const bool cost = *k == PersonConfigKind::ForeignPayCosts;
    if (shell::ShowCodedMessage(cost ? 1034 : 1032, u"Upozoranje"_s, shell::CodedYesNo) != 6)
        return;
    ui::BusyCursor busy;
    // With no row chosen, contract and salary kinds explain why nothing happens, while cost kinds
    // end silently.
    if (!selected_) {
        if (!cost)
            ui::showMessage(kChooseKind);
        return;
    }
    UnlinkAllPersons(podaci_.budzet, *k, *selected_);
    showPersons();
}

// Unlinks the person of one grid row. A row outside 0 to recordCount() - 1, or a missing kind or
// choice, is ignored. Record is read before the unlinking and means the person or the link row,
// depending on the kind's statement.
void TfrmBrenvik_UgZbirni_Konf::DeleteRowClick(int row)
{
    const std::optional<PersonConfigKind> k = kind();
    if (!k || !selected_ || !persons_ || row < 0 || row >= persons_->recordCount())
        return;
    persons_->setRecNo(row);
    const qint64 record = persons_->field(u"Record"_s).asInteger();
    UnlinkPerson(podaci_.budzet, *k, *selected_, record);
    showPersons();
}

// Answers null when the main window gives no window of this type.
TfrmBrenvik_UgZbirni_Konf* OpenPersonConfiguration(shell::TPodaciF& podaci, shell::TGlavnaF& window,
                                                   PersonConfigKind kind)
{
    ui::BusyCursor busy;
    const QString caption = kind == PersonConfigKind::ForeignPayCosts ? kForeignPayConfigurationCaption
                                                                      : kPersonConfigurationCaption;
    // Contract kinds, salary configurations and bonuses share a caption, so opening one of them
    // can bring back the window of another.
    QMdiSubWindow* sub = window.OpenMdiChild(caption, u"TfrmBrenvik_UgZbirni_Konf"_s,
                                             [&] { return new TfrmBrenvik_UgZbirni_Konf(podaci, window); });
    auto* form = sub ? qobject_cast<TfrmBrenvik_UgZbirni_Konf*>(sub->widget()) : nullptr;
    if (!form)
        return nullptr;
    // Must come before SetupForKind, which reads it. The enum's values therefore have to stay the
    // numbers that kind() knows.
    form->ConfigKind = static_cast<int>(kind);
    form->SetupForKind();
    return form;
}

// The handlers run long after this call, so they hold pointers to both objects, which must live as
// long as the menu items.
void InstallPersonConfigurationCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    const auto opener = [p, w](PersonConfigKind kind) {
        return [p, w, kind] { ui::runGuarded([p, w, kind] { OpenPersonConfiguration(*p, *w, kind); }); };
    };
    window.onMenuItem(u"Administracijazbirnogobracuna1"_s, opener(PersonConfigKind::ContractKinds));
    window.onMenuItem(u"MenuItem214"_s, opener(PersonConfigKind::SalaryConfigs));
    window.onMenuItem(u"Administracijadeviznihzarada1"_s, opener(PersonConfigKind::ForeignPayCosts));
    // The same edition test as in kind(); with the command alone, the window would open but stay
    // unconfigured.
    if (window.policy().edition() == core::Edition::ProgramBudget)
        window.onMenuItem(u"MenuItem274"_s, opener(PersonConfigKind::Bonuses));
}

} // namespace collective
