/*
 * Takes project codes and names from a workbook into one list of the table sifrarnicistalni.
 * ImportProjectCodes has ReadProjectCodes check the sheet in full and only then lets
 * WriteProjectCodes run inside one unit, so a refused row is found before the first write. The
 * code's text, not its number, decides whether an entry is new or renamed.
 */
#include "statements/ProjectCodesImport.h"

#include "admin/ExcelImports.h"
#include "statements/RequestWorkbook.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/office/ExcelAsTable.h"
#include "platform/office/OfficeError.h"
#include "platform/prompt/Prompter.h"
#include "shell/PodaciF.h"

#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace statements {

namespace {
const QString kProjectList = u"Sifre projekta"_s;
// The sheet row of rows[0]; index 3 is reported to the user as row 8.
constexpr int kFirstProjectRow = 5;
} // namespace

std::optional<std::vector<ProjectCode>> ReadProjectCodes(const office::SheetTable& sheet, QString* error)
{
    std::vector<ProjectCode> projects;
    // Digits only and at most four, so toInt() below can neither fail nor overflow. "PR-12" is cut
    // to "R-12" and refused, while a bare "12" passes.
    static const QRegularExpression whole(u"^[0-9]{1,4}$"_s);
    for (qsizetype i = 0; i < sheet.rows.size(); ++i) {
        const QVariantList& row = sheet.rows[i];
        ProjectCode p;
        p.sheetRow = kFirstProjectRow + static_cast<int>(i);
        p.code = office::cellText(row.value(0)).trimmed().right(4);
        // Rows below a gap are not read, even when they hold codes, and no refusal tells of them.
        if (p.code.isEmpty())
            break; // the list ends at the first row without a code
        if (!whole.match(p.code).hasMatch()) {
            if (error)
                *error = u"U redu %1 šifra projekta \"%2\" nije ceo broj.\r\nOperacija otkazana."_s.arg(p.sheetRow).arg(
                    office::cellText(row.value(0)).trimmed());
            return std::nullopt;
        }
        p.number = p.code.toInt();
        try {
            p.name = office::storedCellText(row, 1, p.sheetRow, u"Naziv"_s);
        } catch (const office::OfficeError& e) {
            if (error)
                *error = QString::fromUtf8(e.what()) + u"\r\nOperacija otkazana."_s;
            return std::nullopt;
        }
        projects.push_back(std::move(p));
    }
    return projects;
}

int WriteProjectCodes(db::Connection& c, const std::vector<ProjectCode>& projects)
{
    c.ensureConnected();
    int added = 0;
    for (const ProjectCode& p : projects) {
        const QString where = u" where Sifrarnik="_s + db::sql::text(kProjectList) + u" and sifra="_s
            + db::sql::text(p.code);
        // Looked up again for each row, so a code that stands twice in the workbook is inserted
        // once and then updated: the last name stays, and it counts as one added.
        if (c.scalar(u"select count(*) from sifrarnicistalni"_s + where).toInt() > 0) {
            c.exec(u"update sifrarnicistalni set naziv="_s + db::sql::text(p.name) + where);
            continue;
        }
        c.exec(u"insert into sifrarnicistalni(sifraGla, sifra, naziv, Sifrarnik) values("_s
               + db::sql::integer(p.number) + u", "_s + db::sql::text(p.code) + u", "_s + db::sql::text(p.name)
               + u", "_s + db::sql::text(kProjectList) + u')');
        ++added;
    }
    return added;
}

void ImportProjectCodes(shell::TPodaciF& podaci)
{
    const QString path = ui::prompter().openFile(QString(), QString(), admin::kExcelFilter);
    const ui::BusyCursor busy;
    // May be null: the import still runs, and only the refreshes are left out.
    db::Dataset* list = podaci.dataset(u"MySifreprojekta"_s);
    if (list)
        podaci.RefreshIfChanged(*list, u"Sifrarnik='Sifre projekta'"_s);
    if (!admin::OpenExcelAsDatabase(podaci, path))
        return;
    std::optional<std::vector<ProjectCode>> projects;
    // The callback answers the refusal, or an empty text for an accepted sheet. The dereference of
    // projects below relies on a refused sheet making this call fail.
    if (!admin::ReadOpenSheet(podaci, kRequestWorkbookSheet, [&](const office::SheetTable& sheet) {
            QString error;
            projects = ReadProjectCodes(sheet, &error);
            return projects ? QString() : error;
        }))
        return;
    std::vector<db::Dataset*> datasets;
    if (list)
        datasets.push_back(list);
    if (!admin::ImportAsOneUnit(podaci, datasets, [&] { WriteProjectCodes(podaci.budzet, *projects); }))
        return;
    if (list && list->active())
        podaci.RefreshKeepPosition(*list);
    ui::showMessage(u"Operacija uspesno okoncana."_s);
}

} // namespace statements
