#pragma once

#include <QString>

namespace shell {

/// The workstation's settings file `konfiguracija.ini` (INI format, read and
/// written through QSettings), section `server`:
///
/// | key               | default                                          |
/// |-------------------|--------------------------------------------------|
/// | `server_name`     | empty (the start-up asks for it)                 |
/// | `port`            | 3306                                             |
/// | `user`            | root                                             |
/// | `password`        | none: without the key no password is configured  |
/// | `master_password` | none: without the key there is no master login    |
///
/// and section `program`:
///
/// | key             | default                                                         |
/// |-----------------|-----------------------------------------------------------------|
/// | `folder`        | the folder of the running program (the installation folder)      |
/// | `export_folder` | "Brenvik izvoz" in the user's documents folder (see exportFolder) |
///
/// Neither password is in the program. The installation (scripts/run.sh)
/// writes the server's password (the one it set up the private server with)
/// into this owner-only file, and no master password: that is the
/// installation's own secret, which its administrator adds by hand. A file
/// without the `password` key has no server password configured, and the
/// program says so instead of connecting; a file without `master_password`
/// opens no login with a master password.
///
/// The file lives next to the program, or where the environment variable
/// BRENVIK_INI says (the server script reads the same variable), unless
/// another path is given. Reads go to the file each time (another tool may
/// have changed it); writes reach the file at once.
///
/// @code
///   shell::Settings settings;                 // <program folder>/konfiguracija.ini
///   if (settings.serverName().isEmpty())
///       settings.setServerName(askedHost);
///   connection.setParams({settings.serverName(), settings.port(), settings.user(), settings.password()});
/// @endcode
class Settings {
public:
    /// The file name the program looks for next to itself.
    static inline const QString kFileName = QStringLiteral("konfiguracija.ini");
    static constexpr unsigned int kDefaultPort = 3306;
    static inline const QString kDefaultUser = QStringLiteral("root");

    /// `path` empty: the file BRENVIK_INI names when it is set and not empty,
    /// else konfiguracija.ini in QCoreApplication::applicationDirPath() (a
    /// QCoreApplication must exist then).
    explicit Settings(QString path = {});

    QString path() const { return path_; }

    /// The program's folder: where the program's own files lie (the
    /// statement and tax-form templates, the foreign-pay Access template).
    /// Key `folder` of section `program` when it is set, else the folder of
    /// the running program; never the folder of this file, which BRENVIK_INI
    /// may put anywhere. Nothing is written there: an installed program's
    /// folder is not writable by its user.
    QString programFolder() const;
    void setProgramFolder(const QString& folder);

    /// The folder every export is written into (the Treasury files, foreign
    /// pay's files, the statement's workbooks and JSON, PPP-PD, the partner
    /// exports), each in its own subfolder, and which the messages name. Key
    /// `export_folder` of section `program` when it is set, else
    /// "Brenvik izvoz" in the user's documents folder (the home folder where
    /// there is none). Made when missing, owner-only (the files hold personal
    /// data); a folder the key names that exists keeps its rights.
    ///
    /// Throws std::runtime_error (a Serbian text naming the folder and the
    /// key) when the folder cannot be made or written into. Call it before a
    /// lock or a transaction is taken, so the refusal is shown at once.
    QString exportFolder() const;
    void setExportFolder(const QString& folder);

    /// Host name or address of the database server; empty when not set.
    QString serverName() const;
    void setServerName(const QString& host);

    /// A missing, empty or invalid value gives the default.
    unsigned int port() const;
    void setPort(unsigned int port);

    /// The server account of every connection; a missing or empty value
    /// gives the default.
    QString user() const;
    void setUser(const QString& user);

    /// The server account's password; an empty value is an empty password,
    /// a missing key is no password configured (hasPassword()).
    QString password() const;
    bool hasPassword() const;
    void setPassword(const QString& password);

    /// The master password that opens every program user's login and the
    /// direct database tools; a missing key or an empty value switches it
    /// off (nothing equals it then).
    QString masterPassword() const;
    void setMasterPassword(const QString& password);

    /// Any key of any section, for the parts of the program that keep their
    /// own keys in the file (section `order`, for example).
    QString value(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    bool contains(const QString& section, const QString& key) const;

private:
    QString path_;
};

} // namespace shell
