// The collective foreign-currency pay window after the real login, in both
// editions: a missing header value, the error table of the employees' data,
// no cost kind chosen, and the calculation of every foreign employee with
// the employees listed.

#include "program_fixture.h"

#include "code_list_pick.h"

#include "payroll/ForeignPayWindow.h"
#include "collective/runs/ForeignPayCollectiveWindow.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using collective::TfrmBrenvik_DevZarZbirniObrac;

// Drives the collective foreign-currency pay form from its refusals to the written calculations,
// and tries its pickers. SetUp stores the constants, cost kinds, code lists and two foreign
// employees, logs in and opens the window; fill() then supplies the header values, and generate()
// presses the button, answers the chooser and returns the messages shown. The refusals come in a
// fixed order, which the first test walks through: header, employee data, cost kind, and the
// amounts of the chosen kind. Employee Z2 is stored with a zero coefficient, so a test that wants
// a calculation has to correct it first.
class ProgramForeignPayCollective : public programtest::ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        inYear(u"insert into devplate_konst (strVrsta, Sifra, strNaziv, strKonto4, strKonto2, strSvrha, strJR_Sifra,"
               " dblProcenat, dblBrutoCenaRada, dblNeoporeziviIznos, dblMRProcenat, strKonto1, strNBS_Sifra,"
               " strNBC_PozivNaBroj) values ('DevZarKonst', null, null, null, null, null, null, null, 3203.38, 6554,"
               " 0.4, '131211', 'NBS1', '97-555'), ('DevZarPorIDopr', '001KDZ', 'Porez', '411111', '231211', 'Uplata',"
               " 'JR1', 12, null, null, null, null, null, null)"_s);
        // The devzar vrste rows are the kinds the tests mark in the chooser: 001TDZ and 250. The
        // country AT carries EUR1 in konto1, the code of the currency stored in the next
        // statement.
        inYear(u"insert into zaposleni (Status, Sifra, Naziv, ZiroRacun, strSifraPlac_Sifra, konto1, konto2,"
               " dblDrzavaTroskovi) values ('primaoc', 'JR1', 'Porez', '840-711111-22', '254', '', null, 0),"
               " ('Banke', 'B1', 'Raiffeisen Wien', 'AT611904300234573201', null, '', null, 0),"
               " ('devzar vrste', '001TDZ', 'Devizna zarada', null, null, '237111', '411115', 0),"
               " ('devzar vrste', '250', 'Zakup stana', null, null, '237211', '422111', 0),"
               " ('Drzave', 'AT', 'Austrija', null, null, 'EUR1', null, 40)"_s);
        inYear(u"insert into sifrarnicistalni (Sifrarnik, Sifra, Naziv, SrkNaziv) values ('Valute', 'EUR1', 'Evro',"
               " 'EUR')"_s);
        // Z1 and Z2 carry the same pay values except for dblKoef, 8 against 0; that zero is what
        // the error table reports until a test sets it to 8.
        inYear(u"insert into zaposleni (Status, Sifra, Ime, Prezime, blnDevZar, strSifra_VrsteDKP, strSifra_Drzave,"
               " dblKoef, dblKoefDev2, dblKoefDin, dblKurs, strResenjeMEPP, datResenjeMEPP, PocetakRadnogOdnosa,"
               " Sifraradnomesto, SifraBanke) values ('stalno zaposlen', 'Z1', 'Ana', 'Anic', 1, 'DKP1', 'AT', 8, 100,"
               " 10, 117.25, 'R-1', '2014-01-10', '2014-06-01', 'RM1', 'B1'), ('stalno zaposlen', 'Z2', 'Bora',"
               " 'Boric', 1, 'DKP1', 'AT', 0, 100, 10, 117.25, 'R-2', '2014-01-10', '2014-06-01', 'RM1', 'B1')"_s);
        // The codes the pickers offer.
        inYear(u"insert into sifrarnicistalni (Sifrarnik, Sifra, Naziv) values ('Izvori finansiranja', '01',"
               " 'Budzet'), ('Sifre placanja', '240', 'Naknade'), ('Funkcionalne klasifikacije', '912', 'Osnovno"
               " obrazovanje'), ('Ovlascena lica', '01', 'Pera Peric'), ('Ovlascena lica', '02', 'Mika Mikic')"_s);
        // The sub-source points at its source through RecGla, so the source row has to be stored
        // before this select looks up its Record.
        inYear(u"insert into sifrarnicistalni (Sifrarnik, Sifra, Naziv, RecGla) select 'Podsifre IF', '00', 'Opsti',"
               " Record from sifrarnicistalni where Sifrarnik = 'Izvori finansiranja'"_s);
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
        form = collective::OpenForeignPayCollectiveWindow(*podaci, *window);
        ASSERT_NE(form, nullptr);
    }

    void fill()
    {
        const bool pb = GetParam() == core::Edition::ProgramBudget;
        // Index 5 comes out as month 06 in the foreign order read by the first test.
        form->cxComboBox1->setCurrentIndex(5);
        form->cxDateEdit1->setText(u"30.06.2014"_s);
        form->cxDateEdit2->setText(u"10.07.2014"_s);
        form->cxTextEdit19->setText(u"12"_s);
        // "cxTextEdit" has ten characters, so mid(10) leaves the number: cxTextEdit15 gets the
        // text 15. The fields thus hold values that differ from one another, and setText works on
        // read-only ones too.
        for (QLineEdit* e : {form->cxTextEdit1, form->cxTextEdit5, form->cxTextEdit7, form->cxTextEdit9,
                             form->cxTextEdit11, form->cxTextEdit15, form->cxTextEdit17})
            e->setText(e->objectName().mid(10));
        // The editions take these values from different fields. P7 in cxTextEdit13 comes back as
        // strSP of the standard edition's lines.
        if (pb) {
            form->cxLookupComboBox3->setText(u"0601"_s);
            form->cxLookupComboBox4->setText(u"133"_s);
            form->cxLookupComboBox5->setText(u"0001"_s);
        } else {
            form->cxTextEdit3->setText(u"133"_s);
            form->cxTextEdit13->setText(u"P7"_s);
        }
    }

    /// Presses "| Generiši obračun", marking `kinds` in the chooser when it
    /// comes (none: the chooser is not expected); the messages shown.
    QStringList generate(const std::optional<QStringList>& kinds, int messages = 1)
    {
        ui::ScriptedPrompter p;
        // No value and an empty list differ: with nullopt the run must stop before the chooser,
        // with an empty list the chooser opens and is confirmed with nothing marked.
        if (kinds) {
            p.expectModalRun();
            // Queued before the click because the chooser is modal and blocks it; the timer fires
            // in the chooser's event loop. With form as context it is dropped if the form is gone.
            QTimer::singleShot(0, form, [this, kinds] {
                for (int row = 0; row < form->chooser->cxGridDBTableView5->rowCount(); ++row)
                    if (kinds->contains(form->chooser->cxGridDBTableView5->item(row, 2)->text()))
                        form->chooser->cxGridDBTableView5->item(row, 0)->setCheckState(Qt::Checked);
                form->chooser->Label4->click();
            });
        }
        for (int i = 0; i < messages; ++i)
            p.expectMessage();
        form->Label11->click();
        return programtest::messagesShown(p);
    }

    static QStringList column(const QTableWidget* grid)
    {
        QStringList out;
        for (int row = 0; row < grid->rowCount(); ++row)
            out << grid->item(row, 0)->text();
        return out;
    }

    /// Presses picker `button` and transfers the row of `code` from the
    /// list it opens; the messages shown instead.
    QStringList pick(const QString& button, const QString& code, bool twoLevel = false, bool opens = true)
    {
        // An empty code leaves the list without a choice. opens is false where the button is
        // expected to answer with a message instead of a list.
        return programtest::PickFromList(form->picker(button), code, twoLevel, opens);
    }

    QString shown(QLineEdit* code) { return code->text() + u'/' + form->nameOf(code)->text(); }

    // Headers and lines are added up, so "0" proves that neither table holds a row.
    QString written() { return yearRows(u"select (select count(*) from devzar_zagl) + (select count(*) from devzar_stavke)"_s).texts.value(0); }

    // Set at the end of SetUp. A fatal failure there keeps the test body from running, so the
    // tests use it unchecked.
    TfrmBrenvik_DevZarZbirniObrac* form = nullptr;
};

