#include "admin/ExcelImports.h"

#include "codelists/CodeListCommands.h"
#include "codelists/CodeLists.h"
#include "platform/core/Transliteration.h"
#include "platform/core/Cp1250.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/office/ExcelAsTable.h"
#include "platform/office/OfficeError.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "shell/DefF.h"
#include "shell/GlavnaF.h"
#include "shell/Numbering.h"
#include "shell/PaymentReferences.h"
#include "shell/PodaciF.h"
#include "platform/core/PrivateFile.h"

#include <QDate>
#include <QDir>

#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace admin {

namespace {

const QString kChooseWorkbook = u"Izaberite odgovarajuci excel fajl!"_s;

bool openWorkbook(shell::TPodaciF& podaci, const QString& path, bool headerRow)
{
    office::ExcelAsTable& excel = ExcelConnection(podaci);
    try {
        excel.open(path, headerRow);
        return true;
    } catch (const std::exception&) {
        excel.close();
        ui::showMessage(kChooseWorkbook);
        return false;
    }
}

/// The sheet the statement selects, when it has at least `columns` columns
/// (an import reads its columns by position). Otherwise the refusal of an
/// unsuitable file, and nothing. The workbook is let go either way: its one
/// sheet is all the import reads.
std::optional<office::SheetTable> readSheet(shell::TPodaciF& podaci, const QString& statement, int columns)
{
    office::ExcelAsTable& excel = ExcelConnection(podaci);
    std::optional<office::SheetTable> t;
    try {
        t = excel.selectAndClose(statement);
    } catch (const office::OfficeError&) {
    }
    if (t && t->columns.size() >= columns)
        return t;
    ui::showMessage(kUnsuitableFile);
    return std::nullopt;
}

/// The sheet an import reads from the workbook the user picks (its first
/// row headings or not); see openWorkbook and readSheet. Nothing when the
/// user cancels or the file does not suit, which is said already.
std::optional<office::SheetTable> pickSheet(shell::TPodaciF& podaci, bool headerRow, const QString& statement,
                                            int columns)
{
    const QString path = ui::prompter().openFile(QString(), QString(), kExcelFilter);
    if (!openWorkbook(podaci, path, headerRow))
        return std::nullopt;
    return readSheet(podaci, statement, columns);
}

QString cell(const QVariantList& row, int column)
{
    // Serbian Cyrillic of an imported workbook is stored in Latin.
    return core::CyrillicToLatin(office::cellText(row.value(column)).trimmed());
}

/// A cell that an import writes by its own statement, as it enters the data
/// (office::storedCellText), trimmed as cell() trims.
QString storedCell(const QVariantList& row, int column, int sheetRow, const QString& field)
{
    return office::storedCellText(row, column, sheetRow, field).trimmed();
}

/// A number column of the sheet that means "none".
bool isNone(const QString& number)
{
    return number.isEmpty() || number == u"0"_s || number == u"999"_s;
}

/// While an import runs, the posts of its datasets stay in the open
/// transaction of their connection instead of committing one by one; the
/// datasets get their own after-post handlers back at the end.
class HeldCommits {
public:
    explicit HeldCommits(std::vector<db::Dataset*> datasets)
    {
        for (db::Dataset* d : datasets) {
            saved_.emplace_back(d, d->afterPost);
            d->afterPost = nullptr;
        }
    }
    ~HeldCommits()
    {
        for (auto& [d, handler] : saved_)
            d->afterPost = std::move(handler);
    }
    HeldCommits(const HeldCommits&) = delete;
    HeldCommits& operator=(const HeldCommits&) = delete;

private:
    std::vector<std::pair<db::Dataset*, db::Dataset::Handler>> saved_;
};

/// Ends a failed import, whose transaction its guard has rolled back: the
/// dataset left in insert state is cancelled and the lists re-read without
/// the rows that were never committed; the error is shown unless it was a
/// silent abort.
/// The lists shown again as stored, without the rows of a unit that was
/// rolled back.
void dropUnitRows(shell::TPodaciF& podaci, const std::vector<db::Dataset*>& datasets)
{
    for (db::Dataset* d : datasets)
        if (d->state() != db::Dataset::State::Browse && d->active())
            try {
                d->cancel();
            } catch (const std::exception&) {
            }
    for (db::Dataset* d : datasets)
        try {
            podaci.RefreshKeepPosition(*d);
        } catch (const std::exception&) {
        }
}

void abandon(shell::TPodaciF& podaci, const std::vector<db::Dataset*>& datasets, const std::exception* error)
{
    dropUnitRows(podaci, datasets);
    ui::prompter().setBusyCursor(false);
    if (!error)
        return;
    // An import that holds a lock of its own around the unit says it once
    // that is given back too.
    if (const auto* dbError = dynamic_cast<const db::DbError*>(error))
        ui::showAfterUnit(dbError->message());
    else
        ui::showAfterUnit(QString::fromUtf8(error->what()));
}

/// The data module's dataset `name`, or the import's own list of that name
/// made by an earlier import; null when there is neither.
db::Dataset* existingList(shell::TPodaciF& podaci, const QString& name)
{
    if (db::Dataset* d = podaci.dataset(name))
        return d;
    return podaci.findChild<db::TableDataset*>(name, Qt::FindDirectChildrenOnly);
}

/// Permanent employees: the code lists' `ZaposleniStal`, registered in the
/// data module on first use.
db::Dataset& permanentEmployees(shell::TPodaciF& podaci)
{
    codelists::EnsurePermanentEmployees(podaci);
    return *podaci.dataset(u"ZaposleniStal"_s);
}

/// The fields of a new row, in the order they are set.
using Values = std::vector<std::pair<QString, QString>>;

/// The error line of the first value longer than its column, or nothing.
std::optional<QString> tooLong(db::Dataset& ds, const Values& values)
{
    for (const auto& [name, value] : values) {
        const db::Field* f = ds.findField(name);
        if (f && f->size > 0 && value.size() > f->size)
            return u"[error predugacak podatak,"_s + name + u',' + value + u']';
    }
    return std::nullopt;
}

/// Inserts a row with these values and posts it; answers its code.
QString insertRow(db::Dataset& ds, const Values& values)
{
    ds.insert();
    for (const auto& [name, value] : values)
        ds.field(name).setValue(value);
    ds.post();
    return ds.field(u"Sifra"_s).asString();
}

/// Writes the lines in code page 1250 with CRLF, through a temporary file
/// renamed over the list once complete.
/// Runs an import's writes as one unit on `budzet`, the datasets holding
/// their commits until it ends; a unit met by another workstation's
/// deadlock is run again whole, the lists first re-read without the rows of
/// the run rolled back. False when it did not land: the guard has rolled
/// back, the lists are re-read and the failure is shown (abandon).
bool importAsOneUnit(shell::TPodaciF& podaci, const std::vector<db::Dataset*>& datasets,
                     const std::function<void()>& work)
{
    try {
        int runs = 0;
        podaci.budzet.transaction([&] {
            if (runs++ > 0)
                dropUnitRows(podaci, datasets);
            HeldCommits held(datasets);
            work();
        });
        return true;
    } catch (const db::Abort&) {
        abandon(podaci, datasets, nullptr);
    } catch (const std::exception& e) {
        abandon(podaci, datasets, &e);
    }
    return false;
}

bool writeLines(const QString& path, const QStringList& lines)
{
    core::PrivateSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QString text;
    for (const QString& l : lines)
        text += l + u"\r\n"_s;
    // A log of the refused rows: a refused value may hold the very character
    // the code page lacks.
    f.write(core::toCp1250Marked(text));
    return f.commit();
}

} // namespace

