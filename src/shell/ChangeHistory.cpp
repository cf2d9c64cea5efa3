/*
 * Builds two windows over the data that TPodaciF holds: the history of change notes and the list
 * of logged-in users. For the history, a window's caption is turned into a dataset name, the two
 * go into a query as literals, and showHistory() runs it on the catalogue connection. The list of
 * users works directly on the shared dataset Log, so a deletion there acts on the same dataset
 * that other holders of TPodaciF see. Both windows keep a reference to TPodaciF, which must
 * outlive them.
 */
#include "shell/ChangeHistory.h"

#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/RecordGrid.h"
#include "platform/ui/Prompter.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace shell {

QString HistoryDatasetFor(const QString& windowCaption)
{
    // The caption is compared whole and with its case, so a changed window title must be changed
    // here too, or the window gets the empty name.
    if (windowCaption == QStringLiteral("Pomocna knjiga"))
        return QStringLiteral("MyFinDokum");
    if (windowCaption == QStringLiteral("Tabelarni pregled - zahtev za placanje bez preuzete obaveze"))
        return QStringLiteral("MyPrilogGla1");
    return {};
}

QStringList HistoryQueryLines(const QString& windowCaption, const QString& datasetName)
{
    return {QStringLiteral("select ") + db::sql::text(windowCaption) + QStringLiteral(" as naslov, t.* from refreshtable t"),
            QStringLiteral("where vrsta=1"), QStringLiteral("and tableopis=") + db::sql::text(datasetName),
            QStringLiteral("order by vreme")};
}

QStringList HistoryUserList(db::Connection& konfig)
{
    // The entry for all users takes index 0, so the user of query row n stands at index n + 1.
    QStringList out{QStringLiteral("svi korisnici")};
    const db::ResultSet rs = konfig.query(QStringLiteral("select record,korisnickoime from korisnici order by korisnickoime"));
    // Record 3 with the login name ana gives "3 - ana".
    for (const auto& row : rs.rows)
        out << row[0].toString() + QStringLiteral(" - ") + row[1].toString();
    return out;
}

TIstorijaF::TIstorijaF(TPodaciF& podaci, QWidget* parent) : QWidget(parent), podaci_(podaci)
{
    // The object name differs from the class name; a lookup by name has to ask for BazaF.
    setObjectName(QStringLiteral("BazaF"));
    auto* layout = new QVBoxLayout(this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(ComboBox1);
    layout->addWidget(DBGrid1, 1);
    // Created without SQL: showHistory() gives it its text before it is opened.
    Istorija = new db::QueryDataset(podaci.konfig, QStringLiteral("Istorija"), {}, this);
    model_ = new ui::DatasetModel(Istorija, this);
    DBGrid1->setModel(model_);
    ui::fitColumns(DBGrid1);
    resize(800, 500);
}

TIstorijaF::~TIstorijaF() = default;

// HistoryTitle and HistoryDataset must be set before the call, as the query text is built from
// them here. It can be called again for another window's history.
void TIstorijaF::showHistory()
{
    // Emptied first, or a second call would list the users twice.
    ComboBox1->clear();
    ComboBox1->addItems(HistoryUserList(podaci_.konfig));
    ComboBox1->setCurrentIndex(0);
    // Closed before its text changes, so that open() runs the new query.
    Istorija->close();
    Istorija->setSql(HistoryQueryLines(HistoryTitle, HistoryDataset));
    Istorija->open();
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
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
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
    // Made without a parent; addLayout() below hands it to the dialog's layout.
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
    // Checked before the question, so the user is not asked about a row that isn't there.
    if (!log || !log->active() || log->isEmpty())
        return false;
    // Any answer other than Yes keeps the row.
    if (ShowCodedMessage(1006, QStringLiteral("Upozorenje"), 2) != static_cast<int>(ui::Button::Yes))
        return false;
    log->remove();
    return true;
}

} // namespace shell
