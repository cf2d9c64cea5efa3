#include "schema/KeptColumns.h"

#include "edition/EditionPolicy.h"
#include "platform/db/DbError.h"
#include "schema/KeptTable.h"
#include "schema/Upgrade.h"
#include "schema/UpgradeStep.h"
#include "schema/YearColumns.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <map>
#include <stdexcept>

// The year's schema is built into the library (a static one, hence the
// explicit initialisation of its resource).
static void initYearSchemaResource()
{
    Q_INIT_RESOURCE(year_schema);
}

namespace schema {

namespace {

/// A source's columns as the schema defines them: name and definition.
using SchemaColumns = std::vector<std::pair<QString, QString>>;

/// The columns of every table of the year's schema, by the table's name in
/// lower case: the schema file writes each column on a line of its own
/// ("  `PASifra` varchar(20) DEFAULT NULL,") between "CREATE TABLE `t` ("
/// and the line that closes it.
std::map<QString, SchemaColumns> schemaTables()
{
    initYearSchemaResource();
    QFile f(QStringLiteral(":/schema/godina.sql"));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("the year's schema is missing from the program");
    static const QRegularExpression table(QStringLiteral("^CREATE TABLE `(\\w+)` \\($"));
    static const QRegularExpression column(QStringLiteral("^  `(\\w+)` (.*?),?$"));
    std::map<QString, SchemaColumns> out;
    SchemaColumns* current = nullptr;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n')) {
        const QString l = line.endsWith(u'\r') ? line.chopped(1) : line;
        if (const QRegularExpressionMatch m = table.match(l); m.hasMatch())
            current = &out[m.captured(1).toLower()];
        else if (l.startsWith(u')'))
            current = nullptr;
        else if (const QRegularExpressionMatch c = column.match(l); current && c.hasMatch())
            current->emplace_back(c.captured(1), c.captured(2));
    }
    return out;
}

/// The columns ProgramAddsColumn() answers for, as "table.column" in lower
/// case.
QSet<QString> columnsTheProgramAdds()
{
    QSet<QString> out;
    SchemaProbe listing = SchemaProbe::listing();
    std::vector<Step> steps = AllSteps();
    steps.push_back({0, BuildProgramBudgetIntroduction});
    for (const Step& step : steps) {
        if (!step.build)
            continue;
        StepScript script(listing, step.threshold, edition::Policy(core::Edition::ProgramBudget));
        try {
            step.build(script);
        } catch (const std::logic_error&) {
            continue; // a step that asks the server itself adds nothing a listing sees
        }
        for (const auto& [t, c] : script.addedYearColumnsWhereMissing())
            out.insert(t.toLower() + u'.' + c.toLower());
    }
    // A late column with a fill gives the rows it finds their values only
    // where the start adds it (AddMissingYearColumns()), which a column
    // added here would never have.
    for (const YearColumn& c : LateYearAddedColumns())
        if (c.fill.isEmpty())
            out.insert(c.table.toLower() + u'.' + c.column.toLower());
    return out;
}

/// The names (lower case) that `sql` uses outside its quoted texts.
void addNames(const QString& sql, QSet<QString>& names)
{
    static const QRegularExpression word(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*"));
    QString unquoted;
    unquoted.reserve(sql.size());
    for (qsizetype i = 0; i < sql.size(); ++i) {
        if (sql.at(i) != u'\'') {
            unquoted += sql.at(i);
            continue;
        }
        // A quoted text ends at a quote that is neither doubled nor escaped.
        for (++i; i < sql.size(); ++i) {
            if (sql.at(i) == u'\\')
                ++i;
            else if (sql.at(i) == u'\'' && i + 1 < sql.size() && sql.at(i + 1) == u'\'')
                ++i;
            else if (sql.at(i) == u'\'')
                break;
        }
        unquoted += u' ';
    }
    for (QRegularExpressionMatchIterator it = word.globalMatch(unquoted); it.hasNext();)
        names.insert(it.next().captured().toLower());
}

/// Every name the statements of `kept` use: its triggers', and those that
/// put its sources in form and count it (written for a stand-in database).
QSet<QString> namesOf(const KeptTable& kept)
{
    QSet<QString> names;
    for (const KeptTrigger& t : kept.triggers)
        addNames(t.body, names);
    const QString database = QStringLiteral("kor0god0");
    if (kept.prepare)
        for (const QString& s : kept.prepare(database))
            addNames(s, names);
    if (kept.count)
        for (const QString& s : kept.count(database))
            addNames(s, names);
    return names;
}

std::map<const KeptTable*, std::vector<NamedColumn>> allNamedColumns()
{
    const std::map<QString, SchemaColumns> tables = schemaTables();
    std::map<const KeptTable*, std::vector<NamedColumn>> out;
    for (const KeptTable* kept : KeptTables()) {
        const QSet<QString> names = namesOf(*kept);
        std::vector<NamedColumn>& named = out[kept];
        for (const QString& source : kept->sources) {
            const auto schema = tables.find(source.toLower());
            if (schema == tables.end())
                throw std::logic_error("a kept table's source is missing from the year's schema: "
                                       + source.toStdString());
            for (const auto& [column, definition] : schema->second)
                if (names.contains(column.toLower()))
                    named.push_back({source, column, definition});
        }
    }
    return out;
}

} // namespace

bool ProgramAddsColumn(const QString& table, const QString& column)
{
    // Listed only when a column is missing: building every step's script
    // takes a moment that no start of a year up to date should pay.
    static const QSet<QString> added = columnsTheProgramAdds();
    return added.contains(table.toLower() + u'.' + column.toLower());
}

const std::vector<NamedColumn>& NamedSourceColumns(const KeptTable& kept)
{
    try {
        static const std::map<const KeptTable*, std::vector<NamedColumn>> all = allNamedColumns();
        return all.at(&kept);
    } catch (const std::runtime_error& e) {
        throw db::DbError(QString::fromUtf8(e.what()));
    }
}

} // namespace schema
