/*
 * Gives administrators four tools: running a chosen SQL script, emptying refreshtable, exporting
 * the accounts as initializer lines, and editing the tables of the firm-year database in a grid.
 * The two script tools ask RequireAdministrator first, run their text through a ScriptProcessor
 * transaction and clear the processor afterwards. The grid has its own gate,
 * MayAccessTablesDirectly, which OpenDirectAccess passes before it opens a TBazaF and calls
 * loadTables. That fills the combo box, and openChosenTable then points the one dataset Tabela at
 * the chosen name. The order and field dialogs work on that same dataset, so they act on whichever
 * table is open.
 */
#include "admin/SqlTools.h"

#include "platform/core/Cp1250.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/InsertGuard.h"
#include "platform/db/ScriptProcessor.h"
#include "platform/db/SqlLiteral.h"
#include "platform/ui/DatasetModel.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/RecordGrid.h"
#include "shell/IstorijaF.h"
#include "shell/FilterDialogs.h"
#include "shell/GlavnaF.h"
#include "shell/PasswordHash.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "shell/Settings.h"
#include "admin/Restore.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QTableView>
#include <QVBoxLayout>

#include <stdexcept>

namespace admin {

// --- shared ---------------------------------------------------------------------------------

void ShowErrorBox(const QString& text)
{
    ui::prompter().message(text, ui::kApplicationTitle, ui::Buttons::Ok, ui::Icon::Error);
}

QString ErrorText(const std::exception& e)
{
    // The pointer form of dynamic_cast gives null instead of throwing, so an ordinary exception
    // falls through to what(), which is read as UTF-8.
    if (const auto* d = dynamic_cast<const db::DbError*>(&e))
        return d->message();
    return QString::fromUtf8(e.what());
}

void RunShowingDbErrors(const std::function<void()>& action)
{
    try {
        action();
    } catch (const db::Abort&) {
    } catch (const db::DbError& e) {
        ShowErrorBox(e.message());
    }
}

QString ErrorClassName(const std::exception& e)
{
    // The narrower types are tested before DbError, so an error that is both gets the narrower
    // name. A new error type has to be added above the DbError test for the same reason.
    if (dynamic_cast<const db::DuplicateKey*>(&e))
        return QStringLiteral("DuplicateKey");
    if (dynamic_cast<const db::LockConflict*>(&e))
        return QStringLiteral("LockConflict");
    if (dynamic_cast<const db::ConnectionLost*>(&e))
        return QStringLiteral("ConnectionLost");
    if (dynamic_cast<const db::DbError*>(&e))
        return QStringLiteral("DbError");
    return QStringLiteral("Error");
}

// --- running a chosen SQL file --------------------------------------------------------------------

bool RunSqlFile(const shell::Session& session, db::ScriptProcessor& processor, bool detailedError)
{
    if (!RequireAdministrator(session))
        return false;
    ui::BusyCursor busy;
    const QString path = ui::prompter().openFile(QString(), QString(), kSqlFileFilter);
    if (path.isEmpty())
        return false;
    db::Connection& connection = processor.connection();
    // Stays false until the transaction has returned, so an exception from reading the file counts
    // as a failure just like one from a statement.
    bool ok = false;
    try {
        processor.clear();
        processor.setScript(ReadCp1250File(path));
        // The administrator's own file: what it writes is theirs to answer
        // for, request tables included (the program's writers stay guarded).
        const db::GuardedInsertsOpen administrators;
        // The guard object above lives to the end of the try block, so the opening for guarded
        // inserts has ended before the catch handler or the later "use" runs.
        processor.executeInTransaction();
        ok = true;
    } catch (const std::exception& e) {
        // The wait cursor goes off first because the boxes below wait for the user.
        ui::prompter().setBusyCursor(false);
        // A duplicate key, for example, gives "DuplicateKey error raised, with message : " and the
        // message text; the general failure box follows in either case.
        if (detailedError)
            ui::showMessage(ErrorClassName(e) + QStringLiteral(" error raised, with message : ") + ErrorText(e));
        ui::showMessage(kSqlFileFailed);
    }
    // Reached on success and on failure, so the caller's processor does not keep the file's
    // statements for its next use.
    processor.clear();
    // A "use" of the file must not move the connection's later work elsewhere.
    const QString own = connection.database();
    // Nothing can be restored without a known database name or a live connection, and the name
    // goes into the statement only if it is a plain identifier.
    if (!own.isEmpty() && connection.isConnected() && db::sql::isIdentifier(own)) {
        // The file's outcome is already settled at this point, so an error of this statement is
        // dropped and does not change the result.
        try {
            connection.exec(QStringLiteral("use ") + db::sql::identifier(own));
        } catch (const db::DbError&) {
        }
    }
    if (ok)
        ui::showMessage(kSqlFileDone);
    return ok;
}

// --- emptying the change notes ---------------------------------------------------------------

bool EmptyChangeNotes(const shell::Session& session, db::ScriptProcessor& processor)
{
    if (!RequireAdministrator(session))
        return false;
    processor.setScript(QStringList{QStringLiteral("delete from refreshtable;")});
    try {
        processor.executeInTransaction();
    } catch (const std::exception& e) {
        // Cleared on this path as well, before the box opens, so that the delete statement does
        // not stay behind in the shared processor.
        processor.clear();
        ShowErrorBox(ErrorText(e));
        return false;
    }
    processor.clear();
    return true;
}

// --- chart-of-accounts export -------------------------------------------------------------------

QString ChartInitializerFileName(const QDate& day, int firm, int year)
{
    // For 5 March 2024, firm 3 and year 2024 this gives "rez050324_1Kor3God2024.sql". The name
    // holds no time of day, so a second export with the same day, firm and year gets the same
    // name.
    return QStringLiteral("rez") + day.toString(QStringLiteral("ddMMyy")) + QStringLiteral("_1Kor")
        + QString::number(firm) + QStringLiteral("God") + QString::number(year) + QStringLiteral(".sql");
}

QStringList ChartInitializerLines(db::Connection& firmYear)
{
    const db::ResultSet rs = firmYear.query(
        QStringLiteral("select konto, naziv, tipkonta, prihod, rashod, deviznikonto from konta order by konto"));
    // Quotes every value, numbers included, and doubles inner apostrophes: O'Neil becomes
    // 'O''Neil'. An empty value still yields a pair of quotes, so each line keeps all its fields.
    auto q = [](const QVariant& v) {
        QString s = v.toString();
        s.replace(u'\'', QLatin1String("''"));
        return u'\'' + s + u'\'';
    };
    QStringList lines;
    // EkID is a running number from 1 in konto order, not a stored key. An account added in the
    // middle therefore shifts the numbers of those after it in the next export.
    int n = 0;
    for (const auto& r : rs.rows) {
        ++n;
        lines << QStringLiteral("new Ek { EkID=") + q(n) + QStringLiteral(", EkSifra=") + q(r[0])
                + QStringLiteral(", EkNaziv = ") + q(r[1]) + QStringLiteral(", EkTip = ") + q(r[2])
                + QStringLiteral(", EkPrihod = ") + q(r[3]) + QStringLiteral(", EkRashod = ") + q(r[4])
                + QStringLiteral(", EkDevizni = ") + q(r[5]) + QStringLiteral("},");
    }
    return lines;
}

QString ChartInitializerDump(db::Connection& firmYear, const QString& folder, const QDate& day, int firm, int year)
{
    // The query runs before the file is opened, so a database error leaves an earlier export of
    // the same name untouched; opening with Truncate would already have emptied it.
    const QStringList lines = ChartInitializerLines(firmYear);
    const QString path = QDir(folder).filePath(ChartInitializerFileName(day, firm, year));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("Fajl ne može da se upiše: " + path.toStdString());
    for (const QString& line : lines)
        file.write(core::toCp1250(line) + "\r\n");
    // QFile buffers its writes, so a failure such as a full disk may show only here. Without this
    // test the path would be returned as if the export were complete.
    if (!file.flush())
        throw std::runtime_error("Fajl ne može da se upiše: " + path.toStdString());
    return path;
}

// --- direct table access --------------------------------------------------------------------------

bool MayAccessTablesDirectly(const shell::Session& session, const shell::Settings& settings)
{
    const QString master = settings.masterPassword();
    // The session keeps the hash of the password typed at the login.
    return session.IsAdministrator && !master.isEmpty() && shell::PasswordMatches(session.SessionPassword, master);
}

TBazaF::TBazaF(shell::TPodaciF& podaci, QWidget* parent)
    : shell::TIstorijaF(podaci, parent)
    , podaci_(podaci)
{
    setObjectName(QStringLiteral("TBazaF"));
    // Closing the form deletes it, and OpenDirectAccess waits for the destroyed signal to bring
    // the main panel back. Without this attribute that signal would not follow the closing.
    setAttribute(Qt::WA_DeleteOnClose);
    AccessMode = 1;
    Label1->setText(QStringLiteral("Izaberite tabelu:"));

    // The dataset and the model below are children of the form and go with it. The table name
    // stays empty until openChosenTable sets one.
    Tabela = new db::TableDataset(podaci_.budzet, QStringLiteral("Tabela"), QString(), this);
    // An edit of the grid is saved when it is posted, not at some later commit of the connection.
    podaci_.InstallCommitConvention(*Tabela);
    model_ = new ui::DatasetModel(Tabela, this);
    DBGrid1->setModel(model_);
    ui::fitColumns(DBGrid1);
    ui::followSelection(DBGrid1, model_);

    // The two actions sit in no menu here; addAction on the form is what makes their shortcuts
    // work while it has the focus.
    Order = new QAction(QStringLiteral("Order"), this);
    Order->setObjectName(QStringLiteral("Order"));
    Order->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    connect(Order, &QAction::triggered, this, [this] { chooseOrder(); });
    addAction(Order);
    IzaberiPolja = new QAction(QStringLiteral("IzaberiPolja"), this);
    IzaberiPolja->setObjectName(QStringLiteral("IzaberiPolja"));
    IzaberiPolja->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    connect(IzaberiPolja, &QAction::triggered, this, [this] { chooseFields(); });
    addAction(IzaberiPolja);
}

void TBazaF::tableChoiceChanged()
{
    // Errors end here in a box because Qt does not support exceptions passing through its signal
    // handling. loadTables lets them out instead, and its caller shows them.
    try {
        openChosenTable();
    } catch (const std::exception& e) {
        ShowErrorBox(ErrorText(e));
    }
}

TBazaF::~TBazaF() = default;

void TBazaF::loadTables()
{
    // Label, model and edit triggers are set again here and not only in the constructor, because
    // the same window can also show the change history.
    AccessMode = 1;
    Label1->setText(QStringLiteral("Izaberite tabelu:"));
    DBGrid1->setModel(model_);
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
    const QString database = podaci_.session().firmYearDatabase();
    podaci_.budzet.ensureConnected();
    const db::ResultSet rs = podaci_.budzet.query(QStringLiteral("show tables from ") + db::sql::identifier(database));
    QStringList names;
    for (const auto& r : rs.rows)
        names << r[0].toString();
    // Clearing and filling the box would emit index changes and could open tables halfway through.
    // The signals stay blocked to the end of the method, and the explicit call below opens the
    // first table once.
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    ComboBox1->addItems(names);
    if (!names.isEmpty())
        ComboBox1->setCurrentIndex(0);
    openChosenTable();
}

void TBazaF::openChosenTable()
{
    const QString table = ComboBox1->currentText();
    // Closed before the name is checked, so a rejected or empty choice leaves no rows of the
    // previous table open for editing.
    Tabela->close();
    // Only a name of the server's own list, and only a plain one, becomes the table.
    if (table.isEmpty() || ComboBox1->findText(table, Qt::MatchExactly) < 0 || !db::sql::isIdentifier(table))
        return;
    Tabela->setTableName(table);
    Tabela->open();
    Tabela->first();
}

QStringList TBazaF::columnNames() const
{
    const QString table = Tabela->tableName();
    if (!db::sql::isIdentifier(table))
        return {};
    // The database name is written out in the statement, so the answer does not depend on which
    // database the connection is using at the moment.
    const db::ResultSet rs = podaci_.budzet.query(QStringLiteral("show columns from ")
                                                  + db::sql::identifier(podaci_.session().firmYearDatabase())
                                                  + u'.' + db::sql::identifier(table));
    QStringList names;
    for (const auto& r : rs.rows)
        names << r[0].toString();
    return names;
}

void TBazaF::chooseOrder()
{
    shell::TOrderF dialog(this);
    dialog.setLists(columnNames(), {});
    const int result = ui::prompter().modalForm(QStringLiteral("TOrderF"), [&dialog] { return dialog.exec(); });
    if (result != QDialog::Accepted)
        return;
    Tabela->setSortFields(dialog.chosen().join(u','));
}

void TBazaF::chooseFields()
{
    for (db::Field* f : Tabela->fields())
        f->visible = true;
    shell::TOrderF dialog(this);
    dialog.setLists(columnNames(), {});
    // The sort dialog is reused for choosing fields, so its labels are reworded by matching their
    // exact text. The literals, odd spelling included, must stay equal to those of TOrderF, or the
    // labels keep their sorting words.
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text() == QLatin1String("Moguca polja za raspored:"))
            label->setText(QStringLiteral("Moguca polja:"));
        else if (label->text() == QLatin1String("Izbarana polja za raspored:"))
            label->setText(QStringLiteral("Izabrana polja:"));
    }
    dialog.setWindowTitle(QStringLiteral("Izaberite koja polja ce biti prikazana"));
    const int result = ui::prompter().modalForm(QStringLiteral("TOrderF"), [&dialog] { return dialog.exec(); });
    if (result == QDialog::Accepted) {
        const QStringList chosen = dialog.chosen();
        // Accepting with nothing chosen leaves every field visible, as set at the top of the
        // method, instead of hiding the whole table.
        if (!chosen.isEmpty()) {
            for (db::Field* f : Tabela->fields())
                f->visible = chosen.contains(f->name(), Qt::CaseInsensitive);
        }
        Tabela->refresh();
        // The chosen order: move each chosen column into its place.
        QHeaderView* header = DBGrid1->horizontalHeader();
        // Columns are placed from left to right, so those already placed are not disturbed. From
        // A, B, C with the choice C, B, A: C moves from 2 to 0, giving C, A, B; B then moves from
        // 2 to 1; A is already at 2.
        for (int target = 0; target < chosen.size(); ++target) {
            for (int col = 0; col < model_->columnCount(); ++col) {
                db::Field* f = model_->fieldOfColumn(col);
                if (f && f->name().compare(chosen[target], Qt::CaseInsensitive) == 0) {
                    // The model counts logical columns while moveSection takes visual positions,
                    // and earlier moves make the two differ; hence the visualIndex lookup at each
                    // step.
                    header->moveSection(header->visualIndex(col), target);
                    break;
                }
            }
        }
    }
}

