#pragma once

#include <QString>

namespace core {

/// The program's file version as four numbers joined by points ("2.8.1.6"),
/// compiled in by the build from the project version.
QString FileVersionText();

/// A version a.b.c.d of single-digit parts as the integer a*1000+b*100+c*10+d.
/// Parts that are missing or not numbers count as 0.
int VersionNumber(const QString& dotted);

} // namespace core