bool WriteCp1250Lines(const QString& path, const QStringList& lines)
{
    return writeLines(path, lines);
}

bool ImportAsOneUnit(shell::TPodaciF& podaci, const std::vector<db::Dataset*>& datasets,
                     const std::function<void()>& work)
{
    return importAsOneUnit(podaci, datasets, work);
}

namespace detail {

SupplierRow readSupplierRow(const QVariantList& row)
{
    SupplierRow r;
    r.jmbg = cell(row, 0);
    r.pib = cell(row, 1);
    r.name = cell(row, 3);
    r.address = cell(row, 5);
    r.account = cell(row, 10);
    if (!isNone(r.jmbg))
        r.kind = SupplierRow::Kind::Person;
    else if (!isNone(r.pib))
        r.kind = SupplierRow::Kind::Partner;

    // The name of a person is "first name, blank, surname"; a row with both
    // numbers is a person too, so its name is split as well.
    if (r.pib.isEmpty() || r.kind == SupplierRow::Kind::Person) {
        const qsizetype blank = r.name.indexOf(u' ');
        r.firstName = blank < 0 ? r.name : r.name.left(blank);
        r.surname = blank < 0 ? QString() : r.name.mid(blank + 1).trimmed();
    }

    const QString placeCell = cell(row, 4);
    const qsizetype slash = placeCell.indexOf(u'/');
    if (slash >= 0) {
        r.place = placeCell.left(slash).trimmed();
        r.municipality = placeCell.mid(slash + 1).trimmed();
    } else {
        r.place = r.municipality = placeCell;
    }
    if (r.municipality.isEmpty())
        r.municipality = r.place;
    return r;
}

QString fromSevenBitLatin(const QString& text)
{
    QString out;
    for (QChar c : text) {
        switch (c.unicode()) {
        case u'\\': out += u"DJ"_s; break;
        case u']': out += u'Ć'; break;
        case u'@': out += u'Ž'; break;
        case u'^': out += u'Č'; break;
        case u'[': out += u'Š'; break;
        case u'"':
        case u'\'': break;
        default: out += c;
        }
    }
    return out;
}

} // namespace detail

