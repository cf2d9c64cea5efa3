/*
 * Closes advance invoices into a final invoice, releases them again, and shows both in a dialog.
 * ConsumeAdvance and ReleaseAdvance do the database work: each takes the two payment locks first,
 * then runs one transaction that changes the advance's row and lets StoreAdvanceTotals recompute
 * the invoice from it. TRateF is the view over them. Its buttons find the invoice and the advance,
 * call one of the two, and on success pass through afterChange, which reads the changed rows, the
 * list of consumed advances and the differences again, in that order.
 */
#include "invoices/RateF.h"

#include "codelists/EditorWiring.h"
#include "codelists/Univer1F.h"
#include "invoices/AdvanceCarryOver.h"
#include "invoices/FaktDM.h"
#include "invoices/InvoiceChecks.h"
#include "invoices/InvoicePostings.h"
#include "invoices/Remainders.h"
#include "invoices/UlFaktF.h"
#include "platform/db/Connection.h"
#include "platform/db/CurrentFieldText.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/CenterOnScreen.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/FormButton.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/RecordGrid.h"
#include "shell/PodaciF.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace invoices {

namespace {

// Shown for an advance whose `zaklj` is 1 already, whichever invoice it was closed into.
const QString kAdvanceClosed = u"Izabrani racun za date avanse je vezan za racun\r\nOperacija otkazana."_s;
const QString kAdvanceNotPaid = u"Avans nije placen. \r\nOperacija otkazana."_s;

/// The refusal of an advance that would pay an invoice twice: what its own
/// payments and its advances' come to against its total.
QString paidTwiceText(const InvoicePaid& paid)
{
    // With 40 paid on the invoice itself, 70 on its advances and a total of 100, the brackets hold
    // 40, then 70, then 110 > 100.
    return u"Racun je vec placen ["_s + RefusalAmountText(paid.own) + u"]; sa uplatama avansa ["_s
        + RefusalAmountText(paid.advances) + u"] bio bi placen ["_s + RefusalAmountText(paid.own + paid.advances)
        + u" > "_s + RefusalAmountText(paid.total) + u" ]\r\nOperacija otkazana."_s;
}

/// The payment locks of the advance and of the invoice, in the order its
/// payments take them: what the invoice counts as paid changes with it.
db::NamedLock LockAdvanceAndInvoice(shell::TPodaciF& podaci, qint64 invoice, qint64 advance)
{
    return db::NamedLock(podaci.budzet, QStringList{PaymentLockName(DocumentKind::Advance, advance),
                                                    PaymentLockName(DocumentKind::Invoice, invoice)});
}

/// In the caller's transaction, under the payment locks of the advance and
/// the invoice: closes the advance into the invoice with the invoice's
/// totals, or leaves both as they are and gives the refusal.
Consumption closeInto(db::Connection& c, qint64 invoice, qint64 advance, QString& refusal)
{
    // The checks run from the advance to the invoice and each returns before the first write, so a
    // refusal leaves nothing to roll back. `refusal` is not touched on success.
    const QString a = db::sql::integer(advance);
    // "for update" keeps the advance's row locked until the caller's transaction ends, so the
    // `zaklj` read here still holds when the update below sets it.
    const db::ResultSet row = c.query(u"select zaklj from ulavansi where record="_s + a + u" for update"_s);
    if (row.empty() || row.scalar().toInt() == 1) {
        refusal = row.empty() ? kDocumentGone : kAdvanceClosed;
        return Consumption::NotOpen;
    }
    // Only the advance's own payments count: an invoice payment may carry
    // the same number in `recgla`.
    if (c.scalar(u"select count(*) from ulplacanja where recgla="_s + a
                 + u" and vrsta='avans' and coalesce(placen,0)<>1"_s)
            .toLongLong()
        > 0) {
        // A payment whose `placen` is null counts as unpaid, because of the coalesce. An advance
        // with no payments gives a count of 0 and does not come here.
        refusal = kAdvanceNotPaid;
        return Consumption::NotPaid;
    }
    // The advance is still open at this point, so it is passed along to be counted as if it were
    // closed into the invoice already.
    const InvoicePaid paid = PaidOnInvoice(c, invoice, advance);
    if (!paid.exists) {
        refusal = kDocumentGone;
        return Consumption::NotOpen;
    }
    // Applies only when the invoice has payments of its own. With a total of 100 and 40 paid on
    // the invoice, advances of 60 pass, since 100 is not above 100, while advances of 70 are
    // refused. With nothing paid on the invoice itself, even advances of 150 pass.
    if (paid.own > core::Money() && paid.own + paid.advances > paid.total) {
        refusal = paidTwiceText(paid);
        return Consumption::PaidTwice;
    }
    // Must come before StoreAdvanceTotals, which finds the invoice's advances by their `RecGla`
    // and would otherwise leave this one out of the sum.
    c.exec(u"update ulavansi set zaklj=1, RecGla="_s + db::sql::integer(invoice) + u" where record="_s + a);
    StoreAdvanceTotals(c, invoice);
    return Consumption::Done;
}

} // namespace

