#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTableView;

namespace shell {
class TPodaciF;
}

namespace ui {
class DatasetModel;
}

namespace admin {

/// The archive window `TBackUpF` ("Pakovanje podataka", or "Raspakivanje
/// podataka" for the restore): the user's backup folder and its files, the
/// years of the current firm, and the buttons that back up the selected year
/// (or the whole server), delete the selected file and restore it.
///
/// The folder is `BackupPath` of the user's row in korisnici; it becomes the
/// process's current folder. Errors reach the default error box.
class TBackUpF : public QWidget {
    Q_OBJECT
public:
    /// `restoreMode`: the restore button is shown and enabled and the backup
    /// button disabled.
    TBackUpF(shell::TPodaciF& podaci, bool restoreMode, QWidget* parent = nullptr);
    ~TBackUpF() override;

    QLabel* FolderLabel = nullptr;   ///< "Folder u kome se nalaze arhive:"
    QLabel* Folder = nullptr;        ///< BackupPath
    QTableView* YearGrid = nullptr;  ///< the years to archive or to restore
    QCheckBox* CheckBox1 = nullptr;  ///< "arhiviranje cele baze podataka"
    QListWidget* FileListBox1 = nullptr;
    QLabel* FileDate = nullptr;      ///< "Datum pravljenja:" ...
    QLabel* FileTime = nullptr;      ///< "Vreme pravljenja:" ...
    QLabel* Label1 = nullptr;        ///< progress: table, then the outcome
    QLabel* Label2 = nullptr;        ///< progress: rows
    QProgressBar* ProgressBar = nullptr; ///< the backup's rows, the restore's bytes
    QPushButton* CancelButton = nullptr; ///< "Prekini": cancels a backup under way
    QPushButton* BitBtn1 = nullptr;  ///< "Arhiviranje podataka"
    QPushButton* BitBtn2 = nullptr;  ///< "Povratak"
    QPushButton* BitBtn3 = nullptr;  ///< "Raspakivanje podataka"
    QPushButton* BitBtn4 = nullptr;  ///< "Brisanje označene arhive"

    /// The backup folder (with a separator at its end); empty when the user has none.
    QString folder() const { return folder_; }
    /// The year the selected row of the year grid names (the active year when none).
    int selectedYear() const;
    /// The file selected in the list, with its folder; empty when none.
    QString selectedFile() const;

    /// Re-reads the folder's files (by name) and selects the first one.
    void refreshFiles();
    /// Backs up the selected year or, with the check box, every database,
    /// showing its progress; "Prekini" cancels it and leaves no file.
    /// Returns the new file's path; empty after an error (shown) or a cancel.
    QString backup();
    /// Deletes the selected file without asking and selects the first file.
    void deleteSelected();
    /// Restores the selected file, showing its progress; a database that
    /// exists is replaced when the user agrees. True on success: every open
    /// list of the data module then shows the restored rows, and a message
    /// says that the restore is done.
    bool restore();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void describeSelected();
    /// After a restore: every open list of the data module reads its rows
    /// again, and every look-up list its table at its next look-up.
    void showRestoredData();
    /// "Brisanje označene arhive" and "Raspakivanje podataka" are offered
    /// while an archive is chosen and no work runs.
    void offerFileButtons();
    /// Shows the progress bar and the labels for work under way, or hides them.
    void setWorking(bool working, bool cancellable);
    /// Lets the window paint and the cancel button be pressed during the
    /// work, a few times a second.
    void keepResponsive();

    shell::TPodaciF& podaci_;
    QString folder_;
    ui::DatasetModel* years_ = nullptr;
    bool restoreMode_ = false;
    bool working_ = false;
    bool cancelled_ = false;
    qint64 lastPaint_ = 0;
};

} // namespace admin
