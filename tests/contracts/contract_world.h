#pragma once

// What the tests of contract requests share: the firm year's setting
// (constants, recipients, persons, budget) and a calculation entered as the
// calculation window enters it, the header and its lines through the data
// module's datasets, each line calculated as it is saved.

#include "testutil/PodaciWorld.h"

#include <QDateTime>

#include <utility>
#include <vector>

namespace contracttest {

/// The firm (municipality 70092) with a commitment limit of 1 000 000, the
/// accounts 423591, 423599 and 424591, rows 2 to 6 of the three kinds'
/// posting schemes, the contract constants (the taxes' recipient PR01, the
/// engagements' health recipient PR07, the measures on, their recipients
/// MV01 and MV02), the recipients and two municipalities, persons 0001
/// (Zvezdara, pension status 01) and 0002 (Vracar, status 02), the two
/// statuses and a quota of 1 000 000 on 423. `admin` uses the catalogue
/// before and after.
inline void InsertContractSetting(db::Connection& admin)
{
    admin.exec(QStringLiteral("insert into kor (Broj, SifraDir, SifraOpstine, PIB) values (1, '12345', '70092', "
                              "'100200300')"));
    admin.exec(QStringLiteral("insert into opcije (GranicaObaveza) values (0)"));
    admin.exec(QStringLiteral("update opcije set GranicaObaveza=1000000, POJedinstven=0, AprKvZabrana=1"));
    admin.exec(QStringLiteral("use Kor1God2024"));
    admin.exec(QStringLiteral("insert into konta (konto) values ('423591'), ('423599'), ('424591')"));
    for (const char* scheme : {"001X3", "003X3", "004X3"})
        admin.exec(QStringLiteral("insert into knjizenja (SifVrsteKnji, Broj, KontoDug, KontoPotr) values "
                                  "('%1', 2, '', '237111'), ('%1', 3, '', '237511'), ('%1', 4, '', '237411'), "
                                  "('%1', 5, '', '237611'), ('%1', 6, '', '237612')")
                       .arg(QString::fromLatin1(scheme)));
    admin.exec(QStringLiteral("insert into sifrarnici (Sifrarnik, Konstante, Racun1, Racun7, blnMV, strRacunMV_Sifra, "
                              "strRacunMV2_Sifra, strPNBMobilni) values ('Konstante', 'autor', 'PR01', 'PR07', 1, "
                              "'MV01', 'MV02', '97-555')"));
    admin.exec(QStringLiteral("insert into zaposleni (Status, Sifra, SifraGla, Naziv, ZiroRacun, strSifraPlac_Sifra) "
                              "values ('primaoc', 'PR01', 1, 'Poreska uprava', '840-1-11', '254'), "
                              "('primaoc', 'PR07', 2, 'Zdravstvo', '840-7-77', '254'), "
                              "('primaoc', 'MV01', 3, 'Budzet RS', '840-8-88', '253'), "
                              "('primaoc', 'MV02', 4, 'Mobilni', '840-9-99', '289'), "
                              "('Opstine', '70092', 1, 'Zvezdara', '', ''), ('Opstine', '70106', 2, 'Vracar', '', '')"));
    admin.exec(QStringLiteral("insert into zaposleni (Status, Sifra, SifraGla, Ime, Prezime, TekuciRacun, Partija, "
                              "JMBG, SifraStatusPIO, SifraOpstine) values "
                              "('autor', '0001', 1, 'Ana', 'Anic', '160-1-1', 'P1', '0101990710001', '01', '70092'), "
                              "('autor', '0002', 2, 'Bora', 'Boric', '160-2-2', 'P2', '0202990710002', '02', "
                              "'70106')"));
    admin.exec(QStringLiteral("insert into sifrarnicistalni (Sifrarnik, Sifra, Naziv, racun7, racun1) values "
                              "('Status PIO', '01', 'Zaposleni', 'PIO1', '840-701-1'), ('Status PIO', '02', "
                              "'Penzioneri', 'PIO2', '840-702-2')"));
    admin.exec(QStringLiteral("insert into kvote (Konto, FK, strProgram, strPA, strSP, m1, m1TK, m2, m2TK, m3, m3TK) "
                              "values ('423', '', '', '', '', 1e6, 1e6, 1e6, 1e6, 1e6, 1e6)"));
    admin.exec(QStringLiteral("use konfiguracija"));
}

/// One line as the user enters it.
struct EnteredLine {
    QString person;
    double amount;
    QString way; ///< contracts::kGross, kNetWithoutPension, ...
    double furtherDeduction;
    QString konto = QStringLiteral("423591");
    /// The line's budget codes as typed; those left empty are not entered.
    QString izf = QStringLiteral("01"), pek = {}, sp = {}, program = {}, activity = {};
};

/// The work-contract sub-kind the calculations of these tests take ("D1"),
/// none for the other kinds.
inline QString SubKindOf(const QString& kind)
{
    return kind == QStringLiteral("delo") ? QStringLiteral("D1") : QString();
}

/// A calculation of `kind` dated 10 March 2024 with normed costs of 20 %,
/// its lines on source "01", paid from 791111 under payment code 240; its
/// header's key. The workstation needs the contract datasets.
inline qint64 EnterCalculation(podacitest::Workstation& w, const QString& kind,
                               const std::vector<EnteredLine>& lines)
{
    w.session.ContractKind = kind;
    db::Dataset& h = *w->dataset(QStringLiteral("UgovoriGlTable"));
    if (!h.active())
        h.open();
    h.insert();
    h.field(QStringLiteral("SifraVrstaUgovora")).setValue(SubKindOf(kind));
    h.field(QStringLiteral("DatumIsplate")).setValue(QDateTime(QDate(2024, 3, 10), QTime()));
    h.field(QStringLiteral("VrstaObracuna")).setValue(QStringLiteral("normirani"));
    h.field(QStringLiteral("ProcNormTroskova")).setValue(20);
    h.field(QStringLiteral("IK")).setValue(QStringLiteral("00001"));
    h.post();
    const qint64 key = h.field(QStringLiteral("Record")).asInteger();
    db::Dataset& s = *w->dataset(QStringLiteral("UgovoriStavkeTable"));
    if (!s.active())
        s.open();
    for (const EnteredLine& l : lines) {
        s.insert();
        s.field(QStringLiteral("SifraZaposlenog")).setValue(l.person);
        s.field(QStringLiteral("Brojugovora")).setValue(QStringLiteral("12/2024"));
        s.field(QStringLiteral("Konto")).setValue(l.konto);
        s.field(QStringLiteral("KontoPlac")).setValue(QStringLiteral("791111"));
        s.field(QStringLiteral("IzF")).setValue(l.izf);
        for (const auto& [column, code] : {std::pair{QStringLiteral("PEK"), l.pek}, std::pair{QStringLiteral("SP"), l.sp},
                                           std::pair{QStringLiteral("strProgram_Sifra"), l.program},
                                           std::pair{QStringLiteral("strPASifra"), l.activity}})
            if (!code.isEmpty())
                s.field(column).setValue(code);
        s.field(QStringLiteral("strPlacanje_Sifra")).setValue(QStringLiteral("240"));
        s.field(QStringLiteral("strEvidRacSifra")).setValue(QStringLiteral("E1"));
        s.field(QStringLiteral("Iznos")).setValue(l.amount);
        s.field(QStringLiteral("Vrstaisplate")).setValue(l.way);
        s.field(QStringLiteral("Zdravstveno")).setValue(1);
        s.field(QStringLiteral("dblOdbitak2")).setValue(l.furtherDeduction);
        s.post();
    }
    return key;
}

} // namespace contracttest
