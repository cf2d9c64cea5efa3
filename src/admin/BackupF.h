#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QLabel;
class QListWidget;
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
    QTableView* YearGrid = nullptr;  ///< "Izaberite godinu koje želite da arhivirate:"
    QCheckBox* CheckBox1 = nullptr;  ///< "arhiviranje cele baze podataka"
    QListWidget* FileListBox1 = nullptr;
    QLabel* FileDate = nullptr;      ///< "Datum pravljenja:" ...
    QLabel* FileTime = nullptr;      ///< "Vreme pravljenja:" ...
    QLabel* Label1 = nullptr;        ///< progress: table, then the outcome
    QLabel* Label2 = nullptr;        ///< progress: rows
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
    /// Backs up the selected year or, with the check box, every database.
    /// Returns the new file's path; empty after an error (shown).
    QString backup();
    /// Deletes the selected file without asking and selects the first file.
    void deleteSelected();
    /// Restores the selected file. True on success (nothing is shown then).
    bool restore();

private:
    void describeSelected();

    shell::TPodaciF& podaci_;
    QString folder_;
    ui::DatasetModel* years_ = nullptr;
};

} // namespace admin
