/*
 * Drives the entry of draft requests of kinds 1, 2 and 5, which live in their own pairs of header
 * and line tables. The constructor builds the datasets of each kind and hangs the rules on their
 * events: an insert fills in defaults and a provisional number, before-post claims that number
 * again, after-post commits. A saved or deleted line has its draft summed anew, and the total and
 * validity go into the header before the line's commit covers both. InternalUpdate is the state
 * shared between these steps: it tells the header's after-post to leave the commit to the line.
 */
#include "requests/data/ZahteviTempDM.h"

#include "requests/data/RequestDatasets.h"

#include "platform/core/Money.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/DraftLineRules.h"
#include "requests/data/DraftSession.h"
#include "requests/data/RequestNumbers.h"
#include "shell/DefF.h"
#include "shell/Numbering.h"
#include "shell/PaymentReferences.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

const QString kTooManyLines = u"Zahtev ne moze imati vise od 99 stavki.\r\nOperacija otkazana."_s;
const QString kBadSource = u"Polje [Izvor finansiranja] nije dobro formatirano.\r\nOperacija otkazana."_s;
const QString kLockedDraft = u"Nalog je zakljucan, nisu dozvoljene promene u stavkama.\r\nOperacija otkazana."_s;
const QString kLockedLine = u"Ova stavka je zakljucana, nije dozvoljeno brisanje.\r\nOperacija otkazana."_s;
// The text of kTooManyLines names the same limit, so the two change together.
constexpr int kMaxLines = 99;

// Leaves the calling event by exception, so nothing after the call runs. A caller that holds a
// number must release it first, as lineBeforePost does.
[[noreturn]] void refuse(const QString& message)
{
    // Said once the refused step has given back what it held.
    ui::showAfterUnit(message);
    throw db::Abort();
}

// A field the dataset lacks reads as empty. The calculated names rely on this, because a lookup
// field is not created when its list is absent from the data module.
QString str(const db::Dataset& d, const QString& name)
{
    const db::Field* f = d.findField(name);
    return f ? f->asString() : QString();
}

/// Sets a calculated field; a stored column of that name (some draft
/// tables keep the display number) is left to the events that write it.
void set(db::Dataset& d, const QString& name, const QVariant& value)
{
    db::Field* f = d.findField(name);
    if (f && f->kind() == db::FieldKind::Calculated)
        f->setValue(value);
}

/// `BrojNaloga` written as the six-digit number, and the display number
/// where the draft table stores it.
void writeNumber(db::Dataset& d)
{
    // Number 57 gives BrojZahteva "000057" and the display number "000057-" followed by the
    // suffix, so the suffix has to be set before this runs. A calculated display field is skipped
    // here, since onCalcFields composes it.
    const QString number = shell::LeftPadZeros(QString::number(d.field(u"BrojNaloga"_s).asInteger()), 6);
    d.field(u"BrojZahteva"_s).setValue(number);
    db::Field* display = d.findField(u"strBrojZahtevaDispl"_s);
    if (display && display->kind() == db::FieldKind::Data)
        display->setValue(number + u'-' + d.field(u"strBrojZahtevaSuf"_s).asString());
}

QString yesNo(bool on, const QString& yes, const QString& no)
{
    return on ? yes : no;
}

} // namespace

// What one kind of draft needs at run time. The event handlers capture a reference to it, so it
// must keep its address as long as the datasets can fire events; kinds_ therefore holds it by
// pointer. The datasets themselves belong to the data module.
struct TZahteviTempDM::Kind {
    int number = 0;
    QString headerTable, lineTable;
    QString headerName, lineName, sumName, invalidName;
    QString code; ///< the kind's short code in the default-value categories
    db::TableDataset* header = nullptr;
    db::TableDataset* lines = nullptr;
    db::QueryDataset* sum = nullptr;
    db::QueryDataset* invalid = nullptr;
    // Follows a new row's number through its entry: given at insert, claimed again at post,
    // released when the post fails and finished after post or cancel.
    shell::SeriesNumber headerNumber{u"BrojNaloga"_s};
    shell::SeriesNumber lineNumber{u"RedniBroj"_s};
    // Built at insert and used again by the claim in before-post, so both count within the same
    // series.
    QString headerWhere; ///< the series of the header being inserted
    QString lineWhere;   ///< the series of the line being inserted
    // Noted before the delete, because afterwards the dataset no longer stands on the deleted line
    // and could not tell which draft to sum again.
    qint64 deletedLineHeader = 0;
};

