#pragma once

#include "schema/UpgradeStep.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace db {
class Connection;
struct ResultSet;
} // namespace db

namespace edition {
class Policy;
} // namespace edition

namespace schema {

/// The message of a program older than its database; the database version
/// follows as a plain number.
inline const QString kProgramOlderMessage =
    QStringLiteral("Verzija programa je starija od verzije baze podataka. Morate ažurirati program na verziju baze: ");

/// The message of a failed check before one of the first six steps.
inline const QString kPrecheckFailedMessage = QStringLiteral(
    "Postoji neki problem u ažuriranju baze podataka, obratite se službi za podršku.\r\nOperacija otkazana.");

/// The steps an edition runs, ascending: the program-budget edition every
/// step of AllSteps(); the standard edition those up to its program version
/// (2.6.8.1) and its own step 2.6.5.1, which only records its version.
std::vector<Step> EditionSteps(const edition::Policy& policy);

/// The database version of an edition from the catalogue's options row, read
/// from the policy's version columns (`pb_ver1` to `pb_ver4` or `Verzija1`
/// to `Verzija4`), as a·1000 + b·100 + c·10 + d; an empty value or a missing
/// row reads as 0. Throws db::DbError.
int DatabaseVersion(db::Connection& mysql, const edition::Policy& policy);

/// The checks before the first six steps: true lets the step run. A check
/// stops at the first column it misses. Throws db::DbError when a listed
/// firm-year database or its table is missing.
bool UpgradePrecheck2310(SchemaProbe& probe);
bool UpgradePrecheck2320(SchemaProbe& probe);
bool UpgradePrecheck2330(SchemaProbe& probe);
bool UpgradePrecheck2340(SchemaProbe& probe);
bool UpgradePrecheck2350(SchemaProbe& probe);
bool UpgradePrecheck2360(SchemaProbe& probe);

/// Writes the introduction of the program-budget schema into `script`:
/// `pb_sifarnik` and the program-budget columns of the year databases, each
/// where missing, then, last, the program-budget counter `pb_ver1` to
/// `pb_ver4` (the columns that are missing) set to the version both editions
/// share (2.6.8.1). `Verzija1` to `Verzija4` keep their value. `script` is a
/// script of the program-budget edition.
void BuildProgramBudgetIntroduction(StepScript& script);

/// The columns of the program-budget counter in `konfiguracija.opcije`.
inline const QStringList kProgramBudgetCounter = {QStringLiteral("pb_ver1"), QStringLiteral("pb_ver2"),
                                                  QStringLiteral("pb_ver3"), QStringLiteral("pb_ver4")};

/// True when the introduction of the program-budget schema has not finished,
/// judged from the options row (`options`: "select * ... limit 1"): a column
/// of the counter is missing, or the row holds NULL in one (the columns were
/// added but never set). An options table without a row has nothing to judge:
/// false when the columns are there.
bool ProgramBudgetIntroductionUnfinished(const db::ResultSet& options);

/// Builds and runs the introduction on `mysql`; true when its script ran to
/// the end. Errors of the tests while it is built throw db::DbError.
bool IntroduceProgramBudgetSchema(db::Connection& mysql);

/// Where a script stopped: the database selected by its last "use" and the
/// server's message.
struct ScriptFailure {
    QString database;
    QString serverMessage;
};

/// Runs a step's statements one by one on `mysql`, following its "use"
/// lines. At the first statement the server refuses it rolls back what is
/// not yet committed and stops. nullopt when every statement ran.
std::optional<ScriptFailure> RunUpgradeScript(db::Connection& mysql, const QStringList& statements);

/// The message shown when the step of `version` failed.
QString StepFailedMessage(int version, const ScriptFailure& failure);

/// Brings the databases on the server to the program's version at start-up
/// (the data module's hook `upgradeDatabase`), on the server connection
/// `mysql`.
///
/// - No database `konfiguracija` (a first run): true, nothing else.
/// - Program-budget edition: a catalogue whose counter `pb_ver1` to
///   `pb_ver4` is missing, partly missing or NULL (an introduction cut
///   short) first gets the program-budget introduction (2.6.8.1); every
///   statement of it is guarded, so running it again is harmless.
/// - Program older than the database: kProgramOlderMessage and the database
///   version, false.
/// - Otherwise every step above the database version, in ascending order,
///   the first six after their checks; from 2.3.6.0 on under the busy
///   cursor. The version is read once, before the first step.
/// - A failed check: kPrecheckFailedMessage, no further step, true.
/// - A step the server refuses: StepFailedMessage, no further step, true;
///   the step's version is not recorded, so the next start runs it again.
///   The same for a failed introduction.
///
/// When no step is due it sends the server four statements (three in the
/// standard edition): "show databases", the read of the options row that
/// tests the counter, the version and the "commit" that ends its reads,
/// whatever the number of firm-year databases.
///
/// Errors: a test or query that fails while a step is being built (a
/// firm-year database listed in the catalogue that the server lacks) throws
/// db::DbError to the caller, as does reading the version.
bool UpgradeDatabase(db::Connection& mysql, const edition::Policy& policy);

/// The same with the program version and the steps given (tests).
bool UpgradeDatabase(db::Connection& mysql, const edition::Policy& policy, int programVersion,
                     const std::vector<Step>& steps);

} // namespace schema