office::ExcelAsTable& ExcelConnection(shell::TPodaciF& podaci)
{
    const QString name = u"ADOConnection1"_s;
    if (auto* c = podaci.findChild<office::ExcelAsTable*>(name, Qt::FindDirectChildrenOnly))
        return *c;
    auto* c = new office::ExcelAsTable(&podaci);
    c->setObjectName(name);
    return *c;
}

bool OpenExcelAsDatabase(shell::TPodaciF& podaci, const QString& path)
{
    return openWorkbook(podaci, path, true);
}

bool OpenExcelAsDatabaseNoHeader(shell::TPodaciF& podaci, const QString& path)
{
    return openWorkbook(podaci, path, false);
}

bool ReadOpenSheet(shell::TPodaciF& podaci, const QString& statement,
                   const std::function<QString(const office::SheetTable&)>& read)
{
    office::ExcelAsTable& excel = ExcelConnection(podaci);
    ui::BusyCursor busy;
    QString refusal;
    try {
        refusal = read(excel.selectAndClose(statement));
    } catch (const office::OfficeError&) {
        refusal = kUnsuitableFile;
    }
    if (refusal.isEmpty())
        return true;
    ui::prompter().setBusyCursor(false);
    ui::showMessage(refusal);
    return false;
}

void PartnersImportWorkbook(shell::TPodaciF& podaci)
{
    const std::optional<office::SheetTable> sheet = pickSheet(podaci, true, u"select * from [oi_test$]"_s, 11);
    if (!sheet)
        return;

    ui::BusyCursor busy;
    db::Dataset& employees = permanentEmployees(podaci);
    db::Dataset* partners = podaci.dataset(u"MyImeFirme"_s);
    if (!partners)
        throw std::logic_error("the partner list MyImeFirme is not registered");
    if (db::Dataset* authors = podaci.dataset(u"ZaposleniAutori"_s))
        podaci.RefreshIfChanged(*authors, u"status='autor'"_s);
    podaci.RefreshIfChanged(employees, u"status='stalno zaposlen'"_s);
    podaci.RefreshIfChanged(*partners, u"status='komitent'"_s);

    const std::vector<db::Dataset*> datasets = {&employees, partners};
    QStringList errors;
    if (!importAsOneUnit(podaci, datasets, [&] {
        errors.clear();
        for (const QVariantList& row : sheet->rows) {
            const detail::SupplierRow r = detail::readSupplierRow(row);
            const QVariant found = podaci.budzet.scalar(
                u"select sifra from zaposleni where status='Opstine' and "_s + db::sql::cp1250Column(u"naziv"_s)
                + u" = "_s + db::sql::textCp1250(r.municipality));
            const QString municipalityCode = found.isNull() ? QString() : found.toString();

            if (r.kind == detail::SupplierRow::Kind::Person) {
                const Values values = {{u"Status"_s, u"stalno zaposlen"_s},
                                       {u"JMBG"_s, r.jmbg},
                                       {u"Ime"_s, r.firstName},
                                       {u"Prezime"_s, r.surname},
                                       {u"Grad"_s, r.place},
                                       {u"SifraOpstine"_s, municipalityCode},
                                       {u"Kucnaadresa"_s, r.address},
                                       {u"Tekuciracun"_s, r.account},
                                       {u"strRacun_Naziv"_s, r.firstName + u' ' + r.surname},
                                       {u"Nacinisplate"_s, u"preko tekuceg racuna"_s}};
                if (const auto line = tooLong(employees, values)) {
                    errors << *line;
                    continue;
                }
                const QString code = insertRow(employees, values);
                if (municipalityCode.isEmpty())
                    errors << u"[error stalno zapossleni opstina,"_s + r.firstName + u' ' + r.surname + u',' + code
                            + u']';
            } else if (r.kind == detail::SupplierRow::Kind::Partner) {
                const Values values = {{u"Status"_s, u"komitent"_s},
                                       {u"PIB"_s, r.pib},
                                       {u"Naziv"_s, r.name},
                                       {u"Grad"_s, r.place},
                                       {u"SifraOpstine"_s, municipalityCode},
                                       {u"Kucnaadresa"_s, r.address},
                                       {u"ZiroRacun"_s, r.account},
                                       {u"strRacun_Naziv"_s, r.name}};
                if (const auto line = tooLong(*partners, values)) {
                    errors << *line;
                    continue;
                }
                const QString code = insertRow(*partners, values);
                if (municipalityCode.isEmpty())
                    errors << u"[error komitenti opstina,"_s + r.name + u',' + code + u']';
            } else {
                errors << u"[error jmbg i pib,"_s
                        + QStringList{r.jmbg, r.pib, r.name, r.firstName, r.surname, r.place, r.municipality,
                                      municipalityCode, r.address, r.account}
                              .join(u',')
                        + u']';
            }
        }
    }))
        return;
    codelists::RefreshTwins(podaci, {u"SviPrimaoci"_s});

    writeLines(QDir::current().filePath(kSupplierErrorFile), errors);
    ExcelConnection(podaci).close();
    ui::prompter().setBusyCursor(false);
    ui::showMessage(u"Operacija uspešno okončana"_s);
}

