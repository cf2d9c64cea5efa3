/*
 * Builds the code of a journal line from a few leading codes that depend on its kind and the
 * common tail of budgetLine, joined by "-". General and Breakdown return from their own branch
 * with the header's request number in front; the subsidiary layouts go on to add request and
 * description.
 */
#include "ledger/TransactionCode.h"

#include <QStringList>

namespace ledger {

namespace {

QString programPart(const LineCodes& l)
{
    return QStringLiteral("| Prog: ") + l.program + QStringLiteral(", FK: ") + l.fk + QStringLiteral(", PA: ")
        + l.activity + QStringLiteral(", Projekat: ") + l.project;
}

/// The codes from the indirect user on: indirect user, FK, account, PEK,
/// source with sub-code, project.
QStringList budgetLine(const LineCodes& l)
{
    const QString account = l.budgetAccount.isEmpty() ? l.account : l.budgetAccount;
    return {l.indirectUser, l.fk, account, l.pek, l.source + l.subSource, l.project};
}

} // namespace

QString TransactionCode(const LineCodes& l, CodeLayout layout)
{
    const QString kind = QString::number(l.kind);
    if (layout == CodeLayout::General || layout == CodeLayout::Breakdown) {
        const bool general = layout == CodeLayout::General;
        QStringList codes;
        // Kind 5 counts as a request only in the subsidiary layouts; here it takes the default.
        // Empty codes are joined too, so a missing PEK leaves two dashes together and the later
        // codes keep their places.
        switch (l.kind) {
        case 1: break;
        case 2: codes << l.requestNumber << l.subLine; break;
        case 3: codes << l.directUser; break;
        default: return general ? l.description : QString();
        }
        codes << budgetLine(l);
        return kind + QStringLiteral("  ") + l.headerRequestNumber
            + (general ? QStringLiteral("  ") : QStringLiteral(" | ")) + codes.join(u'-');
    }

    QString text = l.description;
    QStringList codes;
    bool request = true;
    switch (l.kind) {
    case 1: break;
    case 2: codes << l.requestNumber << l.subLine; break;
    case 3:
    case 5: codes << l.directUser; break;
    default: request = false; break;
    }
    if (request) {
        codes << budgetLine(l);
        text = kind + QStringLiteral("  ") + codes.join(u'-') + QStringLiteral(" | ") + l.request
            + QStringLiteral(" | ") + l.description;
    }
    // Stands outside the request test, so description-only lines get the program part as well.
    if (layout == CodeLayout::SubsidiaryWithProgram)
        text += programPart(l);
    return text;
}

} // namespace ledger
