/*
 * Builds two windows over the shared data module: the change history, with its query text and user
 * list, and the list of logged-in users. In the history, showHistory() sets the mode and fills the
 * user list, and refreshHistory() turns the chosen entry, the check box and the HistoryTitle /
 * HistoryDataset fields into SQL, reopens the query and adjusts the columns. Later changes of the
 * list or check box come back through choiceChanged(). Both fields must therefore be set before
 * showHistory() runs. The login list shows the Log dataset directly and deletes its current row
 * after a question.
 */
#include "shell/IstorijaF.h"

#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/RecordGrid.h"
#include "platform/prompt/Prompter.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace shell {

QString HistoryDatasetFor(const QString& windowCaption)
{
    if (windowCaption == QStringLiteral("Pomocna knjiga"))
        return QStringLiteral("MyFinDokum");
    if (windowCaption == QStringLiteral("Tabelarni pregled - zahtev za placanje bez preuzete obaveze"))
        return QStringLiteral("MyPrilogGla1");
    return {};
}

QStringList HistoryQueryLines(const QString& windowCaption, const QString& datasetName, const QString& user,
                              bool allTables)
{
    // The user is compared as a text literal; an empty user drops the condition altogether instead
    // of comparing with an empty text.
    const QString ofUser = user.isEmpty() ? QString() : QStringLiteral("usersifra=") + db::sql::text(user);
    QString filter;
    // The filter follows "where vrsta=1", so it has to begin with "and". For dataset MyFinDokum
    // and user 12 it reads: and tableopis='MyFinDokum' and usersifra='12'. With all tables and no
    // user it is empty, and the where line stands alone.
    if (allTables)
        filter = ofUser.isEmpty() ? QString() : QStringLiteral("and ") + ofUser;
    else
        filter = QStringLiteral("and tableopis=") + db::sql::text(datasetName)
            + (ofUser.isEmpty() ? QString() : QStringLiteral(" and ") + ofUser);
    return {QStringLiteral("select ") + db::sql::text(windowCaption) + QStringLiteral(" as naslov, t.* from refreshtable t"),
            QStringLiteral("where vrsta=1"), filter,
            allTables ? QStringLiteral("order by vreme") : QStringLiteral("order by tableopis,vreme")};
}

QStringList HistoryUserList(db::Connection& konfig)
{
    // Goes first because showHistory() selects index 0, which then means no user filter.
    // HistoryUserOf() recognises the entry by this exact text, so the two literals must change
    // together.
    QStringList out{QStringLiteral("svi korisnici")};
    const db::ResultSet rs = konfig.query(QStringLiteral("select record,korisnickoime from korisnici order by korisnickoime"));
    for (const auto& row : rs.rows)
        out << row[0].toString() + QStringLiteral(" - ") + row[1].toString();
    return out;
}

QString HistoryUserOf(const QString& entry)
{
    if (entry == QStringLiteral("svi korisnici"))
        return {};
    // Cuts at the first separator, so a name that contains one itself does no harm: "12 - ana - b"
    // gives "12". An entry without a separator is returned whole.
    const qsizetype dash = entry.indexOf(QStringLiteral(" - "));
    return dash < 0 ? entry : entry.left(dash);
}

namespace {

/// The columns of the history with their captions.
struct HistoryColumn {
    const char* field;
    const char* caption;
};
// Used twice: afterOpen takes the captions from here and refreshHistory() the columns to show, so
// a result field that is not listed stays hidden.
const HistoryColumn kHistoryColumns[] = {
    {"naslov", "Naslov"}, {"tableOpis", "Tabela"}, {"user", "Korisnik"},
    {"vreme", "Vreme promene"}, {"tip", "Promena"}, {"sifra", "Dokument"},
};

} // namespace

