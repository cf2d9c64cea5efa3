/*
 * Imports restitution claims from an Excel sheet and keeps each claimant who has a personal number
 * as a partner. One column table drives the work: its order is the order of the sheet's cells, of
 * a claim's values and of the names in the SQL, so a position means the same thing throughout. The
 * menu command opens the report window under a caption, and the builder registered for that
 * caption runs the import. The import reads and checks the whole sheet first, then writes under a
 * named lock as one unit, and refreshes the lists at the end.
 */
#include "statements/RestitutionImport.h"

#include "admin/ExcelImports.h"
#include "edition/EditionPolicy.h"
#include "platform/ui/GuardedCommand.h"
#include "ledger/IzvestajF.h"
#include "statements/StatementCommands.h"
#include "platform/core/Transliteration.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/office/CellAddress.h"
#include "platform/office/ExcelAsTable.h"
#include "platform/office/OfficeError.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "shell/GlavnaF.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "treasury/RestitucijaF.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace statements {

namespace {

// Chooses how a cell is read and what an empty one becomes: empty text, the zero date, resident 1
// or amount 0. Only Text values are later measured against the stored width.
enum class Kind { Text, Date, Resident, Amount };

struct ClaimColumn {
    const char16_t* name;  ///< the stored column
    const char16_t* label; ///< what the user reads in a message
    Kind kind;
};

// The workbook's columns A to AB, in order.
const ClaimColumn kColumns[] = {
    {u"brojZahteva", u"Broj zahteva", Kind::Text},
    {u"datumPrijema", u"Datum prijema", Kind::Date},
    {u"brojResenja", u"Broj rešenja", Kind::Text},
    {u"datumResenja", u"Datum rešenja", Kind::Date},
    {u"zakljucak", u"Zaključak", Kind::Text},
    {u"DatumPravosnaznosti", u"Datum pravosnažnosti", Kind::Date},
    {u"ime", u"Ime", Kind::Text},
    {u"prezime", u"Prezime", Kind::Text},
    {u"rezident", u"Rezident", Kind::Resident},
    {u"jmbg", u"JMBG", Kind::Text},
    {u"brojLk", u"Broj lične karte", Kind::Text},
    {u"brojPasosa", u"Broj pasoša", Kind::Text},
    {u"telefon", u"Telefon", Kind::Text},
    {u"adresa", u"Adresa", Kind::Text},
    {u"mesto", u"Mesto", Kind::Text},
    {u"opstina", u"Opština", Kind::Text},
    {u"pttBroj", u"Poštanski broj", Kind::Text},
    {u"drzava", u"Država", Kind::Text},
    {u"iznosObestecenja", u"Iznos obeštećenja", Kind::Amount},
    {u"iznosAkontacije", u"Iznos akontacije", Kind::Amount},
    {u"iznosObestecenjaObveznice", u"Iznos obeštećenja u obveznicama", Kind::Amount},
    {u"brojRacunaRsd", u"Broj računa (RSD)", Kind::Text},
    {u"bankaRsd", u"Banka (RSD)", Kind::Text},
    {u"brojRacunaEuro", u"Broj računa (EUR)", Kind::Text},
    {u"bankaEuro", u"Banka (EUR)", Kind::Text},
    {u"brojRacunaHov", u"Broj računa HOV", Kind::Text},
    {u"BrojRata", u"Broj rata", Kind::Text},
    {u"statusZahteva", u"Status zahteva", Kind::Text},
};
// Also the offset at which the partner's widths begin in the list from storedWidths.
constexpr int kColumnCount = static_cast<int>(std::size(kColumns));

// Zero-based places in kColumns, kept in step by hand: inserting or moving a column there means
// renumbering here. For example, Account = 21 is brojRacunaRsd, the sheet's column V.
enum Position { Decision = 2, FirstName = 6, Surname = 7, Jmbg = 9, Address = 13, Place = 14, PostalCode = 16,
                Account = 21, Bank = 22 };

const QString kImportDone = u"Operacija uspesno okoncana."_s;

/// What separates the fields and lines of the persons file for ISIB.
const QRegularExpression kPersonsFileSeparators(u"[$\\r\\n\\t]"_s);

/// Whether column `i` goes into the persons file for ISIB.
bool inPersonsFile(int i)
{
    return i == FirstName || i == Surname || i == Jmbg || i == Address || i == Place || i == Account || i == Bank;
}
const QString kCancelled = u"\r\nOperacija otkazana."_s;
// Both the numbering of new partners and the name of the lock around it are built from this text,
// so the two must go on sharing it.
const QString kPartners = u"where (Status='komitent')"_s;

/// A date cell: a date, a date with a time, a serial number, or a text
/// written day first ("15.03.2024") or year first ("2024.03.15",
/// "2024-03-15"). Null for an empty cell; an invalid date for anything else.
QVariant readDate(const QVariant& cell)
{
    // Typed cells are settled before any text is parsed; a time of day is dropped, as only the
    // date is stored.
    if (cell.typeId() == QMetaType::QDate)
        return cell.toDate();
    if (cell.typeId() == QMetaType::QDateTime)
        return cell.toDateTime().date();
    if (office::isNumberCell(cell))
        return office::fromSerial(cell.toDouble()).date();
    QString t = office::cellText(cell).trimmed();
    if (t.isEmpty())
        return {};
    // A date is often written with a closing point: "15.03.2024." becomes "15.03.2024" and then
    // fits the first format.
    if (t.endsWith(u'.'))
        t.chop(1);
    // The text must fit a format whole, so "15.03.2024 10:00" matches none of them and ends as an
    // invalid date.
    for (const QString& format : {u"d.M.yyyy"_s, u"yyyy.M.d"_s, u"yyyy-M-d"_s}) {
        const QDate d = QDate::fromString(t, format);
        if (d.isValid())
            return d;
    }
    // An invalid date inside a variant is not a null variant in Qt 6. ReadRestitutionClaim relies
    // on that difference to refuse bad text while accepting an empty cell.
    return QDate();
}

/// An amount cell: a number, or a text of one with a decimal point or comma.
std::optional<double> readAmount(const QVariant& cell)
{
    if (office::isNumberCell(cell))
        return cell.toDouble();
    const QString t = office::cellText(cell).trimmed();
    if (t.isEmpty())
        return 0.0;
    bool ok = false;
    const double v = QString(t).replace(u',', u'.').toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

/// The resident flag: 0 or 1, 1 for an empty cell.
std::optional<int> readResident(const QVariant& cell)
{
    // Tested before readAmount, which answers 0 for an empty cell and would so record the claimant
    // as not resident.
    if (office::cellText(cell).trimmed().isEmpty())
        return 1;
    // Going through readAmount lets a number cell and a text such as "1" or "1,0" both count; 0.5
    // or 2 is refused.
    const std::optional<double> v = readAmount(cell);
    if (!v || (*v != 0 && *v != 1))
        return std::nullopt;
    return static_cast<int>(*v);
}

QString columnLabel(int i)
{
    return QString::fromUtf16(kColumns[i].label);
}

/// The stored widths of the columns a claim writes, read from the server:
/// the claim's columns in their order, then the partner's name, address,
/// place, postal code and PIB.
std::vector<int> storedWidths(db::Connection& c)
{
    // Both selects fix the layout that tooLong indexes: places 0 to 27 are the claim's columns, 28
    // is the partner's Naziv and 32 the PIB. Changing the order of either select means changing
    // tooLong too.
    std::vector<int> widths;
    for (const db::ColumnInfo& col : c.describe(u"select "_s + RestitutionClaimColumns().join(u',')
                                                + u" from restitucijastavke"_s))
        widths.push_back(col.size);
    for (const db::ColumnInfo& col : c.describe(u"select Naziv, Kucnaadresa, Grad, PTTBroj, PIB from zaposleni"_s))
        widths.push_back(col.size);
    return widths;
}

/// The message of the first value longer than its column, or nothing.
std::optional<QString> tooLong(const RestitutionClaim& claim, const std::vector<int>& widths)
{
    const auto refusal = [&](const QString& label, int width) {
        return u"U redu %1 polje [%2] ima više od %3 znakova."_s.arg(claim.sheetRow).arg(label).arg(width)
            + kCancelled;
    };
    // Dates, amounts and the resident flag have no text length to compare, so only Text columns
    // are measured.
    for (int i = 0; i < kColumnCount; ++i)
        if (kColumns[i].kind == Kind::Text && claim.values[i].toString().size() > widths[i])
            return refusal(columnLabel(i), widths[i]);
    // Without a personal number no partner is written, so the partner's widths do not matter.
    if (claim.jmbg().isEmpty())
        return std::nullopt;
    // Same order as the second select in storedWidths. The values are measured again because the
    // partner's columns can be narrower than the claim's, and because the name is joined from
    // three fields: parts of 20, 25 and 30 characters need 77 with the two spaces.
    const std::pair<QString, QString> partner[] = {{u"Ime, prezime i banka (RSD)"_s, claim.partnerName()},
                                                   {columnLabel(Address), claim.address()},
                                                   {columnLabel(Place), claim.place()},
                                                   {columnLabel(PostalCode), claim.postalCode()},
                                                   {columnLabel(Jmbg), claim.jmbg()}};
    for (size_t i = 0; i < std::size(partner); ++i) {
        const int width = widths[kColumnCount + i];
        if (partner[i].second.size() > width)
            return refusal(partner[i].first, width);
    }
    return std::nullopt;
}

// A claim is recognised by its RSD account together with its decision number. The lookup and the
// update share this condition, so they cannot disagree about which row is meant.
QString pairCondition(const RestitutionClaim& claim)
{
    return u" where BrojRacunaRsd="_s + db::sql::text(claim.account()) + u" and BrojResenja="_s
        + db::sql::text(claim.decision());
}

/// Keeps the claimant as a partner; true when a new one was added.
bool keepPartner(db::Connection& c, const RestitutionClaim& claim)
{
    // The personal number is stored as the partner's PIB and is what identifies the partner,
    // within the status 'komitent'.
    const QString pib = db::sql::text(claim.jmbg());
    const QString name = db::sql::text(claim.partnerName());
    const QString address = db::sql::text(claim.address());
    const QString place = db::sql::text(claim.place());
    const QString postal = db::sql::text(claim.postalCode());
    if (!c.scalar(u"select record from zaposleni where Status='komitent' and pib="_s + pib + u" limit 1"_s).isNull()) {
        // A known partner keeps its code and number; only the name, address, place and postal code
        // follow the workbook.
        c.exec(u"update zaposleni set Naziv="_s + name + u", Kucnaadresa="_s + address + u", Grad="_s + place
               + u", PTTBroj="_s + postal + u" where Status='komitent' and pib="_s + pib);
        return false;
    }
    // Finding the next number and inserting it are separate steps, so two writers could pick the
    // same one. The caller must hold the lock that ImportRestitutionClaims takes for this series.
    const qint64 n = shell::NextNumberInTable(c, u"zaposleni"_s, u"SifraGla"_s, kPartners);
    // The code is stored whole and in parts, which must agree: number 12 gives sifra "0012P",
    // sifragla 12 and sifrasuf "P".
    c.exec(u"insert into zaposleni(sifra, sifragla, sifrasuf, Naziv, Kucnaadresa, Grad, PTTBroj, pib, status) "
           "values("_s
           + QStringList{db::sql::text(RestitutionPartnerCode(n)), db::sql::integer(n), db::sql::text(u"P"_s), name,
                         address, place, postal, pib, db::sql::text(u"komitent"_s)}
                 .join(u", "_s)
           + u')');
    return true;
}

} // namespace

// --- a claim --------------------------------------------------------------------------

QString RestitutionClaim::decision() const { return values.value(Decision).toString(); }
// These readers use value(), which answers an invalid variant past the end of the list, so a claim
// not yet filled reads as empty text.
QString RestitutionClaim::jmbg() const { return values.value(Jmbg).toString(); }
QString RestitutionClaim::address() const { return values.value(Address).toString(); }
QString RestitutionClaim::place() const { return values.value(Place).toString(); }
QString RestitutionClaim::postalCode() const { return values.value(PostalCode).toString(); }
QString RestitutionClaim::account() const { return values.value(Account).toString(); }

// The bank is part of the partner's name, and the spaces stay even when a field is empty. A later
// import with another bank for the same personal number therefore renames the partner.
QString RestitutionClaim::partnerName() const
{
    return values.value(FirstName).toString() + u' ' + values.value(Surname).toString() + u' '
        + values.value(Bank).toString();
}

const QStringList& RestitutionClaimColumns()
{
    // Built once, on the first call, and then shared by reference.
    static const QStringList columns = [] {
        QStringList out;
        for (const ClaimColumn& c : kColumns)
            out << QString::fromUtf16(c.name);
        return out;
    }();
    return columns;
}

// Reads one row into a claim, stopping at the first cell that is refused; `error`, which may be
// null, then names the sheet row and the column. Each pass of the loop appends exactly one value,
// which keeps a value's index equal to its column's.
std::optional<RestitutionClaim> ReadRestitutionClaim(const QVariantList& cells, int sheetRow, QString* error)
{
    RestitutionClaim claim;
    claim.sheetRow = sheetRow;
    const auto refuse = [&](int i, const QString& what) -> std::optional<RestitutionClaim> {
        if (error)
            *error = u"U redu %1 polje [%2] %3"_s.arg(sheetRow).arg(columnLabel(i), what) + kCancelled;
        return std::nullopt;
    };
    for (int i = 0; i < kColumnCount; ++i) {
        // value() gives an invalid variant when the row is shorter than the table, and such a cell
        // is read as an empty one.
        const QVariant cell = cells.value(i);
        switch (kColumns[i].kind) {
        case Kind::Text: {
            QString outside;
            const QString text = core::TextForStorage(office::cellText(cell).trimmed(), &outside);
            if (!outside.isEmpty())
                return refuse(i, u"sadrži znak „"_s + outside + u"“ koji ne može da se sačuva."_s);
            // These fields go into a file split by the characters listed, so one inside a value
            // would shift the fields after it.
            if (inPersonsFile(i) && text.contains(kPersonsFileSeparators))
                return refuse(i, u"ne sme da sadrži znak $, tabulator ni prelazak u novi red."_s);
            claim.values << text;
            break;
        }
        case Kind::Date: {
            // Null means an empty cell, while a non-null value without a valid date means text
            // that could not be read.
            const QVariant d = readDate(cell);
            if (!d.isNull() && !d.toDate().isValid())
                return refuse(i, u"nije ispravan datum."_s);
            // An empty date cell is stored as the zero date, 30.12.1899.
            claim.values << (d.isNull() ? QVariant(QDate(1899, 12, 30)) : d);
            break;
        }
        case Kind::Resident: {
            const std::optional<int> r = readResident(cell);
            if (!r)
                return refuse(i, u"može biti samo 0 ili 1."_s);
            claim.values << *r;
            break;
        }
        case Kind::Amount: {
            const std::optional<double> a = readAmount(cell);
            if (!a)
                return refuse(i, u"nije broj."_s);
            claim.values << *a;
            break;
        }
        }
    }
    return claim;
}

// Cells holding only spaces count as empty. Without this test a blank row would pass every check
// and become a claim made of default values.
bool IsEmptyRow(const QVariantList& cells)
{
    for (const QVariant& cell : cells)
        if (!office::cellText(cell).trimmed().isEmpty())
            return false;
    return true;
}

QString RestitutionPartnerCode(qint64 n)
{
    return shell::LeftPadZeros(QString::number(n), 4) + u'P';
}

// Writes claims that are already checked and answers how many partners were added. Each claim must
// hold a value for every column, as ReadRestitutionClaim leaves it, because names and values are
// paired by index. The caller provides the transaction and the numbering lock.
int WriteRestitutionClaims(db::Connection& budzet, const std::vector<RestitutionClaim>& claims)
{
    const QStringList& columns = RestitutionClaimColumns();
    int added = 0;
    for (const RestitutionClaim& claim : claims) {
        QStringList values;
        for (const QVariant& v : claim.values)
            values << db::sql::value(v);
        const QString where = pairCondition(claim);
        // The lookup runs for each claim after the earlier ones are written. If two rows share
        // account and decision, the first inserts and the second updates it, so the later row's
        // values remain.
        if (!budzet.scalar(u"select Record from restitucijastavke"_s + where + u" limit 1"_s).isNull()) {
            QStringList assignments;
            for (int i = 0; i < kColumnCount; ++i)
                assignments << columns[i] + u'=' + values[i];
            budzet.exec(u"update restitucijastavke set "_s + assignments.join(u',') + where);
        } else {
            budzet.exec(u"insert into restitucijastavke("_s + columns.join(u", "_s) + u") values("_s
                        + values.join(u", "_s) + u')');
        }
        // A claim without a personal number has no partner to keep.
        if (!claim.jmbg().isEmpty() && keepPartner(budzet, claim))
            ++added;
    }
    return added;
}

// --- the command ----------------------------------------------------------------------

void OpenRestitutionImport(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    // The import overwrites claims and partners: the administrator's.
    if (!window.session().IsAdministrator) {
        ui::showMessage(statements::kImportAdministratorOnly);
        return;
    }
    const ui::BusyCursor busy;
    treasury::LocateActiveDirectUser(podaci);
    // The caption is also the key under which InstallRestitutionImport registers the import, so
    // both must use the same constant.
    ledger::TIzvestajF* form = ledger::TIzvestajF::Open(window, kRestitutionImportCaption);
    if (!form)
        return;
    const std::pair<QString, QString> lists[] = {{u"Drzave"_s, u"Status='Drzave'"_s},
                                                 {u"MyImeFirme"_s, u"status='komitent'"_s},
                                                 {u"tabRestitucijaStavke"_s, QString()}};
    // A dataset that is not found is skipped; an empty filter stands for the claims' items, which
    // are not narrowed.
    for (const auto& [name, filter] : lists)
        if (db::Dataset* d = podaci.dataset(name))
            podaci.RefreshIfChanged(*d, filter);
    form->showPage(u"6"_s);
    // The page's indirect users and their summary box do not concern an import.
    for (const QString& name : {u"DBGrid7"_s, u"CheckBox13"_s})
        if (auto* w = form->control<QWidget>(name))
            w->hide();
    if (auto* button = form->control<QPushButton>(u"BitBtn3"_s))
        button->setText(u"Uvoz"_s);
    if (auto* title = form->control<QLabel>(u"Label60"_s))
        title->setText(kRestitutionImportCaption);
}

void ImportRestitutionClaims(shell::TPodaciF& podaci)
{
    if (ui::prompter().message(kRestitutionImportQuestion, ui::kApplicationTitle, ui::Buttons::YesNo,
                               ui::Icon::Question)
        != ui::Button::Yes)
        return;
    const QString path = ui::prompter().openFile(QString(), QString(), admin::kExcelFilter);
    const ui::BusyCursor busy;
    // Either dataset may be missing, which is why each later use tests the pointer first.
    db::Dataset* items = podaci.dataset(u"tabRestitucijaStavke"_s);
    db::Dataset* partners = podaci.dataset(u"MyImeFirme"_s);
    // However the import ends, the items show what is stored.
    struct Refresh {
        shell::TPodaciF& podaci;
        db::Dataset* items;
        // Runs on every way out from here on, including the early returns and an exception. The
        // busy cursor was created earlier and so outlives this refresh.
        ~Refresh()
        {
            if (items && items->active())
                podaci.RefreshKeepPosition(*items);
        }
    } refresh{podaci, items};

    if (!admin::OpenExcelAsDatabase(podaci, path))
        return;
    office::ExcelAsTable& excel = admin::ExcelConnection(podaci);
    office::SheetTable sheet;
    try {
        // A to AB are the 28 columns of kColumns; a column added there needs a wider range here.
        sheet = excel.selectAndClose(u"select * from [Worksheet$A1:AB65535]"_s);
    } catch (const office::OfficeError&) {
        ui::showMessage(admin::kUnsuitableFile);
        return;
    }

    // Every row is read and checked before anything is written.
    std::vector<RestitutionClaim> claims;
    for (int i = 0; i < sheet.rows.size(); ++i) {
        // Blank rows are skipped but still counted by `i`, so the row numbers in messages stay
        // those of the sheet.
        if (IsEmptyRow(sheet.rows[i]))
            continue;
        QString error;
        // The first row read is the sheet's second, below the headings: i = 0 is reported as row
        // 2, i = 5 as row 7.
        std::optional<RestitutionClaim> claim = ReadRestitutionClaim(sheet.rows[i], i + 2, &error);
        if (!claim) {
            ui::showMessage(error);
            return;
        }
        claims.push_back(std::move(*claim));
    }
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    const std::vector<int> widths = storedWidths(c);
    // A separate pass over all the claims, so a value too long in the last row stops the import
    // before the first row is written.
    for (const RestitutionClaim& claim : claims)
        if (const std::optional<QString> refusal = tooLong(claim, widths)) {
            ui::showMessage(*refusal);
            return;
        }

    // Two workstations importing at once: the second waits, then finds the
    // claims and partners of the first, and the partners' codes stay apart.
    std::vector<db::Dataset*> datasets;
    for (db::Dataset* d : {items, partners})
        if (d)
            datasets.push_back(d);
    {
        // A refusal of the unit is said once the lock is given back.
        ui::MessagesAfterUnit messages;
        // Declared after `messages`, so it is destroyed before it: the lock is released first and
        // the messages follow, and nobody waits on an open message box. The unit also ends inside
        // the lock, so the next holder sees the partners already stored.
        db::NamedLock lock(c, shell::SeriesNumber::lockName(u"zaposleni"_s, kPartners));
        if (!admin::ImportAsOneUnit(podaci, datasets, [&] { WriteRestitutionClaims(c, claims); }))
            return;
    }
    // Partners are touched only by claims with a personal number; without one, their list needs
    // neither a note nor a refresh.
    const bool withPartners = std::any_of(claims.begin(), claims.end(),
                                          [](const RestitutionClaim& claim) { return !claim.jmbg().isEmpty(); });
    if (items && !claims.empty())
        podaci.WriteRefreshNote(*items, shell::ChangeNote, u"insert"_s, QString(), 0);
    if (partners && withPartners) {
        podaci.WriteRefreshNote(*partners, shell::ChangeNote, u"insert"_s, QString(), 0);
        // Partners are refreshed here because the guard above covers only the items.
        if (partners->active())
            podaci.RefreshKeepPosition(*partners);
    }
    ui::showMessage(kImportDone);
}

void InstallRestitutionImport(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    if (!window.policy().hasRestitution())
        return;
    // The menu handler runs long after this function returns, so it captures plain pointers by
    // value; the objects behind them must outlive the menu item.
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    // Page "6" of the report window, whose "Uvoz" reads the restitution
    // program's workbook.
    window.onMenuItem(u"Uvozpodataka3"_s, ui::guarded([p, w] { OpenRestitutionImport(*p, *w); }));
    // The builder receives the data module as an argument, so it captures nothing.
    ledger::RegisterReportBuilder(kRestitutionImportCaption, [](shell::TPodaciF& data, const ledger::ReportRequest&) {
        ImportRestitutionClaims(data);
    });
}

} // namespace statements
