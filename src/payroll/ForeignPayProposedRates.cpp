#include "payroll/ForeignPayProposedRates.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"

namespace payroll {

using namespace Qt::StringLiterals;

namespace {

/// No read keeps the tables while a message waits.
void endReads(db::Connection& budzet)
{
    if (!budzet.autoCommit() && !budzet.unitOpen())
        budzet.commit();
}

} // namespace

QStringList ProposedForeignPayRates(db::Connection& budzet)
{
    const db::ResultSet rs = budzet.query(
        u"select Sifra, strNaziv, dblProcenat from devplate_konst where strVrsta = 'DevZarPorIDopr' and blnPredlog = 1"
        " order by Sifra, Record"_s);
    endReads(budzet);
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
    if (calculatedNow <= 0)
        return {};
    // One more than the command's lines is enough to know it was not the first.
    const qint64 calculated =
        budzet
            .scalar(u"select count(*) from (select 1 from devzar_stavke where blnDevZar = 1 limit %1) s"_s.arg(
                calculatedNow + 1))
            .toLongLong();
    endReads(budzet);
    if (calculated != calculatedNow)
        return {};
    const QStringList proposed = ProposedForeignPayRates(budzet);
    if (proposed.isEmpty())
        return {};
    return u"Obračun je rađen s predloženim stopama poreza i doprinosa koje za ovu godinu još niko nije proverio: "_s
           + proposed.join(u", "_s)
           + u".\r\nProverite ih u „Devizne zarade” → „Sifarnici” → „Konstante (porezi i doprinosi)” i sačuvajte; "
             "zatim ponovo sačuvajte stavke obračuna."_s;
}

void ConfirmRateOnSave(db::Dataset& constants)
{
    constants.beforePost = [previous = constants.beforePost](db::Dataset& d) {
        if (db::Field* proposed = d.findField(u"blnPredlog"_s))
            proposed->setValue(0);
        if (previous)
            previous(d);
    };
}

} // namespace payroll
