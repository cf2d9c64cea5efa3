#include "schema/ChartScripts.h"

#include "platform/core/Cp1250.h"
#include "platform/db/SqlLiteral.h"
#include "schema/StartingData.h"

#include <stdexcept>

namespace schema {

namespace {

/// The values of the rows after VALUES, up to the statement's ";".
std::vector<QStringList> parseStartingDataRows(const QString& text, qsizetype from)
{
    std::vector<QStringList> rows;
    QStringList row;
    QString value;
    bool inRow = false;
    bool quoted = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'\'' && i + 1 < text.size() && text[i + 1] == u'\'') {
                value += c;
                ++i;
            } else if (c == u'\'') {
                quoted = false;
            } else {
                value += c;
            }
        } else if (!inRow) {
            if (c == u'(')
                inRow = true;
            else if (c == u';')
                break;
        } else if (c == u'\'') {
            quoted = true;
        } else if (c == u',' || c == u')') {
            row << value.trimmed();
            value.clear();
            if (c == u')') {
                rows.push_back(row);
                row.clear();
                inRow = false;
            }
        } else {
            value += c;
        }
    }
    return rows;
}

QString quotedChartText(const QString& value)
{
    return db::sql::text(value);
}

} // namespace

std::vector<QStringList> StartingDataRows(const QString& table)
{
    const QString text = StartingDataScript();
    const QString head = QStringLiteral("INSERT INTO `%1` (").arg(table);
    const qsizetype at = text.indexOf(head);
    const qsizetype values = at < 0 ? -1 : text.indexOf(QStringLiteral(" VALUES"), at);
    if (values < 0)
        throw std::runtime_error("the starting data have no rows of " + table.toStdString());
    return parseStartingDataRows(text, values + 7);
}

QByteArray ChartScript()
{
    // pocetni_konta: redni, konto, naziv, tipkonta, prihod, rashod, SaPO, BezPO.
    const std::vector<QStringList> rows = StartingDataRows(QStringLiteral("pocetni_konta"));
    const QString columns = QStringLiteral("`konto`, `naziv`, `tipkonta`, `prihod`, `rashod`, `deviznikonto`, "
                                           "`KursValute`, `DugPocetno`, `PotrazivanjePocetno`, `SaPO`, `BezPO`");
    const QString eol = QStringLiteral("\r\n");
    QString out = QStringLiteral("RENAME TABLE `konta` TO `konta_Bck`;") + eol
        + QStringLiteral("CREATE TABLE `konta` LIKE `konta_Bck`;") + eol;
    QStringList kept;
    QStringList added;
    for (const QStringList& r : rows) {
        if (r.size() != 8)
            throw std::runtime_error("a chart row of the starting data does not have 8 values");
        const QString values = quotedChartText(r[1]) + QStringLiteral(", ") + quotedChartText(r[2])
            + QStringLiteral(", ") + quotedChartText(r[3]) + QStringLiteral(", ") + r[4] + QStringLiteral(", ") + r[5]
            + QStringLiteral(", 0, 0, 0, 0, ") + r[6] + QStringLiteral(", ") + r[7];
        kept << QStringLiteral("INSERT INTO `konta` (`Record`, %1) SELECT min(`Record`), %2 FROM `konta_Bck` "
                               "WHERE `konto` = %3 HAVING count(*) > 0;")
                    .arg(columns, values, quotedChartText(r[1]));
        added << QStringLiteral(
            "INSERT INTO `konta` (%1) SELECT %2 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM `konta` WHERE `konto` = %3);")
                     .arg(columns, values, quotedChartText(r[1]));
    }
    // The accounts the old chart held first, with their record numbers; then
    // the new ones, numbered after them.
    out += kept.join(eol) + eol + added.join(eol) + eol;
    return core::toCp1250(out);
}

QByteArray PairingScript()
{
    // pocetna_uparivanja: redni, Konto, Par.
    const std::vector<QStringList> rows = StartingDataRows(QStringLiteral("pocetna_uparivanja"));
    const QString eol = QStringLiteral("\r\n");
    QString out = QStringLiteral("RENAME TABLE `kontaZatv` TO `kontaZatv_Bck`;") + eol
        + QStringLiteral("CREATE TABLE `kontazatv` LIKE `kontaZatv_Bck`;") + eol
        + QStringLiteral("INSERT INTO `kontazatv` SELECT * FROM `kontaZatv_Bck`;") + eol;
    for (const QStringList& r : rows) {
        if (r.size() != 3)
            throw std::runtime_error("a pairing row of the starting data does not have 3 values");
        const QString account
            = QStringLiteral("(SELECT min(`Record`) FROM `konta` WHERE `konto` = %1)").arg(quotedChartText(r[1]));
        out += QStringLiteral("DELETE FROM `kontazatv` WHERE `Vrsta` = '2' AND `RecGla` = "
                              "(SELECT `rec` FROM (SELECT min(`Record`) AS `rec` FROM `konta` WHERE `konto` = %1) k);")
                   .arg(quotedChartText(r[1]))
            + eol;
        out += QStringLiteral("INSERT INTO `kontazatv` (`Vrsta`, `RecGla`, `Broj`, `Konto`, `Opis`, `Kontonaziv`) "
                              "SELECT '2', %1, 1, %2, n.`naziv`, n.`naziv` FROM (SELECT min(`naziv`) AS `naziv` "
                              "FROM `konta` WHERE `konto` = %2) n WHERE %1 IS NOT NULL;")
                   .arg(account, quotedChartText(r[2]))
            + eol;
    }
    return core::toCp1250(out);
}

} // namespace schema
