/*
 * Computes check digits, pads account numbers and validates fixed-length codes and integers for
 * payment input. The text checks only return a result, while the QLineEdit variants run them on a
 * field's text and react with a message box or a red background. That background is the only
 * record of a mark: IsMarked reads it back from the palette.
 */
#include "shell/PaymentReferences.h"

#include "platform/prompt/Prompter.h"

#include <QLineEdit>
#include <QPalette>

#include <limits>

namespace shell {

namespace {

// Unlike QChar::isDigit this refuses digits of other scripts, so subtracting '0' from an accepted
// character gives 0 to 9.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

void MarkRed(QLineEdit* edit)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, Qt::red);
    edit->setPalette(palette);
}

QString ReferenceCheckDigits(const QString& reference)
{
    // The remainder is carried digit by digit, so any length is exact.
    int remainder = 0;
    auto feed = [&remainder](int digit) { remainder = (remainder * 10 + digit) % 97; };
    for (const QChar c : reference) {
        if (isAsciiDigit(c)) {
            feed(c.unicode() - u'0');
        } else if (c >= u'A' && c <= u'Z') {
            // A letter counts as two decimal digits, fed one after the other: A1 is read as 101,
            // so the remainder runs 1, 10, 4.
            const int value = c.unicode() - u'A' + 10;
            feed(value / 10);
            feed(value % 10);
        }
    }
    // Two zeros multiply the number by 100, taking A1's remainder from 4 to 40 to 12, and 98 - 12
    // gives "86". The remainder stays within 0 to 96, so the result fits two digits.
    feed(0);
    feed(0);
    return QStringLiteral("%1").arg(98 - remainder, 2, 10, QLatin1Char('0'));
}

QString NormalizeAccountNumber(const QString& account)
{
    const qsizetype firstDash = account.indexOf(u'-');
    if (firstDash < 0)
        return account;
    const qsizetype secondDash = account.indexOf(u'-', firstDash + 1);
    if (secondDash < 0)
        return account;
    const QString bank = account.left(firstDash);
    // In 160-12345-67 the dashes stand at 3 and 9, so the body has 9 - 3 - 1 = 5 characters and
    // gets eight zeros.
    const QString body = account.mid(firstDash + 1, secondDash - firstDash - 1);
    const QString check = account.mid(secondDash + 1);
    if (body.size() > 13)
        return account;
    return bank + u'-' + body.rightJustified(13, u'0') + u'-' + check;
}

QString CheckDigitCount(const QString& text, int count, const QString& fieldName)
{
    if (text.size() != count)
        return QStringLiteral("Nije ispravan unos polja <") + fieldName + QStringLiteral(">, mora da bude broj sa ")
            + QString::number(count) + QStringLiteral(" cifara");
    for (const QChar c : text)
        if (!isAsciiDigit(c))
            return QStringLiteral("Nije ispravan unos polja <") + fieldName
                + QStringLiteral(">, ne sme u sebi da sadrzi slovne oznake");
    return QString();
}

bool CheckDigitCount(QLineEdit* edit, int count, bool warning, const QString& fieldName)
{
    const QString complaint = CheckDigitCount(edit->text(), count, fieldName);
    if (complaint.isEmpty())
        return true;
    ui::prompter().message(complaint, warning ? QStringLiteral("Upozorenje") : QStringLiteral("Greska"),
                           ui::Buttons::Ok, ui::Icon::None);
    if (!warning)
        edit->setFocus();
    return false;
}

bool IsDigitCode(const QString& text, int count)
{
    if (text.size() != count)
        return false;
    for (const QChar c : text)
        if (!isAsciiDigit(c))
            return false;
    return true;
}

bool IsDottedCode(const QString& text, int count)
{
    if (text.size() != count || count < 3)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (i == 2 ? c != u'.' : !isAsciiDigit(c))
            return false;
    }
    return true;
}

bool MarkIfNotDigits(QLineEdit* edit, int count)
{
    if (IsDigitCode(edit->text(), count))
        return false;
    MarkRed(edit);
    return true;
}

bool MarkIfNotDottedCode(QLineEdit* edit, int count)
{
    if (IsDottedCode(edit->text(), count))
        return false;
    MarkRed(edit);
    return true;
}

bool IsMarked(const QLineEdit* edit)
{
    // Compares with the very colour MarkRed sets, so the two must change together.
    return edit->palette().color(QPalette::Base) == QColor(Qt::red);
}

bool IsInteger(const QString& text)
{
    qsizetype i = 0;
    if (!text.isEmpty() && (text.at(0) == u'-' || text.at(0) == u'+'))
        i = 1;
    if (i >= text.size())
        return false;
    for (qsizetype j = i; j < text.size(); ++j)
        if (!isAsciiDigit(text.at(j)))
            return false;
    // Parsing in 64 bits lets 2147483648 convert and then fail the range test; a number too long
    // even for qlonglong leaves ok false. The scan above is still needed, because toLongLong
    // ignores surrounding blanks.
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    return ok && value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
}

std::pair<QDate, QDate> SetYearDateRange(int activeYear, const QDate& today)
{
    return {QDate(activeYear, 1, 1), today};
}

} // namespace shell
