/*
 * Turns the income sums of a basis's persons into either a CSV file or a printed PPP form. Both
 * paths first map the basis to an income relation, stop without a message when it has none, and
 * read the persons for that relation. The CSV path then asks for a file path, builds the bytes
 * wholly in memory and only afterwards writes them, so nothing is written once a name is refused.
 * The printed path hands the amounts to the layout unrounded.
 */
#include "collective/files/PppFiles.h"

#include "payroll/IzvZaradeF.h"
#include "platform/core/Cp1250.h"
#include "platform/core/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/prompt/ReplaceFile.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"
#include "shell/PodaciF.h"
#include "shell/Settings.h"
#include "shell/Session.h"
#include "platform/core/PrivateFile.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace collective {

namespace {

/// An amount of the file: taken with four decimals, as the dataset reads
/// it, then rounded to whole dinars.
double fourDecimals(double amount)
{
    return core::RoundToPlaces(amount, 4);
}

// The two roundings can differ from a single one: 10.50004 first becomes 10.5 and then 10, as
// halves go to even, while rounding it once would give 11.
qint64 wholeDinars(double amount)
{
    return static_cast<qint64>(core::RoundToWhole(fourDecimals(amount)));
}

// Fields are joined without quoting, so a separator or line break inside one would shift the
// columns behind it.
bool splitsRow(const QString& text)
{
    return text.contains(u';') || text.contains(u'\r') || text.contains(u'\n');
}

} // namespace

QString PppCsvFileName(PppIncomeRelation relation)
{
    return relation == PppIncomeRelation::OutsideEmployment ? u"Deo3.csv"_s : u"Deo2.csv"_s;
}

QByteArray BuildPppCsv(const PppFileHeader& header, const std::vector<PppPerson>& persons)
{
    QString lines;
    int count = 0;
    qint64 total = 0;
    for (const PppPerson& p : persons) {
        // Unemployment is not part of this test, so a person with only that amount is left out.
        // The sum decides, not the single columns: four amounts of 0.30 give 1.20, which rounds to
        // 1, and the row is written with 0 in all four.
        const double four = fourDecimals(p.taxable) + fourDecimals(p.tax) + fourDecimals(p.pension)
            + fourDecimals(p.health);
        if (core::RoundToWhole(four) == 0)
            continue;
        // Checked after the zero test, so a bad name of a person who is left out does not stop the
        // file.
        if (splitsRow(p.jmbg) || splitsRow(p.firstName) || splitsRow(p.surname))
            throw PppFileError(u"Lice "_s + (p.firstName + u' ' + p.surname).trimmed() + u" (JMBG "_s + p.jmbg
                               + u") ima znak \";\" ili prelom reda u imenu, prezimenu ili JMBG-u.\r\n"
                                 "Ispravite podatke lica. Fajl nije upisan."_s);
        const qint64 taxable = wholeDinars(p.taxable);
        lines += p.jmbg + u';' + p.firstName + u';' + p.surname + u';' + QString::number(taxable) + u';'
            + QString::number(wholeDinars(p.tax)) + u';' + QString::number(wholeDinars(p.pension)) + u';'
            + QString::number(wholeDinars(p.health)) + u';' + QString::number(wholeDinars(p.unemployment))
            + u";\r\n"_s;
        ++count;
        // Adds the rounded figure, so the header's total equals the sum of the written column:
        // 100.4 and 200.4 give 100 + 200 = 300, not 301.
        total += taxable;
    }
    // Built last, because the count and total are known only after the loop.
    const QString head = header.pib + u";;"_s + header.registrationNumber + u';' + QString::number(header.year)
        + u';' + QString::number(count) + u';' + QString::number(total) + u";\r\n"_s;
    return core::toCp1250(head + lines);
}

QString WritePppCsvForBasis(shell::TPodaciF& podaci, core::Edition edition, const QString& basisCode)
{
    const std::optional<PppIncomeRelation> relation = PppRelationOfBasis(basisCode, edition);
    if (!relation)
        return {};
    std::vector<PppPerson> persons;
    PppFileHeader header;
    {
        ui::BusyCursor busy;
        persons = ReadPppPersons(podaci.budzet, *relation);
        const db::ResultSet firm = podaci.konfig.query(u"select PIB, MaticniBroj from kor where Broj="_s
                                                       + db::sql::integer(podaci.session().ActiveFirmNumber));
        // Without a row for the firm both fields stay empty and the file is still built.
        if (!firm.empty()) {
            header.pib = firm.rows[0][0].toString();
            header.registrationNumber = firm.rows[0][1].toString();
        }
        header.year = podaci.session().ActiveYear;
    }
    const QString path = ui::prompter().saveFile(
        QString(), QDir(podaci.settings().exportFolder()).filePath(PppCsvFileName(*relation)), u"CSV (*.csv)"_s);
    if (path.isEmpty() || !ui::MayReplaceFile(path))
        return {};
    QByteArray bytes;
    try {
        bytes = BuildPppCsv(header, persons);
    } catch (const PppFileError& e) {
        // The exception holds its text as UTF-8 (toStdString), so it is read back the same way to
        // keep the Serbian letters.
        ui::prompter().message(QString::fromUtf8(e.what()), ui::kApplicationTitle, ui::Buttons::Ok, ui::Icon::Error);
        return {};
    }
    ui::BusyCursor busy;
    core::WritePrivateFile(path, bytes);
    return path;
}

bool PrintPppFormForBasis(shell::TPodaciF& podaci, core::Edition edition, const QString& basisCode)
{
    const std::optional<PppIncomeRelation> relation = PppRelationOfBasis(basisCode, edition);
    if (!relation)
        return false;
    report::MemoryDataSource rows({u"JMBG"_s, u"zap"_s, u"zapMestoAdr"_s, u"OporPrihod"_s, u"PD"_s, u"PIO"_s,
                                   u"Zdr"_s, u"Nezap"_s});
    report::PageDocument document;
    {
        ui::BusyCursor busy;
        // The loop drops no one; the test for amounts that round to 0 is made in BuildPppCsv. The
        // values follow the order of the column names above.
        for (const PppPerson& p : ReadPppPersons(podaci.budzet, *relation))
            rows.addRow({p.jmbg, (p.firstName + u' ' + p.surname).trimmed(), p.place + u" - "_s + p.address,
                         p.taxable, p.tax, p.pension, p.health, p.unemployment});
        payroll::TIzvZaradeF form;
        form.IncomeRelation =
            *relation == PppIncomeRelation::InEmployment ? u"u radnom odnosu"_s : u"van radnog odnosa"_s;
        form.title = u"PPP obrazac"_s;
        document = report::ReportLayoutEngine().run(form.PPP(rows));
    }
    // The block above has ended the busy cursor before the preview opens.
    payroll::PreviewLayout(document);
    return true;
}

} // namespace collective
