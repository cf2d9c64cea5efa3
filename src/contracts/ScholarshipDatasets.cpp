/*
 * Builds the datasets for scholarship holders, their monthly amounts, scholarship categories and
 * calculation headers, and hangs their rules on dataset events. Holders, months and categories are
 * all rows of `zaposleni`, told apart by status and filter; holders and categories share one
 * builder for numbering and saving. The current scholarship kind is a property of the data module,
 * read when a holder or header is inserted, so it has to be set before that. Headers get a number
 * series per kind and refuse changes once they are posted, and deletion also once they have lines.
 */
#include "contracts/ScholarshipDatasets.h"
#include "shell/PersonNames.h"

#include "codelists/CodeLists.h"
#include "codelists/CodeListsInternal.h"
#include "codelists/CodesInUse.h"
#include "contracts/ContractRecords.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "shell/DefF.h"
#include "shell/EditGuards.h"
#include "shell/Numbering.h"
#include "shell/PaymentReferences.h"
#include "shell/PodaciF.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace contracts {

namespace {

const char* const kKindProperty = "ScholarshipKind";

// Answers 0 for a row that has no key yet, which callers treat as not stored.
qint64 scholarshipKey(const db::Dataset& ds)
{
    const db::Field* f = ds.findField(u"Record"_s);
    return f && !f->isNull() ? f->asInteger() : 0;
}

/// Code `SifraGla` padded to `width` and the suffix, kept up to date when
/// either part changes.
void composeOnChange(db::Dataset& ds, int width)
{
    // Called from afterOpen, so the handlers are attached to the fields of the opened dataset; a
    // field that is absent is passed over.
    for (const QString& part : {u"SifraGla"_s, u"SifraSuf"_s})
        if (db::Field* f = ds.findField(part))
            f->onChange = [width](db::Field& x) { shell::ComposeCodeOfField(x, width); };
}

QString personName(db::Dataset& ds)
{
    const auto t = [&ds](const QString& f) { return ds.field(f).asString(); };
    return t(u"Sifra"_s) + u' ' + shell::NameWithFather(t(u"Ime"_s), t(u"Imeoca"_s), t(u"Prezime"_s));
}

/// A code list of `zaposleni` rows of one status with the common rules:
/// numbering under the series' lock, change notes, commit and rollback.
db::TableDataset& personList(shell::TPodaciF& podaci, const QString& name, const QString& status, int width,
                             const QString& suffixCategory, bool anyStatus,
                             std::function<void(db::Dataset&)> defaults)
{
    shell::TPodaciF* p = &podaci;
    auto& ds = podaci.createDataset<db::TableDataset>(podaci.budzet, name, u"zaposleni"_s);
    ds.afterOpen = [width](db::Dataset& x) { composeOnChange(x, width); };
    // The condition picks the rows among which the next number is sought. With `anyStatus` it is
    // only the suffix, so persons of every status sharing it form one series; otherwise the status
    // must match too.
    const auto series = [status, anyStatus](const db::Dataset& x) {
        const QString suffix = u"(sifraSuf="_s + db::sql::text(x.field(u"SifraSuf"_s).asString()) + u')';
        return anyStatus ? u"where "_s + suffix
                         : u"where (Status="_s + db::sql::text(status) + u") and "_s + suffix;
    };
    // The order matters: the series condition reads `SifraSuf` from the row, so the suffix must be
    // set before the number is asked for.
    ds.afterInsert = [p, status, suffixCategory, series, defaults](db::Dataset& x) {
        x.field(u"SifraSuf"_s).setValue(shell::CodeListSuffix(*p, suffixCategory));
        x.field(u"Status"_s).setValue(status);
        if (defaults)
            defaults(x);
        x.field(u"SifraGla"_s).setValue(shell::NextNumber(x, u"SifraGla"_s, series(x)));
    };
    ds.beforePost = [p](db::Dataset& x) {
        if (db::Field* account = x.findField(u"Tekuciracun"_s); account && !account->asString().isEmpty())
            account->setValue(shell::NormalizeAccountNumber(account->asString()));
        p->ConventionBeforePost(x);
    };
    // `StipendijeMes` shows rows of the same table through its own dataset, so it would keep old
    // values without this refresh.
    ds.afterPost = [p](db::Dataset& x) {
        p->ConventionAfterPost(x);
        codelists::RefreshTwins(*p, {u"SviPrimaoci"_s, u"StipendijeMes"_s});
    };
    ds.afterCancel = [p](db::Dataset& x) { p->ConventionAfterCancel(x); };
    ds.afterDelete = [p](db::Dataset& x) {
        p->ConventionAfterDelete(x);
        codelists::RefreshTwins(*p, {u"StipendijeMes"_s});
    };
    // Gets the same condition as the insert, so the number at post is sought among the same rows
    // as the one first proposed.
    codelists::InstallNumberAtPost(ds, series);
    return ds;
}

QString monthName(int month)
{
    // The names start with a blank: month 3 gives " mart". Anything outside 1 to 12 gives an empty
    // text.
    static const QStringList names = {u" januar"_s, u" februar"_s,   u" mart"_s,    u" april"_s,
                                      u" maj"_s,    u" jun"_s,       u" jul"_s,     u" avgust"_s,
                                      u" septembar"_s, u" oktobar"_s, u" novembar"_s, u" decembar"_s};
    return month >= 1 && month <= 12 ? names.at(month - 1) : QString();
}

QString scholarshipSeries(const db::Dataset& h)
{
    // Each kind of contract counts separately, so a pupil's and a student's calculation may carry
    // the same number.
    return u"where (VrstaUgovora="_s + db::sql::text(h.field(u"VrstaUgovora"_s).asString()) + u')';
}

void scholarshipHeaderAfterInsert(shell::TPodaciF& podaci, db::Dataset& h)
{
    const QString kind = ScholarshipKind(podaci);
    const QStringList f = shell::ReadDefaultValues(podaci, u"Zaglavlje St"_s).value_or(QStringList());
    // All four defaults are checked before the first field is set, so a missing one never leaves
    // the header with only some of them.
    for (int i = 0; i < 4; ++i)
        if (i >= f.size() || f.at(i).isEmpty()) {
            ui::showMessage(MissingScholarshipDefaultsMessage());
            return;
        }
    h.field(u"IK"_s).setValue(f.at(0));
    h.field(u"FK"_s).setValue(f.at(1));
    h.field(u"Overava"_s).setValue(f.at(2));
    h.field(u"Odobrava"_s).setValue(f.at(3));
    h.field(u"VrstaUgovora"_s).setValue(kind);
    // Must follow the setting of `VrstaUgovora`, since the series condition reads the kind from
    // this row.
    h.field(u"BrojObracuna"_s).setValue(shell::NextNumber(h, u"BrojObracuna"_s, scholarshipSeries(h)));
    h.field(u"ProcNormTroskova"_s).setValue(20);
    h.field(u"VrstaObracuna"_s).setValue(u"normirani"_s);
    for (const QString& a : {u"Neto"_s, u"Bruto"_s, u"OporeziviPrihod"_s, u"PorezDohodak"_s, u"IznosNormTroskova"_s,
                             u"Iznos"_s, u"OporPrihodNeto"_s, u"NeoporPrihodNeto"_s})
        h.field(a).setValue(0);
    for (const QString& p : {u"NetoProc"_s, u"DoprinosPIOProc"_s, u"PorezDohodakProc"_s, u"PorezUslugeProc"_s,
                             u"PorezFondZaradaProc"_s})
        h.field(p).setValue(100);
    for (const QString& flag : {u"RecFin"_s, u"RecFin2"_s, u"RecFin3"_s})
        h.field(flag).setValue(0);
}

void headerCalcFields(shell::TPodaciF& podaci, db::Dataset& h)
{
    const db::Field& month = h.field(u"mesec"_s);
    h.field(u"mesNaziv"_s).setValue(month.isNull() ? QString() : monthName(static_cast<int>(month.asInteger())));
    FillFlagTexts(h);
    const qint64 key = scholarshipKey(h);
    // Tells whether the header has lines; one row is enough for that. A header without a key is
    // not queried and shows "Ne".
    const bool lines = key != 0
        && !podaci.budzet.query(u"select record from ugovoristavke where recgla="_s + db::sql::integer(key)
                                + u" limit 1"_s)
                .rows.empty();
    h.field(u"Obr"_s).setValue(lines ? u"Da"_s : u"Ne"_s);
}

void createHeaders(shell::TPodaciF& podaci)
{
    shell::TPodaciF* p = &podaci;
    auto& h = podaci.createDataset<db::TableDataset>(podaci.budzet, u"StipendijeGla"_s, kHeaderTable);
    h.setFilter(u"VrstaUgovora='ucenik' or VrstaUgovora='student' or VrstaUgovora='sportista'"_s);
    h.addCalculatedField(u"mesNaziv"_s).setDisplayLabel(u"Mesec"_s);
    h.addCalculatedField(u"srav"_s).setDisplayLabel(u"Zahtev"_s);
    h.addCalculatedField(u"plac"_s).setDisplayLabel(u"KnjPlac"_s);
    h.addCalculatedField(u"Knj"_s);
    h.addCalculatedField(u"Obr"_s);
    h.onCalcFields = [p](db::Dataset& x) { headerCalcFields(*p, x); };
    // One object shared by the hooks below, so it lives as long as they do. It is told of the
    // number at insert, claims it before the post, and finishes after a post or a cancel; a failed
    // post releases it.
    auto number = std::make_shared<shell::SeriesNumber>(u"BrojObracuna"_s);
    h.afterInsert = [p, number](db::Dataset& x) {
        scholarshipHeaderAfterInsert(*p, x);
        number->given(x);
    };
    h.beforeEdit = [p](db::Dataset& x) {
        // A skip request for this very header lets the edit through without the flag check and
        // without switching off autocommit here.
        if (shell::TakeSkipEditGuards(*p, kHeaderTable, scholarshipKey(x)))
            return;
        p->budzet.setAutoCommit(false);
        RefuseChangeOfFlaggedHeader(p->budzet, scholarshipKey(x), PostedScholarshipRefusal(), false);
    };
    h.beforePost = [p, number](db::Dataset& x) {
        // The series is worked out again from the row as it is now, so a kind changed since the
        // insert is taken into account.
        number->claim(x, scholarshipSeries(x));
        p->ConventionBeforePost(x);
    };
    h.afterPost = [p, number](db::Dataset& x) {
        p->ConventionAfterPost(x);
        number->finish();
    };
    h.postError = [number](db::Dataset&) { number->release(); };
    h.afterCancel = [p, number](db::Dataset& x) {
        number->finish();
        p->ConventionAfterCancel(x);
    };
    h.beforeDelete = [p](db::Dataset& x) {
        const qint64 key = scholarshipKey(x);
        if (shell::TakeSkipEditGuards(*p, kHeaderTable, key))
            return;
        db::Connection& c = p->budzet;
        c.setAutoCommit(false);
        // Under the header's row lock, as its lines are written by the
        // calculation (which takes the same lock) before it sets a flag.
        RefuseChangeOfFlaggedHeader(c, key, PostedScholarshipRefusal());
        // Lines are looked for only after the flag check has taken the lock. Looked for earlier, a
        // calculation could add some between this query and the deletion.
        if (!c.query(u"select record from ugovoristavke where recgla="_s + db::sql::integer(key) + u" limit 1"_s)
                 .rows.empty()) {
            // Ends the transaction before refusing, so the header's row lock is not kept while the
            // user reads the message.
            c.rollback();
            codelists::detail::refuse(GeneratedScholarshipRefusal());
        }
    };
    h.afterDelete = [p](db::Dataset& x) { p->ConventionAfterDelete(x); };
}

} // namespace

