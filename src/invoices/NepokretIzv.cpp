/*
 * Reports the paid invoice payments tied to real estate, narrowed by whatever the user sets on the
 * form. The controls become one filter value, which is turned into a SQL text, read into payment
 * rows and laid out as a page document for preview. An unset control travels through as an empty
 * text or an invalid date, and the query leaves its condition out. The supplier comes from the
 * current record of a dataset held by the shared data module, not from the form itself. The
 * constructor only builds the controls, so refresh() has to run before the lists hold anything.
 */
#include "invoices/NepokretIzv.h"

#include "invoices/SupplierQueries.h"
#include "ledger/FinReport.h"
#include "ledger/IzvestajF.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/report/ReportLayoutEngine.h"
#include "platform/ui/CloseWindow.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/RecordGrid.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace invoices {

namespace {

const QString kCaption = u"Salda dobavljaca po ulaznim racunima (nepokretnosti)"_s;
// Stands for "no date" in the date edits, which cannot hold an invalid date themselves. dateOf()
// turns it back into one, so 1 January 1900 can never be used as a real filter date.
const QDate kNoDate(1900, 1, 1);

/// A lookup over a code list that the Delete key empties.
class LookupBox : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    // Index 0 is the blank entry that fillLookup() puts first, so Delete leaves an empty code and
    // the filter counts as not set. The event stops here; other keys keep their usual combo box
    // behaviour.
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Delete) {
            setCurrentIndex(0);
            return;
        }
        QComboBox::keyPressEvent(event);
    }
};

/// A date edit that may stay empty.
QDateEdit* dateEdit(const QString& name)
{
    auto* d = new QDateEdit;
    d->setObjectName(name);
    d->setDisplayFormat(u"dd.MM.yyyy"_s);
    d->setCalendarPopup(true);
    d->setMinimumDate(kNoDate);
    // Qt shows this text in place of the minimum date. It has to be a space: an empty string
    // switches the feature off, and the edit would then show 01.01.1900.
    d->setSpecialValueText(u" "_s);
    d->setDate(kNoDate);
    return d;
}

QDate dateOf(const QDateEdit* d)
{
    return d->date() == kNoDate ? QDate() : d->date();
}

// The code is kept as item data because the visible text also carries the name. The blank entry,
// or a box with no current item, gives an empty string.
QString code(const QComboBox* box)
{
    return box->currentData().toString();
}

} // namespace

// The joins are inner ones, so a payment whose supplier, real estate, kind or city has no row of
// the matching status in zaposleni drops out. Date ranges need both ends: with only one set, the
// condition is left out. The payment dates also need byPaymentDate, but a payment without a
// payment date is excluded either way. An account of 42 becomes a like on 42%, which finds both 42
// and 421.
QStringList RealEstateQuery(const RealEstateFilter& f)
{
    using db::sql::date;
    using db::sql::text;
    // An unset filter stays in the list as an empty element, which becomes a blank line in the
    // joined statement and means nothing to SQL. Dropping it instead would shift the lines after
    // it and break the fixed line positions.
    QStringList sql = {
        u"select r.brojracuna,p.ek,p.Iznossapdv,  p.datum as datOcekivani, datumPlacanja as datPlac, "
        "concat(p.strNepokr_Sifra,' ',n.naziv) as strNepokr,"_s,
        u"concat(DATE_FORMAT(p.datNepokr_PeriodOd,'%d.%m.%Y'),' - ',DATE_FORMAT(p.datNepokr_PeriodDo,'%d.%m.%Y')) "
        "as strPeriod,"_s,
        u"concat(d.sifra,' ',d.Naziv) as strDobavljac, concat(nv.sifra,' ',nv.naziv) as strNepokrVrsta, "
        "concat(g.sifra,' ',g.naziv) as strGrad"_s,
        u"from ulplacanja p, ulracuni r, zaposleni d, zaposleni n, zaposleni nv, zaposleni g"_s,
        u"where"_s,
        // Only payments of invoices: an advance payment's document is an advance invoice.
        u"p.recgla=r.record and p.vrsta='racun'"_s,
        u"and r.sifraPartnera=d.sifra and d.Status='komitent'"_s,
        f.supplier.isEmpty() ? QString() : u"and r.sifraPartnera="_s + text(f.supplier),
        u"and p.strNepokr_Sifra=n.sifra and n.Status='Nepokr'"_s,
        f.realEstate.isEmpty() ? QString() : u"and p.strNepokr_Sifra="_s + text(f.realEstate),
        u"and n.strNepokr_VrstaSifra=nv.sifra and nv.Status='Nepokr vrste'"_s,
        f.kind.isEmpty() ? QString() : u"and n.strNepokr_VrstaSifra="_s + text(f.kind),
        u"and n.strGrad_Sifra=g.sifra and g.Status='Gradovi'"_s,
        f.city.isEmpty() ? QString() : u"and n.strGrad_Sifra="_s + text(f.city),
        f.account.isEmpty() ? QString() : u"and p.ek like "_s + text(db::sql::likePattern(f.account) + u'%'),
        f.periodFrom.isValid() && f.periodTo.isValid()
            ? u"and ((p.datNepokr_PeriodOd between "_s + date(f.periodFrom) + u" and "_s + date(f.periodTo)
                  + u") or (p.datNepokr_PeriodDo between "_s + date(f.periodFrom) + u" and "_s + date(f.periodTo)
                  + u"))"_s
            : QString(),
        f.byPaymentDate && f.paidFrom.isValid() && f.paidTo.isValid()
            ? u"and (p.DatumPlacanja between "_s + date(f.paidFrom) + u" and "_s + date(f.paidTo) + u')'
            : QString(),
        u"and (p.strNepokr_Sifra is not null) and (p.DatumPlacanja is not null)"_s,
    };
    return sql;
}