// The data module becomes the QObject parent: it deletes this object, and of() finds it among its
// children.
TZahteviTempDM::TZahteviTempDM(shell::TPodaciF& podaci, core::Edition edition)
    : QObject(&podaci), podaci_(podaci), edition_(edition)
{
    setObjectName(u"ZahteviTempDM"_s);
    struct Names {
        int number;
        const char16_t *headerTable, *lineTable, *headerName, *lineName, *sumName, *invalidName, *code;
    };
    // The order matters: entry 0 is kind 1, entry 1 is kind 2 and entry 2 is kind 5, and the
    // dataset members are assigned from kinds_ by these positions below. The loop runs over
    // kinds_, so its size has to agree with this table.
    static const Names names[] = {
        {1, u"priloggla1temp", u"prilogstavke1temp", u"MyPrilogGla1", u"MyPrilogStavke1", u"MyPrilog1SumT",
         u"MyPrilogStavke1ValT", u"BPO"},
        {2, u"priloggla2temp", u"prilogstavke2temp", u"MyPrilogGla", u"MyPrilogStavke", u"MyPrilogSum",
         u"MyPrilogStavkeVal", u"SPO"},
        {5, u"priloggla5temp", u"prilogstavke5temp", u"MyPrilogGla5", u"MyPrilogStavke5", u"MyPrilogSum5",
         u"myPrilogStavkeVal5", u"PO"},
    };
    for (size_t i = 0; i < kinds_.size(); ++i) {
        auto k = std::make_unique<Kind>();
        const Names& n = names[i];
        k->number = n.number;
        k->headerTable = QString::fromUtf16(n.headerTable);
        k->lineTable = QString::fromUtf16(n.lineTable);
        k->headerName = QString::fromUtf16(n.headerName);
        k->lineName = QString::fromUtf16(n.lineName);
        k->sumName = QString::fromUtf16(n.sumName);
        k->invalidName = QString::fromUtf16(n.invalidName);
        k->code = QString::fromUtf16(n.code);
        // The handlers installed here capture a reference to the Kind. The move into kinds_
        // afterwards hands over the pointer and leaves the object where it is, so those references
        // stay good.
        build(*k);
        kinds_[i] = std::move(k);
    }
    MyPrilogGla1 = kinds_[0]->header, MyPrilogStavke1 = kinds_[0]->lines;
    MyPrilogGla = kinds_[1]->header, MyPrilogStavke = kinds_[1]->lines;
    MyPrilogGla5 = kinds_[2]->header, MyPrilogStavke5 = kinds_[2]->lines;
    MyPrilog1SumT = kinds_[0]->sum, MyPrilogStavke1ValT = kinds_[0]->invalid;
    MyPrilogSum = kinds_[1]->sum, MyPrilogStavkeVal = kinds_[1]->invalid;
    MyPrilogSum5 = kinds_[2]->sum, myPrilogStavkeVal5 = kinds_[2]->invalid;
}

// Defined here because destroying the pointers in kinds_ needs the complete type Kind, which this
// source file defines.
TZahteviTempDM::~TZahteviTempDM() = default;

// A data module has at most one draft module, and a second call throws std::logic_error. The
// caller gets a reference but no ownership, since the new object is a child of the data module.
TZahteviTempDM& TZahteviTempDM::create(shell::TPodaciF& podaci, core::Edition edition)
{
    if (of(podaci))
        throw std::logic_error("TZahteviTempDM: the data module already has its draft module");
    return *new TZahteviTempDM(podaci, edition);
}

TZahteviTempDM* TZahteviTempDM::of(shell::TPodaciF& podaci)
{
    // Null until create() has run for this data module.
    return podaci.findChild<TZahteviTempDM*>(QString(), Qt::FindDirectChildrenOnly);
}

// Finds a draft dataset by component name without regard to case, null when there is none. The
// data module's own registry does not know these datasets, so they have to be asked for here.
db::Dataset* TZahteviTempDM::dataset(const QString& componentName) const
{
    for (const auto& k : kinds_)
        for (db::Dataset* d : std::initializer_list<db::Dataset*>{k->header, k->lines, k->sum, k->invalid})
            if (d->componentName().compare(componentName, Qt::CaseInsensitive) == 0)
                return d;
    return nullptr;
}