// The carry-over check and the transaction both happen inside the inner block, so the locks cover
// the commit and are gone before the caller gets the refusal and can show it.
Consumption ConsumeAdvance(shell::TPodaciF& podaci, qint64 invoice, qint64 advance, QString* refusal)
{
    Consumption result = Consumption::Done;
    QString text;
    {
        const db::NamedLock locks = LockAdvanceAndInvoice(podaci, invoice, advance);
        // Its copy in the next year is closed there, with what was paid on it.
        text = CarriedAdvanceRefusal(podaci, advance);
        // A carried advance ends here, without a transaction being started.
        if (!text.isEmpty())
            result = Consumption::Carried;
        else
            podaci.budzet.transaction([&] {
                text.clear();
                result = closeInto(podaci.budzet, invoice, advance, text);
            });
    }
    // Written on success too, where it becomes an empty text, so the caller's string does not keep
    // an earlier refusal.
    if (refusal)
        *refusal = text;
    return result;
}

// Takes the same two locks in the same order as ConsumeAdvance, so closing and releasing one
// advance cannot overlap. The locks are declared before the transaction and outlive it.
bool ReleaseAdvance(shell::TPodaciF& podaci, qint64 invoice, qint64 advance)
{
    bool released = false;
    const db::NamedLock locks = LockAdvanceAndInvoice(podaci, invoice, advance);
    podaci.budzet.transaction([&] {
        const QString a = db::sql::integer(advance);
        const QVariant owner =
            podaci.budzet.scalar(u"select recgla from ulavansi where record="_s + a + u" and zaklj=1 for update"_s);
        // There is no valid value when the advance is gone or open. An advance closed into another
        // invoice is left alone as well, so a list that has gone stale on one workstation cannot
        // undo what another has done.
        released = owner.isValid() && !owner.isNull() && owner.toLongLong() == invoice;
        if (!released)
            return;
        // Clearing `RecGla` is what takes the advance out of the invoice's totals, as the sum
        // selects by that column and not by `zaklj`. The totals therefore have to be stored after
        // this update.
        podaci.budzet.exec(u"update ulavansi set zaklj=0, RecGla=NULL where record="_s + a);
        StoreAdvanceTotals(podaci.budzet, invoice);
    });
    return released;
}

// --- the linked advances ------------------------------------------------------------------

namespace {

/// The data module's `Avansi` of the current invoice, read again; or, while
/// the data module has none, `own` made for it.
db::Dataset* LinkedAdvances(shell::TPodaciF& podaci, std::unique_ptr<db::QueryDataset>& own, QObject* owner)
{
    db::Dataset* invoice = podaci.dataset(u"UlRacun"_s);
    // The data module's own list is preferred. It is closed and opened to run its query again, as
    // rows may have been closed or released since it was last read.
    if (db::Dataset* registered = podaci.dataset(u"Avansi"_s)) {
        registered->close();
        registered->open();
        return registered;
    }
    // With no current invoice the query below asks for record 0.
    const qint64 record = invoice && invoice->active() && !invoice->isEmpty()
        ? invoice->field(u"Record"_s).asInteger()
        : 0;
    if (!own)
        own = std::make_unique<db::QueryDataset>(podaci.budzet, u"Avansi"_s, QStringList(), owner);
    own->close();
    // The text is set on each call, because the current invoice may have changed since `own` was
    // made.
    own->setSql(QStringList{u"select * from ulavansi"_s,
                            u"where zaklj=1 and recgla="_s + db::sql::integer(record)});
    own->open();
    return own.get();
}

} // namespace

