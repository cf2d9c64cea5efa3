#pragma once

#include "platform/core/Edition.h"

#include <QString>
#include <QList>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace db {
class Connection;
class Dataset;
} // namespace db

namespace shell {
class TPodaciF;
}

namespace codelists {

// The code lists of a firm-year database: small lists kept in the generic
// tables `zaposleni` (tagged by `Status`), `sifrarnicistalni` and `sifrarnici`
// (tagged by `Sifrarnik`) and the lists with tables of their own. Every list
// is one table dataset of the data module on `budzet`, described by one row
// of CodeListDefinitions(); CreateCodeListDatasets() builds them all, with
// their lookup twins and the chart of accounts.
//
// Rules shared by all lists: a new row gets its discriminator, the list's
// default suffix and the next main number; the code `Sifra` is `SifraGla`
// padded with zeros to the list's width followed by `SifraSuf`; `KomNaz`
// joins code and name for display; inserts and deletes leave change notes;
// posts and deletes commit, cancels roll back; deletion is refused while a
// code is in use (CodesInUse.h).

/// Which rows decide the next main number of a new row.
enum class NumberScope {
    SameDiscriminator,       ///< rows of the same list
    SameDiscriminatorSuffix, ///< rows of the same list with the new row's suffix
    AnyStatusSameSuffix,     ///< rows of every `Status` with the new row's suffix
    SameParent,              ///< rows of the same list under the same parent row
    WholeTable,              ///< every row of the table
};

/// How `KomNaz` is composed.
enum class Display {
    None,         ///< no display field
    CodeName,     ///< Sifra + " " + Naziv
    CodeNameShort,///< Sifra + " " + Naziv + " " + SrkNaziv
    RealEstate,   ///< Sifra + " " + Kucnaadresa + " (" + city + ") " + Naziv
    BankAccount,  ///< sifra + " " + racun + ", " + Naziv
    Partner,      ///< Sifra + " " + Naziv [+ ", " + Grad]; KomNaz1 = PTTBroj + " " + Grad
    Payees,       ///< SviPrimaoci: organisations and persons
};

/// What BeforeDelete does.
enum class DeleteRule {
    Free,    ///< no check
    Never,   ///< always refused
    Checked, ///< refused while the code is in use
};

/// One code list.
struct CodeListDef {
    QString name;              ///< component name of the dataset
    QString table;             ///< its table
    QString discColumn;        ///< discriminator column, empty for none
    QString discValue;         ///< the list's value of it
    QString parent;            ///< the master dataset, empty for none
    QString linkColumn;        ///< the column holding the master's key
    QString parentKey;         ///< the master's key column
    NumberScope scope = NumberScope::SameDiscriminator;
    int width = 0;             ///< code width; 0: no numbering
    QString suffixCategory;    ///< defaultvalues `vrsta` of the default suffix
    Display display = Display::CodeName;
    QString title;             ///< caption of `KomNaz`
    DeleteRule deletion = DeleteRule::Free;
    QStringList twins;         ///< lookup twins refreshed after post and delete
    bool payeesAfterPost = false;   ///< refresh `SviPrimaoci` after a post
    bool payeesAfterDelete = false; ///< refresh `SviPrimaoci` after a delete
    QString sort;              ///< sort fields, empty for none
    int screenRows = 0;        ///< read a screen at a time (Dataset::setScreenRows), 0: whole
    bool normaliseAccounts = false; ///< account-number columns normalised before post
};

/// The lists, in order of creation (masters before their details).
const std::vector<CodeListDef>& CodeListDefinitions();
/// The definition of a list by component name (any case); null when none.
const CodeListDef* FindCodeList(const QString& name);

/// One lookup twin: a second read-only cursor on a list.
struct LookupTwinDef {
    QString name;
    QString table;
    QString filter;            ///< in the dataset filter syntax
    QString master;            ///< the dataset it follows, empty for none
    QString detailField;
    QString masterField;
    QString sort;
    Display display = Display::CodeName;
    QString title;
};
const std::vector<LookupTwinDef>& LookupTwinDefinitions();

/// The dataset filter that selects a list's rows ("Status='komitent'"),
/// empty for lists without a discriminator.
QString DiscriminatorFilter(const CodeListDef& def);

/// Creates every code-list dataset, the chart-of-accounts datasets and the
/// lookup twins, registers them in the data module and installs their
/// handlers. Call once per data module (the registry refuses a second
/// dataset of a name with std::invalid_argument).
///
/// In the program-budget edition functional classifications hang under the
/// program codes (`MySifrePrograma`, `MySifrePrograma_LookUp`, which this
/// also creates for the budget frame): `MyFunkcKlas` and `FK_LookUp` follow
/// the current program, `MySifreprojekta_LookUp` too. In the standard edition
/// classifications and projects are plain lists.
void CreateCodeListDatasets(shell::TPodaciF& podaci, core::Edition edition = core::Edition::ProgramBudget);

/// The public functional classifications (the year's list, under no
/// program) as {code, name}, by code: a program's classification is one of
/// them. Throws db::DbError.
QList<std::pair<QString, QString>> PublicFunctionalClasses(db::Connection& year);

/// Opens or refreshes a list as its forms do: RefreshIfStale with the
/// list's discriminator filter. Throws std::invalid_argument for an unknown
/// list name.
db::Dataset& OpenCodeList(shell::TPodaciF& podaci, const QString& name);

/// The AfterInsert handler of a list: discriminator, default suffix,
/// insert values and the next main number (which composes the code).
/// PostWithRecovery calls it again after a duplicate code.
void CodeListAfterInsert(shell::TPodaciF& podaci, const CodeListDef& def, db::Dataset& ds);

/// Numbers a list's new rows without a race: wraps the dataset's AfterInsert,
/// BeforePost, AfterPost and AfterCancel so that the main number the program
/// gave is checked again under the series' lock when the row is saved and
/// renumbered when another workstation saved it meanwhile
/// (shell::SeriesNumber; the lock is held until the commit). Install it after
/// the list's own handlers.
void InstallNumberAtPost(shell::TPodaciF& podaci, const CodeListDef& def, db::Dataset& ds);
/// The same for a list numbered in a series of its own making: `series`
/// answers the series' where text for the row (shell::NextNumber). Every
/// list whose new rows the program numbers goes through it, so a row saved
/// under another code than its page showed always says under which
/// (after the commit, once the series' lock is given back).
void InstallNumberAtPost(db::Dataset& ds, std::function<QString(db::Dataset&)> series);

/// The BeforeDelete handler of a list by its rule: nothing, always refused
/// ("Nije dozvoljeno brisanje."), or refused while the code is in use
/// (CodesInUse.h); aborts with db::Abort after its message.
void CodeListBeforeDelete(shell::TPodaciF& podaci, const CodeListDef& def, db::Dataset& ds);

/// Refreshes the named datasets that are open, keeping their positions;
/// errors of a refresh are ignored.
void RefreshTwins(shell::TPodaciF& podaci, const QStringList& names);

/// The tables whose names code-list rows may store (kinds of analytics name
/// the table of their codes): only these reach SQL as identifiers.
bool IsCodeListTable(const QString& table);

} // namespace codelists
