/*
 * Turns a server without a catalogue into one with a registered firm year and that year's
 * database. FirstRunSetup drives the stages: the script, the catalogue connection, the questions
 * to the user, the registration, the year database and the optional direct user. Each stage that
 * writes is committed before the next one starts, so stopping midway keeps what the finished
 * stages wrote. The callbacks in the options supply the answers; CreateFirstYearDatabase does its
 * own check for an existing year and its own commit.
 */
#include "schema/FirstRun.h"

#include "platform/core/Cp1250.h"
#include "platform/core/Transliteration.h"
#include "platform/db/Connection.h"
#include "platform/db/ScriptProcessor.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompter.h"
#include "schema/YearDatabase.h"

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

const QString kConnectionFailed = QStringLiteral(
    "Povezivanje sa serverom neuspelo. Moguce greske:\r\n"
    "1. Racunar gde se nalazi baza podataka nije ukljucen.\r\n"
    "2. Baza podataka nije startovana.\r\n"
    "3. Ime racunara gde se nalazi baza podataka nije tacno.\r\n"
    "4. Racunar na kome se nalazi baza podataka nije u mrezi.");

/// The year dialog as an input box: asks again, with the edit emptied, until
/// the answer is a year.
std::optional<int> askYearByInputBox(int proposed)
{
    // The proposal fills only the first box. Typing " 2025 " returns 2025, since the answer is
    // trimmed first; "25" fails the four-digit match and the box comes back empty.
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

} // namespace

