/*
 * Calculates a stored line of a foreign-currency pay calculation and writes the amounts back, or
 * deletes the line and returns the instalment it took. Both paths first lock the calculation's
 * header row and go on only while it has no requests or bookings. A save then reads and checks the
 * employee, gathers constants, hours and deduction, and passes them to CalculateForeignPayLine.
 * The save opens no transaction and relies on the caller's, while the deletion runs in its own.
 * Either can end by rebuilding the salary outputs, which depend on the lines as they stand after
 * the change.
 */
#include "payroll/ForeignPayLineSave.h"

#include "payroll/ForeignPayLine.h"
#include "payroll/PayrollDates.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace payroll {

using namespace Qt::StringLiterals;

// Returns the calculation's date once nothing bars a change. The row lock lasts until the
// transaction ends, so the caller needs one open; otherwise the flags could change between this
// check and the caller's writes. The caller's refusalTail ends the message with what was refused.
QDate LockOpenForeignPayCalculation(db::Connection& budzet, qint64 calculation, const char* refusalTail)
{
    const db::ResultSet header = budzet.query(
        u"select datDatum, blnZahtevi, blnKnjObr, blnKnjPlac from devzar_zagl where Record = %1 for update"_s.arg(
            db::sql::integer(calculation)));
    if (header.empty())
        throw std::runtime_error("Obračun stavke ne postoji.");
    // The order matches the three flag columns of the select, which start at index 1 because the
    // date is at 0. The first flag set decides the message.
    const char* refusals[] = {"Na osnovu ovog obračuna generisani su zahtevi.",
                              "Na osnovu ovog obračuna obavljeno je knjiženje obračuna.",
                              "Na osnovu ovog obračuna obavljeno je knjiženje plaćanja."};
    for (size_t i = 0; i < 3; ++i)
        if (header.rows[0][i + 1].toInt() != 0)
            throw std::runtime_error((QString::fromUtf8(refusals[i]) + u"\r\n"_s + QString::fromUtf8(refusalTail))
                                         .toStdString());
    if (header.rows[0][0].isNull())
        throw std::runtime_error("Nije pravilno popunjeno polje <Datum>.\r\nOperacija otkazana.");
    return header.rows[0][0].toDate();
}

namespace {

// The line's columns as the calculation gives them.
std::vector<std::pair<const char*, double>> lineColumns(const ForeignPayLineAmounts& a)
{
    // Names must equal the columns of devzar_stavke, as they go into the update unchanged. Whole
    // numbers are cast to double to fit one list, and a new amount is not stored until it is added
    // here.
    return {{"dblKoefDev", a.dblKoefDev}, {"dblKoefDev2", a.dblKoefDev2}, {"dblKoefDin", a.dblKoefDin},
            {"dblBrRS", a.dblBrRS}, {"dblKoefRS", a.dblKoefRS}, {"intBrRSPlata", double(a.intBrRSPlata)},
            {"dblBolovanjeBrSati", a.dblBolovanjeBrSati}, {"dblBolovanjeKoef", a.dblBolovanjeKoef},
            {"dblBolovanjeKoefKonst", a.dblBolovanjeKoefKonst}, {"dblPlataDev", a.dblPlataDev},
            {"dblBolovanjeDev", a.dblBolovanjeDev}, {"intMRGod", double(a.intMRGod)}, {"dblMR_Proc", a.dblMR_Proc},
            {"dblMRKoef", a.dblMRKoef}, {"dblMRDev", a.dblMRDev}, {"dblPlataMRDev", a.dblPlataMRDev},
            {"dblTroskZivotaDrzavaDev", a.dblTroskZivotaDrzavaDev}, {"dblTroskoviDev", a.dblTroskoviDev},
            {"dblKlimatskiDodDev", a.dblKlimatskiDodDev}, {"dblRatniDodDev", a.dblRatniDodDev},
            {"dblPorodicaDod_Proc", a.dblPorodicaDod_Proc}, {"dblPorodicaDodDev", a.dblPorodicaDodDev},
            {"dblDodaciDev", a.dblDodaciDev}, {"dblNetoDev", a.dblNetoDev}, {"dblObustaveDev", a.dblObustaveDev},
            {"dblNetoMinusObustave", a.dblNetoMinusObustave}, {"dblKurs", a.dblKurs},
            {"dblCenaRadaDin", a.dblCenaRadaDin}, {"dblMRDin", a.dblMRDin}, {"dblBrutoDin", a.dblBrutoDin},
            {"dblKorFaktor", a.dblKorFaktor}, {"dblDoprinosOsnDin", a.dblDoprinosOsnDin},
            {"dblPorezOslob", a.dblPorezOslob}, {"dblPorezOsnDin", a.dblPorezOsnDin}, {"dblPorezDin", a.dblPorezDin},
            {"dblPIODin_Z", a.dblPIODin_Z}, {"dblZODin_Z", a.dblZODin_Z}, {"dblNezDin_Z", a.dblNezDin_Z},
            {"dblPIODin_P", a.dblPIODin_P}, {"dblZODin_P", a.dblZODin_P}, {"dblNezDin_P", a.dblNezDin_P}};
}

} // namespace

