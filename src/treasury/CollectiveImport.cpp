/*
 * Fills the table zpzbirni_konfig in bulk, either from the rows of an Excel sheet or from the same
 * table in the previous year's database. The import gathers its input first, reading and checking
 * the rows into memory; only then does one unit delete the old lines, find or create the partners
 * and insert the new lines. The copy holds a named lock and a transaction, and goes on only when
 * the table is empty. Both write a refresh note after their insert and refresh the dataset once
 * the unit is over.
 */
#include "treasury/CollectiveImport.h"

#include "admin/ExcelImports.h"
#include "platform/core/Transliteration.h"
#include "platform/db/Connection.h"
#include "platform/db/DatabaseExists.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/office/ExcelAsTable.h"
#include "platform/office/OfficeError.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "requests/lists/CommandRows.h"
#include "requests/entry/GenerationParamsDialog.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "treasury/CollectiveConfig.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include <vector>

using namespace Qt::StringLiterals;

namespace treasury {

namespace {

const QString kAlreadyCarried = u"Konfiguracija zbirnog naloga prethodne godine je vec prebacena."_s;

/// The partner of a row: the one with its name and tax number, or a new one
/// made through the partner list's own insert rule.
QString partnerOf(shell::TPodaciF& podaci, db::Dataset& partners, const CollectiveImportRow& r)
{
    // Name and tax number must both match, so a known name with another tax number counts as a new
    // partner.
    const QVariant found = podaci.budzet.scalar(u"select sifra from zaposleni where status='komitent' and naziv="_s
                                                + db::sql::text(r.name) + u" and pib="_s
                                                + db::sql::text(r.taxNumber) + u" limit 1"_s);
    if (!found.isNull())
        return found.toString();
    // The sheet's account is used only here, for a new partner; a partner already found keeps the
    // data it has.
    partners.insert();
    partners.field(u"Naziv"_s).setValue(r.name);
    partners.field(u"ZiroRacun"_s).setValue(r.account);
    partners.field(u"PIB"_s).setValue(r.taxNumber);
    partners.post();
    // Sifra is not set above, so the key is read back from the current record after the post.
    return partners.field(u"Sifra"_s).asString();
}

} // namespace

// Cuts by position and needs exactly 18 characters: 123456789012345678 becomes
// 123-4567890123456-78. With another length the parts would overlap or leave characters out.
QString DashedAccount(const QString& digits)
{
    return digits.left(3) + u'-' + digits.mid(3, 13) + u'-' + digits.right(2);
}

std::optional<CollectiveImportRow> ReadCollectiveImportRow(const QVariantList& cells, int sheetRow)
{
    // The amount is tested before any text is converted, so a row without a number gives nullopt
    // and no exception about its texts. Indexes count from 0, and value() yields an empty QVariant
    // for a cell past the row's end.
    if (!office::isNumberCell(cells.value(5)))
        return std::nullopt;
    const auto cell = [&](int column, const QString& field) {
        return office::storedCellText(cells, column, sheetRow, field).trimmed();
    };
    CollectiveImportRow r;
    r.name = cell(1, u"Naziv"_s);
    r.amount = cells.value(5).toDouble();
    r.ek = cell(8, u"Ekonomska klasifikacija"_s);
    r.fk = cell(9, u"Funkcionalna klasifikacija"_s);
    r.izf = cell(10, u"Izvor finansiranja"_s);
    r.account = DashedAccount(cell(11, u"Račun"_s));
    r.model = cell(12, u"Model"_s);
    r.reference = cell(13, u"Poziv na broj"_s);
    r.documentNumber = cell(14, u"Broj dokumenta"_s);
    // Taken after trimming, so trailing blanks do not shift it: 2024-101234567 gives 101234567.
    r.taxNumber = r.documentNumber.right(9);
    return r;
}

void ImportCollectiveConfig(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    (void)window;
    if (!podaci.session().IsAdministrator) {
        ui::showMessage(kCollectiveAdministratorOnly);
        return;
    }
    const QString path = ui::prompter().openFile(QString(), QString(), admin::kExcelFilter);
    db::Dataset* codes = podaci.dataset(u"SifrePlacanja"_s);
    if (codes)
        podaci.RefreshIfChanged(*codes, u"Sifrarnik='Sifre placanja'"_s);

    requests::TfrmBrenvik_HelpPregled& d = requests::TfrmBrenvik_HelpPregled::of(podaci);
    // The destructor hides the panel, so it goes away on a cancelled dialog, an early return and
    // an exception alike.
    struct HidePanel {
        requests::TfrmBrenvik_HelpPregled& d;
        ~HidePanel() { d.PanelSifraSvrha->hide(); }
    } hidePanel{d};
    d.showOnly(d.PanelSifraSvrha);
    d.fitHeight(100);
    d.Label18->setText(u"Unesite šifru plaćanja i svrhu"_s);
    d.SifraSvrhaSifra->clear();
    if (codes)
        requests::TfrmBrenvik_HelpPregled::fillLookup(d.SifraSvrhaSifra, *codes, u"Sifra"_s, u"KomNaz"_s);
    d.SifraSvrhaSvrha->clear();
    if (d.showModal() != QDialog::Accepted)
        return;
    const QString paymentCode = requests::TfrmBrenvik_HelpPregled::lookupKey(d.SifraSvrhaSifra);
    // The purpose is typed, and goes into the lines by the import's own
    // statement: as it enters the data, or refused.
    QString outside;
    const QString purpose = core::TextForStorage(d.SifraSvrhaSvrha->text(), &outside);
    if (!outside.isEmpty()) {
        ui::showMessage(core::OutsideCodePageMessage(u"Svrha"_s, outside));
        return;
    }

    if (!admin::OpenExcelAsDatabase(podaci, path))
        return;
    office::SheetTable sheet;
    try {
        sheet = admin::ExcelConnection(podaci).selectAndClose(u"select * from [stipendije$]"_s);
    } catch (const office::OfficeError&) {
        ui::showMessage(admin::kUnsuitableFile);
        return;
    }

    // Every row is read and checked before the configuration is touched.
    std::vector<CollectiveImportRow> rows;
    // Row numbers in messages are i + 2: the sheet counts from 1 and its first row holds the
    // headings, so i = 0 is row 2.
    for (int i = 0; i < sheet.rows.size(); ++i) {
        std::optional<CollectiveImportRow> r;
        try {
            r = ReadCollectiveImportRow(sheet.rows[i], i + 2);
        } catch (const office::OfficeError& e) {
            ui::showMessage(e.message());
            return;
        }
        if (!r) {
            ui::showMessage(u"Iznos u redu %1 nije broj.\r\nOperacija otkazana."_s.arg(i + 2));
            return;
        }
        rows.push_back(*r);
    }

    ui::BusyCursor busy;
    db::Dataset& partners = podaci.requiredDataset(u"MyImeFirme"_s);
    db::Dataset& konfig = podaci.requiredDataset(u"tabZPZbirni_Konfig"_s);
    podaci.RefreshIfChanged(partners, u"status='komitent'"_s);
    podaci.RefreshIfChanged(konfig);
    const bool done = admin::ImportAsOneUnit(podaci, {&partners}, [&] {
        db::Connection& c = podaci.budzet;
        // Runs in the same unit as the inserts below, so a failure between them does not leave the
        // table half filled.
        c.exec(u"delete from zpzbirni_konfig"_s);
        QList<requests::RowValues> lines;
        int n = 0;
        for (const CollectiveImportRow& r : rows) {
            const QString partner = partnerOf(podaci, partners, r);
            // intRB numbers the lines from 1 in sheet order. The values are ready SQL text made by
            // db::sql; the fixed codes fill columns the sheet has no cell for, while paymentCode
            // and purpose are the same on all lines.
            lines.append({{u"intRB"_s, db::sql::integer(++n)},
                          {u"strPrimalac_Sifra"_s, db::sql::text(partner)},
                          {u"curIznos"_s, db::sql::number(r.amount)},
                          {u"strEK_Sifra"_s, db::sql::text(r.ek)},
                          {u"strFK_Sifra"_s, db::sql::text(r.fk)},
                          {u"strIzF_Sifra"_s, db::sql::text(r.izf)},
                          {u"strModel"_s, db::sql::text(r.model)},
                          {u"strPozivNaBroj"_s, db::sql::text(r.reference)},
                          {u"strBrDok"_s, db::sql::text(r.documentNumber)},
                          {u"strPIF_Sifra"_s, db::sql::text(u"00"_s)},
                          {u"strPEK_Sifra"_s, db::sql::text(u"00"_s)},
                          {u"strSP_Sifra"_s, db::sql::text(u"000000"_s)},
                          {u"strVrstaDok_Sifra"_s, db::sql::text(u"05"_s)},
                          {u"strSifPl_Sifra"_s, db::sql::text(paymentCode)},
                          {u"strIK_Sifra"_s, db::sql::text(u"0000"_s)},
                          {u"strSvrha"_s, db::sql::text(purpose)}});
        }
        requests::InsertRows(c, u"zpzbirni_konfig"_s, lines);
        // Written last in the unit, so a failed delete or insert leaves no note behind.
        podaci.WriteRefreshNote(konfig, shell::ChangeNote, u"insert"_s, QString(), 0);
    });
    if (!done)
        return;
    podaci.RefreshKeepPosition(partners);
    podaci.RefreshKeepPosition(konfig);
    ui::showMessage(u"Operacija uspešno okončana"_s);
}

void CarryOverCollectiveConfig(shell::TPodaciF& podaci)
{
    ui::BusyCursor busy;
    db::Connection& c = podaci.budzet;
    // The lock and the transaction below both work on this connection, so it must be up first.
    c.ensureConnected();
    const shell::Session& s = podaci.session();
    // Firm 12 and year 2025 give kor12god2025.
    const auto database = [&s](int year) {
        return u"kor"_s + QString::number(s.ActiveFirmNumber) + u"god"_s + QString::number(year);
    };
    {
        // A refusal waits for the lock's end.
        ui::MessagesAfterUnit messages;
        // Two workstations copying at once: the second finds the lines of the first.
        db::NamedLock lock(c, u"zpzbirni_konfig carry-over"_s);
        // Destruction runs in reverse: the transaction ends first, then the lock is released, then
        // the held messages appear. Another workstation therefore cannot pass the check below
        // before this unit has ended, and no open message box keeps the lock held.
        db::Transaction unit(c);
        if (c.scalar(u"select count(*) from zpzbirni_konfig"_s).toLongLong() != 0) {
            ui::showAfterUnit(kAlreadyCarried);
            return;
        }
        // Named in the statement below, a missing year would reach the user
        // as the server's own words.
        if (!db::DatabaseExists(c, database(s.ActiveYear - 1))) {
            ui::showAfterUnit(u"Baza podataka poslovne godine ["_s + QString::number(s.ActiveYear - 1)
                            + u"] ne postoji.\r\nOperacija otkazana."_s);
            return;
        }
        // For firm 12 in 2025 this copies from kor12god2024 into kor12god2025. select * matches
        // columns by position, so both tables must have the same columns in the same order.
        c.exec(u"insert into "_s + db::sql::identifier(database(s.ActiveYear)) + u".zpzbirni_konfig select * from "_s
               + db::sql::identifier(database(s.ActiveYear - 1)) + u".zpzbirni_konfig"_s);
        if (db::Dataset* konfig = podaci.dataset(u"tabZPZbirni_Konfig"_s))
            podaci.WriteRefreshNote(*konfig, shell::ChangeNote, u"insert"_s, QString(), 0);
        unit.commit();
    }
    // Runs after the block, when the commit is done and the lock is free; a closed dataset is left
    // closed.
    if (db::Dataset* konfig = podaci.dataset(u"tabZPZbirni_Konfig"_s); konfig && konfig->active())
        podaci.RefreshKeepPosition(*konfig);
}

} // namespace treasury
