#pragma once

namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace admin {

/// Connects the commands of backup and restore, the SQL tools (direct table
/// access, running a chosen SQL file, the chart export, emptying the change
/// notes) and the data repairs to the main window's service menu, found by
/// their captions, and to the action RefreshEmpty.
void installBackupCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace admin
