/*
 * Creates the datasets of the program budget and hangs their rules on them. The code lists and
 * accounts live in the firm-year database (budzet), the plans with their items and amounts in
 * konfig, where each level follows the current row of the one above: plan, item, planned
 * appropriation, expenditure. Posting or deleting an activity also changes the items in konfig.
 * Masters and lookup sources are created before the datasets that refer to them, and that order
 * must be kept.
 */
#include "budget/ProgramDatasets.h"

#include "codelists/CodeLists.h"
#include "codelists/CodeListsInternal.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace budget {

namespace {

using codelists::CodeListDef;

// Describes a list that shares its table with others: its rows are told apart by the tag in the
// column Sifrarnik, and its codes are 4 wide.
CodeListDef codeList(const QString& name, const QString& table, const QString& tag)
{
    CodeListDef d;
    d.name = name;
    d.table = table;
    d.discColumn = u"Sifrarnik"_s;
    d.discValue = tag;
    d.width = 4;
    return d;
}

// The definition is static because listRules keeps its address in the handlers, which run long
// after the installation. Programs are the one list here whose deletion rule is set to Never.
const CodeListDef& programDef()
{
    static const CodeListDef d = [] {
        CodeListDef x = codeList(u"MySifrePrograma"_s, u"sifrarnicistalni"_s, u"Sifre programa"_s);
        x.deletion = codelists::DeleteRule::Never;
        return x;
    }();
    return d;
}
const CodeListDef& activityDef()
{
    static const CodeListDef d = codeList(u"tabPB_PA"_s, u"sifrarnicistalni"_s, u"PA"_s);
    return d;
}
const CodeListDef& oldProjectDef()
{
    static const CodeListDef d = codeList(u"tabStariProjekti"_s, u"sifrarnicistalni"_s, u"Stari projekti"_s);
    return d;
}
const CodeListDef& planDef()
{
    static const CodeListDef d = codeList(u"tabPB_Periodi"_s, u"sifarnici"_s, u"pb_period"_s);
    return d;
}

// Recomposes the code when either of its two parts changes. It serves as an AfterOpen handler
// because the fields are made when the dataset opens; a dataset without these fields is left
// alone.
void composeOnChange(db::Dataset& ds)
{
    for (const QString& f : {u"SifraGla"_s, u"SifraSuf"_s})
        if (db::Field* x = ds.findField(f))
            x->onChange = [](db::Field& y) { shell::ComposeCodeOfField(y, 4); };
}

// Adds the display text made of code and name, so code 0101 with the name Putevi shows as "0101
// Putevi". It takes over the dataset's onCalcFields, so a further calculated field has to be
// filled in the same handler.
void codeName(db::Dataset& ds, const QString& title)
{
    ds.addCalculatedField(u"KomNaz"_s).setDisplayLabel(title);
    ds.onCalcFields = [](db::Dataset& d) {
        d.field(u"KomNaz"_s).setValue(d.field(u"Sifra"_s).asString() + u' ' + d.field(u"Naziv"_s).asString());
    };
}

/// The common rules of a list numbered by its tag: new row, code, notes,
/// commit, twin refreshed. `afterPost` and `beforeDelete` add to them.
void listRules(shell::TPodaciF& podaci, db::Dataset& ds, const CodeListDef& def, const QString& twin,
               db::Dataset::Handler afterPost = {}, db::Dataset::Handler beforeDelete = {})
{
    // The handlers hold the addresses of the data module and of the definition, so a temporary
    // CodeListDef must not be passed.
    shell::TPodaciF* p = &podaci;
    const CodeListDef* d = &def;
    // Every handler from here on is assigned, not chained: what a caller had set on these events
    // before is lost, and additions have to come through the parameters or wrap the handler
    // afterwards.
    ds.afterOpen = composeOnChange;
    ds.afterInsert = [p, d](db::Dataset& x) { codelists::CodeListAfterInsert(*p, *d, x); };
    ds.beforePost = [p](db::Dataset& x) { p->ConventionBeforePost(x); };
    // The addition of the caller runs last, when the twin is refreshed and ConventionAfterPost is
    // done.
    ds.afterPost = [p, twin, afterPost](db::Dataset& x) {
        codelists::RefreshTwins(*p, {twin});
        p->ConventionAfterPost(x);
        if (afterPost)
            afterPost(x);
    };
    ds.afterCancel = [p](db::Dataset& x) { p->ConventionAfterCancel(x); };
    ds.beforeDelete = [p, d, beforeDelete](db::Dataset& x) {
        // The rule of the definition goes first; if it throws, the caller's addition does not run
        // and nothing is withdrawn for a row that stays.
        codelists::detail::beforeDelete(*p, *d, x);
        if (beforeDelete)
            beforeDelete(x);
    };
    ds.afterDelete = [p, twin](db::Dataset& x) {
        codelists::RefreshTwins(*p, {twin});
        p->ConventionAfterDelete(x);
    };
    codelists::InstallNumberAtPost(podaci, def, ds);
}

// Makes the picker of a list: a second dataset over the same table with its own filter and cursor,
// sorted by code. It has no editing rules and sees changes only when it is refreshed, as listRules
// does through RefreshTwins.
db::TableDataset& twinOf(shell::TPodaciF& podaci, const QString& name, const QString& filter, const QString& title)
{
    auto& t = podaci.createDataset<db::TableDataset>(podaci.budzet, name, u"sifrarnicistalni"_s);
    t.setFilter(filter);
    t.setSortFields(u"sifra"_s);
    codeName(t, title);
    return t;
}

/// The program and classification codes above an activity row (by its
/// parent records), empty when a parent is missing.
struct ActivityParents {
    QString program;
    QString fk;
};
// Goes up two levels by recgla: an activity with recgla 20 leads to the classification with record
// 20, and if that one has recgla 5, to the program with record 5.
ActivityParents parentsOf(shell::TPodaciF& podaci, const db::Dataset& activity)
{
    const QVariant parent = activity.field(u"recgla"_s).value();
    if (parent.isNull())
        return {};
    // The left join keeps the classification when its program is missing; the program's code is
    // then empty. When the classification itself is missing there is no row, and both codes are
    // empty.
    const db::ResultSet rs = podaci.budzet.query(
        u"select p.Sifra, f.Sifra from sifrarnicistalni f left join sifrarnicistalni p on p.Record=f.recgla "
        "where f.Record="_s + db::sql::integer(parent.toLongLong()));
    if (rs.empty())
        return {};
    return {rs.rows.front()[0].toString(), rs.rows.front()[1].toString()};
}

// After every post of an activity the catalogue gets a plan-less item of it.
void addPlanlessItem(shell::TPodaciF& podaci, db::Dataset& activity)
{
    const ActivityParents up = parentsOf(podaci, activity);
    // The activity is stored in budzet and the item in konfig, so this transaction covers the item
    // alone and cannot undo the activity.
    db::Transaction t(podaci.konfig);
    // The column list does not name recgla, and that is what leaves the item without a plan.
    podaci.konfig.exec(u"insert into pb_sifarnik(DK,FK,Program,PA, blnAktivan) values ("_s
                       + db::sql::text(ActiveDirectUser(podaci)) + u',' + db::sql::text(up.fk) + u','
                       + db::sql::text(up.program) + u',' + db::sql::text(activity.field(u"Sifra"_s).asString())
                       + u",1)"_s);
    t.commit();
}

// Deleting an activity withdraws its items in all plans of the direct user
// under the same classification and program.
void withdrawActivityItems(shell::TPodaciF& podaci, db::Dataset& activity)
{
    // This runs before the deletion, while the activity's row and its parent record can still be
    // read.
    const ActivityParents up = parentsOf(podaci, activity);
    db::Transaction t(podaci.konfig);
    // The items are not deleted but marked inactive, which takes them out of tabPB_Sifarnik by its
    // filter. No condition on recgla is given, so the items of all plans are reached.
    podaci.konfig.exec(u"update pb_sifarnik set blnAktivan=0 where dk="_s + db::sql::text(ActiveDirectUser(podaci))
                       + u" and FK="_s + db::sql::text(up.fk) + u" and Program="_s + db::sql::text(up.program)
                       + u" and PA="_s + db::sql::text(activity.field(u"Sifra"_s).asString()));
    t.commit();
}

// Marks the items of one plan inactive by its record, before the plan's own row goes. The items
// and the amounts below them stay in their tables.
void withdrawPlanItems(shell::TPodaciF& podaci, db::Dataset& plan)
{
    db::Transaction t(podaci.konfig);
    podaci.konfig.exec(u"update pb_sifarnik set blnAktivan=0 where recgla="_s
                       + db::sql::integer(plan.field(u"Record"_s).asInteger()));
    t.commit();
}

// Rounds the three yearly amounts of the current row before it is stored: 1250.50 becomes 1251. An
// amount that is null stays null and does not turn into 0. Both tables that use this rule must
// have all three fields.
void wholeAmounts(db::Dataset& ds)
{
    for (const QString& f : {u"strGodina1"_s, u"strGodina2"_s, u"strGodina3"_s}) {
        db::Field& x = ds.field(f);
        if (!x.isNull())
            x.setValue(WholeUnits(x.asFloat()));
    }
}

// Creates a read-only picker of accounts of one length. In LIKE each underscore stands for exactly
// one character, so four of them match 4212 but neither 421 nor 42121.
void accountQuery(shell::TPodaciF& podaci, const QString& name, const QString& pattern, bool quotaKey)
{
    auto& q = podaci.createDataset<db::QueryDataset>(
        podaci.budzet, name, QStringList{u"select * from konta where konto like "_s + db::sql::text(pattern)});
    q.readOnly = true;
    q.addCalculatedField(u"KomNaz"_s).setDisplayLabel(u"Ekonomska klasifikacija"_s);
    if (quotaKey)
        q.addCalculatedField(u"kontoKvota"_s);
    q.onCalcFields = [quotaKey](db::Dataset& d) {
        const QString konto = d.field(u"Konto"_s).asString();
        d.field(u"KomNaz"_s).setValue((konto + u' ' + d.field(u"Naziv"_s).asString()).toUpper());
        // The key is the account with a 0 added, so 4212 gives 42120. The field exists only in the
        // picker created with quotaKey, hence the test here as well.
        if (quotaKey)
            d.field(u"kontoKvota"_s).setValue(konto + u'0');
    };
}

} // namespace

