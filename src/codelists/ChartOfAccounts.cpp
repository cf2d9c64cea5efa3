/*
 * Sets up the datasets of the chart of accounts and the rules a changed account must satisfy.
 * createAccounts builds two datasets over the table konta, with the full checks on MyKonta only;
 * createAccountDetails then adds lookups and two detail datasets over kontazatv, and has to run
 * second because it uses the accounts. From then on the work happens in dataset hooks: calculated
 * names, defaults on insert, checks before a post and refreshes after it. A check refused by
 * message number leaves its hook through db::Abort.
 */
#include "codelists/ChartOfAccounts.h"
#include "codelists/CodeListsInternal.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/FilterParser.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "shell/MessageCatalogue.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace codelists {

// Removes zeros from the end but keeps at least one character, because the rounds are limited to
// the length less one: "421300" becomes "4213" and "000" becomes "0". An empty code stays empty.
QString StripTrailingZeros(const QString& konto)
{
    QString k = konto;
    const qsizetype rounds = k.size() - 1;
    for (qsizetype i = 0; i < rounds; ++i)
        if (k.endsWith(u'0'))
            k.chop(1);
    return k;
}

// Pads the code on the right to six places, so "4213" is shown as "421300" before the name; a
// longer code is not cut.
QString AccountDisplayPlain(const QString& konto, const QString& naziv)
{
    return konto.leftJustified(6, u'0') + u' ' + naziv;
}

QString AccountDisplay(const QString& konto, const QString& naziv, const QString& tipKonta)
{
    // Two spaces for each character after the first show the depth in the chart: "4213" is
    // indented by 6. The empty code is handled apart because the formula would give -2.
    const qsizetype indent = konto.isEmpty() ? 0 : 2 * konto.size() - 2;
    return QString(indent, u' ') + konto.leftJustified(6, u'0') + u' '
        + (tipKonta == kSynthetic ? naziv.toUpper() : naziv);
}

