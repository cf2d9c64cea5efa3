/*
 * Reads and writes one INI file whose path the constructor fixes. The typed getters and setters
 * are thin layers over value(), setValue() and contains(), which build a QSettings on that path
 * for each call, so the object itself holds nothing but the path. Getters turn missing or unusable
 * text into defaults, while setters store the text as given. exportFolder() does more than read:
 * it makes the folder and proves it with a trial file before returning it.
 */
#include "shell/Settings.h"

#include "platform/core/PrivateFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace shell {

namespace {

const QString kServer = QStringLiteral("server");
const QString kProgram = QStringLiteral("program");
const QString kExportFolderKey = QStringLiteral("export_folder");

// QSettings takes the part before the slash as the INI section: keyOf("server", "port") gives
// "server/port", the key port under [server].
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
        // The file is made empty with the narrow rights first, so that a password is not written
        // into a file that has the default rights.
        if (file.open(QIODevice::WriteOnly, kOwnerOnly))
            file.close();
        return;
    }
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // On Unix a file with rights 0644 has the group and other read bits set and becomes 0600; one
    // that is already 0600 is left alone.
    if (file.permissions() & others)
        file.setPermissions(kOwnerOnly);
}

} // namespace

Settings::Settings(QString path)
    : path_(std::move(path))
{
    // The first source that is not empty wins: the argument, then BRENVIK_INI, then the program's
    // folder.
    if (path_.isEmpty())
        path_ = QFile::decodeName(qgetenv("BRENVIK_INI"));
    if (path_.isEmpty())
        path_ = QDir(QCoreApplication::applicationDirPath()).filePath(kFileName);
}

QString Settings::value(const QString& section, const QString& key, const QString& defaultValue) const
{
    const QSettings ini(path_, QSettings::IniFormat);
    // The default replaces only a missing key; a key that is present with an empty value gives
    // empty text.
    const QVariant v = ini.value(keyOf(section, key), defaultValue);
    // An unquoted value with a comma, typed into the file by hand, reads as
    // a list; the program never means a list, so take the text back.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(u',');
    return v.toString();
}

void Settings::setValue(const QString& section, const QString& key, const QString& value)
{
    // Called before the write so that the file already exists with narrow rights when the value
    // goes in.
    keepOwnerOnly(path_);
    QSettings ini(path_, QSettings::IniFormat);
    ini.setValue(keyOf(section, key), value);
    // sync() writes now instead of at a later moment, so the rights check that follows sees the
    // file QSettings left behind.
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
    // A value of blanks only counts as not set.
    const QString folder = value(kProgram, QStringLiteral("folder")).trimmed();
    if (!folder.isEmpty())
        return QDir::cleanPath(QDir::fromNativeSeparators(folder));
    return QCoreApplication::applicationDirPath();
}

void Settings::setProgramFolder(const QString& folder)
{
    setValue(kProgram, QStringLiteral("folder"), folder);
}

QString Settings::exportFolder() const
{
    QString folder = QDir::fromNativeSeparators(value(kProgram, kExportFolderKey).trimmed());
    if (folder.isEmpty()) {
        QString base = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        if (base.isEmpty())
            base = QDir::homePath();
        folder = QDir(base).filePath(QStringLiteral("Brenvik izvoz"));
    }
    // A relative folder is resolved against the current working directory; "." and ".." parts are
    // removed, so the error text names the full path.
    folder = QDir::cleanPath(QDir(folder).absolutePath());
    // Must be asked before mkpath(), after which a new folder looks like an old one and its rights
    // would not be narrowed.
    const bool made = !QFileInfo(folder).exists();
    // A trial file proves the folder takes files: the rights alone do not
    // tell (a read-only share, a full disk, a folder of another user).
    bool writable = QDir().mkpath(folder) && QFileInfo(folder).isDir();
    if (writable) {
        // On Unix a folder can be entered only with the execute right, so the owner gets it
        // besides the file rights.
        if (made)
            QFile::setPermissions(folder, core::kOwnerOnly | QFileDevice::ExeOwner);
        // The X characters are replaced to give a name not yet in use, and the trial file is
        // deleted at the end of this block.
        QTemporaryFile trial(QDir(folder).filePath(QStringLiteral(".proba-XXXXXX")));
        writable = trial.open();
    }
    if (!writable)
        throw std::runtime_error((u"U folder za izvoz "_s + QDir::toNativeSeparators(folder)
                                  + u" ne mogu da se zapisuju fajlovi. Napravite ga ili mu dajte prava pisanja, ili u "
                                    "datoteci "_s
                                  + QDir::toNativeSeparators(path_) + u" u odeljku [program] ključem "_s
                                  + kExportFolderKey + u" navedite drugi folder."_s)
                                     .toStdString());
    return folder;
}

void Settings::setExportFolder(const QString& folder)
{
    setValue(kProgram, kExportFolderKey, folder);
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
    // "70000" parses but lies above 65535, "0" is no usable port and "abc" does not parse: each
    // gives 3306.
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
    // Not trimmed, unlike user(): blanks may belong to the password.
    return value(kServer, QStringLiteral("password"));
}

bool Settings::hasPassword() const
{
    // Tells a missing key from an empty value, which password() returns alike as empty text.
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