void Direkcijazadirekciju1Click(shell::TPodaciF& podaci)
{
    const std::optional<office::SheetTable> sheet = pickSheet(podaci, false, u"select * from [Sheet1$]"_s, 11);
    if (!sheet)
        return;

    ui::BusyCursor busy;
    if (db::Dataset* partners = podaci.dataset(u"MyImeFirme"_s))
        podaci.RefreshIfChanged(*partners, u"status='komitent'"_s);

    // One script, one transaction: the workbook's partners land together.
    // Every text is checked before any is written.
    podaci.Uvoz.clear();
    bool takeOverCode = false;
    try {
        for (qsizetype i = 0; i < sheet->rows.size(); ++i) {
            const QVariantList& row = sheet->rows[i];
            const auto text = [&](int column, const QString& field) { return storedCell(row, column, i + 1, field); };
            QString code = text(0, u"Šifra"_s);
            // The client's sheet lists code 14962 on a line of its own above the
            // partner that carries it.
            if (code == u"14962"_s) {
                takeOverCode = true;
                continue;
            }
            if (takeOverCode) {
                code = u"14962"_s;
                takeOverCode = false;
            }
            QString main, suffix;
            if (code.size() == 5) {
                main = code.left(4);
                suffix = code.right(1);
            } else {
                main = code; // a code of another length is all main number, without a suffix
            }
            bool numeric = false;
            const qint64 mainNumber = main.toLongLong(&numeric);
            podaci.Uvoz.add(u"INSERT INTO ZAPOSLENI(SIFRA,SIFRAGLA, SIFRASUF, STATUS, NAZIV, ZIRORACUN, KUCNAADRESA, "
                            "PTTBROJ)VALUES("_s
                            + QStringList{db::sql::text(code), numeric ? db::sql::integer(mainNumber) : u"NULL"_s,
                                          db::sql::text(suffix), db::sql::text(u"komitent"_s),
                                          db::sql::text(detail::fromSevenBitLatin(text(2, u"Naziv"_s))),
                                          db::sql::text(text(10, u"Žiro račun"_s)),
                                          db::sql::text(detail::fromSevenBitLatin(text(8, u"Kućna adresa"_s))),
                                          db::sql::text(text(4, u"PTT broj"_s))}
                                  .join(u',')
                            + u");"_s);
        }
    } catch (const office::OfficeError& e) {
        podaci.Uvoz.clear();
        ui::prompter().setBusyCursor(false);
        ui::showMessage(e.message());
        return;
    }
    try {
        podaci.Uvoz.executeInTransaction();
    } catch (const std::exception& e) {
        abandon(podaci, {}, &e);
        return;
    }
    ui::prompter().setBusyCursor(false);
    ui::showMessage(u"Operacija uspesno okoncana"_s);
}

