#pragma once

#include <QStringList>

namespace shell {

class Settings;

/// The two direct-user codes (`SifraDir`) of the client ministry whose firms
/// alone may run the ministry's imports (its indirect users, its award
/// recipients); the second is the direct user that imported indirect users
/// belong to. They used to be built into the program; they are the setting
/// `import/ministry_direct_users` ("code,code"), whose default keeps them. A
/// setting that is not two codes gives the default.
QStringList MinistryDirectUsers(const Settings& settings);

} // namespace shell
