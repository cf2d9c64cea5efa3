/*
 * Builds the archive window and carries out its buttons' work on the user's backup folder. The
 * constructor lays out the widgets, reads the folder from the database and fills the file list;
 * after that folder_ stays fixed. Backup, delete and restore each take their input from the
 * current selection through selectedYear or selectedFile. Backup and delete end by reading the
 * folder again, so the list shows what is on the disk. Exceptions stop at these methods and become
 * an error box, and the window stays open.
 */
#include "admin/BackupF.h"

#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/RecordGrid.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "admin/Backup.h"
#include "admin/Restore.h"
#include "admin/SqlTools.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>

namespace admin {

TBackUpF::TBackUpF(shell::TPodaciF& podaci, bool restoreMode, QWidget* parent)
    : QWidget(parent)
    , podaci_(podaci)
{
    setObjectName(QStringLiteral("TBackUpF"));
    // Closing destroys the window, whether by the button or by Escape, so a pointer to it must not
    // be kept beyond that.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* grid = new QGridLayout(this);

    FolderLabel = new QLabel(QStringLiteral("Folder u kome se nalaze arhive:"), this);
    Folder = new QLabel(this);
    Folder->setObjectName(QStringLiteral("Folder"));
    grid->addWidget(FolderLabel, 0, 0);
    grid->addWidget(Folder, 0, 1);

    grid->addWidget(new QLabel(QStringLiteral("Izaberite godinu koje želite da arhivirate:"), this), 1, 0);
    YearGrid = new QTableView(this);
    YearGrid->setObjectName(QStringLiteral("YearGrid"));
    YearGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    YearGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette pal = YearGrid->palette();
    pal.setColor(QPalette::Highlight, QColor(234, 234, 234));
    pal.setColor(QPalette::HighlightedText, Qt::black);
    YearGrid->setPalette(pal);
    // Without a dataset of years the grid stays without a model, and selectedYear falls back to
    // the session's active year.
    if (podaci_.MyAktGodina) {
        years_ = new ui::DatasetModel(podaci_.MyAktGodina, this);
        YearGrid->setModel(years_);
        ui::fitColumns(YearGrid);
        // selectedYear reads the dataset's current record and not the grid, so the year clicked
        // counts only through this link.
        ui::followSelection(YearGrid, years_);
    }
    grid->addWidget(YearGrid, 2, 0);

    CheckBox1 = new QCheckBox(QStringLiteral("arhiviranje cele baze podataka"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    grid->addWidget(CheckBox1, 3, 0);

    FileListBox1 = new QListWidget(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    // Spans rows 1 to 3 of the right column, beside the caption, the year grid and the check box.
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
    // Both progress labels stay hidden until the first backup shows them.
    Label1->hide();
    Label2->hide();
    grid->addWidget(Label1, 4, 0);
    grid->addWidget(Label2, 5, 0);

    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    BitBtn1 = button("BitBtn1", QStringLiteral("Arhiviranje podataka"));
    BitBtn4 = button("BitBtn4", QStringLiteral("Brisanje označene arhive"));
    BitBtn3 = button("BitBtn3", QStringLiteral("Raspakivanje podataka"));
    BitBtn2 = button("BitBtn2", QStringLiteral("Povratak"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {BitBtn1, BitBtn4, BitBtn3, BitBtn2})
        buttons->addWidget(b);
    grid->addLayout(buttons, 7, 0, 1, 2);
    // The two modes differ only here: a backup window hides the restore button, while a restore
    // window keeps the backup button visible but disabled. Deleting works in both.
    BitBtn3->setVisible(restoreMode);
    BitBtn3->setEnabled(restoreMode);
    BitBtn1->setEnabled(!restoreMode);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { backup(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { deleteSelected(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { restore(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QWidget::close);
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QWidget::close);

    // The folder of the user's row; it becomes the current folder.
    try {
        podaci_.konfig.ensureConnected();
        const QString path = podaci_.konfig
                                 .scalar(QStringLiteral("select BackupPath from korisnici where Record=")
                                         + db::sql::integer(podaci_.session().UserId))
                                 .toString();
        // On Windows "D:\Arhive" becomes "D:/Arhive/" here and is shown with backslashes again. An
        // empty path leaves folder_ empty, which the other methods take as "no folder".
        if (!path.isEmpty()) {
            folder_ = QDir::fromNativeSeparators(path);
            if (!folder_.endsWith(u'/'))
                folder_ += u'/';
        }
        Folder->setText(QDir::toNativeSeparators(folder_));
        // Caught just below: the user sees the message and the window still opens. folder_ keeps
        // the path, and a folder that does not exist simply lists no files.
        if (!folder_.isEmpty() && !QDir::setCurrent(folder_))
            throw std::runtime_error("Folder ne postoji: " + folder_.toStdString());
    } catch (const std::exception& e) {
        ShowErrorBox(ErrorText(e));
    }
    // Stands outside the try block so that the list and the file labels are set even when the
    // folder could not be read.
    refreshFiles();
}

TBackUpF::~TBackUpF() = default;

int TBackUpF::selectedYear() const
{
    // The dataset may be null, closed or empty; each case gives the active year instead of reading
    // a field without a record.
    db::Dataset* years = podaci_.MyAktGodina;
    if (years && years->active() && !years->isEmpty())
        return static_cast<int>(years->field(QStringLiteral("Godina")).asInteger());
    return podaci_.session().ActiveYear;
}

QString TBackUpF::selectedFile() const
{
    const QListWidgetItem* item = FileListBox1->currentItem();
    if (!item || folder_.isEmpty())
        return {};
    // The list holds bare file names, so the folder is put back in front here.
    return QDir(folder_).filePath(item->text());
}

void TBackUpF::refreshFiles()
{
    // Clearing and filling the list would otherwise fire currentRowChanged for passing states.
    // Since the signal stays blocked to the end of the method, describeSelected has to be called
    // directly.
    const QSignalBlocker block(FileListBox1);
    FileListBox1->clear();
    if (!folder_.isEmpty()) {
        const QDir dir(folder_);
        // No name filter is set, so files of any extension appear. Hidden files are left out,
        // because QDir lists them only when asked with QDir::Hidden.
        FileListBox1->addItems(dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
    }
    if (FileListBox1->count() > 0)
        FileListBox1->setCurrentRow(0);
    describeSelected();
}

void TBackUpF::describeSelected()
{
    const QString path = selectedFile();
    if (path.isEmpty()) {
        FileDate->setText(QStringLiteral("Datum pravljenja:"));
        FileTime->setText(QStringLiteral("Vreme pravljenja:"));
        return;
    }
    // The time shown is that of the last change to the file, so editing an archive later moves it.
    const QDateTime modified = QFileInfo(path).lastModified();
    FileDate->setText(QStringLiteral("Datum pravljenja: ") + modified.toString(QStringLiteral("dd.MM.yyyy")));
    FileTime->setText(QStringLiteral("Vreme pravljenja: ") + modified.toString(QStringLiteral("HH:mm:ss")));
}

QString TBackUpF::backup()
{
    QString path;
    {
        // The inner block ends the busy cursor before the method returns.
        ui::BusyCursor busy;
        Label1->show();
        Label2->show();
        try {
            // Checked before the dump object is built, so the user is told which option to set.
            if (folder_.isEmpty())
                throw std::runtime_error("Korisnik nema zadat folder za arhive (Opcije..., „Arhive se smeštaju u folder:”).");
            BackupSqlDump dump(podaci_.konfig.params());
            dump.onTable = [this](const QString& table) { Label1->setText(table); };
            dump.onRows = [this](qint64 rows) {
                if (rows % 500 == 0)
                    Label2->setText(QString::number(rows));
            };
            path = dump.backup(folder_, QDate::currentDate(), podaci_.session().ActiveFirmNumber, selectedYear(),
                               CheckBox1->isChecked());
        } catch (const std::exception& e) {
            // The busy cursor is still in force inside this handler, so it is lifted before the
            // box waits for the user.
            ui::prompter().setBusyCursor(false);
            ShowErrorBox(ErrorText(e));
            refreshFiles();
            return {};
        }
        // Label1 changes from progress to outcome, and the row count is hidden until the next run.
        // The refreshed list selects its first name, which need not be the new file; the returned
        // path is what identifies that one.
        Label1->setText(QStringLiteral("Arhiviranje uspešno završeno"));
        Label2->hide();
        refreshFiles();
    }
    return path;
}

void TBackUpF::deleteSelected()
{
    // With nothing selected only the list is read again. The result of the removal is not
    // reported: a file that could not be deleted just appears in the list again.
    const QString path = selectedFile();
    if (!path.isEmpty())
        QFile::remove(path);
    refreshFiles();
}

bool TBackUpF::restore()
{
    const QString path = selectedFile();
    // False comes back both when no file is selected, with no message, and after an error, which
    // has been shown by then.
    if (path.isEmpty())
        return false;
    try {
        RestoreBackup(podaci_.Uvoz, path);
    } catch (const std::exception& e) {
        ShowErrorBox(ErrorText(e));
        return false;
    }
    return true;
}

} // namespace admin