void OpenDirectAccess(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    if (!MayAccessTablesDirectly(podaci.session(), podaci.settings())) {
        ui::showMessage(kDirectAccessRefused);
        return;
    }
    window.SwitchModule(nullptr, nullptr);
    window.HidePanel();
    ui::BusyCursor busy;
    QMdiSubWindow* child
        = window.OpenMdiChild(shell::kHistoryCaption, [&podaci] { return new TBazaF(podaci); });
    auto* form = child ? qobject_cast<TBazaF*>(child->widget()) : nullptr;
    if (!form)
        return;
    form->AccessMode = 1;
    // The mark on the form keeps the handler from being connected twice if the call above hands
    // back a form that is already open; otherwise one closing would restore the panel and menu
    // twice.
    if (!form->property("closeWatched").toBool()) {
        form->setProperty("closeWatched", true);
        // With the main window as context object, Qt drops this connection if the window is
        // destroyed before the form, so the captured reference is not used after its end.
        QObject::connect(form, &QObject::destroyed, &window, [&window] {
            window.ShowMainPanel();
            window.SwitchModule(nullptr, window.menu(QStringLiteral("Servis")));
        });
    }
    try {
        form->loadTables();
    } catch (const std::exception& e) {
        ShowErrorBox(ErrorText(e));
    }
}

} // namespace admin