// Columns are read by position, so the order here must follow the select list of
// RealEstateQuery(). For example, r[5] is the real estate's code and name joined by a space, and
// r[6] is the covered period already formatted as text. A column added in the middle of the select
// moves the indexes after it.
std::vector<RealEstatePayment> ReadRealEstatePayments(db::Connection& c, const RealEstateFilter& filter)
{
    std::vector<RealEstatePayment> out;
    for (const auto& r : c.query(RealEstateQuery(filter).join(u'\n')).rows) {
        RealEstatePayment p;
        p.invoiceNumber = r[0].toLongLong();
        p.account = r[1].toString();
        p.amount = ledger::MoneyOf(r[2]);
        p.expected = r[3].toDate();
        p.paid = r[4].toDate();
        p.realEstate = r[5].toString();
        p.period = r[6].toString();
        p.supplier = r[7].toString();
        p.kind = r[8].toString();
        p.city = r[9].toString();
        out.push_back(std::move(p));
    }
    return out;
}

TfrmBrenvik_NepokretIzv::TfrmBrenvik_NepokretIzv(shell::TPodaciF& podaci, QWidget* parent)
    : QWidget(parent), podaci_(podaci)
{
    setObjectName(u"frmBrenvik_NepokretIzv"_s);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(kCaption);
    heading->setObjectName(u"Label1"_s);
    QFont big = heading->font();
    big.setBold(true);
    heading->setFont(big);
    layout->addWidget(heading);

    suppliers_ = ui::recordGrid(u"DBGrid1"_s, this);
    layout->addWidget(suppliers_, 1);
    bySupplier_ = new QCheckBox(u"po dobavljaču"_s);
    bySupplier_->setObjectName(u"CheckBox1"_s);
    layout->addWidget(bySupplier_);

    auto* grid = new QGridLayout;
    // Adds one line to the grid: the caption in column 0 and the widgets side by side in column 1.
    // The closing stretch keeps them at the left at their own width.
    const auto row = [grid](const QString& caption, std::initializer_list<QWidget*> widgets) {
        const int r = grid->rowCount();
        auto* label = new QLabel(caption);
        grid->addWidget(label, r, 0);
        auto* line = new QHBoxLayout;
        for (QWidget* w : widgets)
            line->addWidget(w);
        line->addStretch(1);
        grid->addLayout(line, r, 1);
        return label;
    };
    account_ = new QLineEdit;
    account_->setObjectName(u"Edit1"_s);
    account_->setFixedWidth(120);
    row(u"Konto:"_s, {account_});
    const auto lookup = [](const QString& name) {
        auto* box = new LookupBox;
        box->setObjectName(name);
        box->setMinimumWidth(300);
        return box;
    };
    kind_ = lookup(u"cxLookupComboBox1"_s);
    row(u"Vrsta nepokretnosti:"_s, {kind_});
    realEstate_ = lookup(u"cxLookupComboBox2"_s);
    row(u"Nepokretnost:"_s, {realEstate_});
    city_ = lookup(u"cxLookupComboBox3"_s);
    row(u"Grad:"_s, {city_});
    periodFrom_ = dateEdit(u"DateTimePicker1"_s);
    periodTo_ = dateEdit(u"DateTimePicker2"_s);
    auto* to = new QLabel(u"do"_s);
    row(u"za period od"_s, {periodFrom_, to, periodTo_});
    byPaymentDate_ = new QCheckBox(u"po datumu plaćanja"_s);
    byPaymentDate_->setObjectName(u"CheckBox2"_s);
    paidFrom_ = dateEdit(u"DateTimePicker3"_s);
    paidTo_ = dateEdit(u"DateTimePicker4"_s);
    auto* paidFromLabel = new QLabel(u"od"_s);
    auto* paidToLabel = new QLabel(u"do"_s);
    row({}, {byPaymentDate_, paidFromLabel, paidFrom_, paidToLabel, paidTo_});
    // The two labels are listed with their edits so that they are hidden and shown together.
    paymentDateControls_ = {paidFromLabel, paidFrom_, paidToLabel, paidTo_};
    // The widgets in the grid were created without a parent; attaching the grid to the form's
    // layout makes the form their owner.
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    auto* printButton = new QPushButton(u"| Ispis"_s);
    printButton->setObjectName(u"Label10"_s);
    printButton->setFlat(true);
    auto* backButton = new QPushButton(u"| Povratak"_s);
    backButton->setObjectName(u"Label11"_s);
    backButton->setFlat(true);
    buttons->addStretch(1);
    buttons->addWidget(printButton);
    buttons->addWidget(backButton);
    layout->addLayout(buttons);

    for (QCheckBox* box : {bySupplier_, byPaymentDate_})
        connect(box, &QCheckBox::clicked, this, &TfrmBrenvik_NepokretIzv::showPaymentDates);
    connect(printButton, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { print(); }); });
    connect(backButton, &QPushButton::clicked, this, [this] { ui::closeWindowOf(this); });
    // The clicked signal comes only from a user's action, so the first state is set by hand. The
    // box starts unticked, which hides the payment dates.
    showPaymentDates();
}

