#include "schema/FirstRun.h"

#include "platform/core/Cp1250.h"
#include "platform/db/Connection.h"
#include "platform/db/ScriptProcessor.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

#ifndef BRENVIK_STARTDB_BUILD_PATH
#define BRENVIK_STARTDB_BUILD_PATH ""
#endif

namespace schema {

namespace {

const QString kTemplate = QStringLiteral("PraznaGodina");

const QString kConnectionFailed = QStringLiteral(
    "Povezivanje sa serverom neuspelo. Moguce greske:\r\n"
    "1. Racunar gde se nalazi baza podataka nije ukljucen.\r\n"
    "2. Baza podataka nije startovana.\r\n"
    "3. Ime racunara gde se nalazi baza podataka nije tacno.\r\n"
    "4. Racunar na kome se nalazi baza podataka nije u mrezi.");

/// The code lists a new year takes from the previous one (lower case, as the
/// server lists the tables).
bool isCodeList(const QString& table)
{
    static const QStringList lists = {QStringLiteral("sifrarnici"),     QStringLiteral("sifrarnicistalni"),
                                      QStringLiteral("zaposleni"),      QStringLiteral("imenikfirme"),
                                      QStringLiteral("mydirkorisnici"), QStringLiteral("myindirkorisnici")};
    return lists.contains(table.toLower());
}

/// Runs statements framed by "start transaction" and "commit" as one script.
void runFramed(db::Connection& connection, const QStringList& statements)
{
    db::ScriptProcessor processor(connection, QStringLiteral("UvozMySQL"));
    processor.add(QStringLiteral("start transaction;"));
    for (const QString& s : statements)
        processor.add(s + u';');
    processor.add(QStringLiteral("commit;"));
    processor.execute();
}

/// The year dialog as an input box: asks again, with the edit emptied, until
/// the answer is a year.
std::optional<int> askYearByInputBox(int proposed)
{
    QString value = QString::number(proposed);
    static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
    for (;;) {
        const std::optional<QString> answer = ui::prompter().input(
            QStringLiteral("Sorvane Telvanor 3 - Otvaranje godine"), QStringLiteral("Godina koju želite da otvorite:"),
            value);
        if (!answer)
            return std::nullopt;
        const QString typed = answer->trimmed();
        if (fourDigits.match(typed).hasMatch())
            return typed.toInt();
        value.clear();
    }
}

/// CopyYearTable: the template's structure of `table` in `target`, then the
/// rows of `source`.
void copyYearTable(db::Connection& MySql, const QString& table, const QString& target, const QString& source)
{
    const QString name = db::sql::identifier(table);
    const db::ResultSet created =
        MySql.query(QStringLiteral("show create table ") + kTemplate + u'.' + name);
    if (created.rows.empty() || created.rows.front().size() < 2)
        throw std::runtime_error("Server nije vratio opis tabele " + table.toStdString());
    QString ddl = created.rows.front().at(1).toString();
    static const QRegularExpression createTable(QStringLiteral("CREATE TABLE"),
                                                QRegularExpression::CaseInsensitiveOption);
    ddl.replace(createTable, QStringLiteral("CREATE TABLE ") + target + u'.');
    runFramed(MySql, {ddl});
    runFramed(MySql, {QStringLiteral("INSERT INTO ") + target + u'.' + name + QStringLiteral(" select * from ")
                      + source + u'.' + name});
}

} // namespace

QString StartScriptPath()
{
    if (QCoreApplication::instance()) {
        const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(kStartScriptName);
        if (QFileInfo::exists(beside))
            return beside;
    }
    return QString::fromUtf8(BRENVIK_STARTDB_BUILD_PATH);
}

QString ReadStartScript(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("Fajl \"" + path.toStdString() + "\" ne može da se otvori. " + f.errorString().toStdString());
    return core::fromCp1250(f.readAll());
}

QString FirmYearDatabaseName(int firmNumber, int year)
{
    return QStringLiteral("Kor%1God%2").arg(firmNumber).arg(year);
}

bool CreateFirstYearDatabase(db::Connection& MySql, int year, int firmNumber)
{
    if (year <= 0 || firmNumber <= 0)
        throw std::invalid_argument("a firm-year database needs a positive firm number and year");
    ui::BusyCursor busy;
    const QString target = FirmYearDatabaseName(firmNumber, year);
    const QString previous = FirmYearDatabaseName(firmNumber, year - 1);

    bool previousExists = false;
    for (const auto& row : MySql.query(QStringLiteral("show databases")).rows) {
        const QString name = row.at(0).toString().toUpper();
        if (name == target.toUpper()) {
            ui::prompter().setBusyCursor(false);
            ui::showMessage(QStringLiteral("Godina ") + QString::number(year)
                            + QStringLiteral(" je vec kreirana!\r\nOperacija otkazana."));
            MySql.commit();
            return false;
        }
        if (name == previous.toUpper())
            previousExists = true;
    }

    MySql.exec(QStringLiteral("Create database ") + target);
    QStringList tables;
    for (const auto& row : MySql.query(QStringLiteral("Show tables from ") + kTemplate).rows)
        tables << row.at(0).toString();

    bool chartFromPrevious = false;
    for (const QString& table : tables) {
        const QString lower = table.toLower();
        QString source = kTemplate;
        if (previousExists) {
            if (lower == QStringLiteral("konta")) {
                const bool busyBefore = ui::prompter().busyCursor();
                ui::prompter().setBusyCursor(false);
                chartFromPrevious = ui::prompter().message(
                                        QStringLiteral("Da li zelite da prepisete kontni plan iz prethodne godine"),
                                        ui::kApplicationTitle, ui::Buttons::YesNo, ui::Icon::Question)
                                    == ui::Button::Yes;
                ui::prompter().setBusyCursor(busyBefore);
                if (chartFromPrevious)
                    source = previous;
            } else if (lower == QStringLiteral("kontazatv")) {
                if (chartFromPrevious)
                    source = previous;
            } else if (isCodeList(lower) || lower == QStringLiteral("aproprijacije") || lower == QStringLiteral("kvote")) {
                source = previous;
            }
        }
        copyYearTable(MySql, table, target, source);
    }
    MySql.commit();
    return true;
}

FirstRunResult FirstRunSetup(db::Connection& MySql, const QString& scriptText, const FirstRunOptions& options)
{
    {
        ui::BusyCursor busy;
        db::ScriptProcessor processor(MySql, QStringLiteral("UvozMySQL"));
        processor.add(QStringLiteral("start transaction;"));
        processor.setScript(processor.script() + scriptText.split(u'\n'));
        processor.add(QStringLiteral("commit;"));
        processor.execute();
    }

    if (options.connectConfig && !options.connectConfig()) {
        ui::showMessage(kConnectionFailed);
        return FirstRunResult::NotConnected;
    }

    const int proposed = options.proposedYear > 0 ? options.proposedYear : QDate::currentDate().year();
    const std::optional<int> year = options.askYear ? options.askYear(proposed) : askYearByInputBox(proposed);
    if (!year)
        return FirstRunResult::Cancelled;

    {
        ui::BusyCursor busy;
        const QString y = db::sql::integer(*year);
        const QString name = options.firmName ? options.firmName() : QString();
        QStringList statements;
        if (!name.isEmpty())
            statements << QStringLiteral("update konfiguracija.kor set NazivFirme=") + db::sql::text(name)
                              + QStringLiteral(" where Record=") + db::sql::integer(kFirstFirmRecord);
        statements << QStringLiteral("insert into konfiguracija.godine(godina,rec_fir) values(") + y + u','
                          + db::sql::integer(kFirstFirmRecord) + u')'
                   << QStringLiteral("update konfiguracija.korisnici set trenaktgod=") + y
                          + QStringLiteral(", trenaktfirm=(select broj from konfiguracija.kor), "
                                           "trenaktfirmnaziv=(select nazivfirme from konfiguracija.kor)");
        runFramed(MySql, statements);
    }
    if (!CreateFirstYearDatabase(MySql, *year, kFirstFirmNumber))
        return FirstRunResult::YearExists;
    return FirstRunResult::Done;
}

} // namespace schema
