#include "budget/Reposting.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompter.h"
#include "shell/PodaciF.h"
#include "schema/RowRefusals.h"

namespace budget {

namespace {

using namespace Qt::StringLiterals;

struct LineTable {
    const char* table;
    const char* account;
    const char* saved;
};

// Every line table of the year that holds an account, in the order they are
// re-posted.
constexpr LineTable kLineTables[] = {
    {"finstavke", "sifrakonta", "strKontoStari"}, {"naknadestavke", "konto", "strKontoStari"},
    {"prilogstavke1", "ek", "strEKStari"},        {"prilogstavke", "ek", "strEKStari"},
    {"prilogstavke3", "ek", "strEKStari"},        {"prilogstavke4", "ek", "strEKStari"},
    {"prilogstavke5", "ek", "strEKStari"},        {"prilogstavke6", "ek", "strEKStari"},
    {"prilogstavke7", "ek", "strEKStari"},        {"prilogstavke8", "ek", "strEKStari"},
    {"prilogveza1", "sifrakonta", "strKontoStari"}, {"prilogveza", "sifrakonta", "strKontoStari"},
    {"prilogveza3", "sifrakonta", "strKontoStari"}, {"ugovoristavke", "konto", "strKontoStari"},
    {"zaradestavke", "ek", "strEKStari"},         {"ulplacanja", "ek", "strEKStari"},
};

// The datasets that show the accounts of the lines, refreshed after a run.
constexpr const char* kLineDatasets[] = {
    "MyFinStavke",     "MyNaknadeStavke", "MyPrilogStavke1", "MyPrilogStavke", "MyPrilogStavke3",
    "MyPrilogStavke4", "MyPrilogStavke5", "MyPrilogStavke6", "MyPrilogStavke7", "MyPrilogStavke8",
    "MyUgovoriStavke", "MyZaradeStavke",  "PlacanjaRacun",   "PlacanjaAvans"};

const QString kEditing = u"Prvo morate prihvatiti promene.\r\nOperacija otkazana."_s;
/// A run that finds the year re-posted (by another workstation, or by a
/// click the window's status had not yet disabled) says what the status says.
const QString kReposted = u"Preknjižavanje obavljeno.\r\nOperacija otkazana."_s;

/// The lock under which a run and its undo read the year's state and write
/// it, held until after the commit and the option: a second workstation's
/// run waits and then finds the year re-posted, instead of saving the
/// accounts the first one has just written as the lines' old ones.
const QString kRunLock = u"preknjizavanje"_s;

db::Dataset* pairs(shell::TPodaciF& podaci)
{
    return podaci.dataset(u"tabPreknjizavanje"_s);
}

bool pairsInEdit(shell::TPodaciF& podaci)
{
    db::Dataset* d = pairs(podaci);
    return d && (d->state() == db::Dataset::State::Edit || d->state() == db::Dataset::State::Insert);
}

void refreshLines(shell::TPodaciF& podaci)
{
    for (const char* name : kLineDatasets) {
        if (db::Dataset* d = podaci.dataset(QString::fromLatin1(name)); d && d->active())
            podaci.RefreshKeepPosition(*d);
    }
}

/// The installation's option `blnPreknjizen`, and the options row shown.
void markReposted(shell::TPodaciF& podaci, bool reposted)
{
    podaci.konfig.exec(u"update opcije set blnPreknjizen="_s + (reposted ? u"1"_s : u"0"_s));
    podaci.konfig.commit();
    if (podaci.MyOpcije && podaci.MyOpcije->active())
        podaci.RefreshKeepPosition(*podaci.MyOpcije);
}

/// Saves every line's account and puts the new account of its pair in its
/// place, then marks the year re-posted (under the run's lock).
void repostLines(shell::TPodaciF& podaci)
{
    const db::ResultSet list
        = podaci.budzet.query(u"select strKontoStari, strKontoNovi from preknjizavanja order by Record"_s);
    {
        const schema::RowWriterMark rowWriter(podaci.budzet, schema::RowWriter::Reposting);
        podaci.budzet.transaction([&] {
            for (const LineTable& lt : kLineTables) {
                podaci.budzet.exec(u"update "_s + QString::fromLatin1(lt.table) + u" set "_s + QString::fromLatin1(lt.saved)
                                   + u'=' + QString::fromLatin1(lt.account));
            }
            // Each pair compares the saved account, so pairs never chain: a pair
            // whose old account is another pair's new one changes only the lines
            // that had it before the run.
            for (const auto& row : list.rows) {
                const QString oldAccount = row[0].toString();
                const QString newAccount = row[1].toString();
                for (const LineTable& lt : kLineTables) {
                    podaci.budzet.exec(u"update "_s + QString::fromLatin1(lt.table) + u" set "_s
                                       + QString::fromLatin1(lt.account) + u'=' + db::sql::text(newAccount) + u" where "_s
                                       + QString::fromLatin1(lt.saved) + u'=' + db::sql::text(oldAccount));
                }
            }
        });
    }
    markReposted(podaci, true);
}

} // namespace

void CreateRepostingDataset(shell::TPodaciF& podaci)
{
    auto& d = podaci.createDataset<db::TableDataset>(podaci.budzet, u"tabPreknjizavanje"_s, u"preknjizavanja"_s);
    podaci.InstallCommitConvention(d);
    d.afterOpen = [](db::Dataset& ds) {
        ds.field(u"Record"_s).visible = false;
        ds.field(u"strKontoNovi"_s).setDisplayLabel(u"Novi konto"_s);
        ds.field(u"strKontoStari"_s).setDisplayLabel(u"Stari konto"_s);
    };
}

bool IsReposted(shell::TPodaciF& podaci)
{
    podaci.budzet.ensureConnected();
    // A year with lines tells by their saved accounts; a year without any
    // line has nothing to tell by, and the installation's option says it.
    QStringList saved, any;
    for (const LineTable& t : kLineTables) {
        saved << u"exists(select 1 from "_s + QString::fromLatin1(t.table) + u" where "_s
                     + QString::fromLatin1(t.saved) + u" is not null)"_s;
        any << u"exists(select 1 from "_s + QString::fromLatin1(t.table) + u')';
    }
    const db::ResultSet rs =
        podaci.budzet.query(u"select "_s + saved.join(u" or "_s) + u", "_s + any.join(u" or "_s));
    if (rs.rows.empty())
        return false;
    if (rs.rows[0][0].toInt() != 0)
        return true;
    return rs.rows[0][1].toInt() == 0
        && podaci.konfig.scalar(u"select coalesce(max(blnPreknjizen), 0) from opcije"_s).toInt() == 1;
}

bool Repost(shell::TPodaciF& podaci)
{
    if (pairsInEdit(podaci)) {
        ui::prompter().message(kEditing, {});
        return false;
    }
    podaci.budzet.ensureConnected();
    // The messages wait for the user once the run's lock is released.
    bool reposted = false;
    {
        const db::NamedLock run(podaci.budzet, kRunLock);
        reposted = IsReposted(podaci);
        if (reposted)
            podaci.budzet.commit(); // the reads keep no transaction open
        else
            repostLines(podaci);
    }
    if (reposted) {
        ui::prompter().message(kReposted, {});
        return false;
    }
    refreshLines(podaci);
    ui::prompter().message(u"Preknjiženje uspešno obavljeno"_s, {});
    return true;
}

bool UndoRepost(shell::TPodaciF& podaci)
{
    if (pairsInEdit(podaci)) {
        ui::prompter().message(kEditing, {});
        return false;
    }
    podaci.budzet.ensureConnected();
    // The message waits for the user once the run's lock is released.
    {
        const db::NamedLock run(podaci.budzet, kRunLock);
        const schema::RowWriterMark rowWriter(podaci.budzet, schema::RowWriter::Reposting);
        podaci.budzet.transaction([&] {
            for (const LineTable& lt : kLineTables) {
                const QString saved = QString::fromLatin1(lt.saved);
                podaci.budzet.exec(u"update "_s + QString::fromLatin1(lt.table) + u" set "_s
                                   + QString::fromLatin1(lt.account) + u'=' + saved + u", "_s + saved + u"=null where "_s
                                   + saved + u" is not null"_s);
            }
        });
        markReposted(podaci, false);
    }
    refreshLines(podaci);
    ui::prompter().message(u"Brisanje preknjiženja uspešno obavljeno"_s, {});
    return true;
}

} // namespace budget
