#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class QFileSystemModel;

namespace ui {
class DbLineEdit;
class TJRDBCheckBoxMySQL;
}

namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace admin {

/// The options window `TOpcijeF` ("Opcije..."): the keys of the single row
/// of `opcije` (MyOpcije) that have a control, as the program's data-aware
/// check boxes and edits, and the logged-in user's backup folder
/// (`BackupPath` of MyKorisnici, which must be positioned on the user).
///
/// "Prihvati" posts the options row and then the user row, each when it is
/// being edited, and closes; "Odustani" cancels both and closes; closing the
/// window any other way cancels the options only. "Trazi" shows a folder
/// list; the second click stores the folder selected there as `BackupPath`.
/// A post the server refuses is shown as a message and the window stays
/// open with the dataset in edit mode.
///
/// The window is an MDI child of the main window and is freed when it closes.
class TOpcijeF : public QWidget {
    Q_OBJECT
public:
    /// `programBudget`: the window offers the options only the program-budget
    /// edition has (super-administrator deletes, the Treasury save dialog,
    /// the account change of a whole journal, restitution, Spiri).
    explicit TOpcijeF(shell::TPodaciF& podaci, bool programBudget = true, QWidget* parent = nullptr);

    /// The check box bound to an options key (null when the window has none).
    ui::TJRDBCheckBoxMySQL* checkBoxOf(const QString& key) const;

    QList<ui::TJRDBCheckBoxMySQL*> checkBoxes;
    ui::DbLineEdit* GranicaObaveza = nullptr;
    ui::DbLineEdit* Server = nullptr;
    ui::DbLineEdit* WebUpdate = nullptr;
    ui::DbLineEdit* BackupPath = nullptr;
    QPushButton* BitBtn1 = nullptr; ///< "Promena supervisor-ske šifre" (not shown)
    QPushButton* BitBtn2 = nullptr; ///< "Prihvati"
    QPushButton* BitBtn3 = nullptr; ///< "Odustani"
    QPushButton* BitBtn4 = nullptr; ///< "Trazi"
    QLineEdit* DirectoryEdit = nullptr; ///< the folder selected in the list
    QTreeView* DirectoryListBox1 = nullptr;

    void acceptOptions(); ///< "Prihvati"
    void cancelOptions(); ///< "Odustani"
    void chooseFolder();  ///< "Trazi"
    /// "Promena supervisor-ske šifre" (not shown): the password dialog for
    /// "Supervisor"; the typed current password must be `US` read backwards
    /// (message 2009 otherwise); the new one is stored reversed, as `US`
    /// always held it, and message 1009 confirms.
    void changeSupervisorPassword();

protected:
    void closeEvent(class QCloseEvent* event) override;

private:
    void closeWindow();

    shell::TPodaciF& podaci_;
    QFileSystemModel* folders_ = nullptr;
    bool closingByButton_ = false;
};

/// The command "Opcije...": administrators only (else the refusal message);
/// positions MyKorisnici on the logged-in user and opens the window as the
/// MDI child "Opcije...".
void OpenOptions(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace admin
