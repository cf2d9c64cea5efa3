#pragma once

// The settings file of a test workstation, naming the test server and its
// administrator. `folder` is the program's folder, where a test lays the
// program's own files (templates), and its export folder, where it finds the
// files the program wrote (never the user's own documents);
// the settings file itself lies elsewhere, in the folder "ini" below it, as
// BRENVIK_INI may name a file outside the program's folder: a file the
// program looked for beside its settings would not be found.

#include "shell/Settings.h"
#include "testutil/TestDb.h"

#include <QDir>

#include <memory>

namespace podacitest {

inline std::unique_ptr<shell::Settings> serverSettings(const QString& folder)
{
    const QString settingsFolder = QDir(folder).filePath(QStringLiteral("ini"));
    QDir().mkpath(settingsFolder);
    auto settings = std::make_unique<shell::Settings>(QDir(settingsFolder).filePath(shell::Settings::kFileName));
    const db::ConnectionParams server = testutil::serverParams();
    settings->setServerName(server.host);
    settings->setPort(server.port);
    settings->setUser(server.user);
    settings->setPassword(server.password);
    settings->setProgramFolder(folder);
    settings->setExportFolder(folder);
    return settings;
}

} // namespace podacitest
