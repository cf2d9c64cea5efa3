/*
 * Guards against a statement full of zeros: it looks for posting lines in the chosen book and,
 * when there are none while the other book has some, puts a question to the user. The question
 * builder returns an empty string for the remaining cases, and the confirming function reads that
 * as consent and shows no dialog.
 */
#include "statements/StatementBooks.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"

using namespace Qt::StringLiterals;

namespace statements {

namespace {

/// Posting lines of one book dated up to the closing date.
qint64 linesOf(db::Connection& budzet, const QDate& closing, bool general)
{
    // The closing day itself counts, and there is no lower bound, so lines of earlier years count
    // as well.
    return budzet
        .scalar(u"select count(*) from finstavke s join finglava g on g.Record = s.RecGla where s.VrstaKnjige = "_s
                + (general ? u"'Glavna'"_s : u"'Pomocna'"_s) + u" and g.Datum <= "_s + db::sql::date(closing))
        .toLongLong();
}

} // namespace

QString EmptyBookQuestion(db::Connection& budzet, const QDate& closing, StatementVariant::Books books)
{
    if (books == StatementVariant::Books::Both)
        return {};
    const bool general = books == StatementVariant::Books::General;
    if (linesOf(budzet, closing, general) > 0)
        return {};
    // With both books empty the other one would give the same zeros, so there is nothing to
    // advise.
    const qint64 other = linesOf(budzet, closing, !general);
    if (other == 0)
        return {};
    const QString date = closing.toString(u"dd.MM.yyyy"_s);
    const QString empty = general ? u"Glavna knjiga"_s : u"Pomoćna knjiga"_s;
    const QString full = general ? u"pomoćna knjiga"_s : u"glavna knjiga"_s;
    const QString command = general ? u"„Izvestaj o izvrsenju budzeta” menija pomoćne knjige"_s
                                    : u"„Izvestaj o izvrsenju budzeta - glavna knjiga” menija glavne knjige"_s;
    return empty + u" nema nijedno knjiženje do "_s + date + u", a "_s + full + u" ih ima (broj stavki: "_s
           + QString::number(other) + u"). Izveštaj iz "_s + (general ? u"glavne"_s : u"pomoćne"_s)
           + u" knjige imaće samo nule.\r\nIzveštaj iz "_s + (general ? u"pomoćne"_s : u"glavne"_s)
           + u" knjige pravi se komandom "_s + command + u".\r\nDa li ipak pravite ovaj izveštaj?"_s;
}

bool ConfirmStatementBooks(db::Connection& budzet, const QDate& closing, StatementVariant::Books books)
{
    const QString question = EmptyBookQuestion(budzet, closing, books);
    // The dialog runs only for a non-empty question; an answer other than Yes stops the statement.
    return question.isEmpty()
        || ui::prompter().message(question, u"Upozorenje"_s, ui::Buttons::YesNo, ui::Icon::Warning) == ui::Button::Yes;
}

} // namespace statements
