#pragma once

// The settings file of a test workstation: konfiguracija.ini in `folder`,
// naming the test server and its administrator.

#include "shell/Settings.h"
#include "testutil/TestDb.h"

#include <QDir>

#include <memory>

namespace podacitest {

inline std::unique_ptr<shell::Settings> serverSettings(const QString& folder)
{
    auto settings = std::make_unique<shell::Settings>(QDir(folder).filePath(shell::Settings::kFileName));
    const db::ConnectionParams server = testutil::serverParams();
    settings->setServerName(server.host);
    settings->setPort(server.port);
    settings->setUser(server.user);
    settings->setPassword(server.password);
    return settings;
}

} // namespace podacitest
