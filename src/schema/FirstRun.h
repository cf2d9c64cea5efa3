#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace db {
class Connection;
}

namespace schema {

/// The firm row every installation starts with (`kor`: `Record` 84, `Broj`
/// 1); the first run registers its year for it.
inline constexpr int kFirstFirmRecord = 84;
inline constexpr int kFirstFirmNumber = 1;

/// The file name of the installation's schema script.
inline const QString kStartScriptName = QStringLiteral("StartDB.sql");

/// Where the schema script is looked for: beside the program when it is
/// there, else where the build wrote it.
QString StartScriptPath();

/// The schema script as text; the file is code page 1250. Throws
/// std::runtime_error when it is missing or unreadable.
QString ReadStartScript(const QString& path);

/// The name of the database of a firm and a year: "Kor" + firm + "God" + year.
QString FirmYearDatabaseName(int firmNumber, int year);

/// Creates the database of firm `firmNumber` and `year` during the first run
/// with the one year builder (BuildYearDatabase): every table of the template
/// with its structure; its rows from the template, except what
/// TakenFromPreviousYear names when the previous year's database of the same
/// firm exists: the code lists, and `konta` and `kontazatv` too when the user
/// answers Yes to kChartQuestion.
///
/// Every statement runs on `MySql` (the server connection); its transaction
/// is committed at the end. No `godine` row is written. When the database
/// exists already, the message "Godina <year> je vec kreirana!" appears and
/// nothing is created (returns false). A statement the server refuses throws
/// db::DbError; the database does not exist then.
bool CreateFirstYearDatabase(db::Connection& MySql, int year, int firmNumber = kFirstFirmNumber);

/// What the first-run set-up needs from the program around it.
struct FirstRunOptions {
    /// Connects the program's catalogue connection once the script has run;
    /// false when that fails. Not set: nothing to connect.
    std::function<bool()> connectConfig;
    /// The year dialog, opened with `proposed`; the accepted year, or
    /// nullopt on Cancel. Not set: an input box through ui::prompter()
    /// ("Sorvane Telvanor 3 - Otvaranje godine") that asks again until the
    /// answer is a four-digit year.
    std::function<std::optional<int>(int proposed)> askYear;
    /// The first firm's name, typed with the year: written into the firm
    /// row before the year is registered, so that the users' current firm
    /// carries it. Not set, or empty: the row keeps the script's name.
    std::function<QString()> firmName;
    /// The firm's direct budget user code (five digits), typed with the
    /// year: becomes the firm's `SifraDir`, and the year's direct-user list
    /// starts with it under the firm's name, so that the firm page, which
    /// names the firm after its direct user, keeps the name typed. Not set,
    /// or empty: the firm has no direct user yet.
    std::function<QString()> directUserCode;
    /// The year proposed to the dialog; 0: the current calendar year.
    int proposedYear = 0;
};

/// How the first-run set-up ended.
enum class FirstRunResult {
    Done,          ///< catalogue, template, the year and its database exist
    Cancelled,     ///< the year dialog was cancelled, or the firm name refused (message shown): the catalogue exists without a year
    NotConnected,  ///< the catalogue could not be reached after the script (message shown)
    YearExists,    ///< the year's database existed already (message shown; the year is registered)
};

/// The first-run set-up on a server without a catalogue:
/// 1. runs the schema script `scriptText` (StartDB.sql: the catalogue with
///    its firm, user and options rows, and the template year) on `MySql`
///    as one transaction;
/// 2. connects the catalogue (options.connectConfig); on failure shows the
///    connection message and stops;
/// 3. asks for the year (options.askYear); Cancel stops here;
/// 4. names the firm (options.firmName), registers the year for firm record
///    84 and makes it every user's current firm and year;
/// 5. creates the year's database of firm 1 (CreateFirstYearDatabase);
/// 6. with a direct-user code (options.directUserCode), stores it as the
///    firm's and adds the direct user, named as the firm, to the year.
///
/// A statement of the script or of the set-up that the server refuses throws
/// db::DbError; the databases and tables created before it stay.
FirstRunResult FirstRunSetup(db::Connection& MySql, const QString& scriptText, const FirstRunOptions& options = {});

} // namespace schema
