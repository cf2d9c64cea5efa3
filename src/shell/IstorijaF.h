#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QTableView;
class QLabel;
class QPushButton;

namespace db {
class Connection;
class QueryDataset;
} // namespace db

namespace ui {
class DatasetModel;
}

namespace shell {

class TPodaciF;

/// The caption of the direct database access window, under which the change
/// history opens.
inline const QString kHistoryCaption = QStringLiteral("Direktan pristup bazama podataka");

/// The dataset whose change notes a window's history shows: "MyFinDokum" for
/// "Pomocna knjiga", "MyPrilogGla1" for the list of payment requests without a
/// commitment, empty for any other caption.
QString HistoryDatasetFor(const QString& windowCaption);

/// The four lines of the history query: the caption as column `naslov` and
/// every column of refreshTable, change notes (kind 1) only. `user` is the
/// `Record` of a program user, empty for all users. With `allTables` the
/// notes of every dataset, by time; otherwise those of `datasetName`, by
/// dataset and time. Every value is written as a literal (db::sql).
QStringList HistoryQueryLines(const QString& windowCaption, const QString& datasetName, const QString& user = {},
                              bool allTables = false);

/// The user list of the history window: "svi korisnici", then "<record> - <name>"
/// for every program user by name.
QStringList HistoryUserList(db::Connection& konfig);

/// The user a user-list entry names: the record before " - ", empty for
/// "svi korisnici".
QString HistoryUserOf(const QString& entry);

/// The direct database access window `TBazaF` as the shell knows it: the
/// list `ComboBox1`, the check box "sve tabele", the grid and, for the change
/// history (AccessMode 2), the user list and the query `Istorija` on the
/// catalogue connection. The administrator's table access (AccessMode 1)
/// extends it (admin::TBazaF); both ways into the window share its caption,
/// so the main window opens the one window and switches its mode.
class TIstorijaF : public QWidget {
    Q_OBJECT
public:
    TIstorijaF(TPodaciF& podaci, QWidget* parent = nullptr);
    ~TIstorijaF() override;

    int AccessMode = 2;
    QString HistoryTitle;
    QString HistoryDataset;
    QLabel* Label1 = nullptr;       ///< what the list holds
    QComboBox* ComboBox1 = nullptr; ///< the users (history) or tables (table access)
    QCheckBox* CheckBox1 = nullptr; ///< "sve tabele"
    QTableView* DBGrid1 = nullptr;
    db::QueryDataset* Istorija = nullptr;

    /// Switches to the history: fills the user list ("svi korisnici" chosen)
    /// and shows the history of HistoryTitle / HistoryDataset.
    void showHistory();
    /// Reads the history again for the chosen user and "sve tabele"; the
    /// column "Tabela" shows with every table, "Naslov" with one.
    void refreshHistory();

protected:
    /// A change of the list or of "sve tabele" in table access (AccessMode 1).
    virtual void tableChoiceChanged() {}
    TPodaciF& podaci() const { return podaci_; }

private:
    void choiceChanged();

    TPodaciF& podaci_;
    ui::DatasetModel* historyModel_ = nullptr;
};

/// The logged-in users `TLogF` ("Spisak trenutno ulogovanih korisnika"):
/// the login rows `Log` with name, time and full name; "Obriši" deletes the
/// current row after question 1006. No password is shown.
class TLogF : public QDialog {
    Q_OBJECT
public:
    TLogF(TPodaciF& podaci, QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;
    QTableView* DBGrid1 = nullptr;
    QPushButton* BitBtn4 = nullptr; ///< "Obriši"
    QPushButton* BitBtn6 = nullptr; ///< "Povratak"

    /// "Obriši": when Log has rows and message 1006 is answered Yes, deletes
    /// the current row. True when a row was deleted.
    bool deleteCurrent();

private:
    TPodaciF& podaci_;
};

} // namespace shell
