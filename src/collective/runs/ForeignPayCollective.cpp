/*
 * Creates the foreign-pay calculations of all chosen kinds in one go, for the employees marked
 * blnDevZar. The header input is checked first, then the stored data, the cost assignments and,
 * when the salary is among the kinds, the exchange rates; each check collects its whole list of
 * defects, so the user sees them together. Only then does a single transaction write headers,
 * lines and outputs kind by kind, in sorted order. That order matters, because cost kinds after
 * the salary join its calculation while those before it get their own.
 */
#include "collective/runs/ForeignPayCollective.h"

#include "collective/runs/ForeignPayCostOutputs.h"

#include "payroll/ForeignPayLine.h"
#include "payroll/ForeignPayLineSave.h"
#include "payroll/ForeignPayWindow.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "shell/Numbering.h"

#include <QRegularExpression>

#include <stdexcept>

namespace collective {

using namespace Qt::StringLiterals;

namespace {

const QString kTaxConstantsSuffix = u" (Konstante (porezi i doprinosi))."_s;

// Text made of blanks only counts as empty, but a stored 0 does not; use zero() where 0 is a
// defect too.
bool blank(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// Null counts as zero here, so a value never entered and an entered 0 give the same message.
bool zero(const QVariant& v)
{
    return v.isNull() || v.toDouble() == 0;
}

// Null is excluded, so zero() and belowZero() never hold for the same value and a coefficient gets
// one message at most: 0 is reported as missing, -1 as below zero.
bool belowZero(const QVariant& v)
{
    return !v.isNull() && v.toDouble() < 0;
}

// The error rows of the general constants: the first "DevZarKonst" row; a
// stored zero is no defect.
void checkGeneralConstants(db::Connection& budzet, QStringList& rows)
{
    const db::ResultSet rs = budzet.query(
        u"select dblBrutoCenaRada, dblMRProcenat, strKonto1, strNBS_Sifra, strNBC_PozivNaBroj from devplate_konst"
        " where strVrsta = 'DevZarKonst' order by Record limit 1"_s);
    // The texts stand in the order of the selected columns, since the loop uses one index for
    // both. A new column needs its text at the same place, and the loop's bound raised.
    const char* messages[] = {"U opštim konstantama nije popunjena bruto cena rada",
                              "U opštim konstantama nije popunjen procenat za minuli rad",
                              "U opštim konstantama nije popunjen konto klase 1",
                              "U opštim konstantama nije popunjena šifra NBS",
                              "U opštim konstantama nije popunjen poziv na broj NBS"};
    // Without a constants row all five messages are given. The test for an empty result must come
    // first, as there is no rows[0] to read then.
    for (size_t i = 0; i < 5; ++i)
        if (rs.empty() || blank(rs.rows[0][i]))
            rows << QString::fromUtf8(messages[i]);
}

void checkTaxConstants(db::Connection& budzet, core::Edition edition, QStringList& rows)
{
    const db::ResultSet rs = budzet.query(
        u"select k.dblProcenat, k.strKonto4, k.strKonto2, k.strSvrha, k.strJR_Sifra, z.ZiroRacun,"
        " z.strSifraPlac_Sifra, k.strNaziv, k.Sifra from devplate_konst k join zaposleni z on z.Status = 'primaoc'"
        " and z.Sifra = k.strJR_Sifra where k.strVrsta = 'DevZarPorIDopr' order by k.Sifra, k.Record"_s);
    for (const auto& r : rs.rows) {
        const QString n = u"U "_s + r[8].toString() + u' ' + r[7].toString();
        // Under the program budget the constant 007KDZ may have no percentage; its other fields
        // are still checked.
        const bool exempt = edition == core::Edition::ProgramBudget && r[8].toString() == u"007KDZ"_s;
        const std::pair<bool, const char*> defects[] = {
            {zero(r[0]) && !exempt, " nije popounjen procenat"}, {blank(r[1]), " nije popounjen konto klase 4"},
            {blank(r[2]), " nije popounjen konto klase 2"}, {blank(r[3]), " nije popounjena svrha"},
            {blank(r[4]), " nije popunjen javni račun"}, {blank(r[5]), " nije popunjen račun u javnom računu"},
            {blank(r[6]), " nije popunjena šifra plaćanja u javnom računu"}};
        // Each defect gives its own row, so a constant without a percentage and without a purpose
        // appears twice.
        for (const auto& [defect, text] : defects)
            if (defect)
                rows << n + QString::fromUtf8(text) + kTaxConstantsSuffix;
    }
}

// Both accounts are tested independently, so a cost kind that lacks the two of them gives two
// rows. The code and name in front tell the user which entry to open.
void checkCostKinds(db::Connection& budzet, QStringList& rows)
{
    const db::ResultSet rs = budzet.query(
        u"select konto1, konto2, Sifra, Naziv from zaposleni where Status = 'devzar vrste' order by Sifra"_s);
    for (const auto& r : rs.rows) {
        const QString n = u"U "_s + r[2].toString() + u' ' + r[3].toString();
        if (blank(r[0]))
            rows << n + u" nije popounjen konto klase 2 (Popis vrsta troškova)."_s;
        if (blank(r[1]))
            rows << n + u" nije popunjen konto klase 4 (Popis vrsta troškova)."_s;
    }
}

void checkEmployees(db::Connection& budzet, QStringList& rows)
{
    // Country, currency and bank are left joins, so an employee with a missing or unknown link
    // still comes back, with nulls in the linked columns, and can be reported.
    const db::ResultSet rs = budzet.query(
        u"select z.Sifra, z.Ime, z.Prezime, z.strSifra_VrsteDKP, z.strSifra_Drzave, d.Sifra, d.dblDrzavaTroskovi,"
        " d.konto1, v.SrkNaziv, z.dblKoef, z.strResenjeMEPP, z.datResenjeMEPP, z.PocetakRadnogOdnosa, z.dblKoefDin,"
        " z.Sifraradnomesto, z.SifraBanke, b.ZiroRacun, z.dblKoefDev2"
        " from zaposleni z"
        " left join zaposleni d on d.Status = 'Drzave' and d.Sifra = z.strSifra_Drzave"
        " left join sifrarnicistalni v on v.Sifrarnik = 'Valute' and v.Sifra = d.konto1"
        " left join zaposleni b on b.Status = 'Banke' and b.Sifra = z.SifraBanke"
        " where z.Status = 'stalno zaposlen' and z.blnDevZar = 1 order by z.Sifra, z.Record"_s);
    // Linked values are judged only once the link itself is filled, which keeps one gap from
    // causing several messages. An employee without a country gets the country message alone, not
    // also those on costs and currency; a country without a currency gets no message about the
    // currency's short name.
    for (const auto& r : rs.rows) {
        const QString n = r[0].toString() + u' ' + r[1].toString() + u' ' + r[2].toString();
        const QString employee = u"Zaposleni "_s + n + u" nema popunjenu vrednost za "_s;
        const QString linked = u"Kod zaposlenog "_s + n + u" vezana "_s;
        const QString below = u"Zaposleni "_s + n + u" ima vrednost manju od nule za "_s;
        // In the order the user fixes them on the employee's card.
        const std::pair<bool, QString> defects[] = {
            {blank(r[3]), employee + u"vrstu DKP-a."_s},
            {blank(r[4]), employee + u"drzavu."_s},
            {!blank(r[4]) && zero(r[6]), linked + u"država nema popunjenu vrednost za troškove."_s},
            {!blank(r[4]) && blank(r[7]), linked + u"država nema popunjenu vrednost za valutu."_s},
            {!blank(r[4]) && !blank(r[7]) && blank(r[8]),
             linked + u"valuta u vezanoj državi nema popunjen skraćeni naziv."_s},
            {zero(r[9]), employee + u"devizni koeficijent."_s},
            {belowZero(r[9]), below + u"devizni koeficijent."_s},
            {blank(r[10]), employee + u"rešenje MEPP-a."_s},
            {blank(r[11]), employee + u"datum rešenja MEPP-a."_s},
            {blank(r[12]), employee + u"početak radnog odnosa."_s},
            {zero(r[13]), employee + u"dinarski koeficijent."_s},
            {belowZero(r[13]), below + u"dinarski koeficijent."_s},
            {blank(r[14]), employee + u"radno mesto."_s},
            {!blank(r[15]) && blank(r[16]), linked + u"banka nema popunjen račun."_s},
            {blank(r[15]), employee + u"banku."_s},
            {zero(r[17]), employee + u"devizni koeficijent 2."_s},
            {belowZero(r[17]), below + u"devizni koeficijent 2."_s}};
        for (const auto& [defect, text] : defects)
            if (defect)
                rows << text;
    }
}

// Joins the message and the defect rows into one exception text, one row to a line. With no rows
// the message stands alone, without a trailing line break.
[[noreturn]] void refuse(const QString& message, const QStringList& rows)
{
    throw std::runtime_error((rows.isEmpty() ? message : message + u"\r\n"_s + rows.join(u"\r\n"_s)).toStdString());
}

} // namespace

// Collects every defect of the header input into one text with a line for each, and answers an
// empty string when there is none, which is what the caller tests. The edition decides which
// fields are required: the program budget asks for a payment date and a program, the other edition
// for a project in any case.
QString ForeignPayCollectiveHeaderProblem(const ForeignPayCollectiveInput& in, core::Edition edition)
{
    const bool pb = edition == core::Edition::ProgramBudget;
    QStringList lines;
    const auto missing = [&lines](const char* field) {
        lines << u"Nije popunjeno polje ["_s + QString::fromUtf8(field) + u"]."_s;
    };
    // Months count from 0, so 0 to 11 is the valid range and 12 is reported as missing.
    if (!in.month || *in.month < 0 || *in.month > 11)
        missing("Mesec");
    if (!in.date.isValid())
        missing("Datum obračuna");
    if (pb && !in.paymentDate.isValid())
        missing("Datum isplate");
    // At most nine digits, so the number fits a 32-bit integer. "-5" and " 12 " pass, the latter
    // because it is trimmed first; "3.5" and a ten-digit number do not.
    static const QRegularExpression whole(u"^-?[0-9]{1,9}$"_s);
    const bool paramGap = !whole.match(in.param.trimmed()).hasMatch();
    if (in.param.trimmed().isEmpty())
        missing("Param");
    else if (paramGap)
        lines << u"Polje [Param] mora biti broj."_s;
    if (in.indirectUser.isEmpty())
        missing("Šifra indirektnog korisnika");
    if (!pb && in.functionalClass.isEmpty())
        missing("Šifra funkcionalne klasifikacije");
    if (in.verifier.isEmpty())
        missing("Overava");
    if (in.approver.isEmpty())
        missing("Odobrava");
    if (in.source.isEmpty())
        missing("Šifra izvora finansiranja");
    if (in.subSource.isEmpty())
        missing("podšifra izvora finansiranja");
    if (pb) {
        if (in.program.isEmpty())
            lines << u"Nije popunjeno polje [Sifra programa]"_s;
        if (in.functionalClass.isEmpty())
            lines << u"Nije popunjeno polje [Funkcionalna klasifikacija]"_s;
        // Comparing the two tests for equality catches both wrong cases: both empty is true ==
        // true, both filled is false == false. Exactly one filled gives different values and
        // passes.
        if (in.activity.isEmpty() == in.project.isEmpty())
            lines << u"Morate popuniti ili programsku aktivnost ili projekat (ne smeju biti oba polja popunjena ili"
                     " oba polja prazna)"_s;
    } else if (in.project.isEmpty()) {
        missing("Šifra projekta");
    }
    if (in.paymentCode.isEmpty())
        missing("Šifra plaćanja");
    if (in.revenueAccount.isEmpty())
        missing("Konto klase 7");
    // An empty Param fails the pattern as well, so the hint follows either Param message. It comes
    // after all field messages.
    if (paramGap)
        lines << payroll::kParamHint;
    return lines.join(u"\r\n"_s);
}

// The order of the calls is the order of the rows shown: general constants, taxes, cost kinds,
// employees. Nothing is written, so it can be called at any time to see what is still open.
QStringList ForeignPayCollectiveDataProblems(db::Connection& budzet, core::Edition edition)
{
    QStringList rows;
    checkGeneralConstants(budzet, rows);
    checkTaxConstants(budzet, edition, rows);
    checkCostKinds(budzet, rows);
    checkEmployees(budzet, rows);
    return rows;
}

QStringList ForeignPayCollectiveRateProblems(db::Connection& budzet)
{
    QStringList rows;
    // Selects the employees by the same conditions as the line insert below, so each line the
    // salary will calculate has had its rate checked. A null rate is taken as 0; the third column
    // then separates negative rates from missing ones.
    const db::ResultSet rs = budzet.query(
        u"select Prezime, Ime, coalesce(dblKurs, 0) < 0 from zaposleni where Status = 'stalno zaposlen'"
        " and blnDevZar = 1 and coalesce(dblKurs, 0) <= 0 order by Sifra, Record"_s);
    for (const auto& r : rs.rows)
        rows << u"Zaposleni "_s + r[0].toString() + u' ' + r[1].toString()
                    + (r[2].toInt() ? u" ima kurs manji od nule."_s : u" nema popunjen kurs."_s);
    return rows;
}

// Throws std::runtime_error with the text for the user at the first check that finds defects. On
// success it answers the keys of the headers it made, in the order of writing, and which of them
// is the salary's, 0 when there is none.
ForeignPayCollectiveResult WriteForeignPayCollective(db::Connection& budzet, const ForeignPayCollectiveInput& in,
                                                     core::Edition edition,
                                                     const payroll::ForeignPayOutputContext& context,
                                                     const QString& preparer)
{
    // Everything is checked before anything is written.
    if (const QString problem = ForeignPayCollectiveHeaderProblem(in, edition); !problem.isEmpty())
        throw std::runtime_error(problem.toStdString());
    if (const QStringList rows = ForeignPayCollectiveDataProblems(budzet, edition); !rows.isEmpty())
        refuse(kForeignPayDataRefusal, rows);
    // Duplicates go first, since a kind listed twice would be written twice. The sorting then
    // fixes which kinds come before the salary and so need their own calculation.
    QStringList kinds = in.kinds;
    kinds.removeDuplicates();
    kinds.sort(); // the chooser's order, by code
    if (kinds.isEmpty())
        throw std::runtime_error(kForeignPayNoKindRefusal.toStdString());
    if (const QStringList rows = ForeignPayCostAssignmentProblems(budzet, kinds); !rows.isEmpty())
        refuse(kForeignPayCostRefusal, rows);
    // Only the salary requires the exchange rates here, so a run of cost kinds alone is not
    // refused for a missing one.
    const bool salary = kinds.contains(payroll::kForeignPaySalaryKind);
    if (salary)
        if (const QStringList rows = ForeignPayCollectiveRateProblems(budzet); !rows.isEmpty())
            refuse(kForeignPayRateRefusal, rows);

    const bool pb = edition == core::Edition::ProgramBudget;
    const auto text = [](const QString& v) { return db::sql::text(v); };
    db::Transaction t(budzet);
    const ForeignPayCostConstants costConstants = ReadForeignPayCostConstants(budzet);
    // The editions keep the functional class in different places: the program budget leaves it
    // null here and writes it on each line, the other edition writes it here and leaves the lines
    // null. The payment date is stored under the program budget only.
    const auto newHeader = [&] {
        // Taken anew for each header inside the transaction, after the previous header was
        // inserted, so several calculations of one run get different numbers.
        const qint64 number = shell::NextNumberInTable(budzet, u"devzar_zagl"_s, u"intBrojObracuna"_s);
        budzet.exec(u"insert into devzar_zagl (intBrojObracuna, datDatum, datDatumIsplate, strParam, strIK, strFK,"
                    " strOveravaSifra, strOdobravaSifra, intMesec, strDK, strPriprema, blnZahtevi, blnNalogZaPlacanje,"
                    " blnKnjObr, blnKnjPlac) values (%1, %2, %3, %4, %5, %6, %7, %8, %9, %10, %11, 0, 0, 0, 0)"_s
                        .arg(db::sql::integer(number), db::sql::date(in.date),
                             pb ? db::sql::date(in.paymentDate) : u"null"_s, text(in.param.trimmed()),
                             text(in.indirectUser), pb ? u"null"_s : text(in.functionalClass), text(in.verifier),
                             text(in.approver), db::sql::integer(*in.month))
                        .arg(text(context.firm.directUser), text(preparer)));
        // Must follow the insert directly, as another insert on this connection would change the
        // answer. Lines refer to the header by this key, not by its number.
        return static_cast<qint64>(budzet.lastInsertId());
    };
    // The lines of the payroll's employees (`first`: its first employee
    // alone), uncalculated.
    const auto insertLines = [&](qint64 header, bool first) {
        // One statement copies the employees and gives all lines the same sources, accounts and
        // codes from the input. Sorting by Sifra and then Record makes the choice of the single
        // employee definite when the limit is added.
        budzet.exec(u"insert into devzar_stavke (RecGla, strZap_Sifra, blnDevZar, strIzF, strPIF, strPEK,"
                    " strSifraPlacanja, strKonto7, strProgram_Sifra, strFK, strPASifra, strSP) select %1, Sifra, 0, %2,"
                    " %3, %3, %4, %5, %6, %7, %8, %9 from zaposleni where Status = 'stalno zaposlen' and blnDevZar = 1"
                    " order by Sifra, Record"_s
                        .arg(db::sql::integer(header), text(in.source), text(in.subSource), text(in.paymentCode),
                             text(in.revenueAccount), pb ? text(in.program) : u"null"_s,
                             pb ? text(in.functionalClass) : u"null"_s, pb ? text(in.activity) : u"null"_s,
                             text(in.project))
                    + (first ? u" limit 1"_s : QString()));
    };

    ForeignPayCollectiveResult result;
    // With kinds A, S, B in sorted order and S the salary, A gets a header of its own with one
    // line, S gets a header with a line for each employee, and B is written into the header of S.
    for (const QString& kind : kinds) {
        if (kind == payroll::kForeignPaySalaryKind) {
            const qint64 header = newHeader();
            result.calculations.push_back(header);
            result.salaryCalculation = header;
            insertLines(header, false);
            // Each line calculated with the constants read once.
            const payroll::ForeignPayConstants constants = payroll::ReadForeignPayConstants(budzet);
            const db::ResultSet lines =
                budzet.query(u"select Record from devzar_stavke where RecGla = %1 order by Record"_s.arg(header));
            for (const auto& r : lines.rows)
                payroll::CalculateForeignPayLineRow(budzet, r[0].toLongLong(), true, context, &constants, false);
            // Runs after the loop because the outputs belong to the whole calculation and need all
            // of its lines calculated.
            payroll::RebuildForeignPaySalaryOutputs(budzet, header, context);
            continue;
        }
        // 0 means that no salary calculation has been written so far in this run, so the kind
        // cannot join one.
        qint64 header = result.salaryCalculation;
        if (header == 0) {
            // A kind before the salary, or without it, has a calculation of its own.
            header = newHeader();
            result.calculations.push_back(header);
            insertLines(header, true);
        }
        WriteForeignPayCostKind(budzet, header, kind, in, edition, context, costConstants);
    }
    // Reached only when every kind has been written; an exception from any of them leaves the
    // function before the commit.
    t.commit();
    return result;
}

} // namespace collective
