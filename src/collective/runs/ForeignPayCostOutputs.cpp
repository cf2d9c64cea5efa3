/*
 * Turns the cost kinds of a foreign-currency pay run into stored rows and their outputs. The
 * assignments in `devzar_obr_vrstetr` are checked first, giving message rows for the user. For a
 * kind that is written, the same assignments are copied into `devzar_vrstetr` under the
 * calculation's number and read back from there, joined with employee, bank and currency data.
 * Those rows become three statements: payment orders, posting pairs and form 70 orders. The check
 * and the copy share one employee condition, and the constants are read beforehand and passed in.
 */
#include "collective/runs/ForeignPayCostOutputs.h"

#include "collective/runs/ForeignPayCollective.h"
#include "payroll/ForeignPayOutputs.h"
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"

namespace collective {

using namespace Qt::StringLiterals;

namespace {

// Null becomes an empty string, so columns of a left join that found no match can be concatenated
// and quoted like the rest.
QString costCell(const std::vector<QVariant>& row, size_t column)
{
    return row[column].isNull() ? QString() : row[column].toString();
}

/// An amount in cents as its SQL number.
QString costAmount(core::Money m)
{
    return db::sql::number(m.toDouble());
}

/// The assignments of the employees of the foreign payroll, whose data the
/// run checked (an employee taken off it keeps the assignments of before):
/// the same for the check and for the copy.
const QString kAssignedEmployee = u"exists (select 1 from zaposleni e where e.Status = 'stalno zaposlen'"
                                  " and e.blnDevZar = 1 and e.Sifra = a.strZap_Sifra)"_s;

} // namespace

// An empty result means that no assignment of these kinds lacks its amount or has a zero or
// negative rate.
QStringList ForeignPayCostAssignmentProblems(db::Connection& budzet, const QStringList& kinds)
{
    QStringList codes;
    for (const QString& kind : kinds)
        if (kind != payroll::kForeignPaySalaryKind)
            codes << db::sql::text(kind);
    QStringList rows;
    // With the salary kind as the only one marked there are no codes, and `in ()` would not be
    // valid SQL, so the query is skipped.
    if (codes.isEmpty())
        return rows;
    // Each assignment is joined to the lowest Record of its kind's code, so a code entered twice
    // does not double the messages. A null amount or rate is read as 0 and so falls under the
    // checks below.
    const db::ResultSet rs = budzet.query(
        u"select a.strZap_Sifra, (select e.Prezime from zaposleni e where e.Status = 'stalno zaposlen'"
        " and e.Sifra = a.strZap_Sifra order by e.Record limit 1), (select e.Ime from zaposleni e where"
        " e.Status = 'stalno zaposlen' and e.Sifra = a.strZap_Sifra order by e.Record limit 1), k.Naziv,"
        " coalesce(a.dblIznos, 0), coalesce(a.dblKurs, 0)"
        " from devzar_obr_vrstetr a join zaposleni k on k.Record = (select min(Record) from zaposleni"
        " where Status = 'devzar vrste' and Sifra = a.strVrstaTr_Sifra)"
        " where a.strVrstaTr_Sifra in ("_s
        + codes.join(u", "_s) + u") and "_s + kAssignedEmployee
        + u" order by a.strVrstaTr_Sifra, a.strZap_Sifra, a.Record"_s);
    for (const auto& r : rs.rows) {
        // The text stops before the field name; the tests below complete it with "Iznos." or
        // "Kurs.".
        const QString who = u"Zaposleni "_s + costCell(r, 0) + u' ' + costCell(r, 1) + u' ' + costCell(r, 2)
                            + u" za trošak "_s + costCell(r, 3) + u" nema popunjenu vrednost "_s;
        // Amount and rate are tested separately, so one assignment can give two rows: amount 0
        // with rate 0 gives both "Iznos." and "Kurs.", and amount 0 with rate -1 gives "Iznos."
        // and the negative-rate message.
        if (r[4].toDouble() == 0)
            rows << who + u"Iznos."_s;
        if (r[5].toDouble() == 0)
            rows << who + u"Kurs."_s;
        else if (r[5].toDouble() < 0)
            rows << u"Zaposleni "_s + costCell(r, 0) + u' ' + costCell(r, 1) + u' ' + costCell(r, 2)
                        + u" za trošak "_s + costCell(r, 3) + u" ima kurs manji od nule."_s;
    }
    return rows;
}

ForeignPayCostConstants ReadForeignPayCostConstants(db::Connection& budzet)
{
    ForeignPayCostConstants c;
    // The left join keeps the constants row when its bank code has no 'Banke' entry; then only the
    // account is empty. With duplicates the lowest Records win.
    const db::ResultSet bank = budzet.query(
        u"select k.strNBS_Sifra, b.ZiroRacun, k.strNBC_PozivNaBroj from devplate_konst k"
        " left join zaposleni b on b.Status = 'Banke' and b.Sifra = k.strNBS_Sifra"
        " where k.strVrsta = 'DevZarKonst' order by k.Record, b.Record limit 1"_s);
    if (!bank.rows.empty()) {
        c.centralBank = costCell(bank.rows[0], 0);
        c.centralBankAccount = costCell(bank.rows[0], 1);
        c.centralBankReference = costCell(bank.rows[0], 2);
    }
    const db::ResultSet defaults = budzet.query(
        u"select strNalogodavac, strNaziv, strMaticniBroj, strVrstaBroj1, strVrstaBroj2, strBankaNaziv,"
        " strBankaMaticniBroj from devzar_nalzapl_konf limit 1"_s);
    // Seven entries are added whether or not a row exists, in the order of the select, because
    // WriteForeignPayCostKind picks them by position.
    for (size_t i = 0; i < 7; ++i)
        c.orderDefaults << (defaults.rows.empty() ? QString() : costCell(defaults.rows[0], i));
    return c;
}

void WriteForeignPayCostKind(db::Connection& budzet, qint64 header, const QString& kind,
                             const ForeignPayCollectiveInput& in, core::Edition edition,
                             const payroll::ForeignPayOutputContext& context, const ForeignPayCostConstants& constants)
{
    using db::sql::text;
    // Nothing here removes earlier rows. The read-back below takes every row of this calculation
    // and kind, so the function is meant to run once for each such pair; a second call would copy
    // the assignments again and write outputs for both copies.
    const QString calc = db::sql::integer(header);
    const QString code = text(kind);
    // `arg` with three strings fills the markers in a single pass, so a percent sign inside the
    // kind's code is not taken for another marker.
    budzet.exec(u"insert into devzar_vrstetr (RecGla, strVrstaTr_Sifra, strZap_Sifra, dblIznos, dblKurs, strValuta)"
                " select %1, a.strVrstaTr_Sifra, a.strZap_Sifra, a.dblIznos, a.dblKurs, a.strValuta"
                " from devzar_obr_vrstetr a where a.strVrstaTr_Sifra = %2 and %3 order by a.Record"_s.arg(
                    calc, code, kAssignedEmployee));

    // The first row of the kind supplies its two accounts and its name; without a row all three
    // are empty texts and the outputs are still written.
    const db::ResultSet kindRow = budzet.query(
        u"select konto1, konto2, Naziv from zaposleni where Status = 'devzar vrste' and Sifra = %1"
        " order by Record limit 1"_s.arg(code));
    const QString konto1 = kindRow.rows.empty() ? QString() : costCell(kindRow.rows[0], 0);
    const QString konto2 = kindRow.rows.empty() ? QString() : costCell(kindRow.rows[0], 1);
    const QString name = kindRow.rows.empty() ? QString() : costCell(kindRow.rows[0], 2);

    // Every join goes to one `min(Record)`, so an assignment gives exactly one row even where a
    // code is duplicated, and a missing employee, bank or country leaves nulls rather than
    // dropping the row. The currency is reached through the employee's country, whose `konto1`
    // holds the currency code.
    const db::ResultSet rows = budzet.query(
        u"select v.strZap_Sifra, v.dblIznos, v.dblKurs, z.strResenjeMEPP, b.Naziv, b.ZiroRacun, d.Naziv, cur.Sifra,"
        " cur.SrkNaziv from devzar_vrstetr v"
        " left join zaposleni z on z.Record = (select min(Record) from zaposleni where Status = 'stalno zaposlen'"
        "   and Sifra = v.strZap_Sifra)"
        " left join zaposleni b on b.Record = (select min(Record) from zaposleni where Status = 'Banke'"
        "   and Sifra = z.SifraBanke)"
        " left join zaposleni d on d.Record = (select min(Record) from zaposleni where Status = 'Vrste DKP'"
        "   and Sifra = z.strSifra_VrsteDKP)"
        " left join zaposleni c on c.Record = (select min(Record) from zaposleni where Status = 'Drzave'"
        "   and Sifra = z.strSifra_Drzave)"
        " left join sifrarnicistalni cur on cur.Record = (select min(Record) from sifrarnicistalni"
        "   where Sifrarnik = 'Valute' and Sifra = c.konto1)"
        " where v.RecGla = %1 and v.strVrstaTr_Sifra = %2 order by v.Record"_s.arg(calc, code));
    // The inserts below need at least one tuple after `values`.
    if (rows.rows.empty())
        return;
    // Texts longer than their columns are cut to fit (the names are display texts).

    const bool pb = edition == core::Edition::ProgramBudget;
    const QString param = text(in.param.trimmed());
    const QString dk = text(context.firm.directUser);
    const QString fk = text(in.functionalClass);
    const QString date = db::sql::date(in.date);
    const QString ik = text(in.indirectUser);
    const QString source = text(in.source);
    const QString subSource = text(in.subSource);
    const QString project = text(in.project);
    const QString revenue = text(in.revenueAccount);
    // Program and activity are SQL null, not empty text, in editions other than the program
    // budget.
    const QString program = pb ? text(in.program) : u"null"_s;
    const QString activity = pb ? text(in.activity) : u"null"_s;
    // The month is zero-based and padded to two digits: month 4 of 2023 gives "05.2023". An unset
    // month counts as 0 and gives "01".
    const QString month = text(u"%1.%2."_s.arg(in.month.value_or(0) + 1, 2, 10, QLatin1Char('0')).arg(context.year));
    const QStringList& d = constants.orderDefaults;

    // The values must already be SQL literals; they are only joined here.
    const auto tuple = [](const QStringList& values) { return u'(' + values.join(u", "_s) + u')'; };
    QStringList orders, postings, form70;
    for (const auto& r : rows.rows) {
        const QString foreign = costAmount(core::Money::fromAmount(r[1].toDouble()));
        // The product is rounded once, after the multiplication: 33.33 at a rate of 117.1234 is
        // 3903.7229, stored as 3903.72.
        const QString dinars = costAmount(core::Money::fromAmount(r[1].toDouble() * r[2].toDouble()));
        // Values match the column list of the insert below by position alone, so a change in one
        // needs the same change in the other. The purpose is cut after its prefix is added:
        // "Uplata " takes 7 of the 100 characters and leaves 93 for the name.
        orders << tuple({dinars, calc, param, dk, fk, date, source, revenue, ik, subSource, u"'00'"_s, project, month,
                         text(constants.centralBankAccount), text(konto2), text(konto1), text(name.left(50)),
                         u"'97'"_s, text(constants.centralBankReference), text((u"Uplata "_s + name).left(100)),
                         text(in.paymentCode), text(constants.centralBank), code, u"0"_s, text(costCell(r, 3)),
                         program, activity});
        const QStringList head{calc, param, dk, fk};
        // The credit side: debit 0, credit the dinar amount, on `konto1`. It alone carries the
        // employee, the description, the counter account `konto2` and the revenue account.
        postings << tuple(head + QStringList{text(konto1), source, u"0"_s, dinars, date, ik, u"'00'"_s, subSource,
                                             project, text(costCell(r, 0)), text(name.left(100)), text(konto2), revenue, code,
                                             u"0"_s, program, activity});
        // The debit side on `konto2` repeats the same rounded dinar text, so the pair balances to
        // the cent. Its analytic, description and two further account columns are null.
        postings << tuple(head + QStringList{text(konto2), source, dinars, u"0"_s, date, ik, u"'00'"_s, subSource,
                                             project, u"null"_s, u"null"_s, u"null"_s, u"null"_s, code, u"0"_s,
                                             program, activity});
        const QString none = u"''"_s;
        // The defaults are taken out of order (0, 1, 2, 5, 6, 3, 4) because this table has the
        // bank columns before the two kind numbers. The whole foreign amount goes both into the
        // total and into the first of the four amount lines; the other three are 0.
        form70 << tuple({calc, text(d.value(0)), text(d.value(1)), text(d.value(2)), none, text(d.value(5)),
                         text(d.value(6)), text(d.value(3)), text(d.value(4)), none,
                         text((costCell(r, 6) + u", "_s + costCell(r, 5)).left(100)), none, text(costCell(r, 4).left(100)), none, none,
                         text(costCell(r, 7)), foreign, text(costCell(r, 8)), text(name), none, none, none, none, none,
                         none, none, none, none, none, foreign, u"0"_s, u"0"_s, u"0"_s, code, u"0"_s});
    }
    budzet.exec(u"insert into devzar_izv_virmani (curIznos, RecGla, strParam, strDK, strFK, datDatumObr, strIzF,"
                " strKonto7, strIK, strPIF, strPEK, strSP, strMesec, strRacun, strEK4, strEK2, strNaziv, strModel,"
                " strProzivNaBroj, strSvrha, strSifraPlacanja, strPrimaoc_Sifra, strVrsteTr_Sifra, blnPorIDopr,"
                " strBrDok, strProgram_Sifra, strPASifra) values "_s
                + orders.join(u", "_s));
    // Holds two tuples for each employee, credit before debit, where the other two inserts hold
    // one.
    budzet.exec(u"insert into devzar_izv_nalozi (RecGla, strParam, strDK, strFK, strEK, strIzF, curDug, curPotr,"
                " datDatumObr, strIK, strPEK, strPIF, strSP, strAnalitika, strOpis, strEK4, strEK7, strVrsteTr_Sifra,"
                " blnPorIDopr, strProgram_Sifra, strPASifra) values "_s
                + postings.join(u", "_s));
    budzet.exec(u"insert into devzar_izv_70 (RecGla, strNalogodavac, strNaziv, strMaticniBroj, strBanka, strBankaNaziv,"
                " strBankaMaticniBroj, strVrstaBroj1, strVrstaBroj2, strNalogBr, strUKorist, strUKoristOznaka, strKod,"
                " strKodOznaka1, strKodOznaka2, strValutaOznaka, curIznosUk, strValutaSifra, strOpisTransakcije1,"
                " strBrojKreditnePrijave, strGodinaKredita, strPosebnaOznaka, strSifraOsnova1, strSifraOsnova2,"
                " strSifraOsnova3, strSifraOsnova4, strOpisTransakcije2, strOpisTransakcije3, strOpisTransakcije4,"
                " curIznos1, curIznos2, curIznos3, curIznos4, strVrsteTr_Sifra, blnPorIDopr) values "_s
                + form70.join(u", "_s));
}

} // namespace collective