// Affects only later inserts: rows already there keep their kind, and the dataset filters are not
// touched here.
void SetScholarshipKind(shell::TPodaciF& podaci, const QString& kind)
{
    podaci.setProperty(kKindProperty, kind);
}

// Gives an empty text as long as no kind has been set.
QString ScholarshipKind(const shell::TPodaciF& podaci)
{
    return podaci.property(kKindProperty).toString();
}

QString PostedScholarshipRefusal()
{
    return u"Na osnovu ove stipendije je napravljen nalog za knjizenje obracuna stipendije.\r\nOperacija otkazana."_s;
}

QString GeneratedScholarshipRefusal()
{
    return u"Ovaj obračun je generisan, tako da nije dozvojeno brisanje.\r\nOperacija otkazana."_s;
}

QString MissingScholarshipDefaultsMessage()
{
    return u"Prvo morate popuniti predodredjene vrednosti za stipendije. One se nalaze u meniju [Servis programa -> "
           "Predodredjene vrednosti -> Ugovori -> Stipendije -> Zaglavlje]"_s;
}

void CreateScholarshipDatasets(shell::TPodaciF& podaci)
{
    shell::TPodaciF* p = &podaci;
    // Holders are numbered with any status counted, so their codes do not collide with those of
    // other persons who have the same suffix.
    auto& holders = personList(podaci, u"Stipendisti"_s, u"stipendista"_s, 4, u"Popis stipendista"_s, true,
                               [p](db::Dataset& x) {
                                   // The kind is read at each insert, not when the dataset is
                                   // created, so a later SetScholarshipKind takes effect on the
                                   // next new holder.
                                   x.field(u"Kategorija"_s).setValue(ScholarshipKind(*p));
                                   for (int m = 1; m <= 12; ++m)
                                       x.field(u"m"_s + QString::number(m)).setValue(0);
                               });
    holders.setFilter(u"status='stipendista' and kategorija='ucenik'"_s);
    holders.beforeDelete = [p](db::Dataset& x) { codelists::ScholarshipHolderBeforeDelete(*p, x); };
    for (const QString& name : {u"Stipendisti"_s, u"StipendijeMes"_s}) {
        // The holders already exist from the call above; only `StipendijeMes` is created here. It
        // gets none of the numbering and saving rules of personList, just the calculated name.
        db::Dataset& ds = name == u"Stipendisti"_s
            ? static_cast<db::Dataset&>(holders)
            : podaci.createDataset<db::TableDataset>(podaci.budzet, name, u"zaposleni"_s);
        ds.addCalculatedField(u"KomNaz"_s).setDisplayLabel(name == u"Stipendisti"_s ? u"Ime i Prezime"_s
                                                                                     : u"Ime i prezime"_s);
        ds.onCalcFields = [](db::Dataset& x) { x.field(u"KomNaz"_s).setValue(personName(x)); };
    }
    if (db::Dataset* months = podaci.dataset(u"StipendijeMes"_s)) {
        months->setFilter(u"status='stipendista' and kategorija='ucenik'"_s);
        // A change of January's amount is saved at once.
        months->afterOpen = [](db::Dataset& x) {
            // Only `m1` gets this handler; a change to another month waits for the ordinary post
            // of the row.
            if (db::Field* january = x.findField(u"m1"_s))
                january->onChange = [](db::Field& f) {
                    db::Dataset& d = f.dataset();
                    // A change signalled while the row is not being edited has nothing to post.
                    if (d.state() == db::Dataset::State::Browse)
                        return;
                    d.disableControls();
                    // The destructor turns the controls back on even when post() throws; otherwise
                    // the grid would stay frozen after a refused save.
                    struct Enable {
                        db::Dataset& d;
                        ~Enable() { d.enableControls(); }
                    } enable{d};
                    d.post();
                };
        };
    }

    // Numbered within their own status, unlike the holders: the condition becomes
    // (Status='stipendijeKategorije') and the suffix. There are no further defaults to set.
    auto& categories = personList(podaci, u"StipendijeKategorije"_s, u"stipendijeKategorije"_s, 2,
                                  u"Stipendije kategorije"_s, false, {});
    categories.setFilter(u"Status='stipendijeKategorije'"_s);
    categories.addCalculatedField(u"KomNaz"_s).setDisplayLabel(u"Kategorije"_s);
    categories.onCalcFields = [](db::Dataset& x) {
        x.field(u"KomNaz"_s).setValue(x.field(u"Sifra"_s).asString() + u' ' + x.field(u"Naziv"_s).asString());
    };
    // Every deletion of a category is refused, whether or not a holder uses it.
    categories.beforeDelete = [](db::Dataset&) {
        codelists::detail::refuse(u"Nije dozvoljeno brisanje."_s + codelists::detail::kCancelled);
    };

    createHeaders(podaci);
}

} // namespace contracts
