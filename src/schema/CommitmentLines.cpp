#include "schema/CommitmentLines.h"

#include <QRegularExpression>

namespace schema {

namespace {

/// Digits with blanks around them: what names a line. (The server's regexp
/// below says the same.)
const QRegularExpression& lineNumberText()
{
    static const QRegularExpression digits(QStringLiteral("^ *([0-9]+) *$"));
    return digits;
}

} // namespace

std::optional<qint64> CommitmentLineNumber(const QString& podRb)
{
    const QRegularExpressionMatch m = lineNumberText().match(podRb);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 n = m.captured(1).toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

QString CommitmentLineText(qint64 number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QString CommitmentLineKey(const QString& podRb)
{
    const std::optional<qint64> n = CommitmentLineNumber(podRb);
    return n ? CommitmentLineText(*n) : podRb;
}

QString CommitmentLineKeySql(const QString& podRb)
{
    return QStringLiteral("if(%1 regexp '^ *[0-9]+ *$', concat(if(cast(trim(%1) as unsigned) < 10, '0', ''), "
                          "cast(trim(%1) as unsigned)), %1)")
        .arg(podRb);
}

} // namespace schema
