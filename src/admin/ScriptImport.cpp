/*
 * Imports chart-of-accounts, pairing and statement scripts into the template database and the
 * active year's firm databases, and lists gaps in the posting numbers. The window hands a selected
 * path to ScriptImport, which derives the script kind from it, reads and checks the whole file,
 * then replays the same list of statements on one database after another. The options flag is set
 * and the chart dataset refreshed only after the last database, so an exception on the way skips
 * both. The posting-number part is separate: it reads through the `budzet` connection, builds the
 * text in memory and then writes it to a file.
 */
#include "admin/ScriptImport.h"

#include "platform/ui/CenterOnScreen.h"
#include "platform/core/Cp1250.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/StatementReader.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompter.h"
#include "schema/FreshSchema.h"
#include "schema/UpgradeStep.h"
#include "shell/AdministratorRole.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "shell/Settings.h"
#include "admin/SqlTools.h"
#include "platform/core/PrivateFile.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <set>
#include <stdexcept>

namespace admin {

namespace {

// Shown when the kind derived from the path does not fit the command; at that point neither the
// file nor the server has been touched.
const QString kRefusal = QStringLiteral("Fajl nije odgovarajući.\r\noperacija otkazana.");

/// A script file that cannot be read.
class ScriptFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The file's bytes from `skip` on.
QByteArray readScript(const QString& path, qsizetype skip)
{
    QFile f(path);
    // The three texts go in through one arg call, so a percent sign followed by a digit in the
    // path is not taken for a later placeholder.
    if (!f.open(QIODevice::ReadOnly))
        throw ScriptFileError(QStringLiteral("Fajl %1 nije moguce procitati: %2%3")
                                     .arg(QDir::toNativeSeparators(path), core::FileProblem(f),
                                          QString::fromUtf8(core::kReadAdvice))
                                     .toStdString());
    const QByteArray bytes = f.readAll();
    // The skip is capped at the file's length: a file of 2 bytes read with skip 3 gives an empty
    // script.
    return bytes.mid(qMin(skip, bytes.size()));
}

/// The columns of a script's tables, as the template holds them (lower case).
QSet<QString> scriptColumns(db::Connection& server, ChartScriptKind kind)
{
    const ChartScriptTables tables = ChartScriptTablesOf(kind);
    // The table names are quoted as text literals, not as identifiers, because the query compares
    // them with values of the catalogue's table_name column.
    QStringList names{db::sql::text(tables.replaced)};
    for (const QString& t : tables.read)
        names << db::sql::text(t);
    QSet<QString> columns;
    // The columns of all these tables fall into one set without their table, so a name shared by
    // two tables counts once and the check cannot tell which table it came from.
    for (const auto& row : server
                               .query(QStringLiteral("select lower(column_name) from information_schema.columns "
                                                     "where table_schema=")
                                      + db::sql::text(schema::kTemplateDatabase) + QStringLiteral(" and table_name in (")
                                      + names.join(u',') + u')')
                               .rows)
        columns.insert(row.at(0).toString());
    return columns;
}

} // namespace

QString ScriptImportFolder()
{
    // Only composes the path; whether the folder exists is not checked here.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("uvozBK"));
}

// --- ScriptImport ------------------------------------------------------------------------------

ScriptImport::ScriptImport(shell::TPodaciF& podaci) : podaci_(podaci) {}

void ScriptImport::say(const QString& line)
{
    // Calling an empty std::function throws, so a caller that sets no log must be caught here.
    if (log)
        log(line);
}

bool ScriptImport::runChart(const QString& filePath)
{
    const ChartScriptKind kind = ChartScriptKindOf(filePath);
    // False comes only from this refusal; a failure later in the import leaves as an exception.
    // The exact kind is passed on because it decides which columns are checked and which options
    // field is set.
    if (kind != ChartScriptKind::Chart && kind != ChartScriptKind::Pairing) {
        ui::showMessage(kRefusal);
        return false;
    }
    return run(filePath, kind);
}

bool ScriptImport::runStatement(const QString& filePath)
{
    if (ChartScriptKindOf(filePath) != ChartScriptKind::Statement) {
        ui::showMessage(kRefusal);
        return false;
    }
    return run(filePath, ChartScriptKind::Statement);
}

// All or nothing: the list is returned only when the reader has reached the end, so one refused
// statement at the bottom of the file keeps the good ones above it from running.
QList<QByteArray> ScriptImport::checkedStatements(const QString& filePath, ChartScriptKind kind)
{
    QByteArray bytes = readScript(filePath, kind == ChartScriptKind::Statement ? 3 : 0);
    // The check itself needs the server, since the permitted columns are read from the template
    // before the first statement is parsed.
    db::Connection& server = podaci_.UvozMySQL.connection();
    server.ensureConnected();
    const QSet<QString> columns = scriptColumns(server, kind);
    // The buffer works directly on `bytes`, which must stay alive and unchanged while the reader
    // runs.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    db::StatementReader reader(buffer);
    QList<QByteArray> out;
    QByteArray statement;
    while (reader.next(statement)) {
        QString refusal;
        if (!CheckChartScriptStatement(statement, kind, columns, &refusal)) {
            // The cut is made on the raw bytes before decoding; code page 1250 has one byte per
            // character, so it cannot split one. simplified() then folds line breaks and runs of
            // blanks so that the excerpt fits in the message.
            QString shown = core::fromCp1250(statement.left(90)).simplified();
            if (statement.size() > 90)
                shown += QStringLiteral(" …");
            // The excerpt and the reason are filled in by one arg call: a "%4" inside the
            // statement's own text stays as it is instead of receiving the reason.
            throw ScriptFileError(QStringLiteral("Fajl %1 nije odgovarajući: u redu %2 je naredba (%3) kakvu skripta "
                                                 "kontnog plana i obrasca 5 ne sadrži: %4.\r\noperacija otkazana; "
                                                 "nijedna baza nije menjana.")
                                      .arg(QFileInfo(filePath).fileName())
                                      .arg(reader.line())
                                      .arg(shown, refusal)
                                      .toStdString());
        }
        out << statement;
    }
    return out;
}

void ScriptImport::runOn(const QString& database, const QList<QByteArray>& statements, bool dropBackups)
{
    db::Connection& server = podaci_.UvozMySQL.connection();
    server.ensureConnected();
    // Must be a named object that lives to the end of the function: the script's unqualified table
    // names, and the drops below, resolve against this default database.
    const schema::DefaultDatabase use(server, database);
    if (dropBackups) {
        // Copies are left by an earlier import, and a database that has had none lacks them; the
        // probe avoids a drop that would fail. This unit closes with its block, before the one for
        // the script begins.
        schema::SchemaProbe probe(server);
        db::Transaction unit(server);
        for (const QString& copy : {QStringLiteral("konta_bck"), QStringLiteral("kontazatv_bck")})
            if (probe.TableExists(database, copy))
                server.exec(QStringLiteral("drop table ") + copy);
        unit.commit();
    }
    // The commit is reached only when every statement has run; a throwing one leaves the function
    // before it.
    db::Transaction unit(server);
    for (const QByteArray& statement : statements)
        server.execBytes(statement);
    unit.commit();
}

bool ScriptImport::run(const QString& filePath, ChartScriptKind kind)
{
    ui::BusyCursor busy;
    const bool chart = kind != ChartScriptKind::Statement;
    // Has to stay ahead of the first runOn. The checked list is then reused for each database, so
    // the file is not read again and a change to it during the run has no effect.
    const QList<QByteArray> statements = checkedStatements(filePath, kind);
    db::Connection& server = podaci_.UvozMySQL.connection();
    say(QStringLiteral("Prazna godina ..."));
    runOn(schema::kTemplateDatabase, statements, chart);
    say(QStringLiteral("Prazna godina OK."));

    server.ensureConnected();
    schema::SchemaProbe probe(server);
    const int year = podaci_.session().ActiveYear;
    // One firm can have several databases, one per year. With active year 2024, a firm holding
    // 2023 and 2024 gets the script only in its 2024 database.
    for (const schema::FirmYear& fy : probe.firmYearDatabases()) {
        if (fy.godina != year)
            continue;
        say(fy.database + QStringLiteral(" ..."));
        runOn(fy.database, statements, chart);
        say(fy.database + QStringLiteral(" OK."));
    }

    db::Dataset* opcije = podaci_.MyOpcije;
    // Brings the options up to date before the row is edited; an empty table gets its first row
    // instead.
    podaci_.RefreshIfChanged(*opcije);
    if (opcije->isEmpty())
        opcije->append();
    else
        opcije->edit();
    // Pairing has a flag of its own, while chart and statement scripts both set `blnKP`.
    opcije->field(kind == ChartScriptKind::Pairing ? QStringLiteral("blnKPUparivanje") : QStringLiteral("blnKP"))
        .setValue(1);
    opcije->post();

    // The dataset may be absent, in which case there is nothing to refresh.
    if (db::Dataset* konta = podaci_.dataset(QStringLiteral("MyKonta")))
        podaci_.RefreshKeepPosition(*konta);
    return true;
}

// --- TUvozKPF ----------------------------------------------------------------------------------

TUvozKPF::TUvozKPF(shell::TPodaciF& podaci, QWidget* parent) : QDialog(parent), podaci_(podaci)
{
    setObjectName(QStringLiteral("UvozKPF"));
    // The widgets are children of the dialog, which deletes them; the two row layouts have no
    // parent until addLayout hands them over.
    auto* layout = new QVBoxLayout(this);
    auto* pathRow = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Putanja"), this);
    caption->setObjectName(QStringLiteral("Label2"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    pathRow->addWidget(caption);
    pathRow->addWidget(Label1, 1);
    layout->addLayout(pathRow);

    FileListBox1 = new QListWidget(this);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    layout->addWidget(FileListBox1, 1);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // This first line stays: log lines are appended below it, and statusText() returns it with
    // them.
    Memo1->setPlainText(QStringLiteral("Status"));
    layout->addWidget(Memo1, 1);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("Start"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("Povratak"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);

    // Start leaves the window open, so the log can be read and another file run.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { start(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
    resize(520, 420);
}

void TUvozKPF::setFolder(const QString& folder)
{
    folder_ = folder;
    Label1->setText(QDir::toNativeSeparators(folder));
    // Cleared first, so a second call replaces the list; a folder that does not exist leaves it
    // empty.
    FileListBox1->clear();
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& f : files)
        FileListBox1->addItem(f.fileName());
    // Preselecting the first file gives Start something to run without a click.
    if (FileListBox1->count() > 0)
        FileListBox1->setCurrentRow(0);
}

bool TUvozKPF::selectFile(const QString& fileName)
{
    // The whole name must match; when it does not, the previous selection stays.
    const QList<QListWidgetItem*> found = FileListBox1->findItems(fileName, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    FileListBox1->setCurrentItem(found.first());
    return true;
}

QString TUvozKPF::statusText() const
{
    return Memo1->toPlainText();
}

void TUvozKPF::start()
{
    // The opener sets the mode after construction; with an unset or unknown one Start does
    // nothing.
    if (mode != kChartMode && mode != kStatementMode)
        return;
    const QListWidgetItem* item = FileListBox1->currentItem();
    // Only a file of the list runs: its name, in the folder the list shows.
    const QString path = item ? QDir(folder_).filePath(QFileInfo(item->text()).fileName()) : QString();
    ScriptImport import(podaci_);
    import.log = [this](const QString& line) { Memo1->appendPlainText(line); };
    // Errors other than these two kinds pass on to the caller. The busy cursor held in run() is
    // released by unwinding before an error box opens.
    try {
        if (mode == kChartMode)
            import.runChart(path);
        else
            import.runStatement(path);
    } catch (const db::DbError& e) {
        ShowErrorBox(e.message());
    } catch (const ScriptFileError& e) {
        // The message was stored as UTF-8 by toStdString, so this conversion restores its Serbian
        // letters.
        ShowErrorBox(QString::fromStdString(e.what()));
    }
}

void OpenScriptImport(shell::TPodaciF& podaci, const QString& mode, const QString& caption, const QString& folder)
{
    // The scripts replace the chart of every firm's year: the administrator's work.
    if (!shell::RequireAdministrator(podaci.session()))
        return;
    // The form is a local of the callback, so it is destroyed when exec() returns; mode and folder
    // are set before it is shown.
    ui::prompter().modalForm(QStringLiteral("TUvozKPF"), [&] {
        TUvozKPF form(podaci);
        form.setWindowTitle(caption);
        form.mode = mode;
        form.setFolder(folder.isEmpty() ? ScriptImportFolder() : folder);
        ui::centerOnScreen(&form);
        return form.exec();
    });
}

// --- missing posting numbers ------------------------------------------------------------------

QString MissingPostingNumbersText(const QList<qint64>& subsidiary, const QList<qint64>& general)
{
    const QString eol = QStringLiteral("\r\n");
    QString out;
    const auto section = [&](const QString& heading, const QList<qint64>& numbers) {
        out += heading + eol + QStringLiteral("------------------------------------------") + eol + eol;
        const std::set<qint64> inUse(numbers.begin(), numbers.end());
        // A book without numbers still has its heading, but no lines under it.
        if (inUse.empty())
            return;
        // Counting starts at the lowest number in use, so nothing below it is reported. For 7, 3,
        // 5, 3 the set is 3, 5, 7: at 5 the loop writes 4, at 7 it writes 6.
        qint64 expected = *inUse.begin();
        for (qint64 n : inUse) {
            for (; expected < n; ++expected)
                out += QString::number(expected) + eol;
            expected = n + 1;
        }
    };
    section(QStringLiteral("Pomocna knjiga ---------------------------"), subsidiary);
    out += eol;
    section(QStringLiteral("Glavna knjiga ---------------------------"), general);
    return out;
}

QString WriteMissingPostingNumbers(shell::TPodaciF& podaci, const QString& folder)
{
    ui::BusyCursor busy;
    db::Connection& budzet = podaci.budzet;
    budzet.ensureConnected();
    const auto numbers = [&](const QString& book) {
        QList<qint64> list;
        const db::ResultSet rs
            = budzet.query(QStringLiteral("SELECT brojknjizenja from finglava where vrstaknjige=") + db::sql::text(book));
        for (const auto& row : rs.rows)
            list << row.at(0).toLongLong();
        return list;
    };
    // The text is complete before the file is opened, so a failing query leaves an existing file
    // as it was.
    const QString text
        = MissingPostingNumbersText(numbers(QStringLiteral("Pomocna")), numbers(QStringLiteral("Glavna")));
    const QString path = QDir(folder.isEmpty() ? podaci.settings().exportFolder() : folder)
                             .filePath(QStringLiteral("BrojeviKnjizenja.txt"));
    core::PrivateSaveFile file(path);
    // The order matters: each step runs only if the one before succeeded, and commit comes last
    // because it completes the file.
    if (!file.open(QIODevice::WriteOnly) || file.write(core::toCp1250(text)) < 0 || !file.commit())
        throw std::runtime_error(QStringLiteral("Fajl %1 nije moguce upisati: %2%3")
                                     .arg(QDir::toNativeSeparators(path), core::FileProblem(file),
                                          QString::fromUtf8(core::kWriteAdvice))
                                     .toStdString());
    return path;
}

} // namespace admin