namespace {

/// General-ledger posting orders: the data module's list when the ledger
/// registered it, otherwise a list of our own with the same insert rules
/// (the user's default document code, today, the next order numbers of the
/// general ledger; a document code is kept only when the ledger's document
/// list has it, and numbers the order within that code).
db::Dataset& ledgerOrders(shell::TPodaciF& podaci)
{
    const QString ownName = u"MyFinDokumGlavna"_s;
    if (db::Dataset* d = existingList(podaci, ownName))
        return *d;
    auto* ds = &podaci.createUnregisteredDataset<db::TableDataset>(podaci.budzet, ownName, u"finglava"_s);
    ds->setFilter(u"VrstaKnjige='Glavna'"_s);
    shell::TPodaciF* p = &podaci;
    const QString general = u"where (VrstaKnjige='Glavna')"_s;
    ds->afterOpen = [p, general](db::Dataset& d) {
        d.field(u"SifraDokumenta"_s).onChange = [p, general](db::Field& f) {
            const QString code = f.asString();
            const QVariant known = p->budzet.scalar(
                u"select sifra from sifrarnici where sifrarnik='Dokument glavna knjige' and sifra="_s
                + db::sql::text(code));
            if (!code.isEmpty() && known.isNull()) {
                f.setValue(QString());
                return;
            }
            f.dataset().field(u"Broj"_s).setValue(shell::NextNumber(
                f.dataset(), u"Broj"_s, general + u" and (SifraDokumenta="_s + db::sql::text(f.asString()) + u')'));
        };
    };
    ds->afterInsert = [p, general](db::Dataset& d) {
        d.field(u"VrstaKnjige"_s).setValue(u"Glavna"_s);
        d.field(u"Opis"_s).setValue(QString());
        d.field(u"Datum"_s).setValue(QDate::currentDate());
        d.field(u"BrojKnjizenja"_s).setValue(shell::NextNumber(d, u"BrojKnjizenja"_s, general));
        d.field(u"SifraDokumenta"_s).setValue(shell::DefaultValue(*p, u"Zaglavlje GK"_s, 1));
    };
    ds->beforePost = [p](db::Dataset& d) { p->ConventionBeforePost(d); };
    ds->afterPost = [p](db::Dataset& d) { p->ConventionAfterPost(d); };
    ds->afterCancel = [p](db::Dataset& d) { p->ConventionAfterCancel(d); };
    return *ds;
}

QDate screenDate(const QString& text)
{
    return QDate::fromString(text, u"dd.MM.yyyy"_s);
}

/// An amount of the sheet with its decimal comma made a point; an empty
/// cell is 0.
QString amount(const QString& text)
{
    return text.isEmpty() ? u"0"_s : QString(text).replace(u',', u'.');
}

} // namespace