namespace detail {

namespace {

QString konto(db::Dataset& ds)
{
    return ds.field(u"Konto"_s).asString();
}

void accountCalc(db::Dataset& ds)
{
    const QString k = konto(ds);
    const QString naziv = ds.field(u"Naziv"_s).asString();
    ds.field(u"KomNaz"_s).setValue(AccountDisplay(k, naziv, ds.field(u"TipKonta"_s).asString()));
    ds.field(u"KomNaz1"_s).setValue(AccountDisplayPlain(k, naziv));
}

qint64 count(db::Connection& c, const QString& sql)
{
    return c.scalar(sql).toLongLong();
}

// The order of the steps matters: the later length rules measure the stripped code, so "421300" is
// judged as the four characters "4213". Rules 3 and 4 concern codes shorter than six characters
// and rules 5 to 7 longer ones; a code of exactly six falls under none of them.
void accountBeforePost(shell::TPodaciF& podaci, db::Dataset& ds)
{
    db::Connection& c = ds.connection();
    const bool inserting = ds.state() == db::Dataset::State::Insert;

    // 1. trailing zeros
    const QString code = StripTrailingZeros(konto(ds));
    if (code != konto(ds))
        ds.field(u"Konto"_s).setValue(code);
    const qsizetype len = code.size();
    const QString tip = ds.field(u"TipKonta"_s).asString();
    const bool foreign = ds.field(u"DevizniKonto"_s).asInteger() == 1;

    // 2. foreign currency needs currency, rate and date
    if (foreign
        && (ds.field(u"SifraValute"_s).asString().isEmpty() || ds.field(u"KursValute"_s).isNull()
            || ds.field(u"DatumKursaValue"_s).isNull()))
        refuseCoded(2012, u"Greska"_s);

    // 3. parents of a short code
    if (len > 1 && len < 6) {
        // Each shorter prefix must exist as an account: "4213" needs "421", "42" and "4". A
        // one-character code has no parent and is exempt.
        for (qsizetype n = len - 1; n >= 1; --n)
            if (count(c, u"select count(*) from konta where konto="_s + db::sql::text(code.left(n))) == 0)
                refuseCoded(2016, u"Greska"_s);
    }
    // 4. short codes are synthetic
    if (len < 6 && tip == kAnalytic)
        refuseCoded(2019, u"Greska"_s);
    // 5. no analytic account above a long analytic one
    if (len > 6 && tip == kAnalytic) {
        // Prefixes are tried from the longest down to five characters: for "4213111" these are
        // "421311" and "42131".
        for (qsizetype n = len - 1; n >= 5; --n) {
            const QString prefix = code.left(n);
            const QVariant t = c.scalar(u"select tipkonta from konta where konto="_s + db::sql::text(prefix));
            if (t.toString() == kAnalytic)
                refuse(u"Već je otvoren analitički konto ["_s + prefix + u"]."_s + kCancelled);
        }
    }
    // 6. a long synthetic account needs its parent
    if (len > 6 && tip == kSynthetic) {
        // Only the direct parent is looked for: "42131112" needs "4213111".
        const QString prefix = code.left(len - 1);
        if (count(c, u"select count(*) from konta where konto="_s + db::sql::text(prefix)) == 0)
            refuse(u"Nedostaje Vam sintetički konto ["_s + prefix + u"], da bi otvorili izabrani konto."_s
                   + kCancelled);
    }
    // 7. a new long code may not lie above existing ones
    if (inserting && len > 6) {
        // The pattern also matches the code itself, so inserting a long code that already exists
        // is refused here too. Edited rows are left out of this rule, since they would find
        // themselves.
        const QString pattern = db::sql::likePattern(code) + u'%';
        if (!c.query(u"select record from konta where konto like "_s + db::sql::text(pattern) + u" limit 1"_s).empty())
            refuse(u"Već je otvoren neka viša subanalitika."_s + kCancelled);
    }
    // 8. clear the currency of a domestic account
    if (!foreign) {
        for (const QString& f : {u"SifraValute"_s, u"DatumKursaValue"_s, u"KursValute"_s})
            if (!ds.field(f).isNull())
                ds.field(f).clear();
    }
    // 9. a posted account keeps its type
    if (!inserting) {
        // One journal line on this account is enough to fix its type, and that journal's number
        // goes into the message.
        const QVariant number = c.scalar(
            u"select g.brojKnjizenja from finglava g, finstavke s where g.record=s.recgla and s.sifrakonta="_s
            + db::sql::text(code) + u" limit 1"_s);
        if (!number.isNull()) {
            // The type is read back from the table by Record because the dataset already holds the
            // edited value.
            const QVariant stored = c.scalar(u"select tipkonta from konta where record="_s
                                             + db::sql::integer(ds.field(u"Record"_s).asInteger()));
            if (stored.toString() != tip)
                refuse(u"Izabrani konto se nalazi u nalogu za knjiženje broj: ["_s + number.toString()
                       + u"], i zabranjeno je menjati njegov tip[analitički ili sintetički]."_s + kCancelled);
        }
    }
    // 10. change note
    podaci.ConventionBeforePost(ds);
}

// `twins` names the datasets to refresh after a post or a delete, which happens before the
// convention's own step. A cancel stores nothing, so it leaves them alone.
void installConvention(shell::TPodaciF& podaci, db::Dataset& ds, const QStringList& twins)
{
    shell::TPodaciF* p = &podaci;
    ds.beforePost = [p](db::Dataset& x) { p->ConventionBeforePost(x); };
    ds.afterPost = [p, twins](db::Dataset& x) {
        RefreshTwins(*p, twins);
        p->ConventionAfterPost(x);
    };
    ds.afterCancel = [p](db::Dataset& x) { p->ConventionAfterCancel(x); };
    ds.afterDelete = [p, twins](db::Dataset& x) {
        RefreshTwins(*p, twins);
        p->ConventionAfterDelete(x);
    };
}

db::TableDataset* newAccounts(shell::TPodaciF& podaci, const QString& name)
{
    auto* ds = &podaci.createDataset<db::TableDataset>(podaci.budzet, name, u"konta"_s);
    ds->setSortFields(u"konto"_s);
    ds->addCalculatedField(u"KomNaz"_s).setDisplayLabel(u"Konta"_s);
    ds->addCalculatedField(u"KomNaz1"_s);
    ds->onCalcFields = accountCalc;
    return ds;
}

void pairCalc(shell::TPodaciF& podaci, db::Dataset& ds)
{
    db::Field& name = ds.field(u"NazivAnalitika"_s);
    db::Field& codeAndName = ds.field(u"KomNazAnalitika"_s);
    // With no table name, or with zaposleni, the two name fields are left untouched. Any other
    // name must pass IsCodeListTable before a lookup is made in that table.
    const QString table = ds.field(u"vrAnalTabela"_s).asString();
    if (table.isEmpty() || table.compare(u"zaposleni"_s, Qt::CaseInsensitive) == 0)
        return;
    if (!IsCodeListTable(table)) {
        // A kind of analytics naming any other table shows no name.
        name.setValue(QString());
        codeAndName.setValue(QString());
        return;
    }
    shell::LookupCodeListName(podaci.budzet, ds.field(u"vrAnalTabela"_s), ds.field(u"vranalFilter"_s), name,
                              codeAndName, ds.field(u"SifraAnalitike"_s));
}

// The detail datasets share the table kontazatv and are kept apart by Vrsta, which is both the
// filter and a value written into each new row. Without that value a new row would fall outside
// its own dataset's filter.
void pairDetail(shell::TPodaciF& podaci, const QString& name, const QString& vrsta, const QString& master)
{
    auto* ds = &podaci.createDataset<db::TableDataset>(podaci.budzet, name, u"kontazatv"_s);
    ds->setFilter(u"Vrsta="_s + db::filterText(vrsta));
    db::Dataset* m = podaci.dataset(master);
    if (m)
        ds->setMaster(m, u"RecGla"_s, u"Record"_s);
    installConvention(podaci, *ds, {});
    shell::TPodaciF* p = &podaci;
    ds->afterInsert = [vrsta, m](db::Dataset& x) {
        x.field(u"Vrsta"_s).setValue(vrsta);
        // Numbering runs separately for each Vrsta and owner; 0 serves as the owner when the
        // master is absent, closed or empty.
        const qint64 owner = m && m->active() && !m->isEmpty() ? m->field(u"Record"_s).asInteger() : 0;
        x.field(u"Broj"_s).setValue(shell::NextNumber(
            x, u"Broj"_s,
            u"where (Vrsta="_s + db::sql::text(vrsta) + u") and (recgla="_s + db::sql::integer(owner) + u')'));
    };
    // pairCalc reads vrAnalTabela and vranalFilter, which are added only when MyVrAnal exists, so
    // its hook is set inside the same branch.
    if (vrsta == u"2"_s) {
        if (db::Dataset* konta2 = p->dataset(u"MyKonta2"_s))
            ds->addLookupField(u"Konto naziv"_s, {konta2, u"Konto"_s, u"Konto"_s, u"Naziv"_s});
        if (db::Dataset* vrAnal = p->dataset(u"MyVrAnal"_s)) {
            ds->addLookupField(u"NazivVrstaAnalitike"_s, {vrAnal, u"SifraVrstaAnalitike"_s, u"Sifra"_s, u"Naziv"_s});
            ds->addLookupField(u"vrAnalTabela"_s, {vrAnal, u"SifraVrstaAnalitike"_s, u"Sifra"_s, u"Tabela"_s});
            ds->addLookupField(u"vranalFilter"_s, {vrAnal, u"SifraVrstaAnalitike"_s, u"Sifra"_s, u"Konstante"_s});
            ds->addCalculatedField(u"NazivAnalitika"_s);
            ds->addCalculatedField(u"KomNazAnalitika"_s);
            ds->onCalcFields = [p](db::Dataset& x) { pairCalc(*p, x); };
        }
    }
}

} // namespace

// Always ends in an exception, so a caller needs no return after it and the post under way does
// not go on. The busy cursor is switched off first, as the user has a message to read.
void refuseCoded(int code, const QString& title)
{
    ui::prompter().setBusyCursor(false);
    // Said once the refused step has given back what it held.
    shell::ShowCodedMessageAfterUnit(code, title);
    throw db::Abort();
}

void createAccounts(shell::TPodaciF& podaci)
{
    db::TableDataset* konta = newAccounts(podaci, u"MyKonta"_s);
    const QStringList twins = {u"EK_LookUp"_s, u"EK7_LookUp"_s};
    installConvention(podaci, *konta, twins);
    shell::TPodaciF* p = &podaci;
    konta->afterInsert = [](db::Dataset& x) {
        x.field(u"TipKonta"_s).setValue(kAnalytic);
        for (const QString& f : {u"Prihod"_s, u"Rashod"_s, u"DevizniKonto"_s})
            x.field(f).setValue(0);
    };
    // This must follow installConvention, which sets a beforePost of its own that is replaced
    // here. accountBeforePost calls the convention as its last step, so the change note is still
    // made.
    konta->beforePost = [p](db::Dataset& x) { accountBeforePost(*p, x); };
    konta->beforeDelete = [p](db::Dataset& x) {
        // Built once, at the first deletion, and reused by later ones.
        static const CodeListDef def = [] {
            CodeListDef d;
            d.name = u"MyKonta"_s;
            d.deletion = DeleteRule::Checked;
            return d;
        }();
        beforeDelete(*p, def, x);
    };

    // The second dataset gets the convention hooks but neither the account checks nor the insert
    // defaults. pairDetail uses it as the source of the account names in the pairs.
    db::TableDataset* konta2 = newAccounts(podaci, u"MyKonta2"_s);
    installConvention(podaci, *konta2, {});
}

void createAccountDetails(shell::TPodaciF& podaci)
{
    // Lookups are added only for source datasets that already exist, so the currencies and kinds
    // of analytics have to be created before this call.
    if (db::Dataset* valute = podaci.dataset(u"MyValute"_s)) {
        auto* konta = podaci.dataset(u"MyKonta"_s);
        konta->addLookupField(u"Naziv valute"_s, {valute, u"SifraValute"_s, u"Sifra"_s, u"Naziv"_s});
        konta->addLookupField(u"Srk naziv"_s, {valute, u"SifraValute"_s, u"Sifra"_s, u"SrkNaziv"_s});
    }
    if (db::Dataset* vrAnal = podaci.dataset(u"MyVrAnal"_s))
        podaci.dataset(u"MyKonta"_s)
            ->addLookupField(u"NazivVrstaAnalitike"_s, {vrAnal, u"SifraVrstaAnalitike"_s, u"Sifra"_s, u"Naziv"_s});
    pairDetail(podaci, u"MyKontaZatv"_s, u"2"_s, u"MyKonta"_s);
    // Rows of this kind belong to a record of MyIzvoriFinan, and with Vrsta "7" they get none of
    // the lookup fields that pairDetail adds for "2".
    pairDetail(podaci, u"MyKontoPrihod"_s, u"7"_s, u"MyIzvoriFinan"_s);
    // The names of a foreign-pay cost kind's two accounts, shown beside their codes.
    if (db::Dataset* costKinds = podaci.dataset(u"tabDevZar_VrsteTr"_s))
        if (db::Dataset* accounts = podaci.dataset(u"MyKonta"_s))
            for (const QString& account : {u"konto1"_s, u"konto2"_s})
                costKinds->addLookupField(account + u"Naziv"_s, {accounts, account, u"Konto"_s, u"Naziv"_s})
                    .setDisplayLabel(u"Naziv konta"_s);
}

} // namespace detail

} // namespace codelists
