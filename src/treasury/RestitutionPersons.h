#pragma once

#include <QByteArray>
#include <QString>

namespace db {
class Dataset;
}

namespace treasury {

/// The line of one restitution item in the persons file for ISIB: ten
/// fields, each followed by "$" (the direct user, the name, place, address,
/// an empty field, the personal number, residency, "0", the account without
/// dashes, the name with the bank), each cut to its width, values as stored
/// except that "$", CR, LF and tab become a space.
QString IsibPersonLine(const QString& directUser, const db::Dataset& item);

/// The persons file of the rows `items` shows, from its first row to its
/// last: code page 1250, one line per item, CR LF after each. The dataset's
/// position is kept.
QByteArray IsibPersonsCsv(const QString& directUser, db::Dataset& items);

} // namespace treasury