// Hiding does not clear the edits. Dates typed earlier still reach filter(), and it is the
// unticked byPaymentDate that keeps them out of the query and the labels.
void TfrmBrenvik_NepokretIzv::showPaymentDates()
{
    for (QWidget* w : paymentDateControls_)
        w->setVisible(byPaymentDate_->isChecked());
}

void TfrmBrenvik_NepokretIzv::fillLookup(QComboBox* box, const QString& dataset, const QString& filter)
{
    // Read before clear(), which would lose it, so that the user's choice survives a refill.
    const QString chosen = code(box);
    box->clear();
    // Added before the dataset is looked up, so the box has its "not set" entry even when there is
    // no such dataset.
    box->addItem(QString(), QString());
    db::Dataset* list = podaci_.dataset(dataset);
    if (!list)
        return;
    podaci_.RefreshIfChanged(*list, filter);
    for (int i = 0; i < list->recordCount(); ++i) {
        // Record numbers count from 0 here. This moves the dataset's own current record, which
        // ends on the last row.
        list->setRecNo(i);
        const QString sifra = list->field(u"Sifra"_s).asString();
        box->addItem(sifra + u' ' + list->field(u"Naziv"_s).asString(), sifra);
    }
    // findData() gives -1 for a code no longer in the list, and max() turns that into 0, the blank
    // entry. A code that moved from index 3 to 5 is selected at 5.
    box->setCurrentIndex(std::max(0, box->findData(chosen)));
}

void TfrmBrenvik_NepokretIzv::refresh()
{
    if (db::Dataset* all = podaci_.dataset(u"MyImeFirme"_s))
        podaci_.RefreshIfChanged(*all, u"status='komitent'"_s);
    fillLookup(kind_, u"tabNepokr_Vrste_LookUp"_s, u"Status='Nepokr vrste'"_s);
    fillLookup(city_, u"tabGradovi_LookUp"_s, u"Status='Gradovi'"_s);
    fillLookup(realEstate_, u"tabNepokr_LookUp"_s, u"Status='Nepokr'"_s);
    // Has to come before DobRac is looked up, because the dataset is used right after without a
    // null test.
    EnsureSupplierQueries(podaci_);
    db::Dataset* list = podaci_.dataset(u"DobRac"_s);
    if (!list->active())
        list->open();
    // refresh() runs again each time the form is opened, so the model is built only the first
    // time; later calls find it on the grid and keep it.
    auto* current = qobject_cast<ui::DatasetModel*>(suppliers_->model());
    if (!current) {
        auto* model = new ui::DatasetModel(list, suppliers_);
        ui::showRecords(suppliers_, model, ui::runGuarded);
        ui::showOnlyColumns(suppliers_, model,
                            {u"sifrapartnera"_s, u"naziv"_s, u"pib"_s, u"kucnaadresa"_s, u"grad"_s});
        ui::keepSelectionOnRecord(suppliers_, model);
    }
}

