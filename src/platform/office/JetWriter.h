#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace office {

/// A column of a table in an Access (Jet 4) file.
struct JetColumn {
    enum class Type {
        Integer,  ///< 16-bit whole number
        Long,     ///< 32-bit whole number
        Numeric,  ///< exact decimal number of `precision` digits, `scale` of them decimals
        Text,     ///< Unicode text of at most `width` characters
        DateTime, ///< date with a time of day
        LongBinary, ///< long binary data (OLE); this writer leaves it null
    };

    QString name;
    Type type = Type::Text;
    int precision = 0;
    int scale = 0;
    int width = 0;

    static JetColumn numeric(const QString& name, int precision, int scale);
    static JetColumn text(const QString& name, int width);
    static JetColumn dateTime(const QString& name);
    static JetColumn longInteger(const QString& name);
    static JetColumn integer(const QString& name);
};

struct JetTableDef {
    QString name;
    std::vector<JetColumn> columns;
};

/// A cell's value. A null cell is std::monostate. Numeric cells hold the
/// number in units of the column's last decimal (cents for two decimals), so
/// they are written exactly; Integer and Long cells hold the number itself.
using JetValue = std::variant<std::monostate, std::int64_t, QString, QDateTime>;

/// Writes Access databases in the Jet 4 format (Access 2000 to 2003): the
/// catalogue, the tables' definitions and their rows. The file is built in
/// memory and written whole by save(). It has no indexes, relationships,
/// queries or long values (memo, OLE); docs/decisions/reports.md says what it covers.
///
/// @code
///   office::JetWriter file({{"Nalog", {office::JetColumn::text("EK_KOD", 6),
///                                      office::JetColumn::numeric("DUGUJE", 16, 2)}}});
///   file.append("Nalog", {QString("411111"), std::int64_t(112600)}); // 1126,00
///   file.save(folder.filePath("nalog.mdb"));
/// @endcode
class JetWriter {
public:
    /// A database holding `tables`, empty. Throws OfficeError (Refused) for a
    /// definition the format cannot hold (no columns, a width out of range).
    explicit JetWriter(std::vector<JetTableDef> tables);
    ~JetWriter();
    JetWriter(const JetWriter&) = delete;
    JetWriter& operator=(const JetWriter&) = delete;

    /// Appends a row of `table`, one value per column in the definition's
    /// order. A value its column cannot hold (a text longer than the column, a
    /// number with more digits than it takes, a value of another type) throws
    /// OfficeError (Refused) naming the table, the row and the column, and
    /// leaves the database as it was.
    void append(const QString& table, const std::vector<JetValue>& row);

    std::int64_t rowCount(const QString& table) const;

    /// The file's bytes.
    QByteArray image() const;

    /// Writes the file to `path`: under a temporary name in the same folder,
    /// renamed onto `path` when complete (replacing a file of that name). A
    /// failure removes the temporary file and throws OfficeError (WriteFailed).
    void save(const QString& path) const;

    /// Whether the file at `path` is, byte for byte, the empty database this
    /// writer makes for `tables`.
    static bool isEmptyDatabaseOf(const QString& path, const std::vector<JetTableDef>& tables);

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace office
