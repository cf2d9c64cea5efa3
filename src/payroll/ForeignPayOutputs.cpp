/*
 * Turns the calculated lines of a foreign-pay calculation into its salary outputs: the rows of
 * form 70, the payment orders and the posting pairs. RebuildForeignPaySalaryOutputs deletes the
 * old rows and writes all of them anew, reading the shared settings once and then walking the
 * lines. The two refresh functions instead patch rows already written, after accounts or payees
 * were changed in the code lists, and OrdersWithoutPayeeRefusal names the tax orders that still
 * lack payment data. They find their rows by blnPorIDopr, which is 0 for the net pay and 1 for
 * taxes and contributions, so the rebuild must keep setting it that way.
 */
#include "payroll/ForeignPayOutputs.h"

#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"

#include <array>
#include <optional>

namespace payroll {

namespace {

using namespace Qt::StringLiterals;
using db::sql::text;

// Reads the first row, and gives an empty text for no row as well as for null, so the settings
// below can be missing without a test at each use.
QString cell(const db::ResultSet& rs, size_t column)
{
    return rs.empty() || rs.rows[0][column].isNull() ? QString() : rs.rows[0][column].toString();
}

// The same for a row already at hand; the column must exist in it.
QString cellOf(const std::vector<QVariant>& row, size_t column)
{
    return row[column].isNull() ? QString() : row[column].toString();
}

// Makes the SQL number of an amount in cents: 1234 becomes 12.34.
QString money(std::int64_t cents)
{
    return db::sql::number(core::Money::fromCents(cents).toDouble());
}

// Rounds a stored amount to whole cents, 12.34 to 1234; null counts as 0.
std::int64_t centsOf(const QVariant& v)
{
    return v.isNull() ? 0 : core::Money::fromAmount(v.toDouble()).cents();
}

// The order fields and posting accounts of one tax or contribution code.
struct CodeFields {
    // These stay empty when the constant or its recipient is not found. The order is written all
    // the same, and OrdersWithoutPayeeRefusal reports a blank account or payment code later.
    QString account, konto4, konto2, name, purpose, paymentCode, recipient;
};

// Collects one code's data in two steps: the constant gives the accounts, name and purpose, and
// its strJR_Sifra leads to the recipient with the bank account and payment code.
CodeFields codeFields(db::Connection& budzet, int n)
{
    const QString code = TaxConstantCode(n);
    CodeFields f;
    // Should a code occur twice, the row with the lowest Record counts; RefreshForeignPayTaxPayees
    // picks by min(Record) and so agrees with this.
    const db::ResultSet konst = budzet.query(
        u"select strKonto4, strKonto2, strNaziv, strSvrha, strJR_Sifra from devplate_konst"
        " where strVrsta = 'DevZarPorIDopr' and Sifra = %1 order by Record limit 1"_s.arg(text(code)));
    f.konto4 = cell(konst, 0);
    f.konto2 = cell(konst, 1);
    f.name = cell(konst, 2);
    f.purpose = cell(konst, 3);
    // Without the constant there is no recipient code to search by.
    if (!konst.empty()) {
        const db::ResultSet jr = budzet.query(
            u"select ZiroRacun, strSifraPlac_Sifra, Sifra from zaposleni where status = 'primaoc' and Sifra = %1"
            " order by Record limit 1"_s.arg(text(cell(konst, 4))));
        f.account = cell(jr, 0);
        f.paymentCode = cell(jr, 1);
        f.recipient = cell(jr, 2);
    }
    return f;
}

/// One row's values in the order of its table's column list.
QString tuple(const QStringList& values)
{
    return u'(' + values.join(u", "_s) + u')';
}

} // namespace

// Works by deleting and inserting, so repeated calls give the same rows. Needs the caller's
// transaction: it holds the lock on the calculation and keeps others from seeing the outputs half
// built.
void RebuildForeignPaySalaryOutputs(db::Connection& budzet, qint64 calculation, const ForeignPayOutputContext& context)
{
    const QString calc = db::sql::integer(calculation);
    // The row lock makes a second rebuild of the same calculation wait, so two of them cannot both
    // delete and then both insert.
    const db::ResultSet header = budzet.query(
        u"select strParam, strDK, strIK, strFK, datDatum, intMesec from devzar_zagl where Record = %1 for update"_s.arg(calc));
    const QString salary = text(kForeignPaySalaryKind);
    // Limited to the salary kind, because the tables hold rows of other cost kinds too. It runs
    // before the test for a missing calculation, so leftovers of a deleted one go as well.
    for (const char* table : {"devzar_izv_70", "devzar_izv_virmani", "devzar_izv_nalozi"})
        budzet.exec(u"delete from %1 where RecGla = %2 and strVrsteTr_Sifra = %3"_s.arg(QLatin1StringView(table), calc, salary));
    if (header.empty()) return;

    const QString param = text(cell(header, 0));
    const QString dk = text(cell(header, 1));
    const QString ik = text(cell(header, 2));
    const QString headerFk = cell(header, 3);
    // An absent date has to be written as the bare word null, not as quoted text.
    const QString date = header.rows[0][4].isNull() ? u"null"_s : db::sql::date(header.rows[0][4].toDate());
    // The stored month counts from 0: intMesec 0 with the year 2024 gives "01.2024.".
    const int month = header.rows[0][5].toInt() + 1;
    const QString monthText = text(u"%1.%2."_s.arg(month, 2, 10, QLatin1Char('0')).arg(context.year));

    const db::ResultSet defaults = budzet.query(
        u"select strNalogodavac, strNaziv, strMaticniBroj, strVrstaBroj1, strVrstaBroj2, strBankaNaziv,"
        " strBankaMaticniBroj from devzar_nalzapl_konf limit 1"_s);
    // The left join keeps the reference and the bank's code even when the bank is not in the list;
    // just its account is then empty.
    const db::ResultSet netBank = budzet.query(
        u"select b.ZiroRacun, k.strNBC_PozivNaBroj, k.strNBS_Sifra from devplate_konst k"
        " left join zaposleni b on b.status = 'Banke' and b.Sifra = k.strNBS_Sifra"
        " where k.strVrsta = 'DevZarKonst' order by k.Record, b.Record limit 1"_s);
    // In the list of cost kinds konto1 is the liability and konto2 the expense account.
    const db::ResultSet kind = budzet.query(
        u"select konto1, konto2, Naziv from zaposleni where status = 'devzar vrste' and Sifra = %1"
        " order by Record limit 1"_s.arg(salary));
    const QString kindKonto1 = cell(kind, 0);
    const QString kindKonto2 = cell(kind, 1);
    const QString kindName = cell(kind, 2);
    // Read once ahead of the lines, since they are the same for each employee; code n sits at
    // index n - 1.
    std::array<CodeFields, 7> codes;
    for (int n = 1; n <= 7; ++n) codes[size_t(n - 1)] = codeFields(budzet, n);
    const QString firmReference = contracts::MunicipalityReference(context.firm.municipality, context.firm.taxNumber);

    // Each joined list is narrowed to its lowest Record, so a code entered twice cannot double a
    // line and with it the payments. The left joins keep a line whose employee, bank or state is
    // not found, with empty texts. The loop reads columns by position, so a column added in the
    // middle shifts the indexes used below.
    const db::ResultSet lines = budzet.query(
        u"select s.Record, s.strZap_Sifra, s.strBrojUgovora, s.strFK, s.strIzF, s.strPIF, s.strSP, s.strKonto7,"
        " s.strProgram_Sifra, s.strPASifra, s.strPEK, s.strSifraPlacanja, s.dblNetoDev, s.dblNetoMinusObustave, s.dblKurs,"
        " s.dblPorezDin, s.dblPIODin_Z, s.dblZODin_Z, s.dblNezDin_Z, s.dblPIODin_P, s.dblZODin_P, s.dblNezDin_P,"
        " z.strResenjeMEPP, z.SifraOpstine, b.Naziv, b.ZiroRacun, d.Naziv, v.Sifra, v.SrkNaziv"
        " from devzar_stavke s"
        " left join zaposleni z on z.Record = (select min(Record) from zaposleni where status = 'stalno zaposlen'"
        "   and Sifra = s.strZap_Sifra)"
        " left join zaposleni b on b.Record = (select min(Record) from zaposleni where status = 'Banke' and Sifra = z.SifraBanke)"
        " left join zaposleni d on d.Record = (select min(Record) from zaposleni where status = 'Vrste DKP'"
        "   and Sifra = z.strSifra_VrsteDKP)"
        " left join zaposleni c on c.Record = (select min(Record) from zaposleni where status = 'Drzave'"
        "   and Sifra = z.strSifra_Drzave)"
        " left join sifrarnicistalni v on v.record = (select min(record) from sifrarnicistalni where Sifra = c.konto1)"
        " where s.RecGla = %1 and s.blnDevZar = 1 order by s.Record"_s.arg(calc));

    // Collects the rows for one insert per table. A line gives 1 row of form 70, 8 orders and 16
    // postings, so 3 employees make 3, 24 and 48.
    QStringList form70, orders, postings;
    for (const auto& l : lines.rows) {
        const QString employee = cellOf(l, 1);
        // The standard edition takes strFK from the calculation and leaves program and activity
        // null; otherwise all three come from the line.
        const QString fk = context.standardEdition ? headerFk : cellOf(l, 3);
        const QString program = context.standardEdition ? u"null"_s : text(cellOf(l, 8));
        const QString activity = context.standardEdition ? u"null"_s : text(cellOf(l, 9));
        const QString netForeign = money(centsOf(l[12]));
        // The values follow the column list of the insert at the end, not the order of the select:
        // columns 5 and 6 of the defaults come before 3 and 4. The form shows dblNetoDev, in
        // foreign currency, as the total and as the first partial amount.
        form70 << tuple({calc, text(cell(defaults, 0)), text(cell(defaults, 1)), text(cell(defaults, 2)), u"''"_s,
                         text(cell(defaults, 5)), text(cell(defaults, 6)), text(cell(defaults, 3)), text(cell(defaults, 4)),
                         text(cellOf(l, 2)), text(cellOf(l, 26) + u", "_s + cellOf(l, 25)), u"''"_s, text(cellOf(l, 24)),
                         u"''"_s, u"''"_s, text(cellOf(l, 27)), netForeign, text(cellOf(l, 28)),
                         text(u"OBRAČUN DEVIZNE ZARADE"_s), u"''"_s, u"''"_s, u"''"_s, u"''"_s, u"''"_s, u"''"_s, u"''"_s,
                         u"''"_s, u"''"_s, u"''"_s, netForeign, u"0"_s, u"0"_s, u"0"_s, salary, u"0"_s});

        // Orders: the common values, then the order's own.
        const auto order = [&](std::int64_t cents, const QString& account, const QString& ek4, const QString& ek2,
                               const QString& name, const QString& reference, const QString& purpose,
                               const QString& paymentCode, const QString& recipient, int taxes, const QString& document,
                               const QString& constant) {
            // Matches the devzar_izv_virmani column list one for one; a column added there needs
            // its value at the same place here. `document` and `constant` arrive as finished SQL,
            // either quoted or the word null, and so are not quoted again.
            orders << tuple({calc, param, dk, text(fk), text(ek4), text(ek2), text(cellOf(l, 4)), money(cents),
                             text(account), text(name), u"'97'"_s, text(reference), text(purpose), text(paymentCode),
                             date, text(recipient), ik, text(cellOf(l, 5)), u"'00'"_s, text(cellOf(l, 6)),
                             text(cellOf(l, 7)), monthText, salary, QString::number(taxes), document, program, activity,
                             constant});
        };
        // A posting pair: the credit of `liability`, the debit of `expense`.
        const auto pair = [&](std::int64_t cents, const QString& liability, const QString& expense,
                              const QString& analytics, const QString& description, int taxes) {
            const QString common = u"%1, %2, %3, %4, "_s.arg(calc, param, dk, text(fk));
            const QString tail = u", %1, %2, %3, %4"_s.arg(text(cellOf(l, 10)), text(cellOf(l, 5)), text(cellOf(l, 6)), ik);
            const QString flags = u", %1, %2, %3, %4"_s.arg(salary, QString::number(taxes), program, activity);
            // The values go in through a single arg call, which fills all places in one pass; with
            // chained calls a "%1" inside a name would be taken for a placeholder.
            postings << u"(%1%2, %3, 0, %4, %5, %6%7, %8, %9, %10%11)"_s.arg(common, text(liability), text(cellOf(l, 4)),
                                                                             money(cents), date, text(analytics), tail,
                                                                             text(description), text(expense),
                                                                             text(cellOf(l, 7)), flags);
            // The debit has null for the counter-account strEK4. RefreshForeignPayOrderSettings
            // tells the two rows of a pair apart by that null, so it must not become an empty
            // text.
            postings << u"(%1%2, %3, %4, 0, %5, null%6, null, null, null%7)"_s.arg(
                common, text(expense), text(cellOf(l, 4)), money(cents), date, tail, flags);
        };

        // The net pay in dinars at the employee's rate, to the bank of the transfer.
        const std::int64_t net = core::Money::fromAmount(
                                     (l[13].isNull() ? 0.0 : l[13].toDouble()) * (l[14].isNull() ? 0.0 : l[14].toDouble()))
                                     .cents();
        // The accounts seem crossed but fit the parameters: ek4 takes the expense, konto2, and ek2
        // the liability, konto1. The 0 marks the net order and the last null says that no constant
        // stands behind it.
        order(net, cell(netBank, 0), kindKonto2, kindKonto1, kindName, cell(netBank, 1), u"Uplata devizne zarade"_s,
              cellOf(l, 11), cell(netBank, 2), 0, text(cellOf(l, 22)), u"null"_s);
        // The employee's code becomes the analytics of the credit row.
        pair(net, kindKonto1, kindKonto2, employee, kindName, 0);

        // Income tax to the employee's municipality, contributions to the firm's.
        const QString municipality = cellOf(l, 23);
        // A code with a zero amount gets its order and posting pair too.
        for (int n = 1; n <= 7; ++n) {
            const CodeFields& f = codes[size_t(n - 1)];
            // Columns 15 to 21 of the query hold the seven amounts in the order of the codes: n =
            // 1 reads dblPorezDin, n = 7 dblNezDin_P.
            const std::int64_t cents = centsOf(l[size_t(14 + n)]);
            const QString reference = n == 1 ? contracts::MunicipalityReference(municipality, context.firm.taxNumber)
                                             : firmReference;
            // The code is stored with the order as strKonst_Sifra; RefreshForeignPayTaxPayees
            // follows it back to the constant and its payee.
            order(cents, f.account, f.konto4, f.konto2, f.name, reference, f.purpose, f.paymentCode, f.recipient, 1,
                  u"null"_s, text(TaxConstantCode(n)));
            // Here konto2 is the liability and konto4 the expense. The municipality is the
            // analytics of the income tax alone; contributions have none.
            pair(cents, f.konto2, f.konto4, n == 1 ? municipality : QString(), f.name, 1);
        }
    }
    // An insert with an empty list of values is a syntax error. The deletion above stands, so a
    // calculation without foreign-pay lines ends with no salary outputs.
    if (lines.rows.empty()) return;
    budzet.exec(u"insert into devzar_izv_70 (RecGla, strNalogodavac, strNaziv, strMaticniBroj, strBanka, strBankaNaziv,"
                " strBankaMaticniBroj, strVrstaBroj1, strVrstaBroj2, strNalogBr, strUKorist, strUKoristOznaka, strKod,"
                " strKodOznaka1, strKodOznaka2, strValutaOznaka, curIznosUk, strValutaSifra, strOpisTransakcije1,"
                " strBrojKreditnePrijave, strGodinaKredita, strPosebnaOznaka, strSifraOsnova1, strSifraOsnova2,"
                " strOpisTransakcije2, strSifraOsnova3, strOpisTransakcije3, strSifraOsnova4, strOpisTransakcije4,"
                " curIznos1, curIznos2, curIznos3, curIznos4, strVrsteTr_Sifra, blnPorIDopr) values "_s
                + form70.join(u", "_s));
    budzet.exec(u"insert into devzar_izv_virmani (RecGla, strParam, strDK, strFK, strEK4, strEK2, strIzF, curIznos,"
                " strRacun, strNaziv, strModel, strProzivNaBroj, strSvrha, strSifraPlacanja, datDatumObr, strPrimaoc_Sifra,"
                " strIK, strPIF, strPEK, strSP, strKonto7, strMesec, strVrsteTr_Sifra, blnPorIDopr, strBrDok,"
                " strProgram_Sifra, strPASifra, strKonst_Sifra) values "_s
                + orders.join(u", "_s));
    budzet.exec(u"insert into devzar_izv_nalozi (RecGla, strParam, strDK, strFK, strEK, strIzF, curDug, curPotr,"
                " datDatumObr, strAnalitika, strPEK, strPIF, strSP, strIK, strOpis, strEK4, strEK7, strVrsteTr_Sifra,"
                " blnPorIDopr, strProgram_Sifra, strPASifra) values "_s
                + postings.join(u", "_s));
}

// Builds the text that tells the user where an account is entered: list, cost kind, field. A kind
// without a name, or not in the list, is shown by its code.
QString ForeignPayCostKindAccountWhere(db::Connection& budzet, const QString& code, bool liability)
{
    const QString name = budzet
                             .scalar(u"select Naziv from zaposleni where Status = 'devzar vrste' and Sifra = %1"
                                     " order by Record limit 1"_s.arg(text(code)))
                             .toString();
    return u"„Popis vrsta troskova” – „"_s + (name.isEmpty() ? code : name) + u"” – „"_s
           + (liability ? u"Konto klase 2:"_s : u"Konto klase 4:"_s) + u"”"_s;
}

// Brings the net-pay orders and postings up to date without a rebuild. The joins on blnZahtevi = 0
// leave a calculation alone once its requests are made. Bank, account and reference are
// overwritten by the current settings, while the posting accounts are filled in just where they
// are empty.
void RefreshForeignPayOrderSettings(db::Connection& budzet, qint64 calculation)
{
    // The inner query yields a single row with the bank's account picked inside it. If no
    // DevZarKonst row exists, the join finds nothing and the orders keep their values; if the row
    // exists with blanks, the blanks are written.
    budzet.exec(u"update devzar_izv_virmani v join devzar_zagl g on g.Record = v.RecGla and g.blnZahtevi = 0"
                " join (select k.strNBS_Sifra as bank, k.strNBC_PozivNaBroj as reference,"
                " (select b.ZiroRacun from zaposleni b where b.Status = 'Banke' and b.Sifra = k.strNBS_Sifra"
                " order by b.Record limit 1) as account from devplate_konst k where k.strVrsta = 'DevZarKonst'"
                " order by k.Record limit 1) c"
                " set v.strPrimaoc_Sifra = coalesce(c.bank, ''), v.strRacun = coalesce(c.account, ''),"
                " v.strProzivNaBroj = coalesce(c.reference, '')"
                " where v.RecGla = %1 and v.blnPorIDopr = 0"_s.arg(db::sql::integer(calculation)));
    // The accounts of the net's cost kind, where the orders and their
    // posting pairs were calculated without them: the liability (konto1) on
    // the order and the pair's credit, the expense (konto2) on the order and
    // the pair's debit (the row without a counter-account).
    const QString kind = u" join zaposleni k on k.Record = (select min(Record) from zaposleni"
                         " where Status = 'devzar vrste' and Sifra = %1.strVrsteTr_Sifra)"_s;
    // Each row is matched to its own cost kind, so this reaches beyond the salary kind. A kind not
    // in the list drops out of the join and its rows stay as they are.
    budzet.exec(u"update devzar_izv_virmani v join devzar_zagl g on g.Record = v.RecGla and g.blnZahtevi = 0"_s
                + kind.arg(u"v"_s)
                + u" set v.strEK2 = if(coalesce(v.strEK2, '') = '', coalesce(k.konto1, ''), v.strEK2),"
                  " v.strEK4 = if(coalesce(v.strEK4, '') = '', coalesce(k.konto2, ''), v.strEK4)"
                  " where v.RecGla = %1 and v.blnPorIDopr = 0"_s.arg(db::sql::integer(calculation)));
    // A null strEK4 marks the debit, which takes konto2; the credit takes konto1. On the debit the
    // test strEK4 = '' is not true for null, so the null survives and the row can still be
    // recognized at the next refresh.
    budzet.exec(u"update devzar_izv_nalozi n join devzar_zagl g on g.Record = n.RecGla and g.blnZahtevi = 0"_s
                + kind.arg(u"n"_s)
                + u" set n.strEK = if(coalesce(n.strEK, '') = '',"
                  " coalesce(if(n.strEK4 is null, k.konto2, k.konto1), ''), n.strEK),"
                  " n.strEK4 = if(n.strEK4 = '', coalesce(k.konto2, ''), n.strEK4)"
                  " where n.RecGla = %1 and n.blnPorIDopr = 0"_s.arg(db::sql::integer(calculation)));
}

// Works in two updates whose order matters: first the orders whose constant now names another
// payee are moved to it, then the orders take over the current account and payment code of the
// payee they name. The first writes blanks as well, since the old account belongs to someone else;
// the second keeps the order's value where the list is blank.
void RefreshForeignPayTaxPayees(db::Connection& budzet, qint64 calculation)
{
    const QString calc = db::sql::integer(calculation);
    // Read for its lock alone, so a rebuild of the same calculation cannot run between the two
    // updates; it lasts as long as the caller's transaction.
    budzet.query(u"select Record from devzar_zagl where Record = %1 for update"_s.arg(calc));
    // Shared by both updates: the tax and contribution orders of the salary kind.
    const QString own = u" where v.RecGla = %1 and v.strVrsteTr_Sifra = %2 and v.blnPorIDopr = 1"_s.arg(
        calc, text(kForeignPaySalaryKind));
    // The payee the constant names now, where the list has it and the order
    // was made for another: its account and payment code with it.
    const QString payee = u" join zaposleni p on p.Record = (select min(Record) from zaposleni where Status = 'primaoc'"
                          " and Sifra = %1)"_s;
    // The inner joins leave an order alone when its constant or the new payee is not in the lists.
    // The comparison <=> treats null as a value, so an order without a payee counts as different
    // and is updated too.
    budzet.exec(u"update devzar_izv_virmani v"
                " join devplate_konst k on k.Record = (select min(Record) from devplate_konst"
                "   where strVrsta = 'DevZarPorIDopr' and Sifra = v.strKonst_Sifra)"_s
                + payee.arg(u"k.strJR_Sifra"_s)
                + u" set v.strPrimaoc_Sifra = p.Sifra, v.strRacun = coalesce(p.ZiroRacun, ''),"
                  " v.strSifraPlacanja = coalesce(p.strSifraPlac_Sifra, '')"_s
                + own + u" and not (v.strPrimaoc_Sifra <=> p.Sifra)"_s);
    // The order's payee: what the list holds now where it holds something.
    budzet.exec(u"update devzar_izv_virmani v"_s + payee.arg(u"v.strPrimaoc_Sifra"_s)
                + u" set v.strRacun = if(coalesce(p.ZiroRacun, '') = '', v.strRacun, p.ZiroRacun),"
                  " v.strSifraPlacanja = if(coalesce(p.strSifraPlac_Sifra, '') = '', v.strSifraPlacanja,"
                  " p.strSifraPlac_Sifra)"_s
                + own);
}

// Returns an empty text when all tax and contribution orders have both an account and a payment
// code, otherwise the message for the user. It reads the stored orders, so a refresh of the payees
// has to run before it to take recent entries into account.
QString OrdersWithoutPayeeRefusal(db::Connection& budzet, qint64 calculation)
{
    // Grouping by name lists a tax once however many employees have it: 3 employees with the same
    // blank recipient give 3 orders but one name. The names follow the order in which the rows
    // were written.
    const db::ResultSet rs = budzet.query(
        QStringLiteral("select strNaziv from devzar_izv_virmani where RecGla = %1 and strVrsteTr_Sifra = %2"
                       " and blnPorIDopr = 1 and (coalesce(strRacun, '') = '' or coalesce(strSifraPlacanja, '') = '')"
                       " group by strNaziv order by min(Record)")
            .arg(db::sql::integer(calculation), db::sql::text(kForeignPaySalaryKind)));
    if (rs.empty())
        return {};
    QStringList orders;
    for (const auto& row : rs.rows)
        orders << row[0].toString();
    return QStringLiteral("Nalozi bez racuna primaoca ili sifre placanja: ") + orders.join(QStringLiteral(", "))
           + QStringLiteral(".\r\nPrimaoca bira konstanta u meniju Devizne zarade - Sifarnici - Konstante (porezi i "
                            "doprinosi); racun i sifra placanja primaoca upisuju se u Popis racuna iz javnog sektora "
                            "(Pomocni sifarnici). Nalozi ih uzimaju kada se fajl pravi: posle unosa ponovo "
                            "pritisnite „Kreiraj”.");
}

} // namespace payroll
