/*
 * Replaces the list of indirect users in the firm-year database with the rows of an Excel sheet.
 * ImportIndirectUsers drives the work: it tests who may import, opens the sheet, has
 * ReadIndirectUsers turn it into rows, asks for confirmation and hands the rows to
 * ReplaceIndirectUsers. Reading and writing are kept apart, so an unusable sheet is refused before
 * any statement changes the table. ReadIndirectUsers answers with a message when it refuses and
 * with an empty string when the rows can be used.
 */
#include "statements/IndirectUsersImport.h"

#include "admin/ExcelImports.h"
#include "statements/StatementCommands.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/office/ExcelAsTable.h"
#include "platform/office/OfficeError.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/DraftSession.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "shell/MinistryDirectUsers.h"
#include "shell/Settings.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace statements {

namespace {

constexpr int kColumns = 20;
/// Rows per insert statement (all of them in the one transaction).
constexpr size_t kRowsPerStatement = 500;

QString rowCell(const QVariantList& row, int column)
{
    return office::cellText(row.value(column));
}

// Accepts the digits 0 to 9 alone, so "007" passes while "-5", "1.0" and an empty code fail.
// ReplaceIndirectUsers later converts the code with toLongLong, which needs plain digits.
bool isWholeNumberCode(const QString& code)
{
    if (code.isEmpty())
        return false;
    for (QChar c : code)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

} // namespace

QString ReadIndirectUsers(const office::SheetTable& sheet, std::vector<IndirectUserRow>& rows)
{
    rows.clear();
    // The last column read is number 19, so a narrower sheet cannot supply every field.
    if (sheet.columns.size() < kColumns)
        return admin::kUnsuitableFile;
    for (qsizetype i = 0; i < sheet.rows.size(); ++i) {
        const QVariantList& r = sheet.rows[i];
        // Blank rows are skipped but still count in the row number of a message: after a blank row
        // at index 3, the next one, index 4, is reported as row 6.
        if (office::isEmptyRow(r))
            continue;
        IndirectUserRow u;
        u.code = rowCell(r, 0).trimmed();
        if (!isWholeNumberCode(u.code)) {
            rows.clear();
            // The sheet's own row number: the headings are row 1.
            return u"Šifra indirektnog korisnika u redu "_s + QString::number(i + 2) + u" nije broj: \""_s + u.code
                + u"\".\r\nOperacija otkazana."_s;
        }
        // The texts go into the list by the import's own statement: each as it
        // enters the data, refused naming its row and field.
        try {
            const auto text = [&](int column, const QString& field) {
                return office::storedCellText(r, column, static_cast<int>(i + 2), field);
            };
            u.name = text(1, u"Naziv"_s);
            u.organisation = text(5, u"Šifra organizacije"_s);
            for (int c = 6; c <= 11; ++c)
                u.account += text(c, u"Račun"_s);
            u.treasury = text(12, u"Trezor"_s);
            u.registration = text(13, u"Matični broj"_s);
            u.taxNumber = text(14, u"PIB"_s);
            u.municipality = text(15, u"Opština"_s);
            u.activity = text(19, u"Šifra delatnosti"_s);
        } catch (const office::OfficeError& e) {
            // The rows read so far are dropped, so the caller never holds part of a list together
            // with a refusal.
            rows.clear();
            return e.message();
        }
        rows.push_back(u);
    }
    // A sheet with nothing but headings and blank rows is refused too; passed on, it would only
    // empty the table.
    if (rows.empty())
        return admin::kUnsuitableFile;
    return {};
}

void ReplaceIndirectUsers(db::Connection& budzet, const QString& ownerCode, qint64 ownerKey,
                          const std::vector<IndirectUserRow>& rows)
{
    using db::sql::text;
    const QString head = u"insert into myindirkorisnici (sifraDk, sifra, racun, sifraGla, recGla, naziv, maticniBroj, "
                         "sifraDelatnosti, pib, strSifraOrg, strTrezor_Sifra, strOpstina_Sifra) values "_s;
    // The delete and all the inserts belong to this transaction. When a statement throws, commit()
    // is not reached and the old list stays.
    db::Transaction unit(budzet);
    budzet.exec(u"delete from myindirkorisnici"_s);
    // For 1201 rows this runs three statements, of 500, 500 and 201 rows.
    for (size_t first = 0; first < rows.size(); first += kRowsPerStatement) {
        QStringList values;
        for (size_t i = first; i < rows.size() && i < first + kRowsPerStatement; ++i) {
            const IndirectUserRow& u = rows[i];
            // The values must keep the column order of `head`. The code goes in twice, as text for
            // `sifra` and as a number for `sifraGla`.
            values << u'(' + text(ownerCode) + u',' + text(u.code) + u',' + text(u.account) + u','
                    + db::sql::integer(u.code.toLongLong()) + u',' + db::sql::integer(ownerKey) + u','
                    + text(u.name) + u',' + text(u.registration) + u',' + text(u.activity) + u','
                    + text(u.taxNumber) + u',' + text(u.organisation) + u',' + text(u.treasury) + u','
                    + text(u.municipality) + u')';
        }
        budzet.exec(head + values.join(u','));
    }
    unit.commit();
}

void ImportIndirectUsers(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    const QStringList ministry = shell::MinistryDirectUsers(window.settings());
    if (!ministry.contains(requests::ActiveDirectUser(podaci).trimmed())) {
        ui::showMessage(u"Uvoz je dozvoljen samo Sevrinja ili ustanovama kulture."_s);
        return;
    }
    if (!window.session().IsAdministrator) {
        ui::showMessage(kImportAdministratorOnly);
        return;
    }
    const QString path = ui::prompter().openFile(QString(), QString(), admin::kExcelFilter);
    if (!admin::OpenExcelAsDatabase(podaci, path))
        return;
    const QString owner = ministry[1];
    std::vector<IndirectUserRow> rows;
    if (!admin::ReadOpenSheet(podaci, u"select * from [test$]"_s,
                              [&rows](const office::SheetTable& sheet) { return ReadIndirectUsers(sheet, rows); }))
        return;
    // The key is looked up before the question is asked, because each new row is stored with it in
    // `recGla`. Without a key the import stops here and the old list is untouched.
    const QVariant ownerKey =
        podaci.budzet.scalar(u"select record from mydirkorisnici where sifra="_s + db::sql::text(owner));
    if (!ownerKey.isValid() || ownerKey.isNull()) {
        ui::showMessage(u"Greska. Obratite se sluzbi za podrsku."_s);
        return;
    }
    const QString question = u"Svi indirektni korisnici biće zamenjeni korisnicima iz fajla (broj redova: "_s
        + QString::number(rows.size()) + u").\r\nDa li želite da nastavite?"_s;
    if (ui::prompter().message(question, ui::kApplicationTitle, ui::Buttons::YesNo, ui::Icon::Question)
        != ui::Button::Yes)
        return;
    {
        // The inner block ends the busy cursor before the closing message is shown.
        ui::BusyCursor busy;
        ReplaceIndirectUsers(podaci.budzet, owner, ownerKey.toLongLong(), rows);
        if (db::Dataset* users = podaci.dataset(u"MyIndirKorisnici"_s))
            podaci.RefreshKeepPosition(*users);
    }
    ui::showMessage(u"Operacija uspešno okončana"_s);
}

} // namespace statements
