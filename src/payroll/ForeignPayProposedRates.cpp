/*
 * Builds the texts that tell a user which foreign-pay rates are still only proposed. One function
 * reads those rates, another wraps a given list of them in a notice, and the third, called after a
 * calculation, combines the rates with the proposed general constants. Both queries here are
 * followed by EndProposalReads, and an empty result means there is nothing to show.
 */
#include "payroll/ForeignPayProposedRates.h"

#include "codelists/ProposedConstants.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"

namespace payroll {

using namespace Qt::StringLiterals;

QStringList ProposedForeignPayRates(db::Connection& budzet)
{
    const db::ResultSet rs = budzet.query(
        u"select Sifra, strNaziv, dblProcenat from devplate_konst where strVrsta = 'DevZarPorIDopr' and blnPredlog = 1"
        " order by Sifra, Record"_s);
    codelists::EndProposalReads(budzet);
    QStringList rates;
    for (const auto& r : rs.rows)
        rates << r[0].toString() + u' ' + r[1].toString() + u' '
                     + db::format::displayText(r[2].isNull() ? QVariant(0.0) : r[2], db::FieldType::Float) + u" %"_s;
    return rates;
}

QString ProposedRatesNotice(const QStringList& proposed)
{
    if (proposed.isEmpty())
        return {};
    return u"Stope su predlog programa, a ne stope propisane za ovu godinu. Proverite svaku prema važećim propisima i "
           "sačuvajte je („Izmeni”, pa „Prihvati”), i kada je tačna; do tada obračun koristi predložene stope. "
           "Neproverene: "_s
           + proposed.join(u", "_s) + u'.';
}

QString FirstCalculationRatesNote(db::Connection& budzet, int calculatedNow)
{
    // Without this exit, a call with 0 in a year that has no calculated line would find 0 equal to
    // 0 below and show the note.
    if (calculatedNow <= 0)
        return {};
    // One more than the command's lines is enough to know it was not the first.
    const qint64 calculated =
        budzet
            .scalar(u"select count(*) from (select 1 from devzar_stavke where blnDevZar = 1 limit %1) s"_s.arg(
                calculatedNow + 1))
            .toLongLong();
    codelists::EndProposalReads(budzet);
    // After a command that calculated 3 lines the count stops at 4: 3 means there was no earlier
    // line, 4 means there was one.
    if (calculated != calculatedNow)
        return {};
    const QStringList rates = ProposedForeignPayRates(budzet);
    const QStringList constants = codelists::ProposedForeignPayConstants(budzet);
    if (rates.isEmpty() && constants.isEmpty())
        return {};
    const QString rateList = u"„Konstante (porezi i doprinosi)”"_s, constantList = u"„Konstante (opste)”"_s;
    // Both lists being empty has already returned, so empty `rates` here means that only constants
    // are proposed. `where` below must choose by the same three cases.
    const QString what = !constants.isEmpty() && !rates.isEmpty() ? u"stopama poreza i doprinosa i konstantama"_s
                         : rates.isEmpty()                         ? u"konstantama"_s
                                                                   : u"stopama poreza i doprinosa"_s;
    const QString where = !constants.isEmpty() && !rates.isEmpty() ? rateList + u" i "_s + constantList
                          : rates.isEmpty()                         ? constantList
                                                                    : rateList;
    return u"Obračun je rađen s predloženim "_s + what + u" koje za ovu godinu još niko nije proverio: "_s
           + (rates + constants).join(u", "_s) + u".\r\nProverite ih u „Devizne zarade” → „Sifarnici” → "_s + where
           + u" i sačuvajte; zatim ponovo sačuvajte stavke obračuna."_s;
}

} // namespace payroll