void TZahteviTempDM::build(Kind& k)
{
    // The data module owns the datasets, so they go before its connections;
    // they stay out of its registry, whose names belong to the real requests.
    k.header = &podaci_.createUnregisteredDataset<db::TableDataset>(podaci_.budzet, k.headerName, k.headerTable);
    k.lines = &podaci_.createUnregisteredDataset<db::TableDataset>(podaci_.budzet, k.lineName, k.lineTable);
    k.header->setSortFields(u"BrojNaloga"_s);
    // A line's RecFin holds the Record of its header, so the line dataset follows the header's
    // current row.
    k.lines->setMaster(k.header, u"RecFin"_s, u"Record"_s);
    const QString from = u"from "_s + k.headerTable + u" g, "_s + k.lineTable + u" s"_s;
    // The condition on record 1 is a placeholder. updateHeaderTotals replaces the SQL line at
    // index 3 with the key of the draft to sum, in this query and the next, so that condition must
    // stay the fourth line of both.
    k.sum = &podaci_.createUnregisteredDataset<db::QueryDataset>(
        podaci_.budzet, k.sumName,
        QStringList{u"select sum(s.iznos) as sumIznos"_s, from, u"where s.recfin=g.record"_s, u"and g.record=1"_s});
    k.invalid = &podaci_.createUnregisteredDataset<db::QueryDataset>(
        podaci_.budzet, k.invalidName,
        QStringList{u"select s.validate "_s, from, u"where s.recfin=g.record"_s, u"and g.record=1"_s,
                    u"and s.validate=false"_s});
    k.sum->readOnly = true;
    k.invalid->readOnly = true;
    addHeaderFields(k);
    addLineFields(k);
    LabelRequestFields(*k.header, k.number, true);
    LabelRequestFields(*k.lines, k.number, false);
    installHeaderEvents(k);
    installLineEvents(k);
}

// --- fields ----------------------------------------------------------------------------------

