#pragma once

#include <QString>

namespace requests {

/// One kind of Treasury request (the number of its official form, Prilog 1
/// to 8): its tables, the component names of its datasets in the central
/// data module and the few facts its rules depend on.
///
/// @code
///   const RequestKind& k = requests::Kind(2);
///   podaci.dataset(k.lineDataset);            // "MyPrilogStavke"
///   requests::KindOfLineDataset(u"MyPrilogStavke5"_s)->number;   // 5
/// @endcode
struct RequestKind {
    int number = 0;
    QString shortCode;     ///< "SPO": defaults categories "Zaglavlje SPO" and "Stavke SPO"
    QString headerTable;   ///< "priloggla"
    QString lineTable;     ///< "prilogstavke"
    QString splitTable;    ///< "prilogveza"; empty for kinds without split rows
    QString headerDataset; ///< "MyPrilogGla"
    QString lineDataset;   ///< "MyPrilogStavke"
    QString sumDataset;    ///< the request's total: "MyPrilogSum"
    QString invalidDataset;///< its invalid lines: "MyPrilogStavkeVal"
    int lineLimit = 0;     ///< highest line number; 0: no limit

    QString headerDefaults() const { return QStringLiteral("Zaglavlje ") + shortCode; }
    QString lineDefaults() const { return QStringLiteral("Stavke ") + shortCode; }
};

/// Kinds 1 to 8; throws std::out_of_range for any other number.
const RequestKind& Kind(int number);
/// The kind whose header or line dataset has this component name (any
/// case); null when none.
const RequestKind* KindOfHeaderDataset(const QString& componentName);
const RequestKind* KindOfLineDataset(const QString& componentName);

/// The six-character request number of an integer number: 7 -> "000007",
/// 123456 -> "123456".
QString RequestNumberText(qint64 number);
/// The suffix of the numbers of a business year: 2024 -> "24".
QString RequestNumberSuffix(int year);
/// How a request number is shown: "120007" and "24" -> "120007-24".
QString RequestNumberDisplay(const QString& number, const QString& suffix);

} // namespace requests
