#pragma once

// The statement a DBA writes for the lines of a ledger card of one account
// over 2024: the account's lines by the account index with their journals by
// key, the same 28 columns the card reads, in the card's order. Written apart
// from the program's statement, as the card benches' yardstick.

#include <QString>

namespace bench {

inline QString cardYardstick(const QString& account)
{
    return QStringLiteral(
               "select d.Datum, d.DatumValute, d.BrojKnjizenja, d.Broj, d.SifraDokumenta, d.BrZahteva, s.st, "
               "s.BrZahteva, s.PodRB, s.sifraDir, s.SifraIndir, s.FK, s.SifraKonta, s.konto4, s.PEK, s.IzF, s.PIF, "
               "s.SP, s.prilogBr, s.Opis, s.SifProj, s.Dug, s.Potrazivanje, s.VrstaDok, s.VrstaStavke, "
               "s.SifraPartnera, s.strKontoStari, s.DatumValute from finstavke s join finglava d on d.Record=s.RecGla"
               " where s.SifraKonta='%1' and s.VrstaKnjige='Pomocna' and d.Datum between '2024-01-01' and "
               "'2024-12-31' order by d.Datum, d.BrojKnjizenja, s.Record")
        .arg(account);
}

} // namespace bench
