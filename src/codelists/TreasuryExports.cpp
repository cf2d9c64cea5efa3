/*
 * Turns rows of the table `zaposleni` into "$"-separated text files and hooks the commands to the
 * menu. Two paths run side by side: the partner exports query the table, format each row and
 * collect a second file of missing data, while the account lists walk an open dataset or, failing
 * that, a query, and ask the user for a file name. In both, the pure line builders take plain row
 * structures, so database access stays in the functions that call them. The text is gathered in
 * memory and converted to code page 1250 before anything is written, so a failed read leaves
 * existing files as they were.
 */
#include "codelists/TreasuryExports.h"

#include "platform/core/Cp1250.h"
#include "platform/db/Connection.h"
#include "platform/db/CurrentFieldText.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/SqlLiteral.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/prompt/Prompter.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Settings.h"
#include "platform/core/PrivateFile.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <functional>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace codelists {

namespace {

const QString kEol = u"\r\n"_s;

// Takes its argument by value because `remove` works in place; the caller's text keeps its dashes.
QString withoutDashes(QString s)
{
    return s.remove(u'-');
}


// NULL and empty text become the same thing here, which lets the line builders test for missing
// data with `isEmpty` alone.
QString valueText(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

/// A current account as the supplier export writes it: the bank's part up
/// to the first dash, the part up to the second one left-padded with zeros
/// to 13 digits, the rest; the dashes then go. An account without a dash is
/// a body alone: thirteen zeros before it (an empty account is thirteen
/// zeros), except 18 digits, a whole account written without its dashes.
QString supplierAccount(const QString& account)
{
    // "160-1234-56" splits into "160", "1234" and "56"; the middle grows to "0000000001234",
    // giving the 18 digits "160000000000123456".
    const qsizetype first = account.indexOf(u'-');
    if (first < 0)
        return account.size() == 18 ? account : QString(13, u'0') + account;
    const qsizetype second = account.indexOf(u'-', first + 1);
    // With a single dash the length -1 takes everything up to the end, so "160-1234" gives
    // "1600000000001234" with no closing part. A body longer than 13 characters is kept whole,
    // since `rightJustified` does not cut by default.
    const QString body = account.mid(first + 1, second < 0 ? -1 : second - first - 1);
    return account.left(first) + body.rightJustified(13, u'0') + (second < 0 ? QString() : account.mid(second + 1));
}

} // namespace

// --- partner files -----------------------------------------------------------

PartnerLine TreasuryPartnersCsv(const PartnerRow& row, PartnerExport kind)
{
    // A filled `naziv` decides both the name and the legal-person flag, even when surname and
    // first name are filled as well.
    const bool legal = !row.naziv.isEmpty();
    const QString name = legal ? row.naziv : row.prezime + u' ' + row.ime;
    const QString stored = row.status == u"komitent"_s ? row.ziroracun : row.tekuciracun;
    // The supplier export mixes partners and persons, and the padding is for the persons' current
    // accounts alone. A partner's giro account just loses its dashes: "160-1234-56" goes out as
    // "160123456".
    const bool padded = row.status != u"komitent"_s && kind == PartnerExport::Suppliers;
    const QString account = withoutDashes(padded ? supplierAccount(stored) : stored);
    const bool domestic = row.drzava.isEmpty() || row.drzava == u"01D"_s;

    PartnerLine out;
    const QStringList fields = {name,     row.grad,
                                row.kucnaadresa, row.pib,
                                row.jmbg, domestic ? u"1"_s : u"0"_s,
                                legal ? u"1"_s : u"0"_s, account,
                                name};
    // Nine fields give ten separators, because the line opens with "$" as well as closing with it.
    // The account-list lines have no opening one.
    out.line = u'$' + fields.join(u'$') + u'$';

    // A name made of an empty surname and first name is a single blank.
    const bool nameMissing = name.trimmed().isEmpty();
    // The complaints follow the order of the fields. Tax number, personal number, address and
    // country are written as they are, without a complaint when empty.
    QStringList missing;
    if (nameMissing)
        missing << u"::Naziv:: nepopunjen u šifarniku"_s;
    if (row.grad.isEmpty())
        missing << u"::Grad:: nepopunjen u šifarniku"_s;
    // An account not entered is named, also where the file pads it.
    if (withoutDashes(stored).isEmpty())
        missing << u"::Račun:: nepopunjen u šifarniku"_s;
    // The name fills the first and the last field, so a missing one is reported twice, once for
    // each.
    if (nameMissing)
        missing << u"::Naziv računa:: nepopunjen u šifarniku"_s;
    // Missing data does not drop the row: its line is already in `out.line`, and this block is
    // added beside it. The empty last entry becomes a blank line that separates one row's block
    // from the next.
    if (!missing.isEmpty()) {
        out.errors << u"Šifra: "_s + row.sifra + u", Status: "_s + row.status + u" - Sledeće greške:"_s;
        out.errors << missing;
        out.errors << QString();
    }
    return out;
}

QString PartnerFileName(PartnerExport kind)
{
    return kind == PartnerExport::Suppliers ? u"Podaci o dobavljacima.csv"_s : u"Podaci o fizickim licima.csv"_s;
}

QString PartnerErrorFileName(PartnerExport kind)
{
    return kind == PartnerExport::Suppliers
        ? u"Podaci o partnerima i racunima (Greske u eksportu dobavljaca).txt"_s
        : u"Podaci o partnerima i racunima (Greske u eksportu fizickih lica).txt"_s;
}

PartnerExportFiles BuildPartnerExport(db::Connection& budzet, PartnerExport kind)
{
    // The text is appended directly after "where status=", so it must begin with a bare value;
    // further statuses have to bring their own "or status=".
    QString condition;
    switch (kind) {
    case PartnerExport::PermanentStaff:
        condition = db::sql::text(u"stalno zaposlen"_s);
        break;
    case PartnerExport::ContractPersons:
        condition = db::sql::text(u"autor"_s);
        break;
    case PartnerExport::Suppliers:
        condition = db::sql::text(u"komitent"_s) + u" or status="_s + db::sql::text(u"stalno zaposlen"_s)
            + u" or status="_s + db::sql::text(u"autor"_s);
        break;
    }
    // The rows are read by position below, so the order of this column list and the indexes must
    // be changed together.
    const db::ResultSet rs = budzet.query(
        u"select status,naziv, prezime, ime, grad, kucnaadresa, pib, jmbg, drzava, tekuciracun, strRacun_Naziv, "
        "Sifra, ziroracun from zaposleni where status="_s
        + condition);

    PartnerExportFiles files;
    QString csv, errors;
    for (const auto& r : rs.rows) {
        PartnerRow row;
        row.status = valueText(r[0]);
        row.naziv = valueText(r[1]);
        row.prezime = valueText(r[2]);
        row.ime = valueText(r[3]);
        row.grad = valueText(r[4]);
        row.kucnaadresa = valueText(r[5]);
        row.pib = valueText(r[6]);
        row.jmbg = valueText(r[7]);
        row.drzava = valueText(r[8]);
        row.tekuciracun = valueText(r[9]);
        // Index 10 is `strRacun_Naziv`, which this format does not use: the account name in the
        // line repeats the partner's name.
        row.sifra = valueText(r[11]);
        row.ziroracun = valueText(r[12]);
        const PartnerLine line = TreasuryPartnersCsv(row, kind);
        csv += line.line + kEol;
        if (!line.errors.isEmpty()) {
            // Counts rows, not missing items: a row without city and account adds one to the count
            // and two complaints to the file.
            ++files.errorCount;
            for (const QString& e : line.errors)
                errors += e + kEol;
        }
    }
    files.csv = core::toCp1250(csv);
    files.errors = core::toCp1250(errors);
    return files;
}

void ExportTreasuryPartners(shell::TPodaciF& podaci, PartnerExport kind, const QString& folder)
{
    const QString csvPath = QDir(folder).filePath(PartnerFileName(kind));
    const QString errorPath = QDir(folder).filePath(PartnerErrorFileName(kind));
    int errorCount = 0;
    {
        // The inner block ends the life of `busy` before the message is shown; `errorCount` is
        // declared outside it because the message needs it afterwards. The error file is written
        // even when no row has errors, so an old one does not stay behind.
        ui::BusyCursor busy;
        const PartnerExportFiles files = BuildPartnerExport(podaci.budzet, kind);
        core::WritePrivateFile(csvPath, files.csv);
        core::WritePrivateFile(errorPath, files.errors);
        errorCount = files.errorCount;
    }
    ui::showMessage(u"Operacija okončana.\r\nBroj grešaka: "_s + QString::number(errorCount)
                    + u"\r\nFajl se nalazi na putanji ::"_s + QDir::toNativeSeparators(csvPath)
                    + u"::\r\nFajl o greškama pri eksportu se nalazi na putanji ::"_s
                    + QDir::toNativeSeparators(errorPath) + u"::"_s);
}

// --- account lists -------------------------------------------------------------

namespace {

// What tells one account list from another: the dataset looked up in the data module, the `status`
// value that selects its rows, and the file name offered to the user.
struct ListInfo {
    QString dataset;
    QString status;
    QString defaultName;
};

ListInfo listInfo(AccountList kind)
{
    switch (kind) {
    case AccountList::LegalEntities:
        return {u"MyImeFirme"_s, u"komitent"_s, u"eksportRacunaPravnaLicaBrenvik.csv"_s};
    case AccountList::PublicSector:
        return {u"MyPrimaoci"_s, u"primaoc"_s, u"eksportRacunaIzJavnogSektoraBrenvik.csv"_s};
    case AccountList::ContractPersons:
        return {u"ZaposleniAutori"_s, u"autor"_s, u"eksportRacunaLicaUgovorBrenvik.csv"_s};
    case AccountList::PermanentStaff:
        return {u"ZaposleniStal"_s, u"stalno zaposlen"_s, u"eksportRacunaStalnoZaposleniBrenvik.csv"_s};
    }
    // Reached only by a value outside the enumeration; all three texts are then empty.
    return {};
}

// Persons are written with first name and surname, a personal number instead of a tax number, and
// their bank's account when they have none of their own.
bool isPersons(AccountList kind)
{
    return kind == AccountList::ContractPersons || kind == AccountList::PermanentStaff;
}

using ColumnReader = std::function<QString(const QString&)>;

/// Calls `each` with a reader of every row of the list, in the list's order:
/// the data module's dataset of the list when it has one (made current with
/// its filter), otherwise the rows of its status read from the table.
void forEachListRow(shell::TPodaciF& podaci, const ListInfo& info, const std::function<void(const ColumnReader&)>& each)
{
    if (db::Dataset* ds = podaci.dataset(info.dataset)) {
        podaci.RefreshIfChanged(*ds, u"status='"_s + info.status + u'\'');
        // The reader looks at whatever row the dataset stands on, so its result belongs to the
        // current call of `each`. An unknown column reads as empty text, as in the query branch
        // below.
        const ColumnReader read = [ds](const QString& column) {
            const db::Field* f = ds->findField(column);
            return f ? f->asString() : QString();
        };
        // The list is shared with the open windows: they keep their row.
        const db::Dataset::Bookmark where = ds->bookmark();
        // The bookmark is taken before the walk moves the dataset, and the controls are switched
        // off so that open windows do not follow it row by row.
        ds->disableControls();
        try {
            for (ds->first(); !ds->eof(); ds->next())
                each(read);
        } catch (...) {
            // The row is put back before the controls are switched on again, so the windows find
            // the row they had. Both steps are repeated here because an exception from `each` or
            // from the dataset would skip the ones after the loop.
            ds->gotoBookmark(where);
            ds->enableControls();
            throw;
        }
        ds->gotoBookmark(where);
        ds->enableControls();
        return;
    }
    const db::ResultSet rs = podaci.budzet.query(u"select * from zaposleni where status="_s
                                                 + db::sql::text(info.status) + u" order by Record"_s);
    const db::ResultSet* set = &rs;
    // The reader captures this pointer by reference: it is built once, and the loop aims it at the
    // next row before each call. It is null until then, so the reader must not be used before the
    // loop.
    const std::vector<QVariant>* current = nullptr;
    const ColumnReader read = [set, &current](const QString& column) {
        const int i = set->columnIndex(column);
        return i < 0 ? QString() : valueText((*current)[static_cast<size_t>(i)]);
    };
    for (const auto& r : rs.rows) {
        current = &r;
        each(read);
    }
}

} // namespace

QString AccountListDefaultName(AccountList kind)
{
    return listInfo(kind).defaultName;
}

QString AccountListCsv(const AccountRow& row, AccountList kind, const QString& sifraDir)
{
    const bool persons = isPersons(kind);
    const bool legal = kind == AccountList::LegalEntities;
    QString account;
    // Persons fall back to the giro account of their bank when they have no current account. The
    // public-sector list has no such fallback, and an empty account stays empty.
    if (legal)
        account = row.ziroracun;
    else if (!persons || !row.tekuciracun.isEmpty())
        account = row.tekuciracun;
    else
        account = row.bankAccount;

    QString accountName;
    if (legal)
        accountName = row.racunNaziv;
    else if (persons)
        accountName = row.ime + u' ' + row.prezime + u' ' + row.bankName;
    else
        accountName = row.naziv;

    // A width of -1 means the value is written uncut. The dashes must go before the cut to 18:
    // "160-0000000001234-56" has 20 characters, and cutting it first would lose the final "56".
    // Persons are named first name first here, while the partner line starts with the surname.
    const std::pair<QString, int> fields[] = {
        {sifraDir, -1},
        {persons ? row.ime + u' ' + row.prezime : row.naziv, 125},
        {kind == AccountList::PublicSector ? QString() : row.grad, 35},
        {kind == AccountList::PublicSector ? QString() : row.kucnaadresa, 35},
        {persons ? QString() : row.pib, 9},
        {persons ? row.jmbg : QString(), 13},
        {u"0"_s, -1},
        {u"0"_s, -1},
        {withoutDashes(account), 18},
        {accountName, 35},
    };
    QString line;
    for (const auto& [value, width] : fields)
        line += (width < 0 ? value : value.left(width)) + u'$';
    return line;
}

bool ExportAccountList(shell::TPodaciF& podaci, AccountList kind)
{
    const ListInfo info = listInfo(kind);
    ui::BusyCursor busy;

    // The banks of the persons' lists: the first row of each code.
    QHash<QString, std::pair<QString, QString>> banks; // sifra -> (giro account, name)
    // The banks are rows of the same table with the status "banke". Reading them once into a hash
    // spares a query for every person; the order by `Record` settles which of several rows with
    // one code is kept.
    if (isPersons(kind)) {
        const db::ResultSet rs = podaci.budzet.query(
            u"select sifra, ziroracun, naziv from zaposleni where status="_s + db::sql::text(u"banke"_s)
            + u" order by Record"_s);
        for (const auto& r : rs.rows) {
            const QString sifra = valueText(r[0]);
            if (!banks.contains(sifra))
                banks.insert(sifra, {valueText(r[1]), valueText(r[2])});
        }
    }

    const QString sifraDir = db::currentFieldText(podaci.MyAktFirma, u"SifraDir"_s);
    QString text;
    forEachListRow(podaci, info, [&](const ColumnReader& col) {
        AccountRow row;
        row.naziv = col(u"Naziv"_s);
        row.ime = col(u"Ime"_s);
        row.prezime = col(u"Prezime"_s);
        row.grad = col(u"Grad"_s);
        row.kucnaadresa = col(u"Kucnaadresa"_s);
        row.pib = col(u"PIB"_s);
        row.jmbg = col(u"JMBG"_s);
        row.ziroracun = col(u"ZiroRacun"_s);
        row.tekuciracun = col(u"Tekuciracun"_s);
        row.racunNaziv = col(u"strRacun_Naziv"_s);
        if (isPersons(kind)) {
            // A code without a bank yields two empty texts, so a person lacking both accounts gets
            // an empty account field.
            const auto bank = banks.value(col(u"SifraBanke"_s));
            row.bankAccount = bank.first;
            row.bankName = bank.second;
        }
        text += AccountListCsv(row, kind, sifraDir) + kEol;
    });
    const QString path =
        ui::prompter().saveFile(QString(), QDir(podaci.settings().exportFolder()).filePath(info.defaultName), QString());
    // An empty path means the dialog was cancelled. The text has been built by now and is simply
    // dropped.
    if (path.isEmpty())
        return false;
    core::WritePrivateFile(path, core::toCp1250(text));
    // `busy` lives until the function returns, so the hourglass is switched off by hand before the
    // message appears.
    ui::prompter().setBusyCursor(false);
    ui::showMessage(u"Operacija uspesno okoncana."_s);
    return true;
}

void installTreasuryExportCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    shell::TPodaciF* p = &podaci;
    // The folder is asked for when the command runs, not when it is connected, so a changed
    // setting applies at the next click.
    const auto folder = [p] { return p->settings().exportFolder(); };
    const std::pair<const char*, PartnerExport> partners[] = {
        {"Eksportpodataka1", PartnerExport::PermanentStaff},
        {"Eksportautorezatrezor1", PartnerExport::ContractPersons},
        {"Eksportdobavljacazatrezor1", PartnerExport::Suppliers},
    };
    for (const auto& [name, kind] : partners) {
        // Structured bindings cannot be captured by a lambda before C++20, hence the plain copy.
        // The handlers hold it and the pointer `p` by value, as they outlive this function; the
        // data module must outlive them in turn.
        const PartnerExport k = kind;
        window.onMenuItem(QString::fromLatin1(name),
                          ui::guarded([p, k, folder] { ExportTreasuryPartners(*p, k, folder()); }));
    }
    const std::pair<const char*, AccountList> lists[] = {
        {"Eksportimenikpravnihlica1", AccountList::LegalEntities},
        {"EksportPopisracunaizjavnogsektora1", AccountList::PublicSector},
        {"Eksportracunalicaangazovanapougovoru1", AccountList::ContractPersons},
        {"Eksportracunastalnozaposleni1", AccountList::PermanentStaff},
    };
    for (const auto& [name, kind] : lists) {
        const AccountList k = kind;
        window.onMenuItem(QString::fromLatin1(name), ui::guarded([p, k] { ExportAccountList(*p, k); }));
    }
}

} // namespace codelists