void Direkcijazadirekciju21Click(shell::TPodaciF& podaci)
{
    const std::optional<office::SheetTable> sheet = pickSheet(podaci, false, u"select * from [List1$]"_s, 17);
    if (!sheet)
        return;
    // Every posting date must be a date before anything is written.
    for (const QVariantList& row : sheet->rows)
        if (!screenDate(cell(row, 8)).isValid()) {
            ui::showMessage(kUnsuitableFile);
            return;
        }

    ui::BusyCursor busy;
    if (db::Dataset* partners = podaci.dataset(u"MyImeFirme"_s))
        podaci.RefreshIfChanged(*partners, u"status='komitent'"_s);
    db::Dataset& orders = ledgerOrders(podaci);
    podaci.RefreshIfChanged(orders, u"VrstaKnjige='Glavna'"_s);

    const std::vector<db::Dataset*> datasets = {&orders};
    if (!importAsOneUnit(podaci, datasets, [&] {
        for (qsizetype i = 0; i < sheet->rows.size(); ++i) {
            const QVariantList& row = sheet->rows[i];
            const auto text = [&](int column, const QString& field) { return storedCell(row, column, i + 1, field); };
            const QString account = text(0, u"Konto"_s).rightJustified(6, u'0');
            const QDate date = screenDate(cell(row, 8));
            // The order of the posting date, whatever its book, or a new
            // general-ledger order of that date.
            QVariant key = podaci.budzet.scalar(u"SELECT RECORD FROM FINGLAVA WHERE DATUM="_s + db::sql::date(date));
            if (key.isNull()) {
                orders.insert();
                orders.field(u"Datum"_s).setValue(date);
                orders.field(u"SifraDokumenta"_s).setValue(u"013X3"_s);
                const QDate valueDate = screenDate(cell(row, 12));
                orders.field(u"DatumValute"_s).setValue(valueDate.isValid() ? QVariant(valueDate) : QVariant());
                orders.post();
                key = orders.field(u"Record"_s).value();
            }
            podaci.budzet.exec(
                u"INSERT INTO FINSTAVKE(RECGLA,SifraKonta, Potrazivanje, Dug, Opis, KURS, SIFPROJ, "
                "VezniDokument,VrstaKnjige)VALUES("_s
                + QStringList{db::sql::integer(key.toLongLong()), db::sql::text(account),
                              db::sql::text(amount(cell(row, 16))), db::sql::text(amount(cell(row, 14))),
                              db::sql::text(text(10, u"Opis"_s)), db::sql::text(u"1"_s),
                              db::sql::text(text(2, u"Analitika"_s)), db::sql::text(text(6, u"Vezni dokument"_s)),
                              db::sql::text(u"Glavna"_s)}
                      .join(u',')
                + u")"_s);
        }
    }))
        return;
    ui::prompter().setBusyCursor(false);
    ui::showMessage(u"Operacija uspesno okoncana"_s);
}

void installExcelImportCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    shell::TPodaciF* p = &podaci;
    window.onMenuItem(u"Uvezidobavljaceilica1"_s, [p] { PartnersImportWorkbook(*p); });
    window.onMenuItem(u"Direkcijazadirekciju1"_s, [p] { Direkcijazadirekciju1Click(*p); });
    window.onMenuItem(u"Direkcijazadirekciju21"_s, [p] { Direkcijazadirekciju21Click(*p); });
}

} // namespace admin