// Null constants are read here; a caller with several lines can read them once and pass them in.
// With rebuildOutputs false, rebuilding the outputs is left to the caller.
void CalculateForeignPayLineRow(db::Connection& budzet, qint64 line, bool firstSave,
                                const ForeignPayOutputContext& context, const ForeignPayConstants* constants,
                                bool rebuildOutputs)
{
    const db::ResultSet row = budzet.query(
        u"select RecGla, strZap_Sifra, dblObustaveDev from devzar_stavke where Record = %1"_s.arg(
            db::sql::integer(line)));
    if (row.empty())
        throw std::runtime_error("Stavka obračuna ne postoji.");
    const qint64 calculation = row.rows[0][0].toLongLong();
    const QDate date = LockOpenForeignPayCalculation(budzet, calculation, "Operacija otkazana.");
    const QString code = row.rows[0][1].toString();
    const std::optional<ForeignPayEmployee> employee = ReadForeignPayEmployee(budzet, code);
    if (!employee)
        throw std::runtime_error("Nije pravilno popunjeno polje <Ime i prezime>.\r\nOperacija otkazana.");
    // Runs before the instalment is taken, so a refused employee costs no deduction an instalment.
    // Rates are checked later, inside CalculateForeignPayLine, so after that refusal the caller
    // has to roll back.
    CheckForeignPayEmployee(*employee);

    ForeignPayLineInput input;
    input.constants = constants ? *constants : ReadForeignPayConstants(budzet);
    input.employee = *employee;
    input.calculationDate = date;
    // Covers the whole month of the calculation's date, whatever its day: 22 working days give a
    // fund of 176 hours.
    input.hoursFund = WorkingDaysBetween(QDate(date.year(), date.month(), 1), LastDayOfMonth(date)) * 8;
    input.taxBase = ForeignPayTaxBaseOf(context.standardEdition);
    // A line saved again keeps what it took; only a new line takes one.
    input.deduction = firstSave ? TakeForeignPayInstalment(budzet, employee->record, date)
                                : row.rows[0][2].toDouble();
    const ForeignPayLineAmounts amounts = CalculateForeignPayLine(input);

    QStringList sets;
    for (const auto& [column, value] : lineColumns(amounts))
        sets << QLatin1StringView(column) + u" = "_s + db::sql::number(value);
    sets << u"blnDevZar = 1"_s;
    budzet.exec(u"update devzar_stavke set %1 where Record = %2"_s.arg(sets.join(u", "_s), db::sql::integer(line)));
    if (rebuildOutputs)
        RebuildForeignPaySalaryOutputs(budzet, calculation, context);
}

// Undoes TakeForeignPayInstalment for the same date. That function wrote the date as the end of a
// deduction it finished, which is how the second update finds it again.
void GiveForeignPayInstalmentBack(db::Connection& budzet, qint64 employee, const QDate& date)
{
    const QString record = db::sql::integer(employee);
    const QString day = db::sql::date(date);
    // Must run before the second update: in reverse order a finished deduction would be raised to
    // 1 and then to 2. A deduction with 5 of 12 left goes to 6, and one that still has all its
    // instalments is not raised above its total.
    budzet.exec(u"update zap_devzar_obustave set inBrojRataOstalo = inBrojRataOstalo + 1 where RecGla = %1"
                " and datPocetakObustave <= %2 and inBrojRataOstalo > 0 and inBrojRataOstalo < inBrojRata"_s.arg(record,
                                                                                                               day));
    budzet.exec(u"update zap_devzar_obustave set inBrojRataOstalo = 1, datKrajObustave = null"
                " where RecGla = %1 and datKrajObustave = %2 and inBrojRataOstalo = 0"_s.arg(record, day));
}

void DeleteForeignPayLine(db::Connection& budzet, qint64 line, const ForeignPayOutputContext& context)
{
    db::Transaction t(budzet);
    const db::ResultSet row = budzet.query(
        u"select RecGla, strZap_Sifra, dblObustaveDev from devzar_stavke where Record = %1"_s.arg(
            db::sql::integer(line)));
    // A line that is already gone counts as deleted, not as an error, and nothing has been written
    // by then.
    if (row.empty())
        return;
    const qint64 calculation = row.rows[0][0].toLongLong();
    const QDate date = LockOpenForeignPayCalculation(budzet, calculation, "Nije dozvoljeno brisanje.");
    // A line that deducted nothing took no instalment, so there is none to return. This has to
    // precede the delete only in effect, as the amount and employee code were already read above.
    if (row.rows[0][2].toDouble() > 0)
        if (const std::optional<ForeignPayEmployee> e = ReadForeignPayEmployee(budzet, row.rows[0][1].toString()))
            GiveForeignPayInstalmentBack(budzet, e->record, date);
    budzet.exec(u"delete from devzar_stavke where Record = %1"_s.arg(db::sql::integer(line)));
    // Follows the delete so that the outputs are built without this line; the commit comes last,
    // so instalment, deletion and outputs take effect together.
    RebuildForeignPaySalaryOutputs(budzet, calculation, context);
    t.commit();
}

} // namespace payroll
