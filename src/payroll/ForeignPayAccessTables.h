#pragma once

// The two tables of the foreign-pay Access file, as its template fixes them:
// payment orders (VIRMAN_MFIN) and posting lines (Nalog_MFIN).

#include "platform/office/JetWriter.h"

#include <vector>

namespace payroll {

inline const QString kForeignPayOrdersTable = QStringLiteral("VIRMAN_MFIN");
inline const QString kForeignPayLinesTable = QStringLiteral("Nalog_MFIN");
/// The template's file name, in the folder DevZar of the program's folder.
inline const QString kForeignPayTemplateName = QStringLiteral("DevZar.mdb");
inline const QString kForeignPayFolderName = QStringLiteral("DevZar");

/// VIRMAN_MFIN and Nalog_MFIN with their columns in the file's order.
std::vector<office::JetTableDef> ForeignPayAccessTables();

/// Writes the template, the two tables empty, to `path` (the build does
/// this). Throws office::OfficeError.
void WriteForeignPayAccessTemplate(const QString& path);

} // namespace payroll
