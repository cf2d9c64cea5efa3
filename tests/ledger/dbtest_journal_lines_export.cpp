// "Excel" of the subsidiary ledger's posting-order print through the real
// program: the chosen order's subsidiary-ledger lines in a workbook, read
// back by an independent reader (openpyxl), with their transaction codes.

#include "../apps/program_fixture.h"

#include "ledger/IzvestajF.h"
#include "platform/db/Dataset.h"
#include "platform/office/OpenFile.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "treasury/DocumentPage.h"

#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

namespace {

/// Every non-empty cell of the workbook's sheets as "A1=value", sheet by sheet.
QStringList readBack(const QString& path)
{
    // The script receives the path as sys.argv[1] and prints one cell per output line, so a value
    // with a line break in it would come back as two entries.
    QProcess python;
    // Debian's interpreter, where python3-openpyxl is installed.
    python.start(u"/usr/bin/python3"_s,
                 {u"-c"_s, u"import sys, openpyxl\n"
                           "for ws in openpyxl.load_workbook(sys.argv[1]).worksheets:\n"
                           "    for row in ws.iter_rows():\n"
                           "        for c in row:\n"
                           "            if c.value is not None: print(f'{c.coordinate}={c.value}')\n"_s,
                  path});
    // The wait has no time limit. Failures here are EXPECT, since a fatal assertion cannot be used
    // in a function that returns a value.
    EXPECT_TRUE(python.waitForFinished(-1));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The fixture books the same two lines under the same posting number in both ledgers, so an export
// that ignored the ledger would yield four lines instead of two. Each test runs once per edition,
// and pb() tells which one is active.
class JournalLinesExport : public programtest::ProgramWorld {
protected:
    void SetUp() override
    {
        ProgramWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        // P1 is the code the first journal line carries in SifProj.
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, Naziv) values ('komitent', 'P1', 'Firma A')"_s);
        admin.exec(u"insert into Kor1God2024.sifrarnici (Sifrarnik, Sifra, Naziv) values "
                   "('Dokument glavna knjige', '016X3', 'Ulazni racuni')"_s);
        // Posting number 5 in both books; only the subsidiary ledger's lines count.
        for (const QString& book : {u"Pomocna"_s, u"Glavna"_s}) {
            admin.exec(u"insert into Kor1God2024.finglava (VrstaKnjige, BrojKnjizenja, Broj, SifraDokumenta, Datum, "
                       "Opis) values ("_s
                       + db::sql::text(book) + u", 5, 77, '016X3', '2024-03-10', 'Nalog')"_s);
            // Both line inserts below need the header's key, so it is kept before they can change
            // the last id.
            const QString key = QString::number(admin.lastInsertId());
            // This line fills every part of the transaction code, with mostly distinct values so
            // that a swapped field is noticed.
            admin.exec(u"insert into Kor1God2024.finstavke (RecGla, VrstaKnjige, SifraKonta, Konto4, Dug, "
                       "Potrazivanje, st, BrZahteva, PodRB, SifraIndir, FK, PEK, IzF, PIF, SP, prilogBr, Opis, "
                       "strProgram_Sifra, SifProj) values ("_s
                       + key + u',' + db::sql::text(book)
                       + u", '252111', '423111', 1200, 0, 2, '000123', '01', '12345', '130', '00', '01', '00', "
                         "'0003', '000124', 'Zakup', '0101', 'P1')"_s);
            // The second line leaves the code columns out, which gives the case of an empty
            // transaction code.
            admin.exec(u"insert into Kor1God2024.finstavke (RecGla, VrstaKnjige, SifraKonta, Dug, Potrazivanje, "
                       "Opis) values ("_s
                       + key + u',' + db::sql::text(book) + u", '121111', 0, 1200, 'Placanje')"_s);
        }
        admin.commit();
        ASSERT_EQ(logIn(boss, u"tajna"_s), shell::Login::Result::LoggedIn);
    }
    bool pb() const { return GetParam() == core::Edition::ProgramBudget; }
};

TEST_P(JournalLinesExport, TheChosenOrdersLinesGoToAWorkbookInTheProgramBudget)
{
    auto* f = choose<ledger::TIzvestajF>(u"PomocnaKnjiga"_s, u"NalogzaknjizenjepomocnaknjigaII1"_s);
    ASSERT_NE(f, nullptr);
    // The button must be visible in the program budget and hidden in the standard edition, so this
    // check runs for both before the early return.
    EXPECT_EQ(!f->excelButton()->isHidden(), pb()) << "the standard edition has no workbook of an order";
    if (!pb())
        return;
    treasury::TDocumentPage* page = treasury::DocumentPage(*f);
    ASSERT_TRUE(page->karGlKnj->locate(u"brojknjizenja"_s, 5));

    QStringList opened;
    // The replacement opener records the path and reports success, so no spreadsheet program is
    // started.
    const office::FileOpener previous = office::setFileOpener([&opened](const QString& path) {
        opened << path;
        return true;
    });
    f->excelButton()->click();
    // The previous opener is restored before the next assertion, which may leave the test;
    // otherwise the lambda would stay installed with a reference to a destroyed list.
    office::setFileOpener(previous);
    ASSERT_EQ(opened.size(), 1);
    // The cells are read before the workbook is deleted in the next step.
    const QStringList cells = readBack(opened[0]);
    QFile::remove(opened[0]);

    EXPECT_TRUE(cells.contains(u"A1=brojknjizenja"_s)) << cells.join(u'\n').toStdString();
    // Two lines from the third row on, none of the general ledger's.
    EXPECT_TRUE(cells.contains(u"A3=5"_s) && cells.contains(u"A4=5"_s) && !cells.contains(u"A5=5"_s))
        << cells.join(u'\n').toStdString();
    // Looks a cell up by its heading in row 1, so the checks do not depend on column order. A
    // missing heading and an empty cell both give an empty string, as readBack leaves empty cells
    // out.
    const auto valueOf = [&cells](const QString& heading, int row) {
        for (const QString& h : cells) {
            // The part before the first equals sign is the coordinate; without its digits it is
            // the column, so "B1=Transakcija" gives "B".
            const QString column = h.section(u'=', 0, 0).remove(QRegularExpression(u"[0-9]+"_s));
            if (h != column + u"1="_s + heading)
                continue;
            // The equals sign ends the prefix, so "B3=" does not also match a cell in row 30.
            const QString prefix = column + QString::number(row) + u'=';
            for (const QString& c : cells)
                if (c.startsWith(prefix))
                    return c.mid(prefix.size());
        }
        return QString();
    };
    const QString code = valueOf(u"Transakcija"_s, 3);
    // The code is checked in three pieces, which leaves the value after "PA: " unchecked.
    EXPECT_TRUE(code.startsWith(u"Prog: 0101, FK: 130, PA: "_s)) << code.toStdString();
    EXPECT_TRUE(code.contains(u", Projekat: 0003 | Analitika: "_s)) << code.toStdString();
    // After st (2) come BrZahteva, PodRB, SifraIndir, FK, Konto4 and PEK, then IzF and PIF run
    // together (01 and 00 give 0100), then SP. prilogBr and Opis follow, each after a bar.
    EXPECT_TRUE(code.endsWith(u" | 2  000123-01-12345-130-423111-00-0100-0003 | 000124 | Zakup"_s))
        << code.toStdString();
    // The account and the SifProj code are joined by a space.
    EXPECT_EQ(valueOf(u"KontoAnalitika"_s, 3), u"252111 P1"_s);
    // With no codes on the line the labels remain with nothing after them, and the description
    // still follows the bar.
    EXPECT_EQ(valueOf(u"Transakcija"_s, 4), u"Prog: , FK: , PA: , Projekat:  | Placanje"_s);
    EXPECT_EQ(valueOf(u"OpisCalc"_s, 4), u"Prog: , FK: , PA: , Projekat:  | Placanje"_s);
}

INSTANTIATE_TEST_SUITE_P(BothEditions, JournalLinesExport,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         programtest::editionName);

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
