/*
 * Describes the columns of the two tables and writes an empty template from that description.
 * WriteForeignPayAccessTemplate passes the result of ForeignPayAccessTables straight to JetWriter,
 * so a column changed in the list changes the template with it.
 */
#include "payroll/ForeignPayAccessTables.h"

namespace payroll {

std::vector<office::JetTableDef> ForeignPayAccessTables()
{
    using office::JetColumn;
    // Numeric with no decimal places; `digits` is the whole width, so ORG_KOD with 5 holds at most
    // 99999.
    const auto whole = [](const char* name, int digits) { return JetColumn::numeric(QString::fromLatin1(name), digits, 0); };
    // Sixteen digits in total, two of them after the decimal point, which leaves fourteen before
    // it.
    const auto amount = [](const char* name) { return JetColumn::numeric(QString::fromLatin1(name), 16, 2); };
    const auto text = [](const char* name, int width) { return JetColumn::text(QString::fromLatin1(name), width); };
    const auto date = [](const char* name) { return JetColumn::dateTime(QString::fromLatin1(name)); };
    return {
        {kForeignPayOrdersTable,
         {whole("PARAMETAR_OBRACUNA_ID", 6), whole("BROJ_LINIJE", 6), whole("ORG_KOD", 5), text("FUNK_KOD", 3),
          text("EK_KOD", 6), text("EK_KOD1", 6), text("IZVOR", 2), amount("IZNOS"), text("ZIRORACUN", 18),
          text("NAZIV", 60), text("MOD_ODOB", 2), text("POZIV_ODOBRENJE", 22), text("SVRHA1", 25),
          text("SVRHA2", 40), whole("SIFRA_PLACANJA", 3), date("DATUM_MF"), date("SISDAT")}},
        {kForeignPayLinesTable,
         {whole("PARAMETAR_OBRACUNA_ID", 6), whole("BROJ_LINIJE", 6), whole("ORG_KOD", 5), text("FUNK_KOD", 3),
          text("EK_KOD", 6), text("IZVOR", 2), amount("DUGUJE"), amount("POTRAZUJE"), date("DATUM_MF"),
          date("SISDAT")}},
    };
}

void WriteForeignPayAccessTemplate(const QString& path)
{
    office::JetWriter(ForeignPayAccessTables()).save(path);
}

} // namespace payroll