TEST_P(ProgramForeignPayCollective, ChecksRefuseBeforeAnythingIsWrittenThenEveryEmployeeIsCalculated)
{
    EXPECT_EQ(form->windowTitle(), u"Status obračuna"_s);
    // The empty form: everything it lacks in one message.
    const QStringList empty = generate(std::nullopt);
    ASSERT_EQ(empty.size(), 1);
    EXPECT_TRUE(empty[0].startsWith(u"Nije popunjeno polje [Mesec].\r\n"_s)) << empty[0].toStdString();
    for (const char* field : {"[Param]", "[Overava]", "[Odobrava]", "[Šifra plaćanja]"})
        EXPECT_TRUE(empty[0].contains(QString::fromUtf8(field))) << field;
    EXPECT_TRUE(empty[0].endsWith(payroll::kParamHint));
    fill();
    // With the header filled the check moves on to the stored data and still stops before the
    // chooser, hence nullopt.
    EXPECT_EQ(generate(std::nullopt),
              QStringList{u"Neke vrednosti u opštim konstantama, konstantama poreza i doprinosa ili vrednosti kod"
                          " zaposlenog nisu pravilno popunjene.\r\nU tabeli je spisak grešaka."_s});
    EXPECT_EQ(column(form->cxGrid4TableView1),
              QStringList{u"Zaposleni Z2 Bora Boric nema popunjenu vrednost za devizni koeficijent."_s});
    EXPECT_EQ(written(), u"0"_s);

    inYear(u"update zaposleni set dblKoef = 8 where Sifra = 'Z2'"_s);
    EXPECT_EQ(generate(QStringList()), QStringList{u"Nije izabrana nijedna vrsta obračuna. Ništa nije urađeno."_s});
    EXPECT_EQ(written(), u"0"_s);

    EXPECT_EQ(generate(QStringList{u"001TDZ"_s}), QStringList{u"Operacija uspešno okončana."_s});
    EXPECT_EQ(column(form->cxGrid4TableView2), (QStringList{u"Z1 Ana Anic"_s, u"Z2 Bora Boric"_s}));
    // One result row means one header for both employees: number 1, strParam 12 as typed in
    // cxTextEdit19, two lines, and blnDevZar set in both, which sums to 2.
    EXPECT_EQ(yearRows(u"select g.intBrojObracuna, g.strParam, count(*), sum(s.blnDevZar), min(s.strSP)"
                       " from devzar_zagl g join devzar_stavke s on s.RecGla = g.Record group by g.Record"_s),
              QStringList{GetParam() == core::Edition::Standard ? u"1|12|2|2|P7"_s : u"1|12|2|2|"_s});

    // The rent of Ana alone: its amounts checked first, then a calculation of
    // its own with its order, posting pair and foreign order (the month of
    // the business year).
    inYear(u"insert into devzar_obr_vrstetr (strVrstaTr_Sifra, strZap_Sifra, dblIznos, dblKurs, strValuta) values"
           " ('250', 'Z1', 0, 118.2, 'EUR')"_s);
    // The stored amount is 0, so choosing 250 is refused even though the employees' data now pass.
    EXPECT_EQ(generate(QStringList{u"250"_s}),
              QStringList{u"Neke vrednosti u administraciji troškova nisu popunjeni.\r\nU tabeli je spisak grešaka."_s});
    EXPECT_EQ(column(form->cxGrid4TableView1),
              QStringList{u"Zaposleni Z1 Anic Ana za trošak Zakup stana nema popunjenu vrednost Iznos."_s});
    inYear(u"update devzar_obr_vrstetr set dblIznos = 250"_s);
    EXPECT_EQ(generate(QStringList{u"250"_s}), QStringList{u"Operacija uspešno okončana."_s});
    // 250 at the cost row's own rate 118.2 gives 29550.00; the employee's 117.25 would have given
    // 29312.50. The foreign order keeps 250.00. The header is number 2 with one line, since Z2 has
    // no rent, and curPotr > 0 picks one side of the posting pair, so the join stays at one row.
    // The month reads 06.2024 although the dates typed in fill() are of 2014.
    EXPECT_EQ(yearRows(u"select g.intBrojObracuna, (select count(*) from devzar_stavke s where s.RecGla = g.Record),"
                       " v.strZap_Sifra, o.curIznos, n.curPotr, f.curIznosUk, o.strMesec from devzar_zagl g"
                       " join devzar_vrstetr v on v.RecGla = g.Record"
                       " join devzar_izv_virmani o on o.RecGla = g.Record and o.strVrsteTr_Sifra = '250'"
                       " join devzar_izv_nalozi n on n.RecGla = g.Record and n.strVrsteTr_Sifra = '250' and n.curPotr > 0"
                       " join devzar_izv_70 f on f.RecGla = g.Record and f.strVrsteTr_Sifra = '250'"_s),
              QStringList{u"2|1|Z1|29550.00|29550.00|250.00|06.2024."_s});
}

