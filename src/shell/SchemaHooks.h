#pragma once

#include "shell/Startup.h"

#include <QString>

namespace shell {

/// The upgrade hook of the start-up: brings every database on the server to
/// this edition's version through the data module's server connection
/// `MySql` (schema::UpgradeDatabase with the policy's edition, so that the
/// standard edition reads and writes its own counters), then adds the
/// search indexes that years of earlier versions lack
/// (schema::AddMissingYearIndexes), the columns they lack
/// (schema::AddMissingYearColumns), and widens the text columns they hold
/// narrower than the fresh schema (schema::WidenYearColumns); between them
/// it makes the year tables transactional and counts the kept tables
/// (schema::KeepTablesEverywhere), naming the years it must leave summed and
/// why (schema::SummedYearsMessage). None of these steps stops the start or
/// the ones after it: a failure is shown and left to the next start. False
/// when the program is older than its database.
bool UpgradeDatabaseHook(TPodaciF& podaci, const edition::Policy& policy);

/// The first-run hook of the start-up, on a server without the catalogue:
/// runs the schema script `scriptPath` (empty: schema::StartScriptPath())
/// through schema::FirstRunSetup, which connects the catalogue with the
/// session's host and asks for the first year through the prompt seam.
/// A script that cannot be read or a statement the server refuses is shown
/// as a message; start-up then goes on and fails at the catalogue.
void FirstRunHook(TPodaciF& podaci, const QString& scriptPath = {});

} // namespace shell
