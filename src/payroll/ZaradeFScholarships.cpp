// The scholarship views of the payroll form: a new month, its calculation
// and the deletion of it, the copy of the previous month and the month
// column of the holders' grid.

#include "payroll/ZaradeF.h"

#include "compensations/AdvanceChecks.h"
#include "compensations/ClosingCalculationRequests.h"
#include "compensations/CommutingClosing.h"
#include "compensations/CompensationPostings.h"

#include "compensations/ConstantsCheck.h"
#include "contracts/ContractPostingLists.h"
#include "contracts/ContractRequestPrint.h"
#include "contracts/PostingTabs.h"
#include "payroll/PayrollPosting.h"
#include "payroll/ScholarshipMonth.h"
#include "payroll/ScholarshipPosting.h"
#include "payroll/ScholarshipRequests.h"
#include "payroll/ScholarshipView.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbLineEdit.h"
#include "requests/data/DraftSession.h"
#include "requests/posting/KonPlF.h"
#include "requests/lists/RequestPrinting.h"
#include "shell/GlavnaF.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include <optional>
#include <stdexcept>
#include <type_traits>

using namespace Qt::StringLiterals;

namespace payroll {

namespace {

/// The current scholarship header's key; 0 without one.
qint64 scholarshipHeaderKey(const db::Dataset* header)
{
    // A missing, closed or empty dataset, a missing Record field and a null Record all come out as
    // 0, so callers have to test only for 0 before they touch the month.
    if (!header || !header->active() || header->recordCount() == 0)
        return 0;
    const db::Field* f = header->findField(u"Record"_s);
    return f && !f->isNull() ? f->asInteger() : 0;
}

/// Runs `work`, the step of a scholarship command, under the busy cursor
/// (unless `busy` is false). A refusal (PayrollRefused) is shown once the
/// cursor is back and answers false, as does a step that answers false.
template <class Work>
bool scholarshipStepDone(Work&& work, bool busy = true)
{
    try {
        // The cursor lives inside the try block, so unwinding destroys it before the handler below
        // runs and the message appears under the normal cursor. With busy false the optional stays
        // empty and the cursor is left alone.
        std::optional<ui::BusyCursor> cursor;
        if (busy)
            cursor.emplace();
        // A step without a result counts as done as soon as it returns. A step with a result
        // decides for itself, so its false stops the caller just as a refusal does. Exceptions
        // other than PayrollRefused pass through to the caller.
        if constexpr (std::is_void_v<std::invoke_result_t<Work>>) {
            work();
            return true;
        } else {
            return work();
        }
    } catch (const PayrollRefused& refused) {
        ui::showMessage(refused.text);
        return false;
    }
}

// Tells whether a month has been calculated, judged by its rows in ugovoristavke. Key 0 answers
// false without a query, and limit 1 is enough because only existence matters. The month grid is
// locked by this answer, and deleting a calculation requires it to be true.
bool monthHasLines(db::Connection& c, qint64 key)
{
    return key != 0
        && !c.query(u"select Record from ugovoristavke where RecGla="_s + db::sql::integer(key) + u" limit 1"_s)
                .rows.empty();
}

} // namespace

// Turns the shared form into its scholarship layout: panels, the header edits bound to GoreS, tab
// captions and button texts.
void TZaradeF::showScholarshipFrame()
{
    Panel2->setVisible(false);
    Panel3->setVisible(true);
    Panel4->setVisible(true);
    for (ui::DbLineEdit* edit : scholarshipEdits)
        edit->setDataSource(GoreS());
    PageControl1->setTabText(0, u"Iznosi stipendista za izabrani mesec"_s);
    // Only a fourth page is removed, and deleting its widget also takes it out of the tab control.
    // The count is then 3, so a repeated call deletes nothing more.
    if (PageControl1->count() == 4)
        delete PageControl1->widget(3);
    BitBtn1->setText(u"Obračunaj"_s);
    BitBtn2->setText(u"Briši obračun"_s);
}

// Brings the lower grid, the calculation journal and the request list into line with the current
// header row. The commands that create, calculate or delete a month call it directly at their end,
// because column locking depends on the header's month and on whether lines exist.
void TZaradeF::GoreSDataChange()
{
    // The form is shared with the closing view, which has its own column locking. That view must
    // leave here before any scholarship field is looked up.
    if (calculationClosing()) {
        lockClosingColumns();
        return;
    }
    db::Dataset* months = DoleS();
    if (!scholarship() || !months || !months->active())
        return;
    db::Dataset* header = GoreS();
    const qint64 key = scholarshipHeaderKey(header);
    int month = 0;
    if (header && header->active() && header->recordCount() > 0)
        if (const db::Field* f = header->findField(u"mesec"_s); f && !f->isNull())
            month = static_cast<int>(f->asInteger());
    // The month number becomes a column name: 3 gives "m3". A null month or one outside 1 to 12
    // gives an empty name, which makes nothing editable below.
    const QString shown = month >= 1 && month <= 12 ? u"m"_s + QString::number(month) : QString();
    // The month's amounts are typed only while the month has no lines.
    const bool editable = !shown.isEmpty() && !monthHasLines(podaci_.budzet, key);
    static const char* const monthNames[] = {"Januar", "Februar", "Mart",      "April",   "Maj",      "Jun",
                                             "Jul",    "Avgust",  "Septembar", "Oktobar", "Novembar", "Decembar"};
    for (int m = 1; m <= 12; ++m)
        if (db::Field* f = months->findField(u"m"_s + QString::number(m))) {
            f->setDisplayLabel(QString::fromLatin1(monthNames[m - 1]));
            // All twelve columns are set on each pass, so the one opened for the previous header
            // is locked again. For month 3 without lines only m3 is writable; once it has lines,
            // m3 is read-only too.
            f->readOnly = !(editable && f->name().compare(shown, Qt::CaseInsensitive) == 0);
        }
    if (db::Field* name = months->findField(u"KomNaz"_s))
        name->readOnly = true;
    // A nonzero key already proves that the header exists, is open and has a row, so it can be
    // read here without another check. Without a header the number stays 0, and the two lists
    // below are still reloaded, so they do not keep the previous month's rows.
    const db::Field* number = key != 0 ? header->findField(u"BrojObracuna"_s) : nullptr;
    showCalculationJournal(number ? number->asInteger() : 0);
    showScholarshipRequests(number ? number->asInteger() : 0);

    auto* model = qobject_cast<ui::DatasetModel*>(DBGrid2->model());
    if (!model)
        return;
    // Hiding is decided by field name and not by column position, since the grid shows the
    // holder's name beside a single month: with "m3" chosen, m1, m2 and m4 to m12 are hidden.
    for (int c = 0; c < model->columnCount(); ++c) {
        const db::Field* f = model->fieldOfColumn(c);
        const QString name = f ? f->name() : QString();
        DBGrid2->setColumnHidden(c, name != u"KomNaz"_s && name.compare(shown, Qt::CaseInsensitive) != 0);
        // The holder's name comes first.
        if (name == u"KomNaz"_s)
            DBGrid2->horizontalHeader()->moveSection(DBGrid2->horizontalHeader()->visualIndex(c), 0);
    }
}

// Shows the ledger lines of the calculation itself. They are stored under the view's kind with
// "Obr" appended, which keeps them apart from the payment lines stored under the bare kind.
void TZaradeF::showCalculationJournal(qint64 number)
{
    const ScholarshipView* view = scholarship();
    if (!view)
        return;
    db::QueryDataset* journal = openJournal(u"StipendijeKnj"_s, QString::fromLatin1(view->kind) + u"Obr"_s, number);
    // openJournal hands back the same dataset on later calls, so the model is normally kept and is
    // rebuilt only when it belongs to a different dataset.
    if (!journalModel_ || journalModel_->dataset() != journal) {
        delete journalModel_;
        journalModel_ = new ui::DatasetModel(journal, this);
        DBGrid3->setModel(journalModel_);
    }
}

// Opens a named ledger query for one source document, where source is matched with VrstaDod and
// number with RecFinDod. The dataset is created on first use and afterwards reused under its name
// with new SQL, so two grids that show different journals at once need different names.
db::QueryDataset* TZaradeF::openJournal(const QString& name, const QString& source, qint64 number)
{
    auto* journal = qobject_cast<db::QueryDataset*>(podaci_.dataset(name));
    if (!journal) {
        journal = &podaci_.createDataset<db::QueryDataset>(podaci_.budzet, name);
        journal->afterOpen = [](db::Dataset& d) {
            const std::pair<const char*, const char*> shown[] = {
                {"SifraKonta", "Konto"}, {"Dug", "Duguje"}, {"Potrazivanje", "Potrazuje"}, {"Opis", "Opis"}};
            // Every field is hidden first and only the listed ones are shown again. BrojKnjizenja
            // therefore stays out of sight but is still in the row, where printJournal reads it.
            for (int i = 0; i < d.fieldCount(); ++i)
                d.fieldAt(i)->visible = false;
            for (const auto& [field, label] : shown)
                if (db::Field* f = d.findField(QString::fromLatin1(field))) {
                    f->visible = true;
                    f->setDisplayLabel(QString::fromLatin1(label));
                }
        };
    }
    journal->close();
    // The inner join gives one row per ledger line, so a posting without lines does not appear.
    // Both values go through the SQL literal helpers; text and numbers must not be joined in raw.
    journal->setSql(u"select g.BrojKnjizenja, g.Datum, g.Broj, s.SifraKonta, s.Dug, s.Potrazivanje, s.Opis, "
                    "s.SifProj from finglava g join finstavke s on s.RecGla=g.Record where g.VrstaDod="_s
                    + db::sql::text(source) + u" and g.RecFinDod="_s + db::sql::integer(number)
                    + u" order by s.SifraKonta, s.Record"_s);
    journal->open();
    return journal;
}

// Reloads the payment requests of one calculation together with the ledger lines of their payment,
// and binds both to Frame71. The request list is a single dataset, created on first use and
// refilled for each header.
void TZaradeF::showScholarshipRequests(qint64 number)
{
    const ScholarshipView* view = scholarship();
    if (!view)
        return;
    auto* list = qobject_cast<db::QueryDataset*>(podaci_.dataset(u"StipendijeZaht"_s));
    if (!list) {
        list = &podaci_.createDataset<db::QueryDataset>(podaci_.budzet, u"StipendijeZaht"_s);
        list->afterOpen = [](db::Dataset& d) {
            const std::pair<const char*, const char*> shown[] = {{"brojzahteva", "Broj zahteva"},
                                                                 {"datumisplate", "Datum isplate"},
                                                                 {"iznos", "Iznos"},
                                                                 {"vrsta", "Vrsta"}};
            for (const auto& [name, label] : shown)
                if (db::Field* f = d.findField(QString::fromLatin1(name)))
                    f->setDisplayLabel(QString::fromLatin1(label));
        };
    }
    // The filter is passed into RequestListSql, which builds the full statement. It uses the bare
    // kind, the same value the payment journal is looked up by.
    const QString link = u" where vrstadod="_s + db::sql::text(QString::fromLatin1(view->kind)) + u" and recfindod="_s
                         + db::sql::integer(number);
    list->close();
    list->setSql(contracts::RequestListSql(link, u"union all"_s));
    list->open();
    db::Dataset* payments = openJournal(u"StipendijePlacKnj"_s, QString::fromLatin1(view->kind), number);
    const auto* bound = qobject_cast<const ui::DatasetModel*>(Frame71DBGrid1->model());
    // Binding is repeated only when the frame's grid shows another list, for example after a
    // different view used it. Otherwise reopening the two datasets is enough.
    if (!bound || bound->dataset() != list)
        Frame71->bind(list, payments);
}

// Generates payment requests for the current calculation. The closing view asks for a refusal text
// first and then runs its own generator; the scholarship view checks that the operation is
// allowed, runs the step and re-reads the header in place.
void TZaradeF::Frame71BitBtn5Click()
{
    if (calculationClosing()) {
        const qint64 header = calculationClosingHeader();
        if (header == 0)
            return;
        if (const QString refusal = compensations::ClosingCalculationRequestRefusal(podaci_, header);
            !refusal.isEmpty()) {
            ui::showMessage(refusal);
            return;
        }
        if (compensations::GenerateClosingCalculationRequests(podaci_, header))
            afterCalculationClosingChange();
        return;
    }
    const qint64 key = scholarshipHeaderKey(GoreS());
    if (!scholarship() || key == 0 || !CheckScholarshipOperationAllowed(podaci_, u"generisanje"_s, key))
        return;
    // The generator's own result is passed on, so when it answers false the header is not
    // refreshed.
    if (!scholarshipStepDone([&] { return GenerateScholarshipRequests(podaci_, key); }))
        return;
    podaci_.RefreshKeepPosition(*GoreS());
}

void TZaradeF::Frame71BitBtn6Click()
{
    if (calculationClosing()) {
        const qint64 header = calculationClosingHeader();
        if (header != 0 && shell::ShowCodedMessage(1006, u"Upozorenje"_s, shell::CodedYesNo) == 6
            && compensations::DeleteCommutingClosingRequests(podaci_, header))
            afterCalculationClosingChange();
        return;
    }
    const qint64 key = scholarshipHeaderKey(GoreS());
    // The conditions run left to right: the question is put to the user only when there is a month
    // and deletion is allowed. Any answer other than 6 leaves the requests untouched.
    if (!scholarship() || key == 0 || !CheckScholarshipOperationAllowed(podaci_, u"brisanje"_s, key)
        || shell::ShowCodedMessage(1006, u"Upozorenje"_s, shell::CodedYesNo) != 6)
        return;
    if (!scholarshipStepDone([&] { return DeleteScholarshipRequests(podaci_, key); }))
        return;
    podaci_.RefreshKeepPosition(*GoreS());
}

void TZaradeF::DBGrid3DblClick()
{
    printJournal(journalModel_ ? journalModel_->dataset() : nullptr);
}

void TZaradeF::Frame71DBGrid1DblClick()
{
    // The frame serves three views, each with its own request dataset. In any other view the list
    // is null and the double click does nothing.
    const db::Dataset* list = scholarship()          ? podaci_.dataset(u"StipendijeZaht"_s)
                              : closing()            ? podaci_.dataset(u"NaknTrZatvZaht"_s)
                              : calculationClosing() ? podaci_.dataset(u"NaknadeZahtZatv"_s)
                                                     : nullptr;
    if (!list || !list->active() || list->recordCount() == 0)
        return;
    ui::BusyCursor busy;
    contracts::PrintGeneratedRequest(podaci_, qobject_cast<shell::TGlavnaF*>(window()),
                                     list->field(u"vrsta"_s).asString(), list->field(u"brojzahteva"_s).asString());
}

void TZaradeF::Frame71DBGrid2DblClick()
{
    printJournal(scholarship() ? podaci_.dataset(u"StipendijePlacKnj"_s) : nullptr);
}

// Prints the posting order that the current journal row belongs to, found by its BrojKnjizenja. A
// null, closed or empty journal is ignored, so the double-click handlers can pass on whatever they
// have.
void TZaradeF::printJournal(const db::Dataset* journal)
{
    if (!journal || !journal->active() || journal->recordCount() == 0)
        return;
    requests::ListContext list;
    list.podaci = &podaci_;
    list.window = qobject_cast<shell::TGlavnaF*>(window());
    list.parent = this;
    requests::HandPrintJob(list, requests::PostingOrderPrintJob(journal->field(u"BrojKnjizenja"_s).asInteger()));
}

void TZaradeF::scholarshipNew(const ScholarshipView& view)
{
    db::Dataset* header = GoreS();
    if (!header)
        return;
    const QString kind = QString::fromLatin1(view.kind);
    requests::TKonPlF chooser(podaci_, this);
    chooser.setWindowTitle(u"Izbor datuma obračuna:"_s);
    chooser.Label2->setText(u"Datum obračuna:"_s);
    chooser.DateTimePicker1->setDate(requests::Today(podaci_));
    chooser.GroupBox1->setVisible(false);
    chooser.Label4->setVisible(true);
    chooser.ComboBox3->setVisible(true);
    // The month after the last one calculated; January for the first.
    const QVariant last
        = podaci_.budzet.scalar(u"select max(mesec)+1 from ugovorigl where vrstaugovora="_s + db::sql::text(kind));
    // The maximum is null when the kind has no months yet, which gives 1. After month 4 the query
    // gives 5 and index 4 is preselected; after month 12 it gives 13, which selects nothing and
    // leaves the choice to the user.
    const int next = last.isNull() ? 1 : last.toInt();
    chooser.ComboBox3->setCurrentIndex(next >= 1 && next <= 12 ? next - 1 : -1);
    if (chooser.ShowModal() != QDialog::Accepted)
        return;
    const int month = chooser.ComboBox3->currentIndex() + 1;
    // An empty selection has index -1 and so becomes month 0, which is turned away here.
    if (month < 1) {
        ui::showMessage(u"Izaberite mesec obračuna.\r\nOperacija otkazana."_s);
        return;
    }
    // The proposed month can be changed in the dialog, so the chosen one is looked up in the
    // database. This keeps one header per kind and month.
    if (!podaci_.budzet
             .query(u"select Record from ugovorigl where vrstaugovora="_s + db::sql::text(kind) + u" and mesec="_s
                    + db::sql::integer(month) + u" limit 1"_s)
             .rows.empty()) {
        ui::showMessage(u"Za izabrani mesec već postoji obračunata stipendija.\r\nOperacija otkazana."_s);
        return;
    }
    if (!header->active())
        header->open();
    // Inserting comes before the kind check because the check reads what the new row was filled
    // with. Up to post the row can still be dropped with cancel.
    header->insert();
    // Without the user's header defaults the new row has no kind: it is not kept.
    if (header->field(u"VrstaUgovora"_s).asString() != kind) {
        header->cancel();
        return;
    }
    header->field(u"DatumIsplate"_s).setValue(chooser.DateTimePicker1->date());
    header->field(u"mesec"_s).setValue(month);
    header->post();
    GoreSDataChange();
}

void TZaradeF::scholarshipCalculate()
{
    db::Dataset* header = GoreS();
    const qint64 key = scholarshipHeaderKey(header);
    if (key == 0) {
        // Without a header the message is shown only if the lower list is open and empty.
        // Otherwise the command ends silently.
        if (DoleS() && DoleS()->active() && DoleS()->recordCount() == 0)
            ui::showMessage(u"Nije kreiran nijedan stipendista.\r\nOperacija otkazana."_s);
        return;
    }
    // The checks come before the calculation: first the month's own refusal, then the scholarship
    // constants. Either one ends the command before anything is calculated.
    if (const QString refusal = ScholarshipCalculationRefusal(podaci_, key); !refusal.isEmpty()) {
        ui::showMessage(refusal);
        return;
    }
    if (!compensations::CheckScholarshipConstants(podaci_))
        return;
    // scholarshipStepDone handles only PayrollRefused, so std::invalid_argument from the
    // calculation arrives here and its text is shown. The busy cursor is already gone by then.
    try {
        if (!scholarshipStepDone([&] { CalculateScholarshipMonth(podaci_, key); }))
            return;
    } catch (const std::invalid_argument& rates) {
        ui::showMessage(QString::fromUtf8(rates.what()));
        return;
    }
    podaci_.WriteRefreshNote(*header, shell::ChangeNote, u"update"_s, QString(), 0);
    podaci_.RefreshKeepPosition(*header);
    // The month may have lines now, so the column is evaluated again and closes for typing once
    // they exist.
    GoreSDataChange();
}

void TZaradeF::scholarshipDeleteCalculation()
{
    db::Dataset* header = GoreS();
    const qint64 key = scholarshipHeaderKey(header);
    if (key == 0)
        return;
    if (!monthHasLines(podaci_.budzet, key)) {
        ui::showMessage(u"Ovaj obračun nije generisan.\r\nOperacija otkazana."_s);
        return;
    }
    if (shell::ShowCodedMessage(1006, u"Upozorenje"_s, shell::CodedYesNo) != 6)
        return;
    if (!scholarshipStepDone([&] { DeleteScholarshipCalculation(podaci_, key); }, false))
        return;
    podaci_.WriteRefreshNote(*header, shell::ChangeNote, u"update"_s, QString(), 0);
    podaci_.RefreshKeepPosition(*header);
    // With the lines gone, the month's column can be typed in again.
    GoreSDataChange();
}

void TZaradeF::BitBtn3Click()
{
    if (calculationClosing()) {
        calculationClosingTakeOver();
        return;
    }
    if (!scholarship())
        return;
    const qint64 key = scholarshipHeaderKey(GoreS());
    if (key == 0)
        return;
    // The copy works on the current header's month, but what is noted and re-read afterwards is
    // the lower dataset, since that is where the month amounts are shown.
    if (!scholarshipStepDone([&] { CopyPreviousScholarshipMonth(podaci_, key); }, false))
        return;
    if (DoleS()) {
        podaci_.WriteRefreshNote(*DoleS(), shell::ChangeNote, u"update"_s, QString(), 0);
        podaci_.RefreshKeepPosition(*DoleS());
    }
}

// Posts the current calculation to the ledger in the scholarship view. The user picks the date of
// the obligation first, and cancelling the dialog posts nothing.
void TZaradeF::BitBtn7Click()
{
    // The older closing view's "Knjiženje povraćaja": the payment of the
    // closing's requests.
    if (const ClosingView* view = calculationClosing()) {
        const qint64 header = calculationClosingHeader();
        if (header != 0
            && compensations::PostClosingHeaderPayment(podaci_, header, QString::fromLatin1(view->kind),
                                                       requests::BudgetEdition(podaci_),
                                                       compensations::DialogJournalChooser(podaci_, this)))
            afterCalculationClosingChange();
        return;
    }
    const qint64 key = scholarshipHeaderKey(GoreS());
    if (!scholarship() || key == 0 || !CheckScholarshipOperationAllowed(podaci_, u"knjizenje"_s, key))
        return;
    requests::TKonPlF chooser(podaci_, this);
    // The mode has the same "Obr" form that showCalculationJournal searches by; the payment
    // posting in Frame71BitBtn7Click uses the bare kind instead.
    chooser.ChooserMode = QString::fromLatin1(scholarship()->kind) + u"Obr"_s;
    chooser.Label2->setText(u"Datum obaveze:"_s);
    chooser.DateTimePicker1->setDate(requests::Today(podaci_));
    chooser.DateTimePicker1Change();
    if (chooser.ShowModal() != QDialog::Accepted)
        return;
    if (!scholarshipStepDone([&] { PostScholarshipCalculation(podaci_, key, chooser.DateTimePicker1->date()); }))
        return;
    afterLedgerChange(u"insert"_s);
}

// Takes back what BitBtn7Click posted, after a confirmation in the scholarship view. Views are
// refreshed only when the step succeeded.
void TZaradeF::BitBtn8Click()
{
    if (const ClosingView* view = calculationClosing()) {
        if (compensations::UnpostClosingHeaderRefund(podaci_, calculationClosingHeader(),
                                                     QString::fromLatin1(view->kind)))
            afterCalculationClosingChange();
        return;
    }
    const qint64 key = scholarshipHeaderKey(GoreS());
    if (!scholarship() || key == 0 || shell::ShowCodedMessage(1006, u"Upozorenje"_s, shell::CodedYesNo) != 6)
        return;
    if (!scholarshipStepDone([&] { UnpostScholarshipCalculation(podaci_, key); }))
        return;
    afterLedgerChange(u"delete"_s);
}

void TZaradeF::Frame71BitBtn7Click()
{
    if (const ClosingView* view = calculationClosing()) {
        const qint64 header = calculationClosingHeader();
        // The kind selects the posting routine. For "prevoz" the operation check must pass before
        // the commuting posting starts; other kinds go straight to the general closing posting.
        // Header 0 stops both.
        const QString kind = QString::fromLatin1(view->kind);
        // A commuting calculation has one posting, its view's.
        const bool posted =
            header != 0
            && (kind == u"prevoz"_s
                    ? compensations::CheckCompensationOperationAllowed(podaci_, GoreS(), u"knjizenje"_s)
                          && compensations::PostCommutingCalculation(podaci_, header, requests::BudgetEdition(podaci_),
                                                                     compensations::DialogJournalChooser(podaci_, this))
                    : compensations::PostClosingHeaderCalculation(podaci_, header, kind,
                                                                  compensations::DialogJournalChooser(podaci_, this)));
        if (posted)
            afterCalculationClosingChange();
        return;
    }
    const qint64 key = scholarshipHeaderKey(GoreS());
    if (!scholarship() || key == 0 || !CheckScholarshipOperationAllowed(podaci_, u"placanje"_s, key))
        return;
    requests::TKonPlF chooser(podaci_, this);
    chooser.ChooserMode = QString::fromLatin1(scholarship()->kind);
    chooser.DateTimePicker1->setDate(requests::Today(podaci_));
    if (chooser.ShowModal() != QDialog::Accepted)
        return;
    // The chooser is a local that outlives the dialog, so its accepted date can still be read
    // inside the step.
    if (!scholarshipStepDone([&] { PostScholarshipPayments(podaci_, key, chooser.DateTimePicker1->date()); }))
        return;
    // A payment posting concerns the requests as well as the ledger, so the request change is
    // noted before the ledger change is handled. Both are skipped when the step is refused.
    NoteScholarshipRequestChange(podaci_, u"insert"_s);
    afterLedgerChange(u"insert"_s);
}

void TZaradeF::Frame71BitBtn8Click()
{
    if (const ClosingView* view = calculationClosing()) {
        const qint64 header = calculationClosingHeader();
        const QString kind = QString::fromLatin1(view->kind);
        // The same split by kind as in posting, so each calculation is taken back by the
        // counterpart of the routine that posted it.
        if (kind == u"prevoz"_s ? compensations::UnpostCommutingCalculation(podaci_, header)
                                : compensations::UnpostClosingHeaderCalculation(podaci_, header, kind))
            afterCalculationClosingChange();
        return;
    }
    const qint64 key = scholarshipHeaderKey(GoreS());
    if (!scholarship() || key == 0 || shell::ShowCodedMessage(1006, u"Upozorenje"_s, shell::CodedYesNo) != 6)
        return;
    // Only the payments are taken back here; the posting of the calculation itself has its own
    // command in BitBtn8Click.
    if (!scholarshipStepDone([&] { UnpostScholarshipPayments(podaci_, key); }))
        return;
    NoteScholarshipRequestChange(podaci_, u"delete"_s);
    afterLedgerChange(u"delete"_s);
}

} // namespace payroll
