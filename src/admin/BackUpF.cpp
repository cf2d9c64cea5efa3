/*
 * Builds the archive window and runs the dump or the restore inside its button handlers, on the
 * window's own thread. A run is bracketed by setWorking(true) and setWorking(false), which lock
 * and release the controls through working_. Meanwhile the progress callbacks update the labels
 * and the bar and call keepResponsive, which lets pending events through. A press of the cancel
 * button handled there only sets cancelled_, and the backup's callback passes that on to the dump
 * as its return value. The file list drives the rest: whatever is selected decides the shown date
 * and time and which file buttons are enabled.
 */
#include "admin/BackUpF.h"

#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/ui/CloseWindow.h"
#include "platform/ui/DatasetModel.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/RecordGrid.h"
#include "shell/AdministratorRole.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "admin/Backup.h"
#include "admin/Restore.h"
#include "admin/SqlTools.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>

namespace admin {

// Creates the widgets, then reads the user's folder and fills the file list. A failure to read the
// row or to enter the folder is shown in a box and the window still opens.
TBackUpF::TBackUpF(shell::TPodaciF& podaci, bool restoreMode, QWidget* parent)
    : QWidget(parent)
    , podaci_(podaci)
    , restoreMode_(restoreMode)
{
    setObjectName(QStringLiteral("TBackUpF"));
    // Closing destroys the window, so nothing may use it after a close; closeEvent relies on this
    // when it refuses one during work.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(this);

    FolderLabel = new QLabel(QStringLiteral("Folder u kome se nalaze arhive:"), this);
    Folder = new QLabel(this);
    Folder->setObjectName(QStringLiteral("Folder"));
    grid->addWidget(FolderLabel, 0, 0);
    grid->addWidget(Folder, 0, 1);

    grid->addWidget(new QLabel(restoreMode ? QStringLiteral("Izaberite godinu čije podatke želite da vratite:")
                                           : QStringLiteral("Izaberite godinu koju želite da arhivirate:"),
                               this),
                    1, 0);
    YearGrid = ui::recordGrid(QStringLiteral("YearGrid"), this, {.stretchLastColumn = false, .greySelection = true});
    // Without a years dataset the grid stays without a model and selectedYear falls back to the
    // session's active year.
    if (podaci_.MyAktGodina) {
        years_ = new ui::DatasetModel(podaci_.MyAktGodina, this);
        ui::showRecords(YearGrid, years_);
    }
    grid->addWidget(YearGrid, 2, 0);

    CheckBox1 = new QCheckBox(QStringLiteral("arhiviranje cele baze podataka"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    grid->addWidget(CheckBox1, 3, 0);

    FileListBox1 = new QListWidget(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    grid->addWidget(FileListBox1, 1, 1, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("Podaci o selektovanom fajlu"), this), 4, 1);
    FileDate = new QLabel(this);
    FileDate->setObjectName(QStringLiteral("FileDate"));
    FileTime = new QLabel(this);
    FileTime->setObjectName(QStringLiteral("FileTime"));
    grid->addWidget(FileDate, 5, 1);
    grid->addWidget(FileTime, 6, 1);
    connect(FileListBox1, &QListWidget::currentRowChanged, this, [this] { describeSelected(); });

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label1->hide();
    Label2->hide();
    grid->addWidget(Label1, 4, 0);
    grid->addWidget(Label2, 5, 0);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    // The bar counts in thousandths, whatever the work measures: rows for a backup, bytes for a
    // restore.
    ProgressBar->setRange(0, 1000);
    ProgressBar->setTextVisible(false);
    ProgressBar->hide();
    grid->addWidget(ProgressBar, 6, 0);

    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    BitBtn1 = button("BitBtn1", QStringLiteral("Arhiviranje podataka"));
    BitBtn4 = button("BitBtn4", QStringLiteral("Brisanje označene arhive"));
    BitBtn3 = button("BitBtn3", QStringLiteral("Raspakivanje podataka"));
    BitBtn2 = button("BitBtn2", QStringLiteral("Povratak"));
    CancelButton = button("CancelButton", QStringLiteral("Prekini"));
    CancelButton->hide();
    // Only raises the flag; the backup stops at its next progress report, when its callback
    // returns false.
    connect(CancelButton, &QPushButton::clicked, this, [this] { cancelled_ = true; });
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BitBtn1, BitBtn4, BitBtn3, CancelButton, BitBtn2})
        buttons->addWidget(b);
    grid->addLayout(buttons, 7, 0, 1, 2);
    BitBtn3->setVisible(restoreMode);
    BitBtn3->setEnabled(restoreMode);
    BitBtn1->setEnabled(!restoreMode);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { backup(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { deleteSelected(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { restore(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { ui::closeWindowOf(this); });
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape closes an idle window. During work it raises the same flag as the cancel button, and
    // the window stays open.
    connect(esc, &QShortcut::activated, this, [this] {
        if (working_)
            cancelled_ = true;
        else
            close();
    });

    // The folder of the user's row; it becomes the current folder.
    try {
        podaci_.konfig.ensureConnected();
        const QString path = podaci_.konfig
                                 .scalar(QStringLiteral("select BackupPath from korisnici where Record=")
                                         + db::sql::integer(podaci_.session().UserId))
                                 .toString();
        if (!path.isEmpty()) {
            folder_ = QDir::fromNativeSeparators(path);
            // The slash at the end is part of what folder() promises: "D:/Arhive" is kept as
            // "D:/Arhive/".
            if (!folder_.endsWith(u'/'))
                folder_ += u'/';
        }
        Folder->setText(QDir::toNativeSeparators(folder_));
        // Thrown inside the try so that a missing folder reaches the same error box as a failed
        // query.
        if (!folder_.isEmpty() && !QDir::setCurrent(folder_))
            throw std::runtime_error("Folder ne postoji: " + folder_.toStdString());
    } catch (const std::exception& e) {
        ShowErrorBox(ErrorText(e));
    }
    refreshFiles();
}

TBackUpF::~TBackUpF() = default;

int TBackUpF::selectedYear() const
{
    db::Dataset* years = podaci_.MyAktGodina;
    // The year comes from the dataset's current record, not from the grid's selection; a closed or
    // empty dataset gives the active year.
    if (years && years->active() && !years->isEmpty())
        return static_cast<int>(years->field(QStringLiteral("Godina")).asInteger());
    return podaci_.session().ActiveYear;
}

QString TBackUpF::selectedFile() const
{
    const QListWidgetItem* item = FileListBox1->currentItem();
    if (!item || folder_.isEmpty())
        return {};
    return QDir(folder_).filePath(item->text());
}

void TBackUpF::refreshFiles()
{
    // Clearing and selecting would otherwise fire currentRowChanged and describe half-filled
    // states. With the signals blocked, the single call at the end describes the result, also when
    // the list came out empty.
    const QSignalBlocker block(FileListBox1);
    FileListBox1->clear();
    if (!folder_.isEmpty()) {
        const QDir dir(folder_);
        // There is no filter on the name, so files that are not archives are listed too.
        FileListBox1->addItems(dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
    }
    if (FileListBox1->count() > 0)
        FileListBox1->setCurrentRow(0);
    describeSelected();
}

void TBackUpF::describeSelected()
{
    const QString path = selectedFile();
    // Called before the early return, so that the buttons are also switched off when no file is
    // selected.
    offerFileButtons();
    if (path.isEmpty()) {
        FileDate->setText(QStringLiteral("Datum pravljenja:"));
        FileTime->setText(QStringLiteral("Vreme pravljenja:"));
        return;
    }
    const QDateTime modified = QFileInfo(path).lastModified();
    FileDate->setText(QStringLiteral("Datum pravljenja: ") + modified.toString(QStringLiteral("dd.MM.yyyy")));
    FileTime->setText(QStringLiteral("Vreme pravljenja: ") + modified.toString(QStringLiteral("HH:mm:ss")));
}

void TBackUpF::offerFileButtons()
{
    // Deleting and restoring need a chosen archive.
    const bool chosen = !working_ && !selectedFile().isEmpty();
    BitBtn4->setEnabled(chosen);
    BitBtn3->setEnabled(chosen && restoreMode_);
}

// A close can arrive in the middle of a run, because keepResponsive processes events. Accepting it
// would delete the window while backup() or restore() is still on the stack and using its members.
void TBackUpF::closeEvent(QCloseEvent* event)
{
    // The work under way runs inside this window's handlers.
    if (working_)
        event->ignore();
    else
        QWidget::closeEvent(event);
}

void TBackUpF::setWorking(bool working, bool cancellable)
{
    // Set before offerFileButtons is called below, which reads it to decide whether the file
    // buttons may be used.
    working_ = working;
    // Cleared at both ends of a run, so that a press left over from one run cannot cancel the
    // next.
    cancelled_ = false;
    lastPaint_ = 0; // the first report of the work paints at once
    ProgressBar->setValue(0);
    ProgressBar->setVisible(working);
    CancelButton->setVisible(working && cancellable);
    for (QWidget* w : std::initializer_list<QWidget*>{BitBtn2, CheckBox1, YearGrid, FileListBox1})
        w->setEnabled(!working);
    BitBtn1->setEnabled(!working && !restoreMode_);
    offerFileButtons();
    // The labels are only shown here, never hidden: backup() leaves its outcome in Label1 after
    // the work, and restore() hides both itself.
    if (working) {
        Label1->clear();
        Label2->clear();
        Label1->show();
        Label2->show();
    }
}

// Called from the progress callbacks, however often they come; at most one call in 100 ms goes on
// to process events. Those events include clicks and timers, which is why setWorking disables the
// controls that could start other work or change the selection.
void TBackUpF::keepResponsive()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now - lastPaint_ < 100)
        return;
    lastPaint_ = now;
    QCoreApplication::processEvents();
}

QString TBackUpF::backup()
{
    QString path;
    {
        ui::BusyCursor busy;
        setWorking(true, true);
        try {
            if (folder_.isEmpty())
                throw std::runtime_error("Korisnik nema zadat folder za arhive (Opcije..., „Arhive se smeštaju u folder:”).");
            // The dump opens a connection of its own from these parameters, so its snapshot does
            // not involve the program's sessions.
            BackupSqlDump dump(podaci_.konfig.params());
            dump.onProgress = [this](const BackupProgress& p) {
                Label1->setText(p.table);
                // tablesDone counts finished tables, so the current one is one more: with 2 of 12
                // done this shows 3 of 12. After the last table 12 + 1 is capped at 12.
                Label2->setText(QStringLiteral("Tabela %1 od %2, redova: %3")
                                    .arg(std::min(p.tablesDone + 1, p.tables))
                                    .arg(p.tables)
                                    .arg(p.rows));
                // Multiplied before dividing, as whole numbers would otherwise give 0 until the
                // end: 250,000 of 1,000,000 rows gives 250. The expected count is the server's
                // estimate, which the dump raises when the rows pass it, so the value stays within
                // 1000.
                ProgressBar->setValue(p.rowsExpected > 0 ? static_cast<int>(p.rows * 1000 / p.rowsExpected) : 0);
                keepResponsive();
                // Read after the events were processed, so a press handled just now counts at
                // once. False makes the dump drop its unfinished file and return an empty path.
                return !cancelled_;
            };
            // Firm 1 and year 2024 select the database Kor1God2024; with the check box set, firm
            // and year play no part.
            path = dump.backup(folder_, QDate::currentDate(), podaci_.session().ActiveFirmNumber, selectedYear(),
                               CheckBox1->isChecked());
        } catch (const std::exception& e) {
            // The window is released and the busy cursor dropped before the box opens, so the user
            // does not meet the message with the controls still locked.
            setWorking(false, false);
            ui::prompter().setBusyCursor(false);
            ShowErrorBox(ErrorText(e));
            refreshFiles();
            return {};
        }
        setWorking(false, false);
        // Errors have already returned above, so an empty path here can only mean a cancel.
        Label1->setText(path.isEmpty() ? QStringLiteral("Arhiviranje je prekinuto")
                                       : QStringLiteral("Arhiviranje uspešno završeno"));
        Label2->hide();
        refreshFiles();
    }
    return path;
}

void TBackUpF::deleteSelected()
{
    const QString path = selectedFile();
    if (!path.isEmpty())
        QFile::remove(path);
    // The list is read from the disk again rather than edited, so a file that could not be removed
    // stays listed.
    refreshFiles();
}

namespace {
const QString kRestoreDone = QStringLiteral("Raspakivanje podataka je završeno. Svi otvoreni pregledi prikazuju "
                                            "podatke iz arhive.");
} // namespace

bool TBackUpF::restore()
{
    // Asked before anything else, so a refusal leaves the window and the databases untouched.
    if (!shell::RequireAdministrator(podaci_.session()))
        return false;
    const QString path = selectedFile();
    if (path.isEmpty())
        return false;
    ui::BusyCursor busy;
    // Not cancellable: the cancel button stays hidden, and the callback below does not read
    // cancelled_.
    setWorking(true, false);
    BackupRestore restore(podaci_.budzet.params());
    // This program's own sessions are not another workstation in the year.
    for (db::Connection* c : {&podaci_.budzet, &podaci_.konfig, &podaci_.MySql, &podaci_.NY, &podaci_.PY}) {
        // Each connection has its own try: one that fails to give its number is left out and the
        // others are still collected.
        try {
            // Connections that are not open are skipped, as they have no session on the server to
            // name.
            if (c->isConnected())
                restore.ownSessions << c->scalar(QStringLiteral("select connection_id()")).toLongLong();
        } catch (const std::exception&) {
        }
    }
    restore.replaceExisting = [](const QString& database) {
        // The busy cursor is lifted while the question waits for an answer and put back for the
        // rest of the restore.
        ui::prompter().setBusyCursor(false);
        // Replacing this database is asked with a warning icon, any other with a plain question;
        // the name is compared without regard to case.
        const bool catalogue = database.compare(QLatin1String("konfiguracija"), Qt::CaseInsensitive) == 0;
        const bool replace = ui::prompter().message(ReplaceQuestion(database), ui::kApplicationTitle,
                                                    ui::Buttons::YesNo,
                                                    catalogue ? ui::Icon::Warning : ui::Icon::Question)
            == ui::Button::Yes;
        ui::prompter().setBusyCursor(true);
        return replace;
    };
    // This program's own sessions must not hold the tables of a database the
    // restore replaces (their reads keep metadata locks until they end, and
    // the swap would take them for another workstation's); the window paints
    // during the restore, and a timer may read meanwhile, so they are
    // released last, after the events, right before the swap.
    auto releaseTables = [this] {
        for (db::Connection* c : {&podaci_.budzet, &podaci_.konfig, &podaci_.MySql})
            if (c->isConnected())
                c->commit();
    };
    restore.onProgress = [this, releaseTables](const RestoreProgress& p) {
        Label1->setText(p.database);
        ProgressBar->setValue(p.bytesTotal > 0 ? static_cast<int>(p.bytesDone * 1000 / p.bytesTotal) : 0);
        keepResponsive();
        if (p.stage == RestoreProgress::Stage::Swapping)
            releaseTables();
    };
    try {
        // Inside the try, so that an exception from a commit ends in the same error box as a
        // failed restore.
        releaseTables();
        restore.restore(path);
    } catch (const std::exception& e) {
        setWorking(false, false);
        Label1->hide();
        Label2->hide();
        ui::prompter().setBusyCursor(false);
        ShowErrorBox(ErrorText(e));
        return false;
    }
    setWorking(false, false);
    Label1->hide();
    Label2->hide();
    // Done before the message, whose text tells the user that the open lists already show the
    // restored data.
    showRestoredData();
    ui::prompter().setBusyCursor(false);
    ui::showMessage(kRestoreDone);
    return true;
}

void TBackUpF::showRestoredData()
{
    // The restore replaced whole databases behind every list of the program:
    // each open list reads its rows again, and each look-up list reads its
    // table again at its next look-up.
    ui::BusyCursor busy;
    for (db::Dataset* d : podaci_.datasets()) {
        const QString table = d->tableName();
        // Closed datasets are announced as well, since this comes before the check for open ones.
        // A dataset without a table name has nothing to announce but is still read again below.
        if (!table.isEmpty())
            db::Dataset::tableChanged(d->connection(), table);
        // A dataset in the middle of an edit or insert is passed over, so the refresh does not
        // disturb the unsaved record.
        if (!d->active() || d->state() != db::Dataset::State::Browse)
            continue;
        // One try for each dataset, so a failed refresh does not keep the remaining lists from
        // being read.
        try {
            podaci_.RefreshKeepPosition(*d);
        } catch (const std::exception&) {
            // A list of a database the file did not hold, gone meanwhile:
            // it stays as it was and says so when it is used.
        }
    }
}

} // namespace admin
