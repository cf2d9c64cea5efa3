// "CSV fajl" of the PPP form: the persons of each part summed per personal
// number over every source of the part in one statement, the file's exact
// bytes, the proposed file name, a cancelled dialog and a replaced file.

#include "collective_world.h"

#include "collective/files/PppFiles.h"
#include "payroll/IzvZaradeF.h"
#include "platform/core/Cp1250.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using collective::PppIncomeRelation;

class PppFilesDb : public collectivetest::CollectiveWorld {
protected:
    /// The file written for a basis; `replacing`: an earlier one is there
    /// and the user agrees to replace it.
    QByteArray written(const QString& basis, core::Edition edition = core::Edition::ProgramBudget,
                       bool replacing = false)
    {
        ui::ScriptedPrompter p;
        const QString path = dir.filePath(u"izlaz.csv"_s);
        p.expectFile(path);
        if (replacing)
            p.expectMessage(ui::Button::Yes);
        const mode_t umaskBefore = ::umask(022);
        EXPECT_EQ(collective::WritePppCsvForBasis(**w, edition, basis), path);
        ::umask(umaskBefore);
        // Names, personal numbers and pay: the owner's only.
        EXPECT_EQ(QFile::permissions(path),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        EXPECT_EQ(p.problems(), "");
        EXPECT_EQ(p.prompts.size(), replacing ? 2u : 1u);
        if (!p.prompts.empty())
            proposed = p.prompts[0].value;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    QStringList persons(PppIncomeRelation relation)
    {
        QStringList out;
        for (const collective::PppPerson& p : collective::ReadPppPersons((*w)->budzet, relation))
            out << QStringList{p.jmbg, p.firstName, p.surname, QString::number(p.taxable, 'f', 2),
                               QString::number(p.tax, 'f', 2), QString::number(p.pension, 'f', 2),
                               QString::number(p.health, 'f', 2), QString::number(p.unemployment, 'f', 2)}
                       .join(u'|');
        return out;
    }

    podacitest::Workstation* w = nullptr;
    QString proposed;
};

TEST_F(PppFilesDb, Deo3HoldsThePersonsOutsideEmploymentExactly)
{
    w = &station();
    (*w).session.ActiveYear = 2014;
    person(u"autor"_s, u"0001"_s, u"Mira"_s, u"Probić"_s, u"1203985710034"_s);
    person(u"autor"_s, u"0002"_s, u"Ana"_s, u"Antić"_s, u"0101990710011"_s);
    // Mira: an author contract (its fund tax is the health contribution), a
    // payout of basis "01" and a work contract; 25 000,50 / 2 500,05 /
    // 3 500,50 / 1 537,50 / 187,50 in all. Her salary-principle contract and
    // a payout of another basis belong to no line of this part.
    contract(u"autor"_s, u"0001"_s, 20000.25, 2000.05, 3000.25, 1000.00, 999);
    payout(u"01"_s, u"0001"_s, 3000.00, 300.00, 300.25, 337.50, 187.50);
    contract(u"delo"_s, u"0001"_s, 2000.25, 200.00, 200.00, 999, 200.00);
    contract(u"plate"_s, u"0001"_s, 7777, 777, 77, 7, 7, 7);
    payout(u"02"_s, u"0001"_s, 8888, 888, 88, 8, 8);
    payout(u"03"_s, u"0001"_s, 9999, 999, 99, 9, 9);
    // Ana: 0,40 and 0,04, which round to nothing.
    payout(u"01"_s, u"0002"_s, 0.40, 0.04, 0, 0, 0);

    EXPECT_EQ(persons(PppIncomeRelation::OutsideEmployment),
              (QStringList{u"0101990710011|Ana|Antić|0.40|0.04|0.00|0.00|0.00"_s,
                           u"1203985710034|Mira|Probić|25000.50|2500.05|3500.50|1537.50|187.50"_s}));
    EXPECT_EQ(written(u"01"_s), core::toCp1250(u"100200300;;17123456;2014;1;25000;\r\n"
                                               "1203985710034;Mira;Probić;25000;2500;3500;1538;188;\r\n"_s));
    EXPECT_EQ(proposed, QDir((*w)->settings().exportFolder()).filePath(u"Deo3.csv"_s));
}

TEST_F(PppFilesDb, Deo2HoldsTheEmployeesThenTheSalaryPrinciplePersons)
{
    w = &station();
    const qint64 vera = person(u"stalno zaposlen"_s, u"0100"_s, u"Vera"_s, u"Vukić"_s, u"0303990710033"_s);
    person(u"autor"_s, u"0003"_s, u"Zoran"_s, u"Zec"_s, u"0909990710099"_s);
    // A business trip with taxable income, one without, a commuting line and
    // a foreign-currency salary of Vera; a payout of basis "02".
    inYear(u"insert into naknadestavke (Brojugovora, BrojDokumenta, SifraZaposlenog, RecGla, vrstaNaknade, OporeziviPrihod, PorezDohodak) values ('', 1, '', "_s
           + QString::number(vera) + u", 'put', 1000, 100), ('', 1, '', "_s + QString::number(vera)
           + u", 'devizne', 0, 55), ('', 1, '', 0, 'put', 0, 0)"_s);
    inYear(u"insert into naknadestavke (Brojugovora, BrojDokumenta, SifraZaposlenog, vrstaNaknade, OporeziviPrihod, PorezDohodak) values "
           "('', 1, '0100', 'prevoz', 200, 20)"_s);
    inYear(u"insert into devzar_stavke (strZap_Sifra, dblPorezOsnDin, dblPorezDin, dblPIODin_Z, dblZODin_Z, "
           "dblNezDin_Z) values ('0100', 5000, 500, 700, 300, 40), ('0100', 0, 9, 9, 9, 9)"_s);
    payout(u"02"_s, u"0100"_s, 100, 10, 14, 5, 1);
    // Zoran under contract on the salary principle: no employee has his
    // number, so his names stay empty.
    contract(u"plate"_s, u"0003"_s, 3000, 300, 420, 0, 155, 22.5);

    EXPECT_EQ(persons(PppIncomeRelation::InEmployment),
              (QStringList{u"0303990710033|Vera|Vukić|6300.00|630.00|714.00|305.00|41.00"_s,
                           u"0909990710099|||3000.00|300.00|420.00|155.00|22.50"_s}));
    EXPECT_EQ(written(u"04"_s), core::toCp1250(u"100200300;;17123456;2024;2;9300;\r\n"
                                               "0303990710033;Vera;Vukić;6300;630;714;305;41;\r\n"
                                               "0909990710099;;;3000;300;420;155;22;\r\n"_s));
    EXPECT_EQ(proposed, QDir((*w)->settings().exportFolder()).filePath(u"Deo2.csv"_s));
}

TEST_F(PppFilesDb, TheFileIsWrittenOnlyWhenChosenAndReplacesAnOldOneWhole)
{
    w = &station();
    person(u"autor"_s, u"0001"_s, u"Mira"_s, u"Pro;bić"_s, u"1203985710034"_s);
    payout(u"01"_s, u"0001"_s, 100, 10, 0, 0, 0);
    const QString path = dir.filePath(u"izlaz.csv"_s);
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("stari sadrzaj\r\n");
    }
    {
        // A cancelled dialog writes nothing.
        ui::ScriptedPrompter p;
        p.expectFile(QString());
        EXPECT_TRUE(collective::WritePppCsvForBasis(**w, core::Edition::ProgramBudget, u"03"_s).isEmpty());
        EXPECT_EQ(p.problems(), "");
    }
    {
        // Not replacing the old file writes nothing.
        ui::ScriptedPrompter p;
        p.expectFile(path);
        p.expectMessage(ui::Button::No);
        EXPECT_TRUE(collective::WritePppCsvForBasis(**w, core::Edition::ProgramBudget, u"01"_s).isEmpty());
        ASSERT_EQ(p.prompts.size(), 2u);
        EXPECT_EQ(p.prompts[1].text, u"Fajl izlaz.csv već postoji.\r\nDa li želite da ga zamenite?"_s);
    }
    {
        // A surname with ";" is refused with the person named; the old file stays.
        ui::ScriptedPrompter p;
        p.expectFile(path);
        p.expectMessage(ui::Button::Yes);
        p.expectMessage();
        EXPECT_TRUE(collective::WritePppCsvForBasis(**w, core::Edition::ProgramBudget, u"01"_s).isEmpty());
        ASSERT_EQ(p.prompts.size(), 3u);
        EXPECT_TRUE(p.prompts[2].text.contains(u"1203985710034"_s)) << p.prompts[2].text.toStdString();
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("stari sadrzaj\r\n"));
    f.close();

    inYear(u"update zaposleni set Prezime='Probić' where Sifra='0001'"_s);
    EXPECT_EQ(written(u"01"_s, core::Edition::ProgramBudget, true),
              core::toCp1250(u"100200300;;17123456;2024;1;100;\r\n1203985710034;Mira;Probić;100;10;0;0;0;\r\n"_s));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(u"izlaz"_s),
              QStringList{u"izlaz.csv"_s})
        << "no temporary file is left beside it";
    // A basis of no part asks nothing.
    ui::ScriptedPrompter none;
    EXPECT_TRUE(collective::WritePppCsvForBasis(**w, core::Edition::Standard, u"03"_s).isEmpty());
    EXPECT_TRUE(none.prompts.empty());
}