void TZahteviTempDM::addHeaderFields(Kind& k)
{
    db::TableDataset& h = *k.header;
    // The names must match those that onCalcFields fills, because set() passes over a missing
    // field without a word.
    for (const char16_t* name : {u"strBrojZahtevaDispl", u"KomNazKomitent", u"Ispr", u"ZakljNaziv", u"PlacenNaziv"})
        h.addCalculatedField(QString::fromUtf16(name));
    if (k.number == 5) {
        h.addCalculatedField(u"PrimalacCalc"_s);
    } else {
        for (const char16_t* name : {u"KnjSr", u"SravnjenNaziv", u"knjPl", u"KomNazKomitent2"})
            h.addCalculatedField(QString::fromUtf16(name));
        // The banks that name a permanent employee's payments, read before
        // the drafts' rows start to arrive.
        h.beforeOpen = [this](db::Dataset&) {
            if (db::Dataset* banks = podaci_.dataset(u"banke"_s); banks && !banks->active())
                podaci_.RefreshIfChanged(*banks, u"Status='Banke'"_s);
        };
    }
    // A list the data module does not have gives no lookup field; the draft still opens, and str()
    // reads the missing name as empty.
    auto lookup = [&](const QString& name, const QString& list, const QString& key, const QString& result) {
        if (db::Dataset* source = podaci_.dataset(list))
            h.addLookupField(name, {source, key, u"Sifra"_s, result});
    };
    lookup(k.number == 5 ? u"nazivKomitenta"_s : u"NazivKomitenta"_s, u"SviPrimaoci"_s, u"SifraKomitenta"_s,
           u"komNaz1"_s);
    lookup(u"NazivKorisnika"_s, u"MyDirKorisnici"_s, u"SifraKorisnika"_s, u"Naziv"_s);
    lookup(u"KomNazKor"_s, u"MyDirKorisnici"_s, u"SifraKorisnika"_s, u"KomNaz"_s);
    lookup(u"OveravaIme"_s, u"OvlLica"_s, u"Overava"_s, u"Naziv"_s);
    lookup(u"OdobravaIme"_s, u"OvlLica"_s, u"Odobrava"_s, u"Naziv"_s);
    if (k.number == 5) {
        lookup(u"OdobravaTrezorIme"_s, u"OvlLica"_s, u"OdobravaTrezor"_s, u"Naziv"_s);
    } else {
        lookup(u"SifraPlacanjaNaziv"_s, u"SifrePlacanja"_s, u"SifraPlacanja"_s, u"Naziv"_s);
        lookup(u"SvrhaPlacanjaNaziv"_s, u"SvrhePlacanja"_s, u"SvrhaPlacanja"_s, u"Naziv"_s);
    }

    h.onCalcFields = [this, &k](db::Dataset& d) {
        const QString name = str(d, k.number == 5 ? u"nazivKomitenta"_s : u"NazivKomitenta"_s);
        set(d, u"strBrojZahtevaDispl"_s, str(d, u"BrojZahteva"_s) + u'-' + str(d, u"strBrojZahtevaSuf"_s));
        set(d, u"KomNazKomitent"_s, str(d, u"SifraKomitenta"_s) + u' ' + name);
        set(d, u"Ispr"_s, yesNo(d.field(u"Validate"_s).asInteger() == 1, u"DA"_s, u"NE"_s));
        set(d, u"ZakljNaziv"_s, yesNo(d.field(u"Zaklj"_s).asInteger() == 1, u"Zakljucano"_s, u"Otvoreno"_s));
        const bool paid = d.field(u"Placen"_s).asInteger() == 1;
        if (k.number == 5) {
            set(d, u"PlacenNaziv"_s, yesNo(paid, u"Odobren"_s, u"Nije odobren"_s));
            // A recipient typed into the draft goes before the name found by the partner's code.
            const QString typed = str(d, u"Primalac"_s);
            set(d, u"PrimalacCalc"_s, typed.isEmpty() ? name : typed);
            // The fields filled from here on were added for kinds 1 and 2 alone.
            return;
        }
        set(d, u"KnjSr"_s, yesNo(d.field(u"RecFin"_s).asInteger() < 1, u"Ne"_s, u"Da"_s));
        set(d, u"SravnjenNaziv"_s,
            yesNo(d.field(u"Sravnjen"_s).asInteger() == 1, u"Iskontirano"_s, u"Nije iskontirano"_s));
        set(d, u"knjPl"_s, yesNo(d.field(u"RecFin2"_s).asInteger() < 1, u"Ne"_s, u"Da"_s));
        set(d, u"PlacenNaziv"_s, yesNo(paid, u"Proknjizeno"_s, u"Nije proknjizeno"_s));
        // A permanent employee is named with his bank. Read from the
        // recipients' list the name comes from: a statement here, on the
        // connection whose rows are still arriving, would wait for all of them.
        QString withBank = name;
        // Both lists have to be there and the partner's status must be exactly "stalno zaposlen".
        // When the bank's code finds no name, the recipient keeps the plain name, without a
        // dangling dash.
        const QString partner = str(d, u"SifraKomitenta"_s);
        db::Dataset* payees = podaci_.dataset(u"SviPrimaoci"_s);
        db::Dataset* banks = podaci_.dataset(u"banke"_s);
        if (payees && banks && !partner.isEmpty()
            && payees->lookupValue(u"Sifra"_s, {partner}, u"Status"_s).toString() == u"stalno zaposlen"_s) {
            const QVariant bankCode = payees->lookupValue(u"Sifra"_s, {partner}, u"SifraBanke"_s);
            const QString bank = banks->lookupValue(u"Sifra"_s, {bankCode}, u"Naziv"_s).toString();
            if (!bank.isEmpty())
                withBank = bank + u" - "_s + name;
        }
        set(d, u"KomNazKomitent2"_s, withBank);
    };
}

