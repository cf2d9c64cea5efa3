#pragma once

#include "admin/ChartScriptStatements.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace shell {
class TPodaciF;
}

namespace admin {

/// The folder the update program fills with scripts: "uvozBK" in the
/// program's folder.
QString ScriptImportFolder();

/// Runs a chart-of-accounts, pairing or statement script on the template
/// year database `praznagodina` and then on the firm-year database of the
/// active year of every firm, so that the template and the current year of
/// all firms receive the same change. Other years are not touched: a later
/// new year takes the change from the template.
///
/// The script's statements go to the server unchanged (their bytes); a
/// statement script is read without its first three bytes (the UTF-8
/// byte-order mark). Before a chart or pairing script, each database loses
/// its `konta_bck` and `kontazatv_bck`, because the scripts rename the
/// current tables to those names.
///
/// The whole file is read once before anything runs, statement by statement
/// as the restore reads a backup (db::StatementReader), and each statement
/// must be one such a script runs on its own tables
/// (CheckChartScriptStatement, with the columns of those tables in the
/// template): the scripts run as the server's administrator in every firm's
/// year. A file that holds any other statement runs nowhere: the message
/// names its line and why, and the statements that run are those checked,
/// byte for byte.
///
/// The work runs on the connection of the data module's server processor
/// `UvozMySQL`, each database in one transaction, its default database
/// given back afterwards. Only a file of the import folder (or one a caller
/// took from there) is run; no statement is built from anything but the
/// program's own text, the catalogue's firm numbers and years, and the
/// file.
///
/// @code
///   admin::ScriptImport import(podaci);
///   import.log = [&](const QString& line) { status->appendPlainText(line); };
///   if (import.runChart(path)) ...
/// @endcode
///
/// Errors: a failing statement throws db::DbError; the databases already
/// done keep the change, the later ones do not get it, the options flag is
/// not set and the log ends with the database begun. A file that cannot be
/// read, or holds a statement refused, throws std::runtime_error before
/// anything runs (the window shows it in the error box).
class ScriptImport {
public:
    explicit ScriptImport(shell::TPodaciF& podaci);

    /// Receives each line of the status log.
    std::function<void(const QString&)> log;

    /// Mode "KONTNI PLAN": runs a chart or pairing script. A file of another
    /// kind shows "Fajl nije odgovarajući.\r\noperacija otkazana." and
    /// answers false; true when every database took the script.
    bool runChart(const QString& filePath);
    /// Mode "OBRAZAC 5": runs a statement script; the same refusal for a file
    /// of another kind.
    bool runStatement(const QString& filePath);

private:
    bool run(const QString& filePath, ChartScriptKind kind);
    /// The file's statements, each checked; throws ScriptFileError naming
    /// the first one refused.
    QList<QByteArray> checkedStatements(const QString& filePath, ChartScriptKind kind);
    void runOn(const QString& database, const QList<QByteArray>& statements, bool dropBackups);
    void say(const QString& line);

    shell::TPodaciF& podaci_;
};

/// The import window: the folder, its files, the status log, "Start" and
/// "Povratak". The mode ("KONTNI PLAN" or "OBRAZAC 5") is set by the opener.
class TUvozKPF : public QDialog {
    Q_OBJECT
public:
    TUvozKPF(shell::TPodaciF& podaci, QWidget* parent = nullptr);

    static inline const QString kChartMode = QStringLiteral("KONTNI PLAN");
    static inline const QString kStatementMode = QStringLiteral("OBRAZAC 5");

    QString mode;
    /// Points the file list at a folder and shows it in the path label.
    void setFolder(const QString& folder);
    QString folder() const { return folder_; }
    /// Selects a file of the list by name; false when the list has none.
    bool selectFile(const QString& fileName);
    /// "Start": runs the import of the mode on the selected file. A database
    /// error is shown in the error box.
    void start();
    QString statusText() const;

    QLabel* Label1 = nullptr;          ///< the folder
    QListWidget* FileListBox1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;   ///< the status log
    QPushButton* BitBtn1 = nullptr;    ///< "Start"
    QPushButton* BitBtn2 = nullptr;    ///< "Povratak"

private:
    shell::TPodaciF& podaci_;
    QString folder_;
};

/// The commands "Novi kontni plan" and "Promena obrasca broj 5": the import
/// window in mode `mode` with `caption`, on the import folder (or `folder`
/// when given), shown modally through the prompt seam as "TUvozKPF".
void OpenScriptImport(shell::TPodaciF& podaci, const QString& mode, const QString& caption,
                      const QString& folder = {});

/// The text of `BrojeviKnjizenja.txt`: for the subsidiary book, then the
/// general book, a heading of two lines and an empty line, then the posting
/// numbers missing between the book's lowest and highest number, one a line
/// in decimal; an empty line separates the two books. Every line ends with
/// CR LF. The numbers may come in any order and repeat: they are ordered and
/// each counted once, so the gaps are those of the numbers in use.
QString MissingPostingNumbersText(const QList<qint64>& subsidiary, const QList<qint64>& general);

/// The ledger menu's command "Brojevi knjizenja koji nedostaju": reads the
/// posting numbers of both books from `finglava` of the active firm-year
/// database (`budzet`) and writes `BrojeviKnjizenja.txt` anew into `folder`
/// (the user's export folder, shell::Settings::exportFolder, when empty), in
/// code page 1250, completed under a
/// temporary name. Returns the file's path. Throws db::DbError; a file that
/// cannot be written throws std::runtime_error.
QString WriteMissingPostingNumbers(shell::TPodaciF& podaci, const QString& folder = {});

} // namespace admin
