/*
 * Builds the options window and saves or drops what is changed in it. The controls are bound to
 * two shared datasets: the program's options in `MyOpcije` and the logged-in user's backup folder
 * in `MyKorisnici`. Edits stay pending in those datasets until the accept button posts them or the
 * cancel button discards them, while the folder chooser posts at once. OpenOptions must put
 * `MyKorisnici` on the user's own row first, since the window edits whichever row is current.
 */
#include "admin/OpcijeF.h"

#include "shell/AdministratorRole.h"
#include "admin/PromSifreF.h"
#include "shell/MessageCatalogue.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/CloseWindow.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/FormButton.h"
#include "platform/ui/ScrollingPage.h"
#include "platform/prompt/Prompter.h"
#include "edition/EditionPolicy.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "shell/Settings.h"

#include <QCloseEvent>
#include <QDir>
#include <QFileSystemModel>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace admin {

namespace {

/// The check boxes of the window: options key, caption, shown, and whether
/// only the program-budget edition has the option.
struct OptionBox {
    // Serves both as the data field the box is bound to and as the end of its object name, so it
    // must match the column in the options table.
    const char* key;
    const char* caption;
    bool shown;
    // Defaults to false, so an entry with three values appears in both editions.
    bool programBudgetOnly = false;
};

// The order of the entries is the order of the rows on the page. Entries with `shown` false still
// get a box bound to their field; it is merely invisible.
const OptionBox kOptionBoxes[] = {
    {"KratkiSaveti", "Kratki saveti", true},
    {"privremeniZahtevi", "Privremeni zahtevi", true},
    {"prefiks", "Prefiks pri logovanju:", true},
    {"AprKvZabrana", "Aproprijacije i kvote (zabrana)", true},
    {"POJedinstven", "Jedinstven zahtev za preuzimanje obaveze", true},
    {"blnObrasciTrezor", "Obrasci (trezor):", true},
    {"blnEksportPB", "Pri eksportu popuni poziv na broj u zaht za placanje", true},
    {"blnBrisanjeSuperA", "Brisanje samo od strane Super administratora", true, true},
    {"blnIzvorTrezorPutanja", "Ponudi dijalog za snimanji pri izvozu u XML ()Trezor", true, true},
    {"blnPKChangeKonto", "Promena konta za sve stavke u PK", true, true},
    {"blnRestitucija", "Restitucija", true, true},
    {"blnSpiri", "Spiri", true, true},
    {"Web", "automatsko ažuriranje", true},
    {"knjObrSifre", "Knjiženje izvora fin. u obrac.", false},
    {"AvansiNovi", "Avansi (novi):", false},
    {"SamoStavke", "Prikaz samo stavki:", false},
};

// Accepts null and answers false for it, so callers can ask before touching a dataset. Insert
// counts as well as Edit because both hold a row that can be posted or cancelled.
bool editing(const db::Dataset* d)
{
    return d && (d->state() == db::Dataset::State::Edit || d->state() == db::Dataset::State::Insert);
}

} // namespace