void TZahteviTempDM::addLineFields(Kind& k)
{
    db::TableDataset& l = *k.lines;
    l.addCalculatedField(u"NazIndKor"_s);
    l.addCalculatedField(u"Ispr"_s);
    if (k.number != 5)
        l.addCalculatedField(u"SravnjenoNaziv"_s);
    auto lookup = [&](const QString& name, const QString& list, const QString& key, const QString& listKey,
                      const QString& result) {
        if (db::Dataset* source = podaci_.dataset(list))
            l.addLookupField(name, {source, key, listKey, result});
    };
    lookup(u"NazivIndKor"_s, u"MyIndirKorisnici"_s, u"IK"_s, u"Sifra"_s, u"Naziv"_s);
    lookup(u"NazivFK"_s, u"MyFunkcKlas"_s, u"FK"_s, u"Sifra"_s, u"Naziv"_s);
    lookup(u"NazivEK"_s, u"MyKonta"_s, u"EK"_s, u"Konto"_s, u"Naziv"_s);
    lookup(u"NazivPEK"_s, u"MyPodsifreEkKlas"_s, u"PEK"_s, u"Sifra"_s, u"Naziv"_s);
    lookup(u"NazivIF"_s, u"MyIzvoriFinan"_s, u"IzF"_s, u"Sifra"_s, u"Naziv"_s);
    lookup(u"NazivPIF"_s, u"MyPodsifreIF"_s, u"PIF"_s, u"Sifra"_s, u"Naziv"_s);
    lookup(u"NazivSP"_s, u"MySifreprojekta"_s, u"SP"_s, u"Sifra"_s, u"Naziv"_s);
    lookup(k.number == 5 ? u"SaPO"_s : u"saPO"_s, u"MyKonta"_s, u"EK"_s, u"Konto"_s, u"SaPO"_s);
    if (k.number == 1)
        lookup(u"bezPO"_s, u"MyKonta"_s, u"EK"_s, u"Konto"_s, u"BezPO"_s);

    l.onCalcFields = [this, &k](db::Dataset& d) {
        // The name needs a direct user to look under.
        const QString ik = str(d, u"IK"_s);
        // An indirect user's name is looked up only when the line has a code and the list of
        // direct users has rows; otherwise the field is emptied, so no name from an earlier code
        // remains.
        const bool directUsers = podaci_.dataset(u"MyDirKorisnici"_s) && !podaci_.dataset(u"MyDirKorisnici"_s)->isEmpty();
        set(d, u"NazIndKor"_s, !ik.isEmpty() && directUsers ? IndirectUserName(podaci_, ik) : QString());
        set(d, u"Ispr"_s, yesNo(d.field(u"Validate"_s).asInteger() == 1, u"DA"_s, u"NE"_s));
        if (k.number != 5)
            set(d, u"SravnjenoNaziv"_s,
                yesNo(d.field(u"Sravnjeno"_s).asInteger() == 1, u"Iskontiran"_s, u"Nije iskontiran"_s));
    };
}

// --- headers -----------------------------------------------------------------------------------

void TZahteviTempDM::installHeaderEvents(Kind& k)
{
    db::TableDataset& h = *k.header;
    h.afterInsert = [this, &k](db::Dataset&) { headerAfterInsert(k); };
    h.beforePost = [this, &k](db::Dataset& d) {
        // Stamped on every save, while the numbering further down is for a new draft alone: an
        // edited draft keeps its number.
        d.field(u"SifraKorisnika"_s).setValue(ActiveDirectUser(podaci_));
        podaci_.ConventionBeforePost(d);
        if (d.state() != db::Dataset::State::Insert)
            return;
        // Another workstation may have saved the number meanwhile, and the
        // next one may lie beyond the user's series.
        k.headerNumber.claim(d, k.headerWhere);
        // Read after the claim, which may have changed it. The number is released before
        // CheckRequestNumber is called, because an exception from the check would leave no chance
        // to do it, and the texts are written last so that they show the final number.
        const qint64 number = d.field(u"BrojNaloga"_s).asInteger();
        if (!InRequestSeries(number, podaci_.session().RequestPrefix))
            k.headerNumber.release();
        CheckRequestNumber(number, podaci_.session().RequestPrefix);
        writeNumber(d);
    };
    // A header saved by the user is committed at once. When updateHeaderTotals posts it, the flag
    // is used up here and the commit is left to the line's after-post or after-delete, which keeps
    // line and totals in one unit.
    h.afterPost = [this, &k](db::Dataset& d) {
        if (InternalUpdate)
            InternalUpdate = false; // the line that posted it commits
        else
            d.connection().commit();
        k.headerNumber.finish();
    };
    h.postError = [&k](db::Dataset&) { k.headerNumber.release(); };
    // Clears a flag left over from elsewhere, so that the save ending this edit commits.
    // updateHeaderTotals has to set the flag after its own edit() for this reason.
    h.beforeEdit = [this](db::Dataset&) { InternalUpdate = false; };
    h.afterCancel = [this, &k](db::Dataset& d) {
        podaci_.ConventionAfterCancel(d);
        k.headerNumber.finish();
    };
    h.beforeDelete = [this, &k](db::Dataset& d) {
        const QString key = db::sql::integer(d.field(u"Record"_s).asInteger());
        if (k.number == 1)
            podaci_.WriteRefreshNote(d, shell::ChangeNote, u"delete"_s, QString(), 0);
        // The draft and its lines go together: the dataset's own delete then
        // finds the row gone.
        podaci_.budzet.transaction([&] {
            podaci_.budzet.exec(u"delete from "_s + k.lineTable + u" where RecFin="_s + key);
            podaci_.budzet.exec(u"delete from "_s + k.headerTable + u" where Record="_s + key);
        });
    };
    h.afterDelete = [this](db::Dataset& d) { podaci_.ConventionAfterDelete(d); };
}

