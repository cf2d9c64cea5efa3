// The business-trip and foreign per-diem workbooks, read back by an
// independent reader (openpyxl): headings in row 11, one line per
// compensation line of the kind with an advance date in the period from
// row 12, every cost item of a code summed, panes frozen at A12 and an
// autofilter from A11.

#include "collective_world.h"

#include "../treasury/WorkbookCells.h"

#include "collective/files/TripWorkbook.h"

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

class TripWorkbookDb : public collectivetest::CollectiveWorld {
protected:
    qint64 line(qint64 employee, const QString& kind, const QDate& advanceDate, int number)
    {
        inYear(u"insert into naknadestavke (Brojugovora, BrojDokumenta, SifraZaposlenog, RecGla, vrstaNaknade, DatumIsplate, DatumObracuna, datumOdl, datumDol, "
               "BrojObracuna, MestoOdl, MestoDol, Neto, PorezDohodak, obr) values ('', 1, '', "_s
               + QString::number(employee) + u',' + db::sql::text(kind) + u',' + db::sql::date(advanceDate)
               + u", '2024-03-20', '2024-03-11 08:00:00', '2024-03-13 18:00:00', "_s + QString::number(number)
               + u", 'Beograd', 'Niš', 4100.5, 12.25, 0)"_s);
        return admin.scalar(u"select max(Record) from Kor1God2024.naknadestavke"_s).toLongLong();
    }

    void item(qint64 line, const QString& code, double amount, double quantity, double rate)
    {
        inYear(u"insert into naknadetroskovi (RecGla, SifraNaknade, Iznos, KolicinaIznos, Kurs2Zatv) values ("_s
               + QString::number(line) + u',' + db::sql::text(code) + u',' + db::sql::number(amount) + u','
               + db::sql::number(quantity) + u',' + db::sql::number(rate) + u')');
    }
};

TEST_F(TripWorkbookDb, EveryCellIsReadBackByAnIndependentReader)
{
    const qint64 mira = person(u"stalno zaposlen"_s, u"0100"_s, u"Mira"_s, u"Probić"_s, u"1203985710034"_s);
    const qint64 trip = line(mira, u"put"_s, QDate(2024, 3, 5), 3);
    item(trip, u"02NK"_s, 1000, 2, 1); // two per diems of one code: both count
    item(trip, u"02NK"_s, 500, 1, 1);
    item(trip, u"03NK"_s, 2500, 1, 1);
    item(trip, u"04NK"_s, 10, 3, 117.5);
    item(trip, u"06NK"_s, 777, 1, 1); // a foreign per diem's code: not a column here
    line(mira, u"put"_s, QDate(2024, 4, 1), 4);            // advance after the period
    const qint64 abroad = line(mira, u"devizne"_s, QDate(2024, 3, 6), 5);
    item(abroad, u"06NK"_s, 50, 2, 117);

    podacitest::Workstation& w = station();
    const QString path = dir.filePath(u"put.xlsx"_s);
    const collective::TripWorkbookState state{collective::TripWorkbookKind::BusinessTrips, QDate(2024, 3, 1),
                                              QDate(2024, 3, 31), u"Dom zdravlja"_s};
    EXPECT_EQ(collective::WriteTripWorkbook(w->budzet, state, path), 1);
    EXPECT_EQ(treasurytest::ReadWorkbookCells(path),
              (QStringList{u"A1=Dom zdravlja"_s, u"A3=Službeni put u zemlji"_s, u"A4=Za period od ..  01.03.2024"_s,
                           u"A5=do ..  31.03.2024"_s, u"A11=Broj obračuna"_s, u"B11=Zaposleni"_s, u"C11=JMBG"_s,
                           u"D11=Datum obračuna"_s, u"E11=Datum odl."_s, u"F11=Datum dol."_s, u"G11=Mesto odl."_s,
                           u"H11=Mesto dol."_s, u"I11=Neto"_s, u"J11=Porez"_s, u"K11=Dnevnica"_s, u"L11=Smeštaj"_s,
                           u"M11=Prevoz"_s, u"A12=3"_s, u"B12=Probić Mira"_s, u"C12=1203985710034"_s,
                           u"D12=20.03.2024"_s, u"E12=11.03.2024"_s, u"F12=13.03.2024"_s, u"G12=Beograd"_s,
                           u"H12=Niš"_s, u"I12=4100.5"_s, u"J12=12.25"_s, u"K12=2500"_s, u"L12=2500"_s,
                           u"M12=3525"_s, u"freeze=A12"_s, u"filter=A11:T13"_s}));

    const QString foreign = dir.filePath(u"devizne.xlsx"_s);
    EXPECT_EQ(collective::WriteTripWorkbook(
                  w->budzet, {collective::TripWorkbookKind::ForeignPerDiems, state.from, state.to, state.firmName},
                  foreign),
              1);
    const QStringList cells = treasurytest::ReadWorkbookCells(foreign);
    EXPECT_TRUE(cells.contains(u"A3=Devizne dnevnice"_s));
    EXPECT_TRUE(cells.contains(u"A12=5"_s));
    EXPECT_TRUE(cells.contains(u"K12=11700"_s)) << cells.join(u' ').toStdString();

    // A private car: 300 km at 30,00 as its transport, no per diem nor
    // lodging whatever codes its items carry.
    const qint64 car = line(mira, u"automobil"_s, QDate(2024, 3, 7), 6);
    item(car, u"05NK"_s, 30, 300, 1);
    item(car, u"02NK"_s, 999, 1, 1);
    const QString cars = dir.filePath(u"automobil.xlsx"_s);
    EXPECT_EQ(collective::WriteTripWorkbook(
                  w->budzet, {collective::TripWorkbookKind::PrivateCars, state.from, state.to, state.firmName}, cars),
              1);
    const QStringList carCells = treasurytest::ReadWorkbookCells(cars);
    for (const QString& cell : {u"A3=Privatni automobil u sl.svrhe"_s, u"A12=6"_s, u"K12=0"_s, u"L12=0"_s,
                                u"M12=9000"_s})
        EXPECT_TRUE(carCells.contains(cell)) << cell.toStdString() << ": " << carCells.join(u' ').toStdString();
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