TEST_F(PppFilesDb, TheFormPrintsThePartOfTheBasisWithItsPersonsInBoxes)
{
    w = &station();
    person(u"autor"_s, u"0001"_s, u"Mira"_s, u"Probić"_s, u"1203985710034"_s);
    payout(u"01"_s, u"0001"_s, 765432.50, 2.5, 3.5, 0, 0);
    const auto named = [](const QString& name) {
        QStringList out;
        const report::PageDocument& doc = payroll::LastLayoutPreview();
        for (int i = 0; i < doc.pageCount(); ++i)
            for (const report::PagePrimitive* t : doc.page(i).named(name))
                out << (t->text.isEmpty() ? u"_"_s : t->text);
        return out.join(QString());
    };
    ui::ScriptedPrompter p;
    p.expectModal(1);
    EXPECT_TRUE(collective::PrintPppFormForBasis(**w, core::Edition::ProgramBudget, u"03"_s));
    EXPECT_EQ(named(u"Deo"_s), u"III."_s);
    EXPECT_EQ(named(u"JMBG"_s), u"1203985710034"_s);
    EXPECT_EQ(named(u"OporPrihod"_s), u"___765432"_s);
    EXPECT_EQ(named(u"PD"_s), u"________2"_s);
    EXPECT_EQ(named(u"PIO"_s), u"________4"_s);

    p.expectModal(1);
    EXPECT_TRUE(collective::PrintPppFormForBasis(**w, core::Edition::Standard, u"02"_s));
    EXPECT_EQ(named(u"Deo"_s), u"II"_s);
    EXPECT_EQ(named(u"JMBG"_s), QString()) << "no employee has a payout";
    EXPECT_FALSE(collective::PrintPppFormForBasis(**w, core::Edition::Standard, u"03"_s));
    EXPECT_EQ(p.problems(), "");
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