RealEstateFilter TfrmBrenvik_NepokretIzv::filter() const
{
    RealEstateFilter f;
    db::Dataset* list = podaci_.dataset(u"DobRac"_s);
    // The supplier is the dataset's current record. If the box is ticked but the list is closed or
    // empty, the code stays empty and the report is not narrowed by supplier.
    if (bySupplier_->isChecked() && list && list->active() && !list->isEmpty())
        f.supplier = list->field(u"sifrapartnera"_s).asString();
    f.account = account_->text().trimmed();
    f.kind = code(kind_);
    f.realEstate = code(realEstate_);
    f.city = code(city_);
    f.periodFrom = dateOf(periodFrom_);
    f.periodTo = dateOf(periodTo_);
    f.byPaymentDate = byPaymentDate_->isChecked();
    f.paidFrom = dateOf(paidFrom_);
    f.paidTo = dateOf(paidTo_);
    return f;
}

void TfrmBrenvik_NepokretIzv::print()
{
    // Taken once, so the query and the printed labels describe the same choices.
    const RealEstateFilter f = filter();
    RealEstateFilters labels;
    // A supplier code here means filter() has just found DobRac open and with rows, so its current
    // record can be read for the name.
    if (!f.supplier.isEmpty()) {
        db::Dataset* list = podaci_.dataset(u"DobRac"_s);
        labels[0] = f.supplier + u' ' + list->field(u"naziv"_s).asString();
    }
    labels[1] = f.account;
    labels[2] = f.kind.isEmpty() ? QString() : kind_->currentText();
    labels[3] = f.realEstate.isEmpty() ? QString() : realEstate_->currentText();
    labels[4] = f.city.isEmpty() ? QString() : city_->currentText();
    // The same test as in RealEstateQuery(), so a period is printed only when it really limited
    // the rows. The payment dates below follow the same rule.
    if (f.periodFrom.isValid() && f.periodTo.isValid())
        labels[5] = ledger::ShownDate(f.periodFrom) + u" - "_s + ledger::ShownDate(f.periodTo);
    if (f.byPaymentDate && f.paidFrom.isValid() && f.paidTo.isValid())
        labels[6] = u"od "_s + ledger::ShownDate(f.paidFrom) + u" do "_s + ledger::ShownDate(f.paidTo);
    // Declared outside the block so that it outlives it: the busy cursor and the report form are
    // gone before the preview opens.
    std::optional<report::PageDocument> doc;
    {
        ui::BusyCursor busy;
        TIzvFaktF form(codelists::ActiveFirmFrame(podaci_));
        form.ReportTitle = u"Salda po ulaznim racunima (nepokretnosti)"_s;
        report::ReportDefinition def = form.Nepokretnosti(ReadRealEstatePayments(podaci_.budzet, f), labels);
        // The report has no period of its own.
        if (report::ReportItem* period = def.titleBand.item(u"Period"_s))
            period->visible = false;
        doc = report::ReportLayoutEngine().run(def);
    }
    // Reached only when the layout has succeeded; an exception earlier leaves the previous
    // document in place.
    lastPreview_ = *doc;
    ledger::ReportRequest request;
    request.caption = kCaption;
    ledger::PreviewReport(request, lastPreview_);
}

TfrmBrenvik_NepokretIzv* OpenRealEstateBalances(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    ui::BusyCursor busy;
    QMdiSubWindow* sub =
        window.OpenMdiChild(kCaption, [&podaci] { return new TfrmBrenvik_NepokretIzv(podaci); });
    auto* f = sub ? qobject_cast<TfrmBrenvik_NepokretIzv*>(sub->widget()) : nullptr;
    // Runs for a new window and for one already open alike. The result is null when no window came
    // back or it holds another kind of widget.
    if (f)
        f->refresh();
    return f;
}

} // namespace invoices