TEST_P(ProgramForeignPayCollective, ThePickersPutTheChosenCodeAndItsNameIntoTheForm)
{
    const bool standard = GetParam() == core::Edition::Standard;
    // The user cannot type here, so the code gets in through the picker.
    EXPECT_TRUE(form->cxTextEdit5->isReadOnly());
    EXPECT_EQ(pick(u"SpeedButton2"_s, u"01"_s), QStringList());
    EXPECT_EQ(pick(u"SpeedButton4"_s, u"02"_s), QStringList());
    EXPECT_EQ(shown(form->cxTextEdit5) + u' ' + shown(form->cxTextEdit7), u"01/Pera Peric 02/Mika Mikic"_s);
    // Leaving a list changes nothing.
    EXPECT_EQ(pick(u"SpeedButton2"_s, QString()), QStringList());
    EXPECT_EQ(shown(form->cxTextEdit5), u"01/Pera Peric"_s);
    // The revenue account wants the source first.
    EXPECT_EQ(pick(u"SpeedButton8"_s, QString(), false, false),
              QStringList{u"Morate da izaberete izvor finansiranja"_s});
    // The list has two levels: choosing sub-source 00 also fills in the source above it, 01.
    EXPECT_EQ(pick(u"SpeedButton5"_s, u"00"_s, true), QStringList());
    EXPECT_EQ(shown(form->cxTextEdit9) + u' ' + shown(form->cxTextEdit11), u"01/Budzet 00/Opsti"_s);
    EXPECT_EQ(pick(u"SpeedButton7"_s, u"240"_s), QStringList());
    EXPECT_EQ(shown(form->cxTextEdit15), u"240/Naknade"_s);
    // The standard edition picks the calculation's functional classification.
    EXPECT_EQ(form->picker(u"SpeedButton3"_s)->isVisibleTo(form), standard);
    if (standard) {
        EXPECT_EQ(pick(u"SpeedButton3"_s, u"912"_s), QStringList());
        EXPECT_EQ(shown(form->cxTextEdit3), u"912/Osnovno obrazovanje"_s);
    }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, ProgramForeignPayCollective,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