TIstorijaF::TIstorijaF(TPodaciF& podaci, QWidget* parent) : QWidget(parent), podaci_(podaci)
{
    setObjectName(QStringLiteral("BazaF"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    Label1 = new QLabel(QStringLiteral("Izaberite korisnika:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    CheckBox1 = new QCheckBox(QStringLiteral("sve tabele"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    top->addWidget(Label1);
    top->addWidget(ComboBox1, 1);
    top->addWidget(CheckBox1);
    layout->addLayout(top);
    DBGrid1 = ui::recordGrid(QStringLiteral("DBGrid1"), this, {.singleSelection = false, .stretchLastColumn = false});
    layout->addWidget(DBGrid1, 1);
    Istorija = new db::QueryDataset(podaci.konfig, QStringLiteral("Istorija"), {}, this);
    // The captions are set on the fields of the opened result; a listed field that the result
    // lacks is skipped.
    Istorija->afterOpen = [](db::Dataset& d) {
        for (const HistoryColumn& c : kHistoryColumns)
            if (db::Field* f = d.findField(QString::fromLatin1(c.field)))
                f->setDisplayLabel(QString::fromUtf8(c.caption));
    };
    // This signal also fires when code changes the list, which is why showHistory() blocks it. The
    // check box uses clicked, which setChecked() does not emit.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { choiceChanged(); });
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { choiceChanged(); });
    resize(800, 500);
}

TIstorijaF::~TIstorijaF() = default;

void TIstorijaF::choiceChanged()
{
    // Mode 2 is handled here; any other value goes to the virtual hook, which does nothing unless
    // a derived class overrides it.
    if (AccessMode == 2)
        refreshHistory();
    else
        tableChoiceChanged();
}

void TIstorijaF::showHistory()
{
    AccessMode = 2;
    Label1->setText(QStringLiteral("Izaberite korisnika:"));
    {
        // Without the block, filling the list would change the current index and run the query
        // through choiceChanged(), only for the explicit refresh below to run it again.
        const QSignalBlocker block(ComboBox1);
        ComboBox1->clear();
        ComboBox1->addItems(HistoryUserList(podaci_.konfig));
        ComboBox1->setCurrentIndex(0);
    }
    refreshHistory();
}

void TIstorijaF::refreshHistory()
{
    if (!historyModel_)
        historyModel_ = new ui::DatasetModel(Istorija, this);
    // Set on each refresh, so the grid returns to the history even if another model was put on it
    // in between.
    DBGrid1->setModel(historyModel_);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const bool allTables = CheckBox1->isChecked();
    Istorija->close();
    Istorija->setSql(HistoryQueryLines(HistoryTitle, HistoryDataset, HistoryUserOf(ComboBox1->currentText()), allTables));
    Istorija->open();
    // The six columns of the notes; "Tabela" with every table, "Naslov" with one.
    const char* const left = allTables ? "naslov" : "tableOpis";
    // Runs after open() because it walks the columns of the current result. Each column is set to
    // hidden or shown, so a column hidden by the previous choice comes back when the check box
    // changes.
    for (int col = 0; col < historyModel_->columnCount(); ++col) {
        const db::Field* f = historyModel_->fieldOfColumn(col);
        bool shown = false;
        for (const HistoryColumn& c : kHistoryColumns)
            shown = shown || (f && f->name().compare(QLatin1String(c.field), Qt::CaseInsensitive) == 0);
        if (f && f->name().compare(QLatin1String(left), Qt::CaseInsensitive) == 0)
            shown = false;
        DBGrid1->setColumnHidden(col, !shown);
    }
}

TLogF::TLogF(TPodaciF& podaci, QWidget* parent) : QDialog(parent), podaci_(podaci)
{
    setObjectName(QStringLiteral("LogF"));
    setWindowTitle(QStringLiteral("Spisak trenutno ulogovanih korisnika"));
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Spisak trenutno ulogovanih korisnika, ukoliko se na ovom spisku nalazi korisnik "
                                       "koji nije ulogovan ni na jednom racunaru treba ga izbrisati."),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    DBGrid1 = ui::recordGrid(QStringLiteral("DBGrid1"), this, {.singleSelection = false, .stretchLastColumn = false});
    // The model works on the data module's own Log, the same dataset deleteCurrent() removes from,
    // not on a private copy.
    auto* model = new ui::DatasetModel(podaci.Log, this);
    DBGrid1->setModel(model);
    ui::fitColumns(DBGrid1);
    // Login name, login time, full name; nothing else, also after the list
    // is read again.
    ui::showOnlyColumns(DBGrid1, model,
                        {QStringLiteral("KorisnickoIme"), QStringLiteral("VremeLog"),
                         QStringLiteral("ImeIPrezimeKorisnika")});
    layout->addWidget(Label1);
    layout->addWidget(DBGrid1, 1);
    auto* buttons = new QHBoxLayout;
    BitBtn6 = new QPushButton(QStringLiteral("Povratak"), this);
    BitBtn6->setObjectName(QStringLiteral("BitBtn6"));
    BitBtn4 = new QPushButton(QStringLiteral("Obriši"), this);
    BitBtn4->setObjectName(QStringLiteral("BitBtn4"));
    buttons->addStretch();
    buttons->addWidget(BitBtn4);
    buttons->addWidget(BitBtn6);
    layout->addLayout(buttons);
    connect(BitBtn6, &QPushButton::clicked, this, &QDialog::accept);
    connect(BitBtn4, &QPushButton::clicked, this, [this] { deleteCurrent(); });
    resize(600, 400);
}

bool TLogF::deleteCurrent()
{
    db::Dataset* log = podaci_.Log;
    // Checked before the question, so nobody is asked to confirm a deletion in a closed or empty
    // list.
    if (!log || !log->active() || log->isEmpty())
        return false;
    if (ShowCodedMessage(1006, QStringLiteral("Upozorenje"), 2) != static_cast<int>(ui::Button::Yes))
        return false;
    // Login::run() scans this same dataset for the user's RecGla, so a row removed here no longer
    // counts there as a login.
    log->remove();
    return true;
}

} // namespace shell