void ShowLinkedAdvances(shell::TPodaciF& podaci, QWidget* parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(u"TabelaF"_s);
    dialog.setWindowTitle(u"Prikaz racuna za date avanse vezanih za izabrani racun"_s);
    dialog.setSizeGripEnabled(true);
    // Filled only when the data module has no `Avansi`. It lives until the function ends, so the
    // list stays in place while the modal dialog shows it.
    std::unique_ptr<db::QueryDataset> own;
    db::Dataset* list = nullptr;
    {
        ui::BusyCursor busy;
        list = LinkedAdvances(podaci, own, &dialog);
    }
    auto* layout = new QVBoxLayout(&dialog);
    QTableView* grid = ui::recordGrid(u"DBGrid1"_s, &dialog);
    auto* model = new ui::DatasetModel(list, grid);
    ui::showRecords(grid, model, ui::runGuarded);
    layout->addWidget(grid);
    dialog.resize(840, 400);
    ui::centerOnScreen(&dialog);
    ui::prompter().modalForm(u"TTabelaF"_s, [&dialog] { return dialog.exec(); });
}

// --- TRateF ---------------------------------------------------------------------------------

TRateF::TRateF(shell::TPodaciF& podaci, const edition::Policy& policy, QWidget* parent)
    : QDialog(parent), podaci_(podaci), policy_(policy), invoice_(podaci.dataset(u"UlRacun"_s))
{
    setObjectName(u"RateF"_s);
    setWindowTitle(u"Prikaz racuna za date avanse - nezatvoreni racunom"_s);
    setSizeGripEnabled(true);
    // Has to precede build(), which binds the grid and the line edits to `advances_`.
    reopenAdvances();
    build();
    if (invoice_)
        ComputeFinalInvoiceDifferences(podaci_);
    ui::centerOnScreen(this);
}

TRateF::~TRateF() = default;

// The answer 0 means that there is no current invoice, and both button handlers stop on it.
qint64 TRateF::invoiceRecord() const
{
    if (!invoice_ || !invoice_->active() || invoice_->isEmpty())
        return 0;
    return invoice_->field(u"Record"_s).asInteger();
}

void TRateF::reopenAdvances()
{
    // build() binds its widgets to this dataset once. They follow a reopening because the same
    // object is closed and opened again, not replaced by a new one.
    advances_ = LinkedAdvances(podaci_, ownAdvances_, this);
}

