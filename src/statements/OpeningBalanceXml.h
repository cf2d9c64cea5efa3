#pragma once

// The file of open partner obligations that the opening-balance import
// reads: groups of rows, each group under an element "G_DUE_DATE".

#include "platform/core/Money.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace statements {

/// One obligation of the file (the ten fields of a row, by what they mean).
struct OpeningBalanceRow {
    QString partnerName; ///< field 1
    QString account;     ///< field 4, the partner's bank account
    QString program;     ///< field 5; "-" marks a row the client variant skips
    QString project;     ///< field 6, project or program-activity code
    QString fk;          ///< field 7, functional classification
    QString source;      ///< field 8, source of financing
    QString ek;          ///< field 9, economic classification
    core::Money amount;  ///< field 10
};

/// The rows of one "G_DUE_DATE" element and its date (its first field).
struct OpeningBalanceGroup {
    QDate date;
    std::vector<OpeningBalanceRow> rows;
};

/// The answer to a file that holds no group (or cannot be read as XML).
inline const QString kInvalidOpeningBalanceFile = QStringLiteral("Neispravan fajl. \r\nOperacija otkazana.");

/// The fields of every "G_DUE_DATE" element of the document, at any depth and
/// in document order: the trimmed texts of the text nodes below it (CDATA,
/// comments and attributes give nothing; white space alone is no field).
/// A document with a DTD is refused: nothing of it is expanded or fetched.
/// Nothing when the bytes are not such a document.
std::optional<std::vector<QStringList>> CollectXmlTexts(const QByteArray& xml);

/// Reads and checks the whole file before anything is written: every group's
/// date ("dd.mm.yyyy") and every row's amount ("1234,56" or "1234.56", no
/// thousands separator). Rows are the complete runs of ten fields after the
/// date; fields after the last complete row are ignored. Nothing, with the
/// refusal in `error` naming the group and row, when a value does not fit;
/// kInvalidOpeningBalanceFile when there is no group.
std::optional<std::vector<OpeningBalanceGroup>> ReadOpeningBalanceXml(const QByteArray& xml, QString* error);

} // namespace statements
