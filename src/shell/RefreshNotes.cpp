// Change notes and refresh notes in the catalogue's refreshTable, and the
// commit convention of dataset events (methods of TPodaciF).

#include "shell/PodaciF.h"

#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "shell/PersonJmbg.h"
#include "shell/Session.h"

namespace shell {

namespace {

/// The business code a change note carries, by the dataset's component name.
QString noteCode(const db::Dataset& dataset)
{
    const QString name = dataset.componentName().toUpper();
    QString column;
    if (name == QLatin1String("MYFINDOKUM"))
        column = QStringLiteral("brojknjizenja");
    else if (name == QLatin1String("MYFINSTAVKE"))
        column = QStringLiteral("SifraKonta");
    else if (name == QLatin1String("MYPRILOGGLA1"))
        column = QStringLiteral("brojzahteva");
    else if (name == QLatin1String("MYPRILOGSTAVKE1"))
        column = QStringLiteral("rednibroj");
    if (column.isEmpty() || !dataset.active())
        return {};
    const db::Field* f = dataset.findField(column);
    return f ? f->asString() : QString();
}

/// The key of the current row as a change note carries it.
qint64 noteRecord(const db::Dataset& dataset)
{
    if (dataset.componentName() == QLatin1String("MyObrazacPrazan") || !dataset.active())
        return 0;
    const db::Field* f = dataset.findField(QStringLiteral("record"));
    if (!f || f->isNull())
        return 0;
    return f->asInteger();
}

} // namespace

QDateTime TPodaciF::noteTime() const
{
    QDateTime t = clock ? clock() : QDateTime::currentDateTime();
    // Notes compare at second resolution, as the column holds them.
    t.setTime(QTime(t.time().hour(), t.time().minute(), t.time().second()));
    return t;
}

QString TPodaciF::userSifra() const
{
    return QString::number(session_->UserId);
}

QString TPodaciF::noteRow(db::Dataset& dataset, const QString& tableName, int kind, const QString& tip,
                         const QString& opis, int curUser)
{
    return u'(' + db::sql::text(tableName) + u',' + db::sql::text(dataset.componentName()) + u','
        + db::sql::text(dataset.filter()) + u',' + db::sql::text(userSifra()) + u','
        + db::sql::text(session_->UserName) + u',' + db::sql::dateTime(noteTime()) + u','
        + db::sql::integer(kind) + u',' + db::sql::text(tip) + u',' + db::sql::text(noteCode(dataset)) + u','
        + db::sql::integer(noteRecord(dataset)) + u',' + db::sql::text(opis) + u',' + db::sql::integer(curUser)
        + u')';
}

void TPodaciF::writeNoteRows(const QStringList& rows)
{
    if (rows.isEmpty())
        return;
    UvozKonfig.setScript(QStringList{
        QStringLiteral("insert into refreshTable(tableName, tableOpis, filter, userSifra,user,  vreme, vrsta,tip, "
                       "sifra, rec, opis, curUser)"),
        QStringLiteral("values") + rows.join(u',') + u';',
    });
    UvozKonfig.executeInTransaction();
}

void TPodaciF::writeNote(db::Dataset& dataset, const QString& tableName, int kind, const QString& tip,
                         const QString& opis, int curUser)
{
    writeNoteRows({noteRow(dataset, tableName, kind, tip, opis, curUser)});
    // The look-ups over the table here follow at once, whatever made the change.
    if (kind == ChangeNote)
        db::Dataset::tableChanged(dataset.connection(), tableName);
}

void TPodaciF::WriteRefreshNote(db::Dataset& dataset, int kind, const QString& tip, const QString& opis,
                                int curUser)
{
    writeNote(dataset, dataset.tableName(), kind, tip, opis, curUser);
}

void TPodaciF::WriteRefreshNotes(const std::vector<db::Dataset*>& datasets, int kind, const QString& tip,
                                 const QString& opis, int curUser)
{
    QStringList rows;
    for (db::Dataset* dataset : datasets)
        rows << noteRow(*dataset, dataset->tableName(), kind, tip, opis, curUser);
    writeNoteRows(rows);
    if (kind == ChangeNote)
        for (db::Dataset* dataset : datasets)
            db::Dataset::tableChanged(dataset->connection(), dataset->tableName());
}

void TPodaciF::WriteRefreshNoteForQuery(db::Dataset& query, const QString& tableName, int kind,
                                        const QString& tip, const QString& opis, int curUser)
{
    writeNote(query, tableName, kind, tip, opis, curUser);
}

bool TPodaciF::OpenTableChecked(db::Dataset& dataset, const QString& filter)
{
    try {
        dataset.setFilter(filter);
        if (!dataset.active())
            WriteRefreshNote(dataset, RefreshNote, QString(), QString(), 0);
        dataset.open();
        return dataset.active();
    } catch (const db::DbError& e) {
        // The old program answered true after this message although the
        // table stayed closed; callers then worked on a closed table. The
        // message stays, the answer is the truth.
        if (e.message().contains(QLatin1String("Directory is controlled by other .NET file.")))
            ui::showMessage(QStringLiteral("Greska pri ucitavanju mreznih datoteka. Tabela ") + dataset.tableName()
                            + QStringLiteral(" nije otvorena\r\nUkoliko se ovaj problem javi ponovo, pozovite "
                                             "sluzbu odrzavanja."));
        return false;
    }
}

db::ResultSet TPodaciF::newestChangeNote(const db::Dataset& dataset)
{
    // A row one window saves is a row of every list over its table, so the
    // notes are read by table: a list of the employees opened in one window
    // shows the employee another window's list entered. A dataset that
    // names no table is known by its own notes only.
    const QString table = dataset.tableName();
    const QString which = table.isEmpty()
        ? QStringLiteral("tableOpis=") + db::sql::text(dataset.componentName())
        : QStringLiteral("tableName=") + db::sql::text(table);
    konfig.ensureConnected();
    // Ties on vreme go to the later row, which is the one a scan of the
    // (tableName, vrsta, vreme) index meets last.
    return konfig.query(QStringLiteral("select usersifra, vreme, curuser, tableOpis from refreshTable where ") + which
                        + QStringLiteral(" and vrsta=1 order by vreme desc, Record desc limit 1"));
}

void TPodaciF::RefreshIfChanged(db::Dataset& dataset, const QString& filter)
{
    if (!dataset.active()) {
        OpenTableChecked(dataset, filter);
        return;
    }
    // A row being entered or changed stays as the user has it; the list is
    // read again at the next call after the row is saved or cancelled.
    if (dataset.state() != db::Dataset::State::Browse)
        return;

    const db::ResultSet change = newestChangeNote(dataset);
    if (change.empty())
        return; // nobody ever changed the table
    const std::vector<QVariant>& c = change.rows.front();
    if (c[0].toString() == userSifra() && c[2].toLongLong() != 1
        && c[3].toString().compare(dataset.componentName(), Qt::CaseInsensitive) == 0)
        return; // the user's own change, made through the dataset itself
    const QDateTime changed = c[1].toDateTime();

    const db::ResultSet refreshed = konfig.query(
        QStringLiteral("select vreme from refreshTable where tableOpis=") + db::sql::text(dataset.componentName())
        + QStringLiteral(" and vrsta=2 and usersifra=") + db::sql::text(userSifra())
        + QStringLiteral(" order by vreme desc, Record desc limit 1"));
    if (refreshed.empty())
        return; // not opened by this user since the notes were cleared
    if (!(changed > refreshed.rows.front()[0].toDateTime()))
        return;

    const db::Dataset::Bookmark b = dataset.bookmark();
    dataset.refresh();
    if (b.valid())
        dataset.gotoBookmark(b);
    WriteRefreshNote(dataset, RefreshNote, QString(), QString(), 0);
    // Another's change: every look-up over the same table reads it again.
    db::Dataset::tableChanged(dataset.connection(), dataset.tableName());
}

void TPodaciF::RefreshIfStale(db::Dataset& list, const QString& filter)
{
    // A row being entered here or in a detail stays as the user has it.
    if (list.active() && list.editingHereOrInDetail())
        return;
    if (!list.tableChangedSinceRead()) {
        RefreshIfChanged(list, filter);
        return;
    }
    RefreshKeepPosition(list);
    WriteRefreshNote(list, RefreshNote, QString(), QString(), 0);
}

bool TPodaciF::ChangedElsewhere(const db::Dataset& list)
{
    if (list.tableName().isEmpty() || !list.readAt().isValid())
        return false;
    const db::ResultSet rs = newestChangeNote(list);
    if (rs.empty() || !rs.rows.front()[1].isValid() || rs.rows.front()[1].isNull())
        return false;
    QDateTime read = list.readAt();
    read.setTime(QTime(read.time().hour(), read.time().minute(), read.time().second()));
    return !(rs.rows.front()[1].toDateTime() < read);
}

void TPodaciF::RefreshKeepPosition(db::Dataset& dataset)
{
    if (!dataset.active())
        return;
    const db::Dataset::Bookmark b = dataset.bookmark();
    dataset.disableControls();
    try {
        dataset.refresh();
    } catch (...) {
        dataset.enableControls();
        throw;
    }
    dataset.enableControls();
    if (b.valid())
        dataset.gotoBookmark(b);
}

void TPodaciF::ClearRefreshNotes()
{
    UvozKonfig.setScript(QStringList{
        QStringLiteral("delete from refreshTable where (usersifra=") + db::sql::text(userSifra())
            + QStringLiteral(" or usersifra=") + db::sql::text(QStringLiteral("0")) + QStringLiteral(") and vrsta=2;"),
    });
    UvozKonfig.executeInTransaction();
}

// --- commit convention ---------------------------------------------------------

void TPodaciF::ConventionBeforePost(db::Dataset& dataset)
{
    // Whatever list or grid saves a person, its JMBG is its own.
    RefuseTakenJmbg(dataset);
    if (dataset.state() == db::Dataset::State::Insert)
        WriteRefreshNote(dataset, ChangeNote, QStringLiteral("insert"), QString(), 0);
}

void TPodaciF::ConventionAfterPost(db::Dataset& dataset)
{
    dataset.connection().commit();
}

void TPodaciF::ConventionAfterCancel(db::Dataset& dataset)
{
    dataset.connection().rollback();
}

void TPodaciF::ConventionAfterDelete(db::Dataset& dataset)
{
    dataset.connection().commit();
    WriteRefreshNote(dataset, ChangeNote, QStringLiteral("delete"), QString(), 0);
}

void TPodaciF::InstallCommitConvention(db::Dataset& dataset)
{
    dataset.beforePost = [this](db::Dataset& d) { ConventionBeforePost(d); };
    dataset.afterPost = [this](db::Dataset& d) { ConventionAfterPost(d); };
    dataset.afterCancel = [this](db::Dataset& d) { ConventionAfterCancel(d); };
    dataset.afterDelete = [this](db::Dataset& d) { ConventionAfterDelete(d); };
}

} // namespace shell