void TRateF::build()
{
    auto* layout = new QVBoxLayout(this);
    // An amount block: totals and the VAT per rate of `prefix` + the field
    // ("Razlika" for the differences).
    const auto amounts = [this](const QString& title, const QString& prefix) {
        auto* box = new QGroupBox(title, this);
        auto* g = new QGridLayout(box);
        // The prefix goes into both names, so `odb1` in the first block becomes `Razlikaodb1` in
        // the second. Each field used here must therefore exist in `UlRacun` in both forms.
        const auto edit = [&](const QString& field) {
            ui::DbLineEdit* e = FieldEdit(prefix + field, prefix + field, true, box);
            e->setDataSource(invoice_);
            return e;
        };
        const bool difference = !prefix.isEmpty();
        g->addWidget(new QLabel(difference ? u"Ukupan iznos za uplatu  (ukup - avansi):"_s
                                           : u"Ukupan iznos za uplatu:"_s,
                                box),
                     0, 0, 1, 2);
        g->addWidget(edit(u"IznosSaPDV"_s), 0, 2);
        g->addWidget(new QLabel(difference ? u"Neto iznos (bez PDV-a)  (ukup - avansi)"_s
                                           : u"Neto iznos (bez PDV-a):"_s,
                                box),
                     1, 0, 1, 2);
        g->addWidget(edit(u"IznosBezPDV"_s), 1, 2);
        const QStringList columns = {u"Odbitak"_s, u"Osnovica odbitak"_s, u"Bez odbitka"_s, u"Osnovica bez odb"_s};
        for (int c = 0; c < columns.size(); ++c)
            g->addWidget(new QLabel(columns[c], box), 2, c + 1, Qt::AlignCenter);
        struct Rate {
            QString caption;
            QStringList fields;
        };
        // The fields stand in the order of `columns`, and an empty name leaves its cell blank. The
        // third rate thus shows only `Osnovica3`, under "Osnovica odbitak".
        const std::vector<Rate> rates = {
            {u"Opšta stopa:"_s, {u"odb1"_s, u"OsnovicaOdb1"_s, u"bezodb1"_s, u"OsnovicaBezOdb1"_s}},
            {u"Posebna stopa:"_s, {u"odb2"_s, u"OsnovicaOdb2"_s, u"bezodb2"_s, u"OsnovicaBezOdb2"_s}},
            {u"Osl poreza (0%):"_s, {QString(), u"Osnovica3"_s, QString(), QString()}},
            {u"Nadoknada:"_s, {u"odb4"_s, u"OsnovicaOdb4"_s, u"bezodb4"_s, u"OsnovicaBezOdb4"_s}},
        };
        // Rates fill grid rows 3 to 6 and their fields columns 1 to 4. The totals below sit in the
        // fixed row 7, so a fifth rate would need them moved down.
        for (size_t r = 0; r < rates.size(); ++r) {
            g->addWidget(new QLabel(rates[r].caption, box), int(r) + 3, 0);
            for (int c = 0; c < rates[r].fields.size(); ++c)
                if (!rates[r].fields[c].isEmpty())
                    g->addWidget(edit(rates[r].fields[c]), int(r) + 3, c + 1);
        }
        g->addWidget(new QLabel(u"Ukupno PDV:"_s, box), 7, 0);
        g->addWidget(edit(u"IznosPDV"_s), 7, 1);
        g->addWidget(new QLabel(u"Zaokruzenje:"_s, box), 7, 2);
        g->addWidget(edit(u"zaokr"_s), 7, 3);
        return box;
    };
    layout->addWidget(amounts(u"Račun"_s, QString()));

    DBGrid1 = ui::recordGrid(u"DBGrid1"_s, this);
    model_ = new ui::DatasetModel(advances_, DBGrid1);
    ui::showRecords(DBGrid1, model_, ui::runGuarded);
    ui::keepSelectionOnRecord(DBGrid1, model_);
    layout->addWidget(DBGrid1, 1);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = ui::formButton(u"BitBtn1"_s, u"Novi"_s, this);
    BitBtn2 = ui::formButton(u"BitBtn2"_s, u"Obriši"_s, this);
    BitBtn3 = ui::formButton(u"BitBtn3"_s, u"Povratak"_s, this);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { BitBtn2Click(); }); });
    // Closing undoes nothing: each "Novi" or "Obriši" was committed when it was carried out.
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);

    auto* current = new QGridLayout;
    current->addWidget(new QLabel(u"Datum izdavanja:"_s, this), 0, 0);
    ui::DbLineEdit* issued = FieldEdit(u"AvansDatumIzdavanja"_s, u"DatumIzdavanja"_s, true, this);
    issued->setDataSource(advances_);
    current->addWidget(issued, 0, 1);
    current->addWidget(new QLabel(u"Opis:"_s, this), 0, 2);
    ui::DbLineEdit* text = FieldEdit(u"AvansOpis"_s, u"Opis"_s, true, this);
    text->setDataSource(advances_);
    current->addWidget(text, 0, 3);
    layout->addLayout(current);

    layout->addWidget(amounts(u"Razlike izmedju ukupnih iznosa i svih avansa"_s, u"Razlika"_s));
}

