/*
 * Lets the user choose and order the columns of a payment request export, then writes them to a
 * workbook and opens it. ListView4 offers field titles and ListView5 holds the choice, whose order
 * from top to bottom is passed on for the export. ExportMode decides which dataset supplies the
 * fields and rows, so it must be set before FillAvailableFields or exportWorkbook is called. The
 * choice can be saved to a text file and loaded again.
 */
#include "treasury/EksportPlacF.h"

#include "platform/office/ViewingFolder.h"
#include "codelists/IzvSifF.h"
#include "platform/db/Dataset.h"
#include "platform/office/OpenFile.h"
#include "platform/ui/CloseWindow.h"
#include "platform/prompt/Prompter.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "treasury/PaymentRequestExport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace treasury {

namespace {

const QString kCaption = u"Eksport zahteva za placanje"_s;

// Dragging moves an entry instead of copying it, both between the lists and within one, which is
// how the user arranges the order of the chosen columns.
QListWidget* titleList(const QString& name, QWidget* parent)
{
    auto* l = new QListWidget(parent);
    l->setObjectName(name);
    l->setSelectionMode(QAbstractItemView::ExtendedSelection);
    l->setDragDropMode(QAbstractItemView::DragDrop);
    l->setDefaultDropAction(Qt::MoveAction);
    l->setAlternatingRowColors(true);
    return l;
}

QPushButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    return b;
}

/// Appends the entries of `from` (every one, or the selected ones) to `to`
/// in their order and removes them from `from`.
void moveTitles(QListWidget* from, QListWidget* to, bool all)
{
    // The index advances only past an entry that stays, because taking one out shifts the next
    // into its place. Moving all of A, B, C takes index 0 three times and ends when the count
    // reaches 0.
    for (int r = 0; r < from->count();) {
        if (all || from->item(r)->isSelected())
            to->addItem(from->takeItem(r)->text());
        else
            ++r;
    }
}

// Gives the titles from top to bottom; saving and exporting both rely on this order.
QStringList titles(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

// Only builds the controls. Both lists start empty, because the fields to offer depend on
// ExportMode, which is read later by FillAvailableFields.
TfrmFin_EksportPlac::TfrmFin_EksportPlac(shell::TPodaciF& podaci, QWidget* parent)
    : QWidget(parent), podaci_(podaci)
{
    setObjectName(u"frmFin_EksportPlac"_s);
    setWindowTitle(kCaption);
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QGridLayout;
    lists->addWidget(new QLabel(u"Polja za izbor"_s, this), 0, 0);
    lists->addWidget(new QLabel(u"Izabrana polja"_s, this), 0, 2);
    ListView4 = titleList(u"ListView4"_s, this);
    ListView5 = titleList(u"ListView5"_s, this);
    lists->addWidget(ListView4, 1, 0);
    lists->addWidget(ListView5, 1, 2);
    auto* arrows = new QVBoxLayout;
    SpeedButton5 = button(u"SpeedButton5"_s, u">>"_s, this);
    SpeedButton6 = button(u"SpeedButton6"_s, u">"_s, this);
    SpeedButton7 = button(u"SpeedButton7"_s, u"<"_s, this);
    SpeedButton8 = button(u"SpeedButton8"_s, u"<<"_s, this);
    arrows->addStretch(1);
    for (QPushButton* b : {SpeedButton5, SpeedButton6, SpeedButton7, SpeedButton8}) {
        b->setFixedWidth(34);
        arrows->addWidget(b);
    }
    arrows->addStretch(1);
    lists->addLayout(arrows, 1, 1);
    layout->addLayout(lists, 1);
    auto* buttons = new QHBoxLayout;
    Button1 = button(u"Button1"_s, u"Snimi"_s, this);
    BitBtn1 = button(u"BitBtn1"_s, u"Otvori"_s, this);
    Button2 = button(u"Button2"_s, u"Eksport"_s, this);
    BitBtn10 = button(u"BitBtn10"_s, u"Povratak"_s, this);
    buttons->addWidget(Button1);
    buttons->addWidget(BitBtn1);
    buttons->addStretch(1);
    buttons->addWidget(Button2);
    buttons->addWidget(BitBtn10);
    layout->addLayout(buttons);

    // The double arrows move everything and the single ones the selection. Buttons 5 and 6 move
    // towards the chosen list, 7 and 8 back.
    connect(SpeedButton5, &QPushButton::clicked, this, [this] { moveTitles(ListView4, ListView5, true); });
    connect(SpeedButton6, &QPushButton::clicked, this, [this] { moveTitles(ListView4, ListView5, false); });
    connect(SpeedButton7, &QPushButton::clicked, this, [this] { moveTitles(ListView5, ListView4, false); });
    connect(SpeedButton8, &QPushButton::clicked, this, [this] { moveTitles(ListView5, ListView4, true); });
    connect(Button1, &QPushButton::clicked, this, &TfrmFin_EksportPlac::saveChoice);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmFin_EksportPlac::loadChoice);
    connect(Button2, &QPushButton::clicked, this, [this] { exportWorkbook(); });
    connect(BitBtn10, &QPushButton::clicked, this, [this] { ui::closeWindowOf(this); });
}