// Prepares a new header: stored defaults first, then the fixed starting values, the number, and at
// last the preparer and dates. The suffix is set at the top because writeNumber appends it.
void TZahteviTempDM::headerAfterInsert(Kind& k)
{
    db::Dataset& d = *k.header;
    const shell::Session& s = podaci_.session();
    const QDate today = Today(podaci_);
    d.field(u"strBrojZahtevaSuf"_s).setValue(YearSuffix(podaci_));
    if (k.number != 5)
        d.field(u"Modul"_s).clear();

    QStringList f = shell::ReadDefaultValues(podaci_, u"Zaglavlje "_s + k.code).value_or(QStringList());
    // Missing or short defaults are padded with empty strings, since the slots below are read by
    // index. The same slot means different fields by kind: slot 1 is Overava for kind 5 and
    // BrojDok for the others.
    while (f.size() < shell::kDefaultValueCount)
        f << QString();
    d.field(u"SifraKomitenta"_s).setValue(f[0]);
    if (k.number == 5) {
        d.field(u"Overava"_s).setValue(f[1]);
        d.field(u"Odobrava"_s).setValue(f[2]);
    } else {
        d.field(u"BrojDok"_s).setValue(f[1]);
        d.field(u"PratecaDokumentacija"_s).setValue(f[2]);
        // Text that is no integer leaves Modul as cleared above.
        if (shell::IsInteger(f[3]))
            d.field(u"Modul"_s).setValue(f[3].trimmed().toLongLong());
        d.field(u"GenBroj"_s).setValue(f[4]);
        d.field(u"Overava"_s).setValue(f[5]);
        d.field(u"Odobrava"_s).setValue(f[6]);
        d.field(u"PratecaDokumentacija"_s).setValue(u"Racun"_s);
    }

    for (const char16_t* flag : {u"Iznos", u"Zaklj", u"Sravnjen", u"Placen"})
        d.field(QString::fromUtf16(flag)).setValue(0);
    // A draft without lines counts as valid, which agrees with updateHeaderTotals: it looks for
    // invalid lines and finds none.
    d.field(u"Validate"_s).setValue(1);
    if (k.number != 2)
        d.field(u"eksport"_s).setValue(0);

    // The user's series within this draft table (real requests count apart).
    k.headerWhere = u"where (T.Record<>"_s + db::sql::integer(d.field(u"Record"_s).asInteger())
        + u") and (BrojZahteva like "_s + db::sql::text(db::sql::likeLiteral(s.RequestPrefix) + u'%') + u')';
    // The condition leaves out the row itself and matches the prefix as text: with prefix "12", a
    // draft "120007" counts and "130002" does not. likeLiteral keeps wildcard characters in the
    // prefix from matching other series.
    const qint64 number = shell::NextRequestNumber(d, u"BrojZahteva"_s, k.headerWhere, s.RequestPrefix);
    if (!InRequestSeries(number, s.RequestPrefix))
        d.cancel(); // the series is full: no new draft
    CheckRequestNumber(number, s.RequestPrefix);
    d.field(u"BrojNaloga"_s).setValue(number);
    writeNumber(d);
    k.headerNumber.given(d);

    d.field(u"SifraPriprema"_s).setValue(s.UserId);
    d.field(u"Priprema"_s).setValue(s.UserFullName);
    for (const char16_t* date : {u"pripremaDatum", u"odobravaDatum", u"overavaDatum"})
        d.field(QString::fromUtf16(date)).setAsDate(today);
    // The first of January of the active year, which need not be the year of today's date used
    // above.
    if (k.number != 5)
        d.field(u"DatumIsplate"_s).setAsDate(QDate(s.ActiveYear, 1, 1));
    podaci_.RefreshIfChanged(*k.lines);
}

// --- lines -------------------------------------------------------------------------------------