db::QueryDataset* TRateF::openAdvancesOf(const QString& supplier)
{
    const QString condition = u"where zaklj=0 and SifraPartnera="_s + db::sql::text(supplier);
    // The cast gives null both when the data module has no `NezakljAv` and when it is of another
    // dataset type. In either case the dialog's own list is used.
    auto* registered = dynamic_cast<db::QueryDataset*>(podaci_.dataset(u"NezakljAv"_s));
    db::QueryDataset* list = registered;
    if (!list) {
        if (!ownOpenAdvances_)
            ownOpenAdvances_ = std::make_unique<db::QueryDataset>(
                podaci_.budzet, u"NezakljAv"_s,
                QStringList{u"select vezbroj, brojracuna, brojpromene, datumknj, sifrapartnera, record, iznossapdv, "
                            "placenoostatak, placost2"_s,
                            u"from ulavansi"_s, u"where zaklj=0 and SifraPartnera=''"_s},
                this);
        list = ownOpenAdvances_.get();
    }
    list->close();
    // The condition lives in the third line of the query, in the data module's list as in the
    // dialog's own. That line is replaced for each supplier, so nothing else may be kept there; a
    // shorter text is padded first.
    if (list->sql().size() < 3)
        list->sql().resize(3);
    list->sql()[2] = condition;
    list->setSql(list->sql());
    list->open();
    return list;
}

void TRateF::BitBtn1Click()
{
    // Read before the picker opens, so the advance goes to the invoice that was current when the
    // button was pressed.
    const qint64 invoice = invoiceRecord();
    if (!invoice)
        return;
    codelists::TUniver1F picker(podaci_, policy_, u"Nezakljucani avansi"_s, this);
    codelists::WireUniver1(picker);
    {
        ui::BusyCursor busy;
        codelists::Univer1Setup s;
        // The list holds the supplier's open advances whether paid or not. ConsumeAdvance decides
        // on payment, and checks again that the advance is still open, since the list may have
        // aged while the picker was shown.
        s.dataset = openAdvancesOf(db::currentFieldText(invoice_, u"SifraPartnera"_s));
        s.refresh = false;
        s.searchColumns = {u"Sifra"_s, u"Naziv"_s, u"Prezime"_s, u"Ime"_s};
        picker.configure(s);
        picker.setTransferMode(u"avans u avans"_s);
        picker.disableEditing();
    }
    if (picker.execPicker() != QDialog::Accepted)
        return;
    bool ok = false;
    const qint64 advance = picker.ChosenKey.toLongLong(&ok);
    // "Prenos" from an empty list hands back no advance: nothing changes.
    if (!ok || advance <= 0)
        return;
    Consumption result;
    QString refusal;
    {
        // The block ends the busy cursor before a refusal is shown.
        ui::BusyCursor busy;
        result = ConsumeAdvance(podaci_, invoice, advance, &refusal);
    }
    if (result != Consumption::Done) {
        ui::showMessage(refusal);
        return;
    }
    afterChange(advance);
}

void TRateF::BitBtn2Click()
{
    const qint64 invoice = invoiceRecord();
    // With no consumed advance listed there is nothing to release.
    if (!invoice || !advances_ || !advances_->active() || advances_->isEmpty())
        return;
    // The advance is the dataset's current record, which keepSelectionOnRecord ties to the grid's
    // selection.
    const qint64 advance = advances_->field(u"Record"_s).asInteger();
    ui::BusyCursor busy;
    if (ReleaseAdvance(podaci_, invoice, advance))
        afterChange(advance);
}

void TRateF::afterChange(qint64 advance)
{
    ui::BusyCursor busy;
    // The two rows that changed, not the lists, which grow with the year:
    // the invoice's totals and the advance's mark and owner.
    if (invoice_ && invoice_->active())
        RefreshCurrentDocument(podaci_, *invoice_);
    // The form's list of advances may not be open, and then there is no row to refresh.
    if (db::Dataset* advanceList = podaci_.dataset(u"UlPredracun"_s); advanceList && advanceList->active())
        advanceList->refreshRow(advance);
    reopenAdvances();
    // Comes last, as in the constructor, so that the differences are worked out from the refreshed
    // invoice and the reopened list.
    ComputeFinalInvoiceDifferences(podaci_);
}

} // namespace invoices
