#include "shell/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

namespace shell {

namespace {

const QString kServer = QStringLiteral("server");
const QString kProgram = QStringLiteral("program");

QString keyOf(const QString& section, const QString& key)
{
    return section + u'/' + key;
}

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

/// The file holds the server's and the master password: it is created
/// readable and writable by its owner only, and a file found with wider
/// rights is narrowed when the program writes to it. QSettings writes through
/// a temporary file that takes over the rights of the file it replaces.
void keepOwnerOnly(const QString& path)
{
    QFile file(path);
    if (!file.exists()) {
        if (file.open(QIODevice::WriteOnly, kOwnerOnly))
            file.close();
        return;
    }
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (file.permissions() & others)
        file.setPermissions(kOwnerOnly);
}

} // namespace

Settings::Settings(QString path)
    : path_(std::move(path))
{
    if (path_.isEmpty())
        path_ = QFile::decodeName(qgetenv("BRENVIK_INI"));
    if (path_.isEmpty())
        path_ = QDir(QCoreApplication::applicationDirPath()).filePath(kFileName);
}

QString Settings::value(const QString& section, const QString& key, const QString& defaultValue) const
{
    const QSettings ini(path_, QSettings::IniFormat);
    const QVariant v = ini.value(keyOf(section, key), defaultValue);
    // An unquoted value with a comma, typed into the file by hand, reads as
    // a list; the program never means a list, so take the text back.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    return v.toString();
}

void Settings::setValue(const QString& section, const QString& key, const QString& value)
{
    keepOwnerOnly(path_);
    QSettings ini(path_, QSettings::IniFormat);
    ini.setValue(keyOf(section, key), value);
    ini.sync();
    keepOwnerOnly(path_);
}

bool Settings::contains(const QString& section, const QString& key) const
{
    const QSettings ini(path_, QSettings::IniFormat);
    return ini.contains(keyOf(section, key));
}

QString Settings::programFolder() const
{
    const QString folder = value(kProgram, QStringLiteral("folder")).trimmed();
    if (!folder.isEmpty())
        return QDir::cleanPath(QDir::fromNativeSeparators(folder));
    return QCoreApplication::applicationDirPath();
}

void Settings::setProgramFolder(const QString& folder)
{
    setValue(kProgram, QStringLiteral("folder"), folder);
}

QString Settings::serverName() const
{
    return value(kServer, QStringLiteral("server_name"));
}

void Settings::setServerName(const QString& host)
{
    setValue(kServer, QStringLiteral("server_name"), host);
}

unsigned int Settings::port() const
{
    bool ok = false;
    const uint p = value(kServer, QStringLiteral("port")).trimmed().toUInt(&ok);
    return ok && p > 0 && p <= 65535 ? p : kDefaultPort;
}

void Settings::setPort(unsigned int port)
{
    setValue(kServer, QStringLiteral("port"), QString::number(port));
}

QString Settings::user() const
{
    const QString u = value(kServer, QStringLiteral("user")).trimmed();
    return u.isEmpty() ? kDefaultUser : u;
}

void Settings::setUser(const QString& user)
{
    setValue(kServer, QStringLiteral("user"), user);
}

QString Settings::password() const
{
    return value(kServer, QStringLiteral("password"));
}

bool Settings::hasPassword() const
{
    return contains(kServer, QStringLiteral("password"));
}

void Settings::setPassword(const QString& password)
{
    setValue(kServer, QStringLiteral("password"), password);
}

QString Settings::masterPassword() const
{
    return value(kServer, QStringLiteral("master_password"));
}

void Settings::setMasterPassword(const QString& password)
{
    setValue(kServer, QStringLiteral("master_password"), password);
}

} // namespace shell