TOpcijeF::TOpcijeF(shell::TPodaciF& podaci, bool programBudget, QWidget* parent) : QWidget(parent), podaci_(podaci)
{
    setObjectName(QStringLiteral("OpcijeF"));
    setWindowTitle(QStringLiteral("Opcije..."));
    // The window deletes itself when closed, so a pointer to it must not be kept beyond that.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(pages);
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("TabSheet1"));
    // The options scroll in a window lower than they are.
    pages->addTab(new ui::ScrollingPage(page), QStringLiteral("Sistemske opcije"));
    auto* pageLayout = new QVBoxLayout(page);

    // "Ostalo": the flags and the commitment limit.
    auto* other = new QGroupBox(QStringLiteral("Ostalo"), page);
    other->setObjectName(QStringLiteral("GroupBox1"));
    auto* otherLayout = new QFormLayout(other);
    for (const OptionBox& o : kOptionBoxes) {
        // The standard edition has no such option at all.
        if (o.programBudgetOnly && !programBudget)
            continue;
        auto* box = new ui::TJRDBCheckBoxMySQL(other);
        // The key Web gives the object name DBCheckBoxWeb.
        box->setObjectName(QStringLiteral("DBCheckBox") + QString::fromLatin1(o.key));
        box->setText(QString::fromUtf8(o.caption));
        box->setDataField(QString::fromLatin1(o.key));
        box->setDataSource(podaci_.MyOpcije);
        // A hidden box is still added to `checkBoxes`, so checkBoxOf finds it as well.
        box->setVisible(o.shown);
        otherLayout->addRow(box);
        checkBoxes << box;
    }
    GranicaObaveza = new ui::DbLineEdit(other);
    GranicaObaveza->setObjectName(QStringLiteral("DBEditGranicaObaveza"));
    GranicaObaveza->setDataField(QStringLiteral("GranicaObaveza"));
    GranicaObaveza->setDataSource(podaci_.MyOpcije);
    otherLayout->addRow(QStringLiteral("Najnizi iznos obaveze za koji je potrebno preuzimanje obaveze:"), GranicaObaveza);
    WebUpdate = new ui::DbLineEdit(other);
    WebUpdate->setObjectName(QStringLiteral("DBEditWebUpdate"));
    WebUpdate->setDataField(QStringLiteral("WebUpdate"));
    WebUpdate->setDataSource(podaci_.MyOpcije);
    otherLayout->addRow(QStringLiteral("Ažuriranje verzije programa (link):"), WebUpdate);
    pageLayout->addWidget(other);

    // "Baze podataka": the database computer, shown only.
    auto* databases = new QGroupBox(QStringLiteral("Baze podataka"), page);
    databases->setObjectName(QStringLiteral("GroupBox2"));
    auto* dbLayout = new QFormLayout(databases);
    Server = new ui::DbLineEdit(databases);
    Server->setObjectName(QStringLiteral("DBEditServer"));
    Server->setDataField(QStringLiteral("server"));
    Server->setFieldReadOnly(true);
    Server->setDataSource(podaci_.MyOpcije);
    // Without a stored name the box shows the server this program is
    // connected to.
    Server->setPlaceholderText(!podaci_.session().ServerName.isEmpty() ? podaci_.session().ServerName
                                                                       : podaci_.settings().serverName());
    dbLayout->addRow(QStringLiteral("Ime računara na kome se nalazi baza podataka:"), Server);
    pageLayout->addWidget(databases);

    // "Arhiviranje podataka": the user's backup folder.
    auto* backup = new QGroupBox(QStringLiteral("Arhiviranje podataka"), page);
    backup->setObjectName(QStringLiteral("GroupBox3"));
    auto* backupLayout = new QVBoxLayout(backup);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("Arhive se smestaju u folder:"), backup));
    BackupPath = new ui::DbLineEdit(backup);
    BackupPath->setObjectName(QStringLiteral("DBEditBackupPath"));
    BackupPath->setDataField(QStringLiteral("BackupPath"));
    // Unlike the other fields this one belongs to the user, so it is bound to `MyKorisnici` and
    // follows that dataset's current row.
    BackupPath->setDataSource(podaci_.MyKorisnici);
    pathRow->addWidget(BackupPath);
    BitBtn4 = new QPushButton(QStringLiteral("Trazi"), backup);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    pathRow->addWidget(BitBtn4);
    backupLayout->addLayout(pathRow);
    DirectoryEdit = new QLineEdit(backup);
    DirectoryEdit->setObjectName(QStringLiteral("DirectoryEdit"));
    // The path is chosen in the tree, not typed; this box only displays the selection until it is
    // accepted.
    DirectoryEdit->setReadOnly(true);
    DirectoryEdit->hide();
    backupLayout->addWidget(DirectoryEdit);
    DirectoryListBox1 = new QTreeView(backup);
    DirectoryListBox1->setObjectName(QStringLiteral("DirectoryListBox1"));
    DirectoryListBox1->hide();
    backupLayout->addWidget(DirectoryListBox1);
    pageLayout->addWidget(backup);

    auto* note = new QLabel(
        QStringLiteral("Napomena: Strogo je preporučljivo, da se nakon izmena u ovoj formi, izadje iz programa, a "
                       "zatim ponovo udje u isti, kako ko bi se napravljene izmene odrazile na rad sa programom."),
        this);
    note->setWordWrap(true);
    layout->addWidget(note);

    // The call supplies BitBtn2 and BitBtn3, so it has to precede the shortcut and the connections
    // that use them.
    QHBoxLayout* buttons = ui::acceptCancelRow(this, BitBtn2, BitBtn3, {.accept = "BitBtn2", .cancel = "BitBtn3"});
    BitBtn3->setShortcut(QKeySequence(Qt::Key_Escape));
    BitBtn1 = new QPushButton(QStringLiteral("Promena supervisor-ske šifre"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->hide();
    buttons->insertWidget(0, BitBtn1);
    layout->addLayout(buttons);

    connect(BitBtn2, &QPushButton::clicked, this, [this] { acceptOptions(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { cancelOptions(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { chooseFolder(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { changeSupervisorPassword(); });
}

void TOpcijeF::changeSupervisorPassword()
{
    TPromSifreF dialog;
    dialog.Edit1->setText(QStringLiteral("Supervisor"));
    // Any result other than Accepted leaves before the options are looked at.
    if (ui::prompter().modalForm(QStringLiteral("TPromSifreF"), [&dialog] { return dialog.exec(); })
        != QDialog::Accepted)
        return;
    db::Dataset* options = podaci_.MyOpcije;
    if (!options || !options->active() || options->isEmpty())
        return;
    auto reversed = [](QString text) {
        std::reverse(text.begin(), text.end());
        return text;
    };
    if (reversed(options->field(QStringLiteral("US")).asString()) != dialog.currentPassword()) {
        shell::ShowCodedMessage(2009, QStringLiteral("Greska"), shell::CodedOk);
        return;
    }
    try {
        // A box ticked earlier may already have put the row into edit state, so edit() is called
        // only when needed. The post then writes those pending changes together with the new
        // value.
        if (!editing(options))
            options->edit();
        options->field(QStringLiteral("US")).setValue(reversed(dialog.newPassword()));
        options->post();
    } catch (const db::DbError& e) {
        ui::prompter().setBusyCursor(false);
        ui::showMessage(e.message());
        return;
    }
    shell::ShowCodedMessage(1009, QStringLiteral("Upozorenje"), shell::CodedOk);
}

// Case is ignored, so "web" finds the box of "Web". The result is null for an unknown key and also
// for an option the edition lacks: blnSpiri has no box outside the program-budget edition, so
// callers must check.
ui::TJRDBCheckBoxMySQL* TOpcijeF::checkBoxOf(const QString& key) const
{
    for (ui::TJRDBCheckBoxMySQL* b : checkBoxes) {
        if (b->dataField().compare(key, Qt::CaseInsensitive) == 0)
            return b;
    }
    return nullptr;
}

// Posts the options first and the user's row second. When either post fails, the message is shown
// and the window stays open, so the entries can be corrected and accepted again.
void TOpcijeF::acceptOptions()
{
    try {
        if (editing(podaci_.MyOpcije))
            podaci_.MyOpcije->post();
        if (editing(podaci_.MyKorisnici))
            podaci_.MyKorisnici->post();
    } catch (const db::DbError& e) {
        ui::prompter().setBusyCursor(false);
        ui::showMessage(e.message());
        return;
    }
    // Must be set before closing, because closeEvent reads it to tell a button from another way of
    // closing.
    closingByButton_ = true;
    closeWindow();
}

// Discards the pending edits of both datasets. A folder accepted through chooseFolder has been
// posted by then and is not undone here.
void TOpcijeF::cancelOptions()
{
    if (editing(podaci_.MyOpcije))
        podaci_.MyOpcije->cancel();
    if (editing(podaci_.MyKorisnici))
        podaci_.MyKorisnici->cancel();
    closingByButton_ = true;
    closeWindow();
}

// One button does two jobs, and its caption holds the state: "Trazi" opens the folder list,
// "Prihvati" stores the selection and closes the list again.
void TOpcijeF::chooseFolder()
{
    if (!DirectoryListBox1->isVisible() && BitBtn4->text() == QStringLiteral("Trazi")) {
        // First click: the folder list, starting at the folder in use.
        if (!folders_) {
            // The model is made on the first use and kept for later ones, so opening the window
            // alone doesn't start reading the file system.
            folders_ = new QFileSystemModel(this);
            folders_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
            // An empty root path makes the model begin above the drives, so folders on each of
            // them can be reached.
            folders_->setRootPath(QString());
            DirectoryListBox1->setModel(folders_);
            // Column 0 holds the name; the file system model's further columns, such as size and
            // date, are hidden.
            for (int c = 1; c < folders_->columnCount(); ++c)
                DirectoryListBox1->hideColumn(c);
            // The view gets its selection model from setModel, so this connection has to come
            // after it. From here on a move in the tree updates the displayed path.
            connect(DirectoryListBox1->selectionModel(), &QItemSelectionModel::currentChanged, this,
                    [this](const QModelIndex& current) { DirectoryEdit->setText(folders_->filePath(current)); });
        }
        const QString inUse = BackupPath->text().trimmed();
        // Falls back to the current directory when no folder is stored or the stored one no longer
        // exists, as with a drive that has been removed.
        const QString start = !inUse.isEmpty() && QDir(inUse).exists() ? inUse : QDir::currentPath();
        // Set directly as well, because currentChanged isn't emitted when the tree already stands
        // on this folder.
        DirectoryEdit->setText(QDir::toNativeSeparators(QDir(start).absolutePath()));
        DirectoryListBox1->setCurrentIndex(folders_->index(start));
        BitBtn4->setText(QStringLiteral("Prihvati"));
        DirectoryEdit->show();
        DirectoryListBox1->show();
        return;
    }
    // Second click: the folder selected in the list becomes the backup folder.
    BitBtn4->setText(QStringLiteral("Trazi"));
    DirectoryEdit->hide();
    DirectoryListBox1->hide();
    // The choice is written to the user's row immediately and doesn't wait for the accept button.
    // Other pending edits of the same row go with it.
    try {
        db::Dataset& users = *podaci_.MyKorisnici;
        if (!editing(&users))
            users.edit();
        users.field(QStringLiteral("BackupPath")).setValue(DirectoryEdit->text());
        users.post();
    } catch (const db::DbError& e) {
        ui::prompter().setBusyCursor(false);
        ui::showMessage(e.message());
    }
}

void TOpcijeF::closeWindow()
{
    ui::closeWindowOf(this);
}

void TOpcijeF::closeEvent(QCloseEvent* event)
{
    // The accept and cancel handlers have already settled the options row. When the window is
    // closed another way, a pending options edit is cancelled here, so it doesn't remain open in
    // the shared dataset after the window is gone.
    if (!closingByButton_ && editing(podaci_.MyOpcije))
        podaci_.MyOpcije->cancel();
    QWidget::closeEvent(event);
}

void OpenOptions(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    if (!shell::RequireAdministrator(podaci.session()))
        return;
    ui::BusyCursor busy;
    // Brings the logged-in user's row to the front, since the backup folder box would otherwise
    // show and change another user's folder.
    if (podaci.MyKorisnici->active())
        podaci.MyKorisnici->locate(QStringLiteral("record"), podaci.session().UserId);
    // Read once and captured by value; the window decides from it which option boxes to create.
    const bool programBudget = window.policy().isProgramBudget();
    window.OpenMdiChild(QStringLiteral("Opcije..."),
                        [&podaci, programBudget] { return new TOpcijeF(podaci, programBudget); });
}

} // namespace admin