void TZahteviTempDM::installLineEvents(Kind& k)
{
    db::TableDataset& l = *k.lines;
    // Kind 1 alone stops inserts and edits by the header's lock. Deleting is guarded for all three
    // kinds, by the line's own lock in beforeDelete.
    if (k.number == 1) {
        l.beforeInsert = [this, &k](db::Dataset&) { refuseChangesOfLockedDraft(k); };
        l.beforeEdit = [this, &k](db::Dataset&) { refuseChangesOfLockedDraft(k); };
    }
    l.afterInsert = [this, &k](db::Dataset&) { lineAfterInsert(k); };
    l.beforePost = [this, &k](db::Dataset&) { lineBeforePost(k); };
    l.afterPost = [this, &k](db::Dataset& d) {
        // The line and its draft's totals are committed together.
        const db::Dataset::Bookmark mark = d.bookmark();
        // Runs before the commit and on the same connection, so the sums already include the line
        // just written. Posting the header, the master of this dataset, can move the lines'
        // position, hence the bookmark around it.
        updateHeaderTotals(k, d.field(u"RecFin"_s).asInteger());
        if (d.active())
            d.gotoBookmark(mark);
        d.connection().commit();
        k.lineNumber.finish();
    };
    l.postError = [&k](db::Dataset&) { k.lineNumber.release(); };
    l.afterCancel = [this, &k](db::Dataset& d) {
        podaci_.ConventionAfterCancel(d);
        k.lineNumber.finish();
    };
    l.beforeDelete = [this, &k](db::Dataset& d) {
        const qint64 key = d.field(u"Record"_s).asInteger();
        // The lock is read from the table and not from the loaded row, so one that another
        // workstation has committed meanwhile counts too. A null is taken as unlocked.
        const QVariant locked
            = podaci_.budzet.scalar(u"select zaklj from "_s + k.lineTable + u" where record="_s + db::sql::integer(key));
        if (locked.toLongLong() == 1)
            refuse(kLockedLine);
        k.deletedLineHeader = d.field(u"RecFin"_s).asInteger();
    };
    l.afterDelete = [this, &k](db::Dataset& d) {
        const db::Dataset::Bookmark mark = d.bookmark();
        // Uses the key noted in beforeDelete; the current row may by now belong to no line at all.
        updateHeaderTotals(k, k.deletedLineHeader);
        if (d.active())
            d.gotoBookmark(mark);
        d.connection().commit();
        podaci_.WriteRefreshNote(d, shell::ChangeNote, u"delete"_s, QString(), 0);
    };
}

void TZahteviTempDM::refuseChangesOfLockedDraft(Kind& k)
{
    // Judges by the header row now current. With the header list closed or empty there is nothing
    // to judge by, and the change goes on.
    const db::Dataset& h = *k.header;
    if (h.active() && !h.isEmpty() && h.field(u"Zaklj"_s).asInteger() == 1)
        refuse(kLockedDraft);
}

void TZahteviTempDM::lineAfterInsert(Kind& k)
{
    db::Dataset& d = *k.lines;
    const shell::Session& s = podaci_.session();
    QStringList f = shell::ReadDefaultValues(podaci_, u"Stavke "_s + k.code).value_or(QStringList());
    while (f.size() < shell::kDefaultValueCount)
        f << QString();
    d.field(u"Opis"_s).setValue(f[0]);
    if (k.number != 2) {
        // Slot 0 went to Opis, so the codes start at slot 1: IK takes f[1] and PIF takes f[6].
        // Kind 2 gets no codes from the defaults.
        const char16_t* slots[] = {u"IK", u"FK", u"EK", u"PEK", u"IzF", u"PIF"};
        for (int i = 0; i < 6; ++i)
            d.field(QString::fromUtf16(slots[i])).setValue(f[i + 1]);
        // The standard edition keeps a project code among the defaults.
        if (edition_ == core::Edition::Standard)
            d.field(u"SP"_s).setValue(f[7]);
    }
    // Validate starts at 0 and is decided by lineBeforePost when the line is saved.
    for (const char16_t* zero : {u"Iznos", u"Obavezaizmirenja", u"Validate", u"Zaklj", u"Sravnjeno"})
        d.field(QString::fromUtf16(zero)).setValue(0);
    if (k.number == 5) {
        d.field(u"promena"_s).setValue(0);
        // The date and its text form start out as the same day, 1 January. At post the text leads,
        // and DatPl is computed from it again.
        d.field(u"DatPl"_s).setAsDate(QDate(s.ActiveYear, 1, 1));
        d.field(u"DatumPlacanja"_s).setValue(u"01.01"_s);
    }

    qint64 header = d.field(u"RecFin"_s).asInteger();
    // RecFin can still be 0 at this point; the current header's key then stands in, so the number
    // is counted within the right draft.
    if (header == 0 && k.header->active() && !k.header->isEmpty())
        header = k.header->field(u"Record"_s).asInteger();
    // Leaves out the new line itself and keeps to one draft, so each draft numbers its lines on
    // its own. The condition is kept for the claim at post.
    k.lineWhere = u"where (T.Record<>"_s + db::sql::integer(d.field(u"Record"_s).asInteger())
        + u") and (T.RecFin="_s + db::sql::integer(header) + u')';
    const qint64 number = shell::NextNumber(d, u"RedniBroj"_s, k.lineWhere);
    d.field(u"RedniBroj"_s).setValue(number);
    k.lineNumber.given(d);
    if (number > kMaxLines) {
        ui::showMessage(kTooManyLines);
        d.cancel();
        throw db::Abort();
    }
}

