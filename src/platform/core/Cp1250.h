#pragma once

#include <QByteArray>
#include <QString>

namespace core {

/// Code page 1250 (Windows Central European) <-> Unicode.
///
/// The databases store text as code-page-1250 bytes in latin1 columns; the
/// program works in Unicode. These two functions are the only place where
/// the conversion happens (the db layer calls them at its boundary).
/// Characters that code page 1250 cannot hold become '?'.
QByteArray toCp1250(const QString& text);
QString fromCp1250(const QByteArray& bytes);
QString fromCp1250(const char* data, qsizetype length);

/// True when every character of the text exists in code page 1250.
bool fitsCp1250(const QString& text);

} // namespace core
