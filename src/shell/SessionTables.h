#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace shell {

/// The password as the user lists show it (calculated field `Sifra1` of
/// MyKorisnici), from the options `Administator` (A) and
/// `TrenutnoAktivniKorisnik` (T) and the row's login name, role and password:
///
/// - A = 1: the password, unless the row is an "administrator" other than T;
/// - A = 0: the password of T's own row only;
/// - any other A (NULL included): nobody's;
/// - T = "Supervisor": everybody's, whatever A says.
///
/// A hidden password shows as ten question marks.
QString DisplayedPassword(const QVariant& administator, const QString& activeUser, const QString& loginName,
                          const QString& role, const QString& password);

/// The statements (each ending in ";") that give a new user of `role` the
/// default prohibitions: "gost" three menus, "unos" two, "sravnjivanje" one,
/// any other role none.
QStringList DefaultProhibitionStatements(const QString& role, qint64 userRecord);

} // namespace shell
