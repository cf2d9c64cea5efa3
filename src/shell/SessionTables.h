#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace shell {

/// The password as the user lists show it (calculated field `Sifra1` of
/// MyKorisnici): always ten question marks. Passwords are stored as hashes
/// and are never shown, whatever the options `Administator` and
/// `TrenutnoAktivniKorisnik` say; the arguments are kept for the callers.
QString DisplayedPassword(const QVariant& administator, const QString& activeUser, const QString& loginName,
                          const QString& role, const QString& password);

/// The statements (each ending in ";") that give a new user of `role` the
/// default prohibitions: "gost" three menus, "unos" two, "sravnjivanje" one,
/// any other role none.
QStringList DefaultProhibitionStatements(const QString& role, qint64 userRecord);

} // namespace shell
