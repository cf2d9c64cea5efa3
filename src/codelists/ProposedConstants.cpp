/*
 * Tracks through `blnPredlog` whether stored constants are still the program's proposal. A hook
 * clears the flag on save, a read turns the flagged foreign-pay row into captioned values, and the
 * notice is worded from that list, staying empty when the list is.
 */
#include "codelists/ProposedConstants.h"

#include "codelists/KonstanteF.h"

#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

using namespace Qt::StringLiterals;

namespace codelists {

void ConfirmProposalOnSave(db::Dataset& constants)
{
    // The earlier handler is captured before the assignment replaces it and runs after the flag is
    // cleared, so it still takes effect and sees the 0.
    constants.beforePost = [previous = constants.beforePost](db::Dataset& d) {
        if (db::Field* proposed = d.findField(u"blnPredlog"_s))
            proposed->setValue(0);
        if (previous)
            previous(d);
    };
}

void EndProposalReads(db::Connection& budzet)
{
    // Inside an open unit a commit would also make its unfinished writes permanent, so the read is
    // then left to that unit.
    if (!budzet.autoCommit() && !budzet.unitOpen())
        budzet.commit();
}

QStringList ProposedForeignPayConstants(db::Connection& budzet)
{
    // The columns of the window in its order: the two prices of work and
    // the untaxed amount in dinars, the service bonus in percent.
    const QStringList amounts = {u"dblBrutoCenaRada"_s, u"dblNetoCenaRada"_s, u"dblNeoporeziviIznos"_s};
    const QString percent = u"dblMRProcenat"_s;
    const db::ResultSet rs = budzet.query(u"select blnPredlog, "_s + amounts.join(u", "_s) + u", "_s + percent
                                          + u" from devplate_konst where strVrsta = 'DevZarKonst' order by Record limit 1"_s);
    EndProposalReads(budzet);
    QStringList proposed;
    if (rs.empty() || rs.rows[0][0].toInt() != 1)
        return proposed;
    const auto& row = rs.rows[0];
    // Runs one step past `amounts`: i = 0 to 2 read row[1] to row[3] as money, i = 3 reads row[4]
    // as the percent. A null column is left out of the list.
    for (int i = 0; i <= amounts.size(); ++i) {
        const QVariant value = row[1 + i];
        if (value.isNull())
            continue;
        const bool amount = i < amounts.size();
        proposed << ConstantsFieldLabel(ConstantsMode::ForeignPay, amount ? amounts[i] : percent) + u' '
                        + (amount ? core::Money::fromAmount(value.toDouble()).text()
                                  : db::format::displayText(value, db::FieldType::Float) + u" %"_s);
    }
    return proposed;
}

QString ProposedConstantsNotice(const QStringList& proposed)
{
    if (proposed.isEmpty())
        return {};
    // Entries "A" and "B" end the text with "Neproverene: A, B."
    return u"Vrednosti su predlog programa, a ne iznosi propisani za ovu godinu, i obračun deviznih zarada ih koristi "
           "dok ih neko ne proveri. Proverite ih prema važećim propisima: izmenjene sačuvajte sa „Prihvati”, a tačne "
           "potvrdite dugmetom „"_s
           + kConfirmProposalCaption + u"”. Neproverene: "_s + proposed.join(u", "_s) + u'.';
}

} // namespace codelists
