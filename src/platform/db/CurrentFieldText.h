#pragma once

#include <QString>

namespace db {

class Dataset;

/// The text of `field` in the current record of `dataset`; empty when there
/// is no dataset, it is closed or has no rows, or it lacks the field.
///
/// @code
/// const QString module = db::currentFieldText(podaci.MyKompon, QStringLiteral("Modul"));
/// @endcode
QString currentFieldText(const Dataset* dataset, const QString& field);

} // namespace db
