#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QWidget>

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
/// every column of refreshTable, change notes of the dataset, oldest first.
/// The caption and the name are written as literals (db::sql).
QStringList HistoryQueryLines(const QString& windowCaption, const QString& datasetName);

/// The user list of the history window: "svi korisnici", then "<record> - <name>"
/// for every program user by name.
QStringList HistoryUserList(db::Connection& konfig);

/// The change-history window (the direct database access window in its
/// history mode): the user list `ComboBox1` and the grid on the query
/// `Istorija` (on the catalogue connection).
class TIstorijaF : public QWidget {
    Q_OBJECT
public:
    TIstorijaF(TPodaciF& podaci, QWidget* parent = nullptr);
    ~TIstorijaF() override;

    int AccessMode = 2;
    QString HistoryTitle;
    QString HistoryDataset;
    QComboBox* ComboBox1 = nullptr;
    QTableView* DBGrid1 = nullptr;
    db::QueryDataset* Istorija = nullptr;

    /// Fills the user list and opens the history of HistoryTitle / HistoryDataset.
    void showHistory();

private:
    TPodaciF& podaci_;
    ui::DatasetModel* model_ = nullptr;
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