// Halves are rounded away from zero: 2.5 gives 3 and -2.5 gives -3.
double WholeUnits(double amount)
{
    return std::round(amount);
}

// Does nothing when the data module has no program list. The dataset is not created here but
// expected to be there already, unlike the lists set up by CreateProgramBudgetDatasets.
void InstallProgramCodeRules(shell::TPodaciF& podaci)
{
    db::Dataset* programs = podaci.dataset(u"MySifrePrograma"_s);
    if (!programs)
        return;
    listRules(podaci, *programs, programDef(), u"MySifrePrograma_LookUp"_s);
}

// Has to run before any of the windows or commands that ask for these datasets by name. The
// handlers set here keep pointers to the data module and to some of the datasets, so those must
// live as long as the handlers can run.
void CreateProgramBudgetDatasets(shell::TPodaciF& podaci)
{
    shell::TPodaciF* p = &podaci;

    // --- code lists of the firm-year database ---------------------------------
    auto& activities = podaci.createDataset<db::TableDataset>(podaci.budzet, u"tabPB_PA"_s, u"sifrarnicistalni"_s);
    activities.setFilter(u"Sifrarnik='PA'"_s);
    // The activities follow the classification on which MyFunkcKlas stands. Without that dataset
    // they are not linked and the filter alone selects them.
    if (db::Dataset* fk = podaci.dataset(u"MyFunkcKlas"_s))
        activities.setMaster(fk, u"recgla"_s, u"record"_s);
    codeName(activities, u"Programske aktivnosti"_s);
    listRules(
        podaci, activities, activityDef(), u"tabPB_PA_LookUp"_s, [p](db::Dataset& x) { addPlanlessItem(*p, x); },
        [p](db::Dataset& x) { withdrawActivityItems(*p, x); });
    // An activity hangs under a classification of its program: without one
    // its plan-less item would name no classification nor program.
    activities.beforeInsert = [](db::Dataset& x) {
        codelists::detail::requireParent(x, u"recgla"_s, codelists::detail::kNoClassificationForActivity);
    };
    // The handler left by listRules is captured and run after the check. Assigning a new one
    // without it would drop ConventionBeforePost for activities. The check is made here again
    // because this is the last point before the row is stored.
    activities.beforePost = [p, inner = activities.beforePost](db::Dataset& x) {
        codelists::detail::requireParent(x, u"recgla"_s, codelists::detail::kNoClassificationForActivity);
        inner(x);
    };

    auto& oldProjects =
        podaci.createDataset<db::TableDataset>(podaci.budzet, u"tabStariProjekti"_s, u"sifrarnicistalni"_s);
    oldProjects.setFilter(u"Sifrarnik='Stari projekti'"_s);
    codeName(oldProjects, u"Stari projekti"_s);
    listRules(podaci, oldProjects, oldProjectDef(), u"tabStariProjekti_LookUp"_s);

    // --- pickers ---------------------------------------------------------------
    auto& activityPicker = twinOf(podaci, u"tabPB_PA_LookUp"_s, u"Sifrarnik='PA'"_s, u"Programska aktivnost"_s);
    // The picker follows FK_LookUp rather than MyFunkcKlas, so choosing an activity in a form does
    // not depend on where the code list stands.
    if (db::Dataset* fk = podaci.dataset(u"FK_LookUp"_s))
        activityPicker.setMaster(fk, u"recgla"_s, u"record"_s);
    twinOf(podaci, u"tabStariProjekti_LookUp"_s, u"Sifrarnik='Stari projekti'"_s, u"Stari projekat"_s);
    twinOf(podaci, u"tabProgrami_LookUp"_s, u"Sifrarnik='Sifre programa'"_s, u"Program"_s);
    auto& directUsers = podaci.createDataset<db::TableDataset>(podaci.budzet, u"tabDK_LookUp"_s, u"mydirkorisnici"_s);
    directUsers.setSortFields(u"Sifra"_s);
    codeName(directUsers, u"Direktni korisnik"_s);

    // This one holds accounts of every length and serves as the source of the lookup fields below;
    // the four queries after it are each limited to one length.
    auto& accounts = podaci.createDataset<db::TableDataset>(podaci.budzet, u"EKAnSin_LookUp"_s, u"konta"_s);
    accounts.setSortFields(u"konto"_s);
    accounts.addCalculatedField(u"KomNaz"_s).setDisplayLabel(u"Ekonomska klasifikacija"_s);
    accounts.onCalcFields = [](db::Dataset& d) {
        d.field(u"KomNaz"_s).setValue(d.field(u"Konto"_s).asString() + u' ' + d.field(u"Naziv"_s).asString());
    };
    accountQuery(podaci, u"qKonta3_LookUp"_s, u"____"_s, true);
    accountQuery(podaci, u"qKonta4_LookUp"_s, u"____"_s, false);
    accountQuery(podaci, u"qKonta5_LookUp"_s, u"_____"_s, false);
    accountQuery(podaci, u"qKonta6_LookUp"_s, u"______"_s, false);
    // May be null. The lookups of the financing source are then left out further down, while the
    // datasets themselves are still created.
    db::Dataset* sources = podaci.dataset(u"IzF_LookUp"_s);

    // --- plans in the catalogue -----------------------------------------------
    auto& plans = podaci.createDataset<db::TableDataset>(podaci.konfig, u"tabPB_Periodi"_s, u"sifarnici"_s);
    plans.setFilter(u"Sifrarnik='pb_period'"_s);
    codeName(plans, u"Planovi programskog budzeta"_s);
    plans.afterOpen = composeOnChange;
    // A new plan spans three years from the active one, so 2025 gives 2025 to 2027, matching the
    // three amount columns of its lines. The expenditure level starts at 4, the lowest that
    // OpenPlanBrowser accepts.
    plans.afterInsert = [p](db::Dataset& x) {
        codelists::CodeListAfterInsert(*p, planDef(), x);
        const int year = p->session().ActiveYear;
        x.field(u"intPeriodPocetak"_s).setValue(year);
        x.field(u"intPeriodKraj"_s).setValue(year + 2);
        x.field(u"intRashodiNivo"_s).setValue(4);
    };
    plans.beforePost = [p](db::Dataset& x) { p->ConventionBeforePost(x); };
    plans.afterPost = [p](db::Dataset& x) {
        p->ConventionAfterDelete(x); // commit and a change note
        // The plan posted last becomes the session's plan, so OpenPlanBrowser opens it next
        // without a separate choice.
        p->session().BudgetPlanRecord = static_cast<int>(x.field(u"Record"_s).asInteger());
    };
    plans.afterCancel = [p](db::Dataset& x) { p->ConventionAfterCancel(x); };
    // The items are withdrawn before the deletion, because they are found by the Record of the row
    // about to go.
    plans.beforeDelete = [p](db::Dataset& x) { withdrawPlanItems(*p, x); };
    plans.afterDelete = [p](db::Dataset& x) { p->ConventionAfterDelete(x); };
    codelists::InstallNumberAtPost(podaci, planDef(), plans);

    auto& items = podaci.createDataset<db::TableDataset>(podaci.konfig, u"tabPB_Sifarnik"_s, u"pb_sifarnik"_s);
    // Withdrawn items are hidden here by the same column that the withdraw functions set to 0.
    items.setFilter(u"blnAktivan=1"_s);
    items.setMaster(&plans, u"RecGla"_s, u"Record"_s);
    items.beforePost = [p](db::Dataset& x) { p->ConventionBeforePost(x); };
    items.afterPost = [p](db::Dataset& x) { p->ConventionAfterDelete(x); };
    items.afterCancel = [p](db::Dataset& x) { p->ConventionAfterCancel(x); };
    items.afterDelete = [p](db::Dataset& x) { p->ConventionAfterDelete(x); };

    // Shared by the appropriations and the expenditures; it is copied into their handlers, since
    // this local is gone after the call.
    const auto postedNote = [p](db::Dataset& x) {
        p->ConventionAfterPost(x);
        p->WriteRefreshNote(x, 1, u"insert"_s, QString(), 0);
    };
    auto& planned =
        podaci.createDataset<db::TableDataset>(podaci.konfig, u"tabPB_Aproprijacije"_s, u"pb_aproprijacijeplan"_s);
    // The lines shown belong to the current item, which in turn belongs to the current plan, so
    // moving in either one changes what is seen here.
    planned.setMaster(&items, u"RecGla"_s, u"Record"_s);
    // The amounts are rounded before the convention's step, so whatever that step does with the
    // row, it finds whole units.
    planned.beforePost = [p](db::Dataset& x) {
        wholeAmounts(x);
        p->ConventionBeforePost(x);
    };
    planned.afterPost = postedNote;
    planned.afterCancel = [p](db::Dataset& x) { p->ConventionAfterCancel(x); };
    planned.afterDelete = [p](db::Dataset& x) { p->ConventionAfterDelete(x); };
    // The row's EK is matched with Konto in the accounts, and the KomNaz found there is what
    // EKDispl shows.
    planned.addLookupField(u"EKDispl"_s, {&accounts, u"EK"_s, u"Konto"_s, u"KomNaz"_s})
        .setDisplayLabel(u"Ekonomska klasifikacija"_s);

    // Sums the three years of one appropriation's expenditures per financing source. The link to
    // the current appropriation is the parameter :Record in the query text, so no linking columns
    // are named in setMaster.
    auto& bySource = podaci.createDataset<db::QueryDataset>(
        podaci.konfig, u"qPB_RashodiPlanIZF"_s,
        QStringList{u"select sum(strGodina1) as god1, "_s, u"sum(strGodina2) as god2,sum(strGodina3) as god3,izf,recgla"_s,
                    u"from  pb_rashodiplan"_s, u"where recgla=:Record"_s, u"group by izf,recgla"_s});
    bySource.readOnly = true;
    bySource.setMaster(&planned);
    if (sources)
        bySource.addLookupField(u"IzFDispl"_s, {sources, u"izf"_s, u"Sifra"_s, u"KomNaz"_s})
            .setDisplayLabel(u"Izvor finansiranja"_s);

    auto& expenditures =
        podaci.createDataset<db::TableDataset>(podaci.konfig, u"tabPB_RashodiPlan"_s, u"pb_rashodiplan"_s);
    expenditures.setMaster(&planned, u"RecGla"_s, u"Record"_s);
    // Takes a copy of the appropriation's handler, so expenditures are rounded in the same way.
    // The assignment must come after planned.beforePost is set.
    expenditures.beforePost = planned.beforePost;
    // The sums per source are computed by the server, so the query is run again after each posted
    // line; postedNote goes first to complete the post.
    expenditures.afterPost = [postedNote, q = &bySource](db::Dataset& x) {
        postedNote(x);
        q->close();
        q->open();
    };
    expenditures.afterCancel = [p](db::Dataset& x) { p->ConventionAfterCancel(x); };
    expenditures.afterDelete = [p](db::Dataset& x) { p->ConventionAfterDelete(x); };
    expenditures.addLookupField(u"EKDispl"_s, {&accounts, u"EK"_s, u"Konto"_s, u"KomNaz"_s})
        .setDisplayLabel(u"Ekonomska klasifikacija"_s);
    if (sources)
        expenditures.addLookupField(u"IzFDispl"_s, {sources, u"IzF"_s, u"Sifra"_s, u"KomNaz"_s})
            .setDisplayLabel(u"Izvor finansiranja"_s);

    // --- execution of the year (lines rewritten by the plan browser) -------------
    auto& current = podaci.createDataset<db::QueryDataset>(
        podaci.budzet, u"qPB_AprIzvr"_s,
        QStringList{u"select a.Konto,a.i1TA+a.i2TA+a.i3TA+a.i4TA+a.i5TA+a.i6TA+a.i7TA+a.i8TA+a.i9TA+a.i10TA+a.i11TA+a.i12TA as apr"_s,
                    u"from  aproprijacije a"_s, u"where"_s, u"1=1"_s, QString(), QString(), QString(),
                    u"having apr<>0"_s});
    // The empty strings in the text are places for further conditions, so the number and order of
    // the lines must not change. The constant 1=1 lets each added condition begin with "and", also
    // when there is just one.
    current.readOnly = true;
    current.addLookupField(u"EKDispl"_s, {&accounts, u"Konto"_s, u"Konto"_s, u"KomNaz"_s})
        .setDisplayLabel(u"Ekonomska klasifikacija"_s);

    // Sums debit and credit of the journal lines per financing source, each amount multiplied by
    // its rate. The empty lines again keep places for conditions, here on both sides of the fixed
    // one on vrstaknjige.
    auto& execBySource = podaci.createDataset<db::QueryDataset>(
        podaci.budzet, u"qPB_RashodiIzf"_s,
        QStringList{u"select sum(s.Dug*s.Kurs) as dug,sum(s.Potrazivanje*s.Kurs) as potr, s.izf"_s,
                    u"from  finstavke s, finglava g"_s, u"where g.record=s.recgla "_s, QString(),
                    u"and s.vrstaknjige='Pomocna'"_s, QString(), QString(), QString(), QString(), u"group by s.izf"_s});
    execBySource.readOnly = true;

    // At level 4 a line on account 421211 is summed under 4212, at level 6 under 421211 itself.
    // The sums are joined to the chart by equality, so a prefix that has no account of its own in
    // Konta does not appear.
    auto& execByAccount = podaci.createDataset<db::QueryDataset>(
        podaci.budzet, u"qPB_RashodiEK"_s,
        // The lines are summed per account of the plan's level (the
        // parameter Nivo: 4, 5 or 6 leading characters) and only these sums
        // meet the chart, which names them. Every condition is on the lines,
        // so they are read first and each one's journal by its key.
        QStringList{u"select k.Konto,k.Naziv,sum(x.dug) as dug,sum(x.potr) as potr, x.izf from Konta k,"_s,
                    u"(select substring(s.SifraKonta, 1, :Nivo) as plan_ek, sum(s.Dug*s.Kurs) as dug, "
                    "sum(s.Potrazivanje*s.Kurs) as potr, s.izf from finstavke s straight_join finglava g"_s,
                    u"where g.record=s.recgla"_s, QString(),
                    u"and s.vrstaknjige='Pomocna'"_s, QString(), QString(), QString(), QString(), QString(),
                    u"group by plan_ek) x where k.konto=x.plan_ek group by k.Konto,k.Naziv"_s});
    execByAccount.readOnly = true;
    // Gives the query a valid level from the start; OpenPlanBrowser replaces it with the plan's
    // own level through WriteExpenditureLevel.
    execByAccount.setParam(u"Nivo"_s, 4);
    execByAccount.addLookupField(u"KontoDispl"_s, {&accounts, u"Konto"_s, u"Konto"_s, u"KomNaz"_s})
        .setDisplayLabel(u"Ekonomska klasifikacija"_s);
    if (sources)
        execByAccount.addLookupField(u"IzfDispl"_s, {sources, u"izf"_s, u"Sifra"_s, u"KomNaz"_s})
            .setDisplayLabel(u"Izvor finansiranja"_s);
}

} // namespace budget
