#include "admin/ScriptImport.h"

#include "platform/ui/CenterOnScreen.h"
#include "platform/core/Cp1250.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "schema/UpgradeStep.h"
#include "shell/AdministratorRole.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "admin/SqlTools.h"
#include "platform/core/PrivateFile.h"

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

const QString kRefusal = QStringLiteral("Fajl nije odgovarajući.\r\noperacija otkazana.");

/// A script file that cannot be read.
class ScriptFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The file's bytes as the text the connection sends back unchanged: each
/// byte becomes the character code page 1250 gives it, and the connection
/// turns it into the same byte again.
QString readScript(const QString& path, qsizetype skip)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ScriptFileError(QStringLiteral("Fajl %1 nije moguce procitati: %2%3")
                                     .arg(QDir::toNativeSeparators(path), core::FileProblem(f),
                                          QString::fromUtf8(core::kReadAdvice))
                                     .toStdString());
    const QByteArray bytes = f.readAll();
    return core::fromCp1250(bytes.mid(qMin(skip, bytes.size())));
}

} // namespace

ChartScriptKind ChartScriptKindOf(const QString& fileName)
{
    const QString name = QFileInfo(fileName).fileName();
    if (name.startsWith(QLatin1String("kontniplanuparivanje20")))
        return ChartScriptKind::Pairing;
    if (name.startsWith(QLatin1String("kontniplan20")))
        return ChartScriptKind::Chart;
    if (name.startsWith(QLatin1String("obrazac5")))
        return ChartScriptKind::Statement;
    return ChartScriptKind::None;
}

QString ScriptImportFolder()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("uvozBK"));
}

// --- ScriptImport ------------------------------------------------------------------------------

ScriptImport::ScriptImport(shell::TPodaciF& podaci) : podaci_(podaci) {}

void ScriptImport::say(const QString& line)
{
    if (log)
        log(line);
}

bool ScriptImport::runChart(const QString& filePath)
{
    const ChartScriptKind kind = ChartScriptKindOf(filePath);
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

void ScriptImport::runOn(const QString& database, const QString& text, bool dropBackups)
{
    db::ScriptProcessor& uvoz = podaci_.UvozMySQL;
    uvoz.connection().ensureConnected();
    if (dropBackups) {
        schema::SchemaProbe probe(uvoz.connection());
        uvoz.setScript(QStringList{QStringLiteral("use ") + database + u';'});
        if (probe.TableExists(database, QStringLiteral("konta_bck")))
            uvoz.add(QStringLiteral("drop table konta_bck;"));
        if (probe.TableExists(database, QStringLiteral("kontazatv_bck")))
            uvoz.add(QStringLiteral("drop table kontazatv_bck;"));
        uvoz.executeInTransaction();
    }
    uvoz.setScript(QStringList{QStringLiteral("use ") + database + u';' + text});
    uvoz.executeInTransaction();
}

bool ScriptImport::run(const QString& filePath, ChartScriptKind kind)
{
    ui::BusyCursor busy;
    const bool chart = kind != ChartScriptKind::Statement;
    const qsizetype skip = chart ? 0 : 3;
    db::Connection& server = podaci_.UvozMySQL.connection();
    say(QStringLiteral("Prazna godina ..."));
    runOn(schema::kTemplateDatabase, readScript(filePath, skip), chart);
    say(QStringLiteral("Prazna godina OK."));

    server.ensureConnected();
    schema::SchemaProbe probe(server);
    const int year = podaci_.session().ActiveYear;
    for (const schema::FirmYear& fy : probe.firmYearDatabases()) {
        if (fy.godina != year)
            continue;
        say(fy.database + QStringLiteral(" ..."));
        runOn(fy.database, readScript(filePath, skip), chart);
        say(fy.database + QStringLiteral(" OK."));
    }

    db::Dataset* opcije = podaci_.MyOpcije;
    podaci_.RefreshIfChanged(*opcije);
    if (opcije->isEmpty())
        opcije->append();
    else
        opcije->edit();
    opcije->field(kind == ChartScriptKind::Pairing ? QStringLiteral("blnKPUparivanje") : QStringLiteral("blnKP"))
        .setValue(1);
    opcije->post();

    if (db::Dataset* konta = podaci_.dataset(QStringLiteral("MyKonta")))
        podaci_.RefreshKeepPosition(*konta);
    return true;
}

// --- TUvozKPF ----------------------------------------------------------------------------------

TUvozKPF::TUvozKPF(shell::TPodaciF& podaci, QWidget* parent) : QDialog(parent), podaci_(podaci)
{
    setObjectName(QStringLiteral("UvozKPF"));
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

    connect(BitBtn1, &QPushButton::clicked, this, [this] { start(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
    resize(520, 420);
}

void TUvozKPF::setFolder(const QString& folder)
{
    folder_ = folder;
    Label1->setText(QDir::toNativeSeparators(folder));
    FileListBox1->clear();
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& f : files)
        FileListBox1->addItem(f.fileName());
    if (FileListBox1->count() > 0)
        FileListBox1->setCurrentRow(0);
}

bool TUvozKPF::selectFile(const QString& fileName)
{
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
    if (mode != kChartMode && mode != kStatementMode)
        return;
    const QListWidgetItem* item = FileListBox1->currentItem();
    // Only a file of the list runs: its name, in the folder the list shows.
    const QString path = item ? QDir(folder_).filePath(QFileInfo(item->text()).fileName()) : QString();
    ScriptImport import(podaci_);
    import.log = [this](const QString& line) { Memo1->appendPlainText(line); };
    try {
        if (mode == kChartMode)
            import.runChart(path);
        else
            import.runStatement(path);
    } catch (const db::DbError& e) {
        ShowErrorBox(e.message());
    } catch (const ScriptFileError& e) {
        ShowErrorBox(QString::fromStdString(e.what()));
    }
}

void OpenScriptImport(shell::TPodaciF& podaci, const QString& mode, const QString& caption, const QString& folder)
{
    // The scripts replace the chart of every firm's year: the administrator's work.
    if (!shell::RequireAdministrator(podaci.session()))
        return;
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
        if (inUse.empty())
            return;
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
    const QString text
        = MissingPostingNumbersText(numbers(QStringLiteral("Pomocna")), numbers(QStringLiteral("Glavna")));
    const QString path = QDir(folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder)
                             .filePath(QStringLiteral("BrojeviKnjizenja.txt"));
    core::PrivateSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(core::toCp1250(text)) < 0 || !file.commit())
        throw std::runtime_error(QStringLiteral("Fajl %1 nije moguce upisati: %2%3")
                                     .arg(QDir::toNativeSeparators(path), core::FileProblem(file),
                                          QString::fromUtf8(core::kWriteAdvice))
                                     .toStdString());
    return path;
}

} // namespace admin