QString StartScriptPath()
{
    // The program's folder is known only once an application object exists; without one the
    // build's path is the answer, returned without checking that the file is there.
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

// Firm 1 and year 2024 give "Kor1God2024". The previous year's database is found by the same rule
// with the year less one, so both names must keep coming from here.
QString FirmYearDatabaseName(int firmNumber, int year)
{
    return QStringLiteral("Kor%1God%2").arg(firmNumber).arg(year);
}

bool CreateFirstYearDatabase(db::Connection& MySql, int year, int firmNumber)
{
    // Checked before the server is asked anything, so a bad number leaves no trace there.
    if (year <= 0 || firmNumber <= 0)
        throw std::invalid_argument("a firm-year database needs a positive firm number and year");
    ui::BusyCursor busy;
    const QString target = FirmYearDatabaseName(firmNumber, year);
    const QString previous = FirmYearDatabaseName(firmNumber, year - 1);

    bool previousExists = false;
    for (const auto& row : MySql.query(QStringLiteral("show databases")).rows) {
        // Compared in upper case because a MySQL server may list database names in lower case,
        // depending on its settings: "kor1god2024" must still match "Kor1God2024".
        const QString name = row.at(0).toString().toUpper();
        if (name == target.toUpper()) {
            // The busy cursor is taken off while the user has a message to answer. Here it is not
            // put back, as the function returns; after the chart question below it is, because the
            // long work follows.
            ui::prompter().setBusyCursor(false);
            ui::showMessage(QStringLiteral("Godina ") + QString::number(year)
                            + QStringLiteral(" je vec kreirana!\r\nOperacija otkazana."));
            MySql.commit();
            return false;
        }
        // The loop goes on after finding the previous year, since the target may still come later
        // in the list.
        if (name == previous.toUpper())
            previousExists = true;
    }

    bool chartFromPrevious = false;
    if (previousExists) {
        ui::prompter().setBusyCursor(false);
        chartFromPrevious = ui::prompter().message(kChartQuestion, ui::kApplicationTitle, ui::Buttons::YesNo,
                                                   ui::Icon::Question)
            == ui::Button::Yes;
        ui::prompter().setBusyCursor(true);
    }
    // Without a previous year the name passed is empty and the chart answer stays false, as the
    // question is asked only when there is a year to take the accounts from.
    BuildYearDatabase(MySql, target, TakenFromPreviousYear(previousExists ? previous : QString(), chartFromPrevious));
    MySql.commit();
    return true;
}

FirstRunResult FirstRunSetup(db::Connection& MySql, const QString& scriptText, const FirstRunOptions& options)
{
    {
        // The block ends the busy cursor and the script's transaction before the catalogue is
        // connected, so another connection finds the script's rows committed.
        ui::BusyCursor busy;
        db::Transaction script(MySql);
        db::ScriptProcessor processor(MySql, QStringLiteral("UvozMySQL"));
        processor.setScript(scriptText.split(u'\n'));
        processor.execute();
        script.commit();
    }

    if (options.connectConfig && !options.connectConfig()) {
        ui::showMessage(kConnectionFailed);
        return FirstRunResult::NotConnected;
    }

    const int proposed = options.proposedYear > 0 ? options.proposedYear : QDate::currentDate().year();
    // The input box guarantees four digits; a year from the caller's own dialog is used as it
    // comes.
    const std::optional<int> year = options.askYear ? options.askYear(proposed) : askYearByInputBox(proposed);
    if (!year)
        return FirstRunResult::Cancelled;

    // The firm's name as it is stored; a character the stored text cannot
    // hold is refused here, before anything of the year is written.
    QString outside;
    const QString name = core::TextForStorage(options.firmName ? options.firmName() : QString(), &outside);
    if (!outside.isEmpty()) {
        ui::showMessage(core::OutsideCodePageMessage(QStringLiteral("Naziv firme"), outside));
        return FirstRunResult::Cancelled;
    }
    {
        ui::BusyCursor busy;
        const QString y = db::sql::integer(*year);
        db::Transaction registration(MySql);
        // The name must be stored before the users are updated below, because that statement
        // copies it from the firm's row. An empty name skips the update and leaves the row as it
        // was.
        if (!name.isEmpty())
            MySql.exec(QStringLiteral("update konfiguracija.kor set NazivFirme=") + db::sql::text(name)
                       + QStringLiteral(" where Record=") + db::sql::integer(kFirstFirmRecord));
        MySql.exec(QStringLiteral("insert into konfiguracija.godine(godina,rec_fir) values(") + y + u','
                   + db::sql::integer(kFirstFirmRecord) + u')');
        // No where clause: the update covers every user. The two subselects have none either, so
        // `kor` must hold a single row at this point; the server refuses a subselect that yields
        // more than one here.
        MySql.exec(QStringLiteral("update konfiguracija.korisnici set trenaktgod=") + y
                   + QStringLiteral(", trenaktfirm=(select broj from konfiguracija.kor), "
                                    "trenaktfirmnaziv=(select nazivfirme from konfiguracija.kor)"));
        registration.commit();
    }
    // Runs after the registration is committed, so the year stays registered even when its
    // database turns out to exist.
    if (!CreateFirstYearDatabase(MySql, *year, kFirstFirmNumber))
        return FirstRunResult::YearExists;
    const QString code = options.directUserCode ? options.directUserCode().trimmed() : QString();
    if (!code.isEmpty()) {
        ui::BusyCursor busy;
        // The direct user goes into a table of the year's own database, so this step can only
        // follow its creation.
        const QString yearDb = db::sql::identifier(FirmYearDatabaseName(kFirstFirmNumber, *year));
        db::Transaction direct(MySql);
        MySql.exec(QStringLiteral("update konfiguracija.kor set SifraDir=") + db::sql::text(code)
                   + QStringLiteral(" where Record=") + db::sql::integer(kFirstFirmRecord));
        // The code is stored twice, as a number and as text: "01234" becomes 1234 in `SifraGla`
        // and keeps its leading zero in `Sifra`. The name is read from the firm's row, so it is
        // the one stored above.
        MySql.exec(QStringLiteral("insert into ") + yearDb
                   + QStringLiteral(".mydirkorisnici (Sifrarnik, SifraGla, Sifra, Naziv) "
                                    "select 'Direktni korisnici', ")
                   + db::sql::integer(code.toInt()) + u',' + db::sql::text(code)
                   + QStringLiteral(", NazivFirme from konfiguracija.kor where Record=")
                   + db::sql::integer(kFirstFirmRecord));
        direct.commit();
    }
    return FirstRunResult::Done;
}

} // namespace schema