// Answers null when no subwindow comes back or its widget is of another type. The mode, the period
// and the filter texts are not set here, nor is the list of available fields filled.
TfrmFin_EksportPlac* TfrmFin_EksportPlac::Open(shell::TGlavnaF& window)
{
    QMdiSubWindow* sub = window.OpenMdiChild(kCaption, [&window]() -> QWidget* {
        return new TfrmFin_EksportPlac(*window.podaci());
    });
    if (!sub)
        return nullptr;
    sub->move(0, 0);
    return qobject_cast<TfrmFin_EksportPlac*>(sub->widget());
}

db::Dataset* TfrmFin_EksportPlac::modeDataset() const
{
    // Any mode text other than "poj" means the recipients' dataset. exportWorkbook makes the same
    // test to choose the workbook's mode, and the two must agree or the header would not suit the
    // rows.
    return podaci_.dataset(ExportMode == u"poj"_s ? u"qFin_EksportPlac"_s : u"PrimaociZaht"_s);
}

// Fields with tag 1 are the ones offered. The lists hold display labels, not field names, so the
// saved choice and the column lookup both work with labels. ListView5 is left alone.
void TfrmFin_EksportPlac::FillAvailableFields()
{
    ListView4->clear();
    if (db::Dataset* rows = modeDataset())
        for (const db::Field* f : rows->fields())
            if (f->tag == 1)
                ListView4->addItem(f->displayLabel());
}

// Answers the path of the written workbook, or an empty string when there is no dataset or the
// export failed.
QString TfrmFin_EksportPlac::exportWorkbook()
{
    db::Dataset* rows = modeDataset();
    if (!rows)
        return {};
    PaymentExportHeader h;
    h.mode = ExportMode == u"poj"_s ? PaymentExportMode::RequestLines : PaymentExportMode::RecipientTotals;
    h.firmName = codelists::ActiveFirmFrame(podaci_).firmName;
    // Period and filters are passed on as texts for the header; they do not filter the rows here.
    h.periodFrom = PeriodFromText;
    h.periodTo = PeriodToText;
    h.source = SourceFilterText;
    h.project = ProjectFilterText;
    h.subSource = SubSourceFilterText;
    h.subEconomic = SubEconomicFilterText;
    h.functional = FunctionalFilterText;
    h.economic = EconomicFilterText;
    h.directUser = DirectUserFilterText;
    h.indirectUser = IndirectUserFilterText;
    // Declared outside the try block because the opening step and the return value still need it.
    QString path;
    try {
        // Lives only inside the try block, so it is gone before a message is shown or the workbook
        // is opened.
        ui::BusyCursor busy;
        // The columns are worked out before a path is asked for, so an exception at this step ends
        // the export before anything is written.
        const QList<PaymentExportColumn> columns = PaymentExportColumns(*rows, titles(ListView5));
        path = office::NewViewingWorkbookPath(u"Eksport zahteva za placanje"_s);
        WritePaymentExportWorkbook(path, h, columns);
    } catch (const std::exception& e) {
        ui::prompter().setBusyCursor(false);
        ui::showMessage(QString::fromUtf8(e.what()));
        return {};
    }
    // The workbook already exists at this point. Failing to open it only brings a message naming
    // the file, and the path is still returned as a success.
    if (!office::openWithDefaultApplication(path))
        ui::showMessage(u"Eksport je zapisan u fajl "_s + QDir::toNativeSeparators(path)
                        + u", ali nijedan program ne može da ga otvori."_s);
    return path;
}

void TfrmFin_EksportPlac::saveChoice()
{
    const QString name = ui::prompter().saveFile(QString(), QString(), u"Txt files (*.txt)|*.TXT"_s);
    if (name.isEmpty())
        return;
    // The name from the dialog goes through ExportFieldListPath, and the message uses the
    // resulting path, so the user sees the file that was really tried.
    const QString path = ExportFieldListPath(name);
    if (!SaveExportFieldList(path, titles(ListView5)))
        ui::showMessage(u"Fajl "_s + QDir::toNativeSeparators(path) + u" ne može da se zapiše."_s);
}

void TfrmFin_EksportPlac::loadChoice()
{
    const QString path = ui::prompter().openFile(QString(), QString(), u"TXT files (*.txt)|*.TXT"_s);
    if (path.isEmpty())
        return;
    // Tested before the list is cleared, so a cancelled dialog or an unreadable file leaves the
    // present choice as it was.
    if (!QFileInfo(path).isReadable()) {
        ui::showMessage(u"Fajl "_s + QDir::toNativeSeparators(path) + u" ne može da se pročita."_s);
        return;
    }
    // The loaded titles replace the choice instead of adding to it, in the order
    // LoadExportFieldList gives them.
    ListView5->clear();
    ListView5->addItems(LoadExportFieldList(path));
}

} // namespace treasury
