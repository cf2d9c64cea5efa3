/*
 * Lists what a budget year still has open and asks the user whether to make the closing journal
 * regardless. Six fixed queries each give at most one text line, so an empty list means that none
 * of them found a row. The confirmation reads that list from the current budget connection and
 * puts its lines into one question. Nothing is written to the database.
 */
#include "ledger/OpenAtYearEnd.h"

#include "platform/db/Connection.h"
#include "platform/prompt/Prompter.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

/// How many numbers a line names before it says "…".
constexpr int kNamed = 5;

/// "- <what>: <count> (<numbers>)" over the numbers `sql` reads (its first
/// column); nothing when it reads none.
void addLine(db::Connection& year, QStringList& lines, const QString& what, const QString& sql)
{
    const db::ResultSet rs = year.query(sql);
    // No rows, no line: the caller relies on this to take an empty list as nothing open.
    if (rs.rows.empty())
        return;
    QStringList numbers;
    for (const auto& row : rs.rows) {
        // Seven rows give "7 (a, b, c, d, e, …)": the names stop at kNamed, while the count is
        // taken from the whole result.
        if (numbers.size() == kNamed) {
            numbers << u"…"_s;
            break;
        }
        numbers << row[0].toString().trimmed();
    }
    lines << u"- "_s + what + u": "_s + QString::number(rs.rows.size()) + u" ("_s + numbers.join(u", "_s) + u')';
}

} // namespace

QStringList OpenAtYearEnd(db::Connection& year)
{
    year.ensureConnected();
    QStringList lines;
    // A null FinBroj counts like zero, as not posted; the coalesce keeps such rows from dropping
    // out of the comparison.
    addLine(year, lines, u"ulazni računi koji nisu proknjiženi"_s,
            u"select BrojDok from ulracuni where coalesce(FinBroj, 0)=0 order by BrojRacuna"_s);
    addLine(year, lines, u"računi za date avanse koji nisu proknjiženi"_s,
            u"select BrojDok from ulavansi where BrojRacuna>0 and coalesce(FinBroj, 0)=0 order by BrojRacuna"_s);
    // Rounding to cents keeps a remainder such as 0.004 from being reported as unpaid.
    addLine(year, lines, u"ulazni računi koji nisu plaćeni do kraja"_s,
            u"select BrojDok from ulracuni where round(coalesce(PlacOst2, 0), 2)>0 order by BrojRacuna"_s);
    addLine(year, lines, u"zahtevi za plaćanje sa preuzetom obavezom koji nisu proknjiženi"_s,
            u"select BrojZahteva from priloggla where coalesce(Placen, 0)=0 order by BrojZahteva"_s);
    addLine(year, lines, u"zahtevi za plaćanje bez preuzete obaveze koji nisu proknjiženi"_s,
            u"select BrojZahteva from priloggla1 where coalesce(Placen, 0)=0 order by BrojZahteva"_s);
    addLine(year, lines, u"zahtevi za transfer sredstava koji nisu proknjiženi"_s,
            u"select BrojZahteva from priloggla3 where coalesce(Placen, 0)=0 order by BrojZahteva"_s);
    return lines;
}

bool ConfirmClosingWithOpenItems(shell::TPodaciF& podaci)
{
    const QStringList open = OpenAtYearEnd(podaci.budzet);
    if (open.isEmpty())
        return true;
    const QString question = u"U ovoj godini je još otvoreno:\r\n"_s + open.join(u"\r\n"_s)
        + u"\r\nNalozi zatvaranja godine ih ne obuhvataju: ono što se posle njih proknjiži ostaje van zatvaranja. "
          "Da li ipak pravite nalog zatvaranja?"_s;
    return ui::prompter().message(question, u"Zatvaranje godine"_s, ui::Buttons::YesNo, ui::Icon::Question)
        == ui::Button::Yes;
}

} // namespace ledger
