/*
 * Decides whether compensation advances may be saved, turned into payment requests, paid, posted
 * or have their requests deleted, and words the refusal when they may not. Rows are judged in two
 * ways: plain text of a field, and names looked up for its codes, where a code that finds no name
 * counts as unfilled. Headers are refused at the first fault, while lines and cost items gather
 * their gaps into one message. The operation guards take only the key from the dataset and read
 * the flags from the database, so they judge the stored state rather than the displayed one. The
 * two editions differ in which classification fields they demand.
 */
#include "compensations/AdvanceChecks.h"

#include "compensations/ConstantsCheck.h"
#include "contracts/ContractPage.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "shell/PodaciF.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace compensations {

namespace {

// Complete message for a check that stops at its first fault. Checks that gather several faults
// use advanceGap instead and let gapsRefusal add the closing sentence once.
QString advanceRefusal(const QString& label)
{
    return u"Nije pravilno popunjeno polje <"_s + label + u">.\r\nOperacija otkazana."_s;
}

// A column the dataset lacks, a null and a value of blanks all come back as the empty string, so a
// caller testing for emptiness treats the three alike. A misspelt field name therefore shows up as
// a field that is never filled, not as an error.
QString advanceText(const db::Dataset& d, const QString& field)
{
    const db::Field* f = d.findField(field);
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

/// `nameExpression` of the row of `table` whose `keyColumn` is `code` under
/// the further condition `where`; empty for an empty code or none found.
QString advanceCodeName(shell::TPodaciF& podaci, const QString& table, const QString& code, const QString& where,
                        const QString& nameExpression = u"Naziv"_s)
{
    // Fields left blank cost no query, which matters because AdvanceCodeNames looks up several
    // codes per row.
    if (code.isEmpty())
        return {};
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    // Only `code` is quoted. The table, name expression and condition are pasted in as they stand,
    // so they must be fixed SQL from the code, with `where` starting with " and ". A row found
    // with a blank name gives the same empty result as no row.
    return c
        .scalar(u"select "_s + nameExpression + u" from "_s + table + u" where Sifra="_s + db::sql::text(code)
                + where + u" limit 1"_s)
        .toString()
        .trimmed();
}

const QString kOnePair = u"Morate popuniti ili programsku aktivnost ili projekat (ne smeju biti oba polja popunjena "
                         "ili oba polja prazna)."_s;

/// The line naming a field by its label.
QString advanceGap(const QString& label)
{
    return u"Nije pravilno popunjeno polje <"_s + label + u">."_s;
}

/// The program-budget edition's classification of a line or row: program,
/// functional classification, exactly one of activity and project.
QStringList classificationGaps(const db::Dataset& row)
{
    QStringList gaps;
    // Program and functional classification are tested as text only here; their codes are not
    // looked up.
    if (advanceText(row, u"strProgram_Sifra"_s).isEmpty())
        gaps << advanceGap(u"Sifra programa"_s);
    if (advanceText(row, u"FK"_s).isEmpty())
        gaps << advanceGap(u"Funkcionalna kalsifikacija"_s);
    // Comparing the two emptiness tests catches both wrong cases at once: both empty gives true ==
    // true, both filled gives false == false, and each adds the gap. With just one filled the
    // tests differ and nothing is added.
    if (advanceText(row, u"strPASifra"_s).isEmpty() == advanceText(row, u"SP"_s).isEmpty())
        gaps << kOnePair;
    return gaps;
}

/// The gaps of a row, in the order they are checked.
struct RowGaps {
    // Callers start this list with the classification gaps in the program-budget edition, so those
    // lead the message.
    QStringList lines;
    /// The line naming `label` unless `filled`.
    void require(bool filled, const QString& label)
    {
        if (!filled)
            lines << advanceGap(label);
    }
    /// The order number and the budget line of `row` (`names` its codes'
    /// names): the economic sub-code under `subCodeLabel`, the source and
    /// its sub-source, the payment account and, in the standard edition,
    /// the project.
    void requireBudgetLine(const db::Dataset& row, const QHash<QString, QString>& names, bool pb,
                           const QString& subCodeLabel)
    {
        // The order number, economic sub-code and payment account need only some text. The source,
        // sub-source and project go through `names`, so a code typed in but not found is a gap
        // too; a key missing from the map reads as empty and counts the same.
        require(!advanceText(row, u"Brojugovora"_s).isEmpty(), u"Šifra dok. (naloga)"_s);
        require(!advanceText(row, u"PEK"_s).isEmpty(), subCodeLabel);
        require(!names.value(u"IzF"_s).isEmpty(), u"Šifra izvora finansiranja"_s);
        require(!advanceText(row, u"KontoPlac"_s).isEmpty(), u"Konto plaćanja"_s);
        require(!names.value(u"PIF"_s).isEmpty(), u"Podšifra izvora finansiranja"_s);
        // AdvanceCodeNames removes the `SP` name in the program-budget edition, so asking for it
        // there would refuse every row. The project is covered by the activity-or-project rule of
        // classificationGaps instead.
        if (!pb)
            require(!names.value(u"SP"_s).isEmpty(), u"Podšifra projekta"_s);
    }
};

/// The refusal naming `gaps`, empty without any.
QString gapsRefusal(const QStringList& gaps)
{
    // Two gaps make three lines: one for each gap and the closing sentence. The empty result is
    // what tells callers that the row passes.
    return gaps.isEmpty() ? QString() : gaps.join(u"\r\n"_s) + u"\r\nOperacija otkazana."_s;
}

/// A stored flag of `row` (a column of a query's row) equal to `value`.
bool flagIs(const QVariant& stored, int value)
{
    // A null flag equals neither 0 nor 1, so it sets off neither the "already done" nor the "not
    // yet done" refusals below.
    return !stored.isNull() && stored.toLongLong() == value;
}

/// A guard's refusal; one asked again under a command's lock is said once
/// the command has given it back.
void refuse(const QString& message)
{
    ui::showAfterUnit(message);
}

} // namespace

// Collects the names by field, starting from those the contract pages use and adding or replacing
// the ones looked up here. A code not found stays in the map with an empty name. Every non-empty
// code costs a query, so callers fetch the map once per check and read from it.
QHash<QString, QString> AdvanceCodeNames(shell::TPodaciF& podaci, const db::Dataset& row, core::Edition edition)
{
    // The standard edition is passed whatever `edition` is; the one difference wanted here, the
    // project name, is dealt with at the end.
    QHash<QString, QString> names = contracts::ContractLineNames(podaci, row, core::Edition::Standard);
    const QString codes = u"sifrarnicistalni"_s;
    names.insert(u"IK"_s, advanceCodeName(podaci, u"myindirkorisnici"_s, advanceText(row, u"IK"_s), {}));
    // Only codes listed under 'Ovlascena lica' count, so a code that exists solely in another code
    // list gives no name and the signatory is refused.
    for (const QString& person : {u"Overava"_s, u"Odobrava"_s})
        names.insert(person, advanceCodeName(podaci, codes, advanceText(row, person),
                                             u" and Sifrarnik='Ovlascena lica'"_s));
    // In SQL, concat with a null part is null, so without ifnull an employee lacking a first or
    // last name would look unknown. With both missing, trim leaves the empty string and the
    // employee counts as not found.
    names.insert(u"SifraZaposlenog"_s,
                 advanceCodeName(podaci, u"zaposleni"_s, advanceText(row, u"SifraZaposlenog"_s),
                                 u" and Status='stalno zaposlen'"_s,
                                 u"trim(concat(ifnull(Ime,''),' ',ifnull(Prezime,'')))"_s));
    // Countries share the table with employees and are told apart by `Status`; without that
    // condition a country code could pick up an employee's name.
    names.insert(u"SifraDrzave"_s,
                 advanceCodeName(podaci, u"zaposleni"_s, advanceText(row, u"SifraDrzave"_s), u" and Status='Drzave'"_s));
    names.insert(u"FK"_s, advanceCodeName(podaci, codes, advanceText(row, u"FK"_s),
                                          u" and Sifrarnik='Funkcionalne klasifikacije'"_s));
    if (edition == core::Edition::ProgramBudget)
        names.remove(u"SP"_s); // a lookup list there, shown by its own box
    return names;
}

// Account of the advance's claim: 122142 for "devizne", 122141 for any other kind. AdvanceItemGaps
// compares the payment account with it.
QString AdvanceClaimAccount(const QString& kind)
{
    return kind == u"devizne"_s ? u"122142"_s : u"122141"_s;
}

// Answers empty when there is nothing to report: no employee given, no permanent employee with
// that code, or a municipality that exists. An unknown employee is thus not reported here.
QString EmployeeMunicipalityGap(shell::TPodaciF& podaci, const QString& employee, const QString& kind)
{
    if (employee.trimmed().isEmpty())
        return {};
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    // The second column is 1 only when the employee's municipality code is non-empty and matches a
    // row with status 'Opstine'. The coalesce test keeps a blank code from matching a municipality
    // row whose own code is blank. If several employees share the code, the one with the lowest
    // `Record` decides.
    const db::ResultSet r = c.query(
        u"select trim(concat(ifnull(z.Ime,''),' ',ifnull(z.Prezime,''))), "
        "exists(select 1 from zaposleni o where o.Status='Opstine' and o.Sifra=z.SifraOpstine "
        "and coalesce(z.SifraOpstine, '')<>'') from zaposleni z where z.Status='stalno zaposlen' and z.Sifra="_s
        + db::sql::text(employee) + u" order by z.Record limit 1"_s);
    if (r.rows.empty() || r.rows[0][1].toInt() == 1)
        return {};
    return u"Zaposleni ["_s + employee + u' ' + r.rows[0][0].toString()
        + u"] nema opštinu stanovanja, kojoj se plaća porez na naknadu. Unosi se u "_s
        + CompensationWindowPlace(podaci, kind, CompensationWindow::Employees) + u", polje \"Opština\"."_s;
}

// Stops at the first fault and answers its full message, or empty when the header passes, so the
// order of the tests decides what the user is told first.
QString AdvanceHeaderRefusal(shell::TPodaciF& podaci, const db::Dataset& header, const QString& caption,
                             core::Edition edition)
{
    if (advanceText(header, u"BrojObracuna"_s).isEmpty())
        return advanceRefusal(u"Broj obračuna"_s);
    if (advanceText(header, u"DatumIsplate"_s).isEmpty())
        return advanceRefusal(u"Datum isplate"_s);
    // Fetched after the two plain text tests, so a header failing those costs no lookups.
    const QHash<QString, QString> names = AdvanceCodeNames(podaci, header, edition);
    if (names.value(u"IK"_s).isEmpty())
        return advanceRefusal(u"Šifra indirektnog korisnika"_s);
    // The standard edition demands a functional classification that can be found. The
    // program-budget edition asks for the document date instead, and only when `caption` is
    // exactly one of the two travel captions, so rewording a caption would switch the test off.
    if (edition == core::Edition::Standard) {
        if (names.value(u"FK"_s).isEmpty())
            return advanceRefusal(u"Šifra funkc.klasifikacije"_s);
    } else if (advanceText(header, u"DatumDokumenta"_s).isEmpty()
               && (caption == u"Obracun akontacije troskova sluzbenog puta"_s
                   || caption == u"Obracun akontacije troskova deviznih dnevnica"_s)) {
        return advanceRefusal(u"Datum dokumenta"_s);
    }
    if (names.value(u"Overava"_s).isEmpty())
        return advanceRefusal(u"Overava"_s);
    if (names.value(u"Odobrava"_s).isEmpty())
        return advanceRefusal(u"Odobrava"_s);
    // Either flag alone, or neither, is accepted; only both at "1" contradict each other.
    if (advanceText(header, u"forsOb"_s) == u"1"_s && advanceText(header, u"forsBezOb"_s) == u"1"_s)
        return u"Ne mozete da čekirate istovremeno [forsirana obaveza] i [forsirano bez obaveze].\r\nOperacija "
               "otkazana."_s;
    return {};
}

QStringList AdvanceLineGaps(shell::TPodaciF& podaci, const db::Dataset& line, int pageKind, core::Edition edition)
{
    const bool pb = edition == core::Edition::ProgramBudget;
    RowGaps gaps{pb ? classificationGaps(line) : QStringList()};
    const auto require = [&gaps](bool filled, const QString& label) { gaps.require(filled, label); };
    require(!advanceText(line, u"BrojDokumenta"_s).isEmpty(), u"Broj dokumenta"_s);
    const QHash<QString, QString> names = AdvanceCodeNames(podaci, line, edition);
    // Other pages pass without an employee. On this one the name must be found, so the code has to
    // belong to a permanent employee.
    if (pageKind == kPublicTransportPage)
        require(!names.value(u"SifraZaposlenog"_s).isEmpty(), u"Ime i prezime"_s);
    gaps.requireBudgetLine(line, names, pb, u"podšifra ekonomske klasifikacije"_s);
    // AdvanceCodeNames adds no name under this key itself; it is there only when
    // contracts::ContractLineNames supplies it. The same goes for `IzF`, `PIF` and `SP`.
    require(!names.value(u"strPlacanje_Sifra"_s).isEmpty(), u"Šifra plaćanja"_s);
    return gaps.lines;
}

QString AdvanceLineRefusal(shell::TPodaciF& podaci, const db::Dataset& line, int pageKind, core::Edition edition)
{
    return gapsRefusal(AdvanceLineGaps(podaci, line, pageKind, edition));
}

QStringList AdvanceItemGaps(shell::TPodaciF& podaci, const db::Dataset& item, const QString& kind,
                            core::Edition edition)
{
    const bool pb = edition == core::Edition::ProgramBudget;
    RowGaps gaps{pb ? classificationGaps(item) : QStringList()};
    const auto require = [&gaps](bool filled, const QString& label) { gaps.require(filled, label); };
    require(!advanceText(item, u"BrojDokumenta"_s).isEmpty(), u"Broj dokumenta"_s);
    // Both dates are demanded of the item itself only in the program-budget edition.
    if (pb) {
        require(!advanceText(item, u"DatumIsplate"_s).isEmpty(), u"Datum isplate"_s);
        require(!advanceText(item, u"DatumDokumenta"_s).isEmpty(), u"Datum dokumenta"_s);
    }
    const QHash<QString, QString> names = AdvanceCodeNames(podaci, item, edition);
    gaps.requireBudgetLine(item, names, pb, u"Podšifra ekonomske klasifikacije"_s);
    require(!names.value(u"IK"_s).isEmpty(), u"Šifra indirektnog korisnika budžeta"_s);
    // In the program-budget edition classificationGaps has already asked for this field, so
    // testing it again would list it twice.
    if (!pb)
        require(!names.value(u"FK"_s).isEmpty(), u"Šifra funkcionalne klasifikacije"_s);
    require(!names.value(u"Overava"_s).isEmpty(), u"Overava"_s);
    require(!names.value(u"Odobrava"_s).isEmpty(), u"Odobrava"_s);
    // Country and currency matter only for foreign advances: the country must be found by its
    // code, the currency needs just some text.
    if (kind == u"devizne"_s) {
        require(!names.value(u"SifraDrzave"_s).isEmpty(), u"Drzava"_s);
        require(!advanceText(item, u"SifraValute"_s).isEmpty(), u"Valuta"_s);
    }
    require(!names.value(u"strPlacanje_Sifra"_s).isEmpty(), u"Šifra plaćanja"_s);
    // The payment posting debits the advance's claim (and the expense) and
    // credits the payment account: the same account on both sides cancels.
    const QString paid = advanceText(item, u"KontoPlac"_s);
    // For "devizne" a payment account of 122142 is refused, while 122141 passes unless it is also
    // the item's `Konto`. An empty account is skipped because requireBudgetLine has already listed
    // it, and it would otherwise equal an empty `Konto`.
    if (!paid.isEmpty() && (paid == AdvanceClaimAccount(kind) || paid == advanceText(item, u"Konto"_s)))
        gaps.lines << u"Konto plaćanja ["_s + paid
                          + u"] se istim plaćanjem i zadužuje i odobrava za isti iznos, pa bi se knjiženje poništilo "
                            "samo sobom. Unesite konto prihoda izvora finansiranja (klasa 7, npr. 791111)."_s;
    return gaps.lines;
}

QString AdvanceItemRefusal(shell::TPodaciF& podaci, const db::Dataset& item, const QString& kind,
                           core::Edition edition)
{
    return gapsRefusal(AdvanceItemGaps(podaci, item, kind, edition));
}

namespace {

/// The guard of a calculation header or an advance row: `flagsSql` reads
/// the row's `recfin`, `recfin2` and (headers) `recfin3` by key, `contents`
/// whether it has lines or cost items.
bool advanceOperationAllowed(shell::TPodaciF& podaci, qint64 key, const QString& table, const QString& operation,
                             bool header)
{
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    const QString where = u" where record="_s + db::sql::integer(key);
    // Gives the first row's values in the order of `columns`, or an empty vector when the row is
    // gone, so callers must check the size before indexing.
    const auto flags = [&](const QString& columns) {
        const db::ResultSet r = c.query(u"select "_s + columns + u" from "_s + table + where);
        return r.rows.empty() ? std::vector<QVariant>{} : r.rows.front();
    };
    // Both tests run even when the first one refuses, so the user hears of existing requests and
    // of missing contents in one go.
    if (operation == u"generisanje"_s) {
        bool allowed = true;
        if (const std::vector<QVariant> f = flags(u"recfin"_s); !f.empty() && flagIs(f[0], 1)) {
            refuse(u"Na osnovu ove naknade već su napravljeni zahtevi.\r\nOperacija otkazana!"_s);
            allowed = false;
        }
        // The levels nest by `recgla`: a header's contents are its advance rows, and an advance
        // row's contents are its cost items.
        const QString contents = header ? u"naknadestavke"_s : u"naknadetroskovi"_s;
        if (c.query(u"select record from "_s + contents + u" where recgla="_s + db::sql::integer(key) + u" limit 1"_s)
                .rows.empty()) {
            refuse(header ? u"Naknada nema nijednu stavku.\r\nOperacija otkazana!"_s
                          : u"Naknada nema nijedan trošak.\r\nOperacija otkazana!"_s);
            allowed = false;
        }
        return allowed;
    }
    // Paying and deleting requests share their conditions: `recfin2` must not be 1 and `recfin`
    // must not be 0. With `recfin` 1 and `recfin2` 0 both are allowed; with 0 and 1 both messages
    // are shown.
    if (operation == u"placanje"_s || operation == u"brisanje"_s) {
        const std::vector<QVariant> f = flags(u"recfin, recfin2"_s);
        if (f.size() < 2)
            return false; // no such row (any more)
        bool allowed = true;
        if (flagIs(f[1], 1)) {
            refuse(operation == u"placanje"_s
                       ? u"Izabrana naknada je proknjižena.\r\nOperacija otkazana!"_s
                       : u"Izabrana naknada je proknjižena, nije dozvoljeno brisanje zahteva.\r\nOperacija otkazana!"_s);
            allowed = false;
        }
        if (flagIs(f[0], 0)) {
            refuse(u"Na osnovu ove naknade nisu napravljeni zahtevi.\r\nOperacija otkazana!"_s);
            allowed = false;
        }
        return allowed;
    }
    // Posting looks at `recfin3` alone, so it does not depend on requests having been made.
    if (header && operation == u"knjizenje"_s) {
        if (const std::vector<QVariant> f = flags(u"recfin3"_s); !f.empty() && flagIs(f[0], 1)) {
            refuse(u"Obracun izabrane naknade je proknjižen.\r\nOperacija otkazana!"_s);
            return false;
        }
        return true;
    }
    return true;
}

bool hasRows(const db::Dataset* d)
{
    return d && d->active() && !d->isEmpty();
}

// Answers 0 when there is no current row or no `Record` column, so 0 stands for "no key".
qint64 keyOf(const db::Dataset* d)
{
    const db::Field* f = hasRows(d) ? d->findField(u"Record"_s) : nullptr;
    return f ? f->asInteger() : 0;
}

} // namespace

// An operation not listed is allowed before the dataset is looked at. For a listed one, a missing,
// closed or empty dataset refuses without a message.
bool CheckCompensationOperationAllowed(shell::TPodaciF& podaci, const db::Dataset* headers, const QString& operation)
{
    static const QStringList known{u"generisanje"_s, u"placanje"_s, u"knjizenje"_s, u"brisanje"_s};
    if (!known.contains(operation))
        return true;
    if (!hasRows(headers))
        return false;
    return advanceOperationAllowed(podaci, keyOf(headers), u"naknadegla"_s, operation, true);
}

// Posting is not among the operations guarded for a single advance, so it passes at once.
// `employees` only has to have a row; the key judged comes from `items`.
bool CheckCompensationItemOperationAllowed(shell::TPodaciF& podaci, const db::Dataset* employees,
                                           const db::Dataset* items, const QString& operation)
{
    static const QStringList known{u"generisanje"_s, u"placanje"_s, u"brisanje"_s};
    if (!known.contains(operation))
        return true;
    if (!hasRows(employees))
        return false;
    return advanceOperationAllowed(podaci, keyOf(items), u"naknadestavke"_s, operation, false);
}

} // namespace compensations
