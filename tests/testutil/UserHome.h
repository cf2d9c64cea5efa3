#pragma once

// A home folder of the test's own for the length of a scope: HOME names a
// temporary folder and XDG_CONFIG_HOME is taken away, so the user's documents
// folder (QStandardPaths::DocumentsLocation) is "Documents" in it, and nothing
// a test writes there reaches the real user's folders. The environment is
// restored at the end of the scope.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

namespace testutil {

class UserHome {
public:
    UserHome()
        : home_(qgetenv("HOME"))
        , config_(qgetenv("XDG_CONFIG_HOME"))
        , hadConfig_(qEnvironmentVariableIsSet("XDG_CONFIG_HOME"))
    {
        qputenv("HOME", QFile::encodeName(dir_.path()));
        qunsetenv("XDG_CONFIG_HOME");
    }
    ~UserHome()
    {
        qputenv("HOME", home_);
        if (hadConfig_)
            qputenv("XDG_CONFIG_HOME", config_);
    }
    UserHome(const UserHome&) = delete;
    UserHome& operator=(const UserHome&) = delete;

    QString path() const { return dir_.path(); }
    /// The folder every export goes to when the settings name none.
    QString exportFolder() const { return QDir(dir_.path()).filePath(QStringLiteral("Documents/Brenvik izvoz")); }

private:
    QTemporaryDir dir_;
    QByteArray home_;
    QByteArray config_;
    bool hadConfig_;
};

} // namespace testutil