void TZahteviTempDM::lineBeforePost(Kind& k)
{
    db::Dataset& d = *k.lines;
    // For kinds 1 and 2 a post made with the flag set skips the source check and uses the flag up,
    // so the next line is checked as usual. Kind 5 ignores the flag and is always checked, while
    // kind 2 has no source check in either case.
    const bool internal = InternalUpdate && k.number != 5;
    if (internal)
        InternalUpdate = false;
    if (!internal && k.number != 2 && !shell::IsInteger(str(d, u"IzF"_s)))
        refuse(kBadSource);
    if (k.number == 5) {
        // The text is day, a separator, month: "15.03" in active year 2024 becomes 15 March 2024.
        // Non-digits convert to 0, which makes the date invalid and is refused, as is "31.02";
        // "29.02" passes in leap years only.
        const QString day = str(d, u"DatumPlacanja"_s);
        const QDate date(podaci_.session().ActiveYear, day.mid(3, 2).toInt(), day.left(2).toInt());
        if (!date.isValid())
            refuse(u"'"_s + day + u"' nije ispravan datum."_s);
        d.field(u"DatPl"_s).setAsDate(date);
    }
    // The result is stored and does not stop the save: an invalid line is written with 0 and makes
    // its whole draft invalid through updateHeaderTotals. It is judged after DatPl has been set,
    // so the rules see the final date.
    d.field(u"Validate"_s).setValue(IsDraftLineValid(podaci_, k.number, d) ? 1 : 0);
    podaci_.ConventionBeforePost(d);
    if (d.state() != db::Dataset::State::Insert)
        return;
    // Two workstations adding lines to one draft: the later takes the next number.
    k.lineNumber.claim(d, k.lineWhere);
    // The limit is checked again because the claim can raise the number: of two workstations that
    // were both given 99, the later one arrives at 100. The release must come first, since
    // refuse() throws.
    if (d.field(u"RedniBroj"_s).asInteger() > kMaxLines) {
        k.lineNumber.release();
        refuse(kTooManyLines);
    }
}

// Writes the sum of a draft's lines and its validity into its header. Nothing is committed here;
// the line event that calls it does that once the totals are in.
void TZahteviTempDM::updateHeaderTotals(Kind& k, qint64 headerKey)
{
    const QString where = u"and g.record="_s + db::sql::integer(headerKey);
    // Both queries are closed, pointed at this draft and opened again, which also makes them read
    // the lines afresh.
    for (db::QueryDataset* q : {k.sum, k.invalid}) {
        q->close();
        q->sql()[3] = where;
        q->open();
    }
    const core::Money total = core::Money::fromAmount(k.sum->field(u"sumIznos"_s).asFloat());
    // One line with validate false is enough to make the draft invalid.
    const int valid = k.invalid->isEmpty() ? 1 : 0;

    db::Dataset& h = *k.header;
    // The open header row is used only when it is the very draft the line belongs to; otherwise
    // the totals would land in another draft.
    const bool current = h.active() && !h.isEmpty() && h.field(u"Record"_s).asInteger() == headerKey;
    if (!current) {
        // The draft is not the one the header list shows: write its totals directly.
        podaci_.budzet.exec(u"update "_s + k.headerTable + u" set Iznos="_s + total.plainText() + u", Validate="_s
                            + db::sql::integer(valid) + u" where Record="_s + db::sql::integer(headerKey));
        return;
    }
    // A header already being edited or inserted is taken as it stands, so the post below also
    // saves whatever the user has entered in it so far.
    if (h.state() == db::Dataset::State::Browse)
        h.edit();
    h.field(u"Iznos"_s).setAsMoney(total);
    h.field(u"Validate"_s).setValue(valid);
    // Set after edit(), whose beforeEdit handler would clear it, and directly before the post that
    // uses it up.
    InternalUpdate = true; // its after-post leaves the commit to the line
    try {
        h.post();
    } catch (...) {
        // A failed post must not leave the flag for the header's next save.
        InternalUpdate = false;
        throw;
    }
}

} // namespace requests
