#pragma once

#include "payroll/PayrollKinds.h"
#include "platform/db/Dataset.h"

#include <QPointer>
#include <QWidget>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTabWidget;
class QTableView;

namespace contracts {
class TFrame7;
}
namespace db {
class Dataset;
class QueryDataset;
}
namespace shell {
class TPodaciF;
}
namespace ui {
class DatasetModel;
class DbLineEdit;
}

namespace payroll {

struct ClosingView;
struct ScholarshipView;

/// The payroll posting form (one MDI child per caption; the caption is the
/// kind, PayrollKindOfCaption): the calculations of the kind in the upper
/// grid `DBGrid1`, the buttons "Novi", "Obriši", "Povratak", "Knjiženje" and
/// "Odknjižavanje" with a navigator, the totals of the current calculation
/// (`DBEdit1` to `DBEdit12` with `Label1` to `Label12`) and the page control
/// `PageControl1` whose first page holds the line grid `DBGrid2`, where the
/// amounts are typed. The opener binds `GoreS` (header) and `DoleS` (lines)
/// and adapts the labels; the form owns neither dataset.
class TZaradeF : public QWidget {
    Q_OBJECT
public:
    TZaradeF(shell::TPodaciF& podaci, QWidget* parent = nullptr);

    db::Dataset* GoreS() const { return gore_.data(); }
    db::Dataset* DoleS() const { return dole_.data(); }
    void setGoreS(db::Dataset* header);
    void setDoleS(db::Dataset* lines);
    /// The kind of the form's caption; null for another caption.
    const PayrollKind* kind() const;
    /// The scholarship kind of the form's caption; null for another caption.
    const ScholarshipView* scholarship() const;
    /// The advance-closing view of the form's caption (its compensation kind
    /// with it); null for another caption and in the older view.
    const ClosingView* closing() const;
    /// The older closing view of the caption ("Zatvaranje akontacija
    /// staro": the kind's calculations with their lines, the closing's
    /// requests made and deleted for a whole calculation); null otherwise.
    const ClosingView* calculationClosing() const;

    QTableView* DBGrid1 = nullptr;
    QTableView* DBGrid2 = nullptr;
    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr;
    QWidget* navigator = nullptr;
    QPushButton* buttonNovi = nullptr;
    QPushButton* buttonObrisi = nullptr;
    QPushButton* buttonPovratak = nullptr;
    QPushButton* BitBtn1 = nullptr; ///< "Knjiženje"
    QPushButton* BitBtn2 = nullptr; ///< "Odknjižavanje"
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet3 = nullptr; ///< "Knjizenje"
    /// The scholarship views: the header's totals (`DBEdit13`, `DBEdit15` to
    /// `DBEdit22` with their labels), the copy of the previous month and the
    /// calculation's posting.
    QWidget* Panel3 = nullptr;
    /// The closing views' whole net beside what is still paid out.
    QLabel* LabelSpent = nullptr;          ///< "Ukupno ostvareno (neto):"
    ui::DbLineEdit* DBEditSpent = nullptr; ///< `Iznos` of the closing
    QWidget* Panel4 = nullptr;
    QPushButton* BitBtn3 = nullptr; ///< "Prepis iznosa stipendija iz prethodnog meseca"
    QTableView* DBGrid3 = nullptr;  ///< the lines of the month's calculation journal
    QPushButton* BitBtn7 = nullptr; ///< "Knjiženje stipendija"
    QPushButton* BitBtn8 = nullptr; ///< "Otknjižavanje stipendija"
    /// The "Placanja" page's frame: the month's requests (`Frame71DBGrid1`)
    /// with their generation and deletion.
    contracts::TFrame7* Frame71 = nullptr;
    QTableView* Frame71DBGrid1 = nullptr;
    QPushButton* Frame71BitBtn5 = nullptr; ///< "Generisanje zahteva na osnovu stipendije"
    QPushButton* Frame71BitBtn6 = nullptr; ///< "Brisanje zahteva"
    QTableView* Frame71DBGrid2 = nullptr;  ///< the lines of the month's payment journal
    QPushButton* Frame71BitBtn7 = nullptr; ///< "Knjizenje placanja stipendije"
    QPushButton* Frame71BitBtn8 = nullptr; ///< "Otknjizavanje placanja stipendije"
    /// The payment postings' page of the closing views (`Frame121`): its
    /// order grid.
    QTableView* Frame121DBGrid3 = nullptr;
    /// The search bar over the upper list: "Trazi:", the field and the text.
    QWidget* Panel7 = nullptr;
    QComboBox* comboFilter = nullptr;
    QLineEdit* editFilter = nullptr;
    /// The item grid's popup menu (`PopupMenu1`) and its commands.
    QMenu* PopupMenu1 = nullptr;
    QAction* Vrednostiporaunima1 = nullptr;   ///< "Informacije o troskovima vezanim za naknadu"
    QAction* Ispravka1 = nullptr;             ///< "Ispravka"
    QAction* PromenidatumOPJ1 = nullptr;      ///< "Promeni datum OPJ"
    QPushButton* BitBtn4 = nullptr;           ///< "Ispravka" (closing views)
    QPushButton* ButtonTroskovi = nullptr;    ///< "Troškovi": the cost lines of the current item (closing views)
    QLabel* ItemHints = nullptr;              ///< the item grid's keys and clicks (closing views)
    /// Ctrl+Del on the form: taken so that no grid deletes a row with it.
    QAction* Action1 = nullptr;
    QList<ui::DbLineEdit*> scholarshipEdits;
    QList<QLabel*> scholarshipLabels;
    /// `DBEdit1`..`DBEdit12` and `Label1`..`Label12` (index 0 is number 1).
    QList<ui::DbLineEdit*> edits;
    QList<QLabel*> labels;

    /// "Novi": the calculation date asked, then a new calculation from the
    /// kind's template.
    void buttonNoviClick();
    /// "Obriši": question 1006, then the current calculation deleted.
    void buttonObrisiClick();
    void buttonPovratakClick();
    /// "Knjiženje": the budget line and the journal asked, the budget
    /// checked, then the calculation posted.
    void BitBtn1Click();
    /// "Odknjižavanje": question 1006, then the posting undone.
    void BitBtn2Click();
    /// Double click on a posted salary, maternity or sick-leave calculation:
    /// the print of the journal it was posted into.
    void DBGrid1DblClick();
    /// "Prepis iznosa stipendija iz prethodnog meseca".
    void BitBtn3Click();
    /// Double click on the calculation journal's lines: its print.
    void DBGrid3DblClick();
    /// The payment posting of a closing item printed as its journal.
    void Frame121DBGrid3DblClick();
    /// "Knjiženje stipendija": the guard, the posting date, then the month's
    /// calculation posted.
    void BitBtn7Click();
    /// "Otknjižavanje stipendija": question 1006, then the posting undone.
    void BitBtn8Click();
    /// "Generisanje zahteva na osnovu stipendije": the guard, then the
    /// month's requests.
    void Frame71BitBtn5Click();
    /// "Brisanje zahteva": the guard and question 1006, then the month's
    /// requests deleted.
    void Frame71BitBtn6Click();
    /// "Knjizenje placanja stipendije": the guard, the payment date, then
    /// the payment of the month's requests posted.
    void Frame71BitBtn7Click();
    /// "Otknjizavanje placanja stipendije": question 1006, then the payment
    /// posting undone.
    void Frame71BitBtn8Click();
    /// Double click on a request of the month (or "Ispis zahteva"): its print.
    void Frame71DBGrid1DblClick();
    /// Double click on the payment journal's lines: its print.
    void Frame71DBGrid2DblClick();
    /// The current header changed: in a scholarship view the holders' grid
    /// shows the header's month, editable while the month is not calculated.
    void GoreSDataChange();
    /// The scholarship frame: header totals, copy button, calculation names.
    void showScholarshipFrame();
    /// The closing frame: the item's calculation edits, the four pages and
    /// the buttons' names of the closing views.
    void showClosingFrame();
    /// The older closing frame: the kind's calculations above, their lines
    /// below with their typed columns, the calculation (public transport,
    /// foreign per diems), the take-over of the advances, the requests page
    /// with its generation and deletion and, where the kind posts, the
    /// calculation's posting; no refund posting.
    void showCalculationClosingFrame();
    /// Double click on a closing item (or its popup command): its cost
    /// lines, view-only once the item is calculated.
    void DBGrid2DblClick();
    /// The search field changed: the search text is emptied.
    void comboFilterChange();
    /// The search text changed: the employees whose chosen field begins
    /// with it are listed, the first current.
    void editFilterChange();
    /// "Ispravka": the employee's code written as the recipient of the
    /// closing's requests and postings of the view's kind.
    void Ispravka1Click();
    /// "Promeni datum OPJ": the date of the item's tax return asked.
    void PromenidatumOPJ1Click();
    /// "Izvestaj - troskovi vezani za naknadu": the cost recapitulation of
    /// the current item of a closing view, previewed.
    void Izvestajtroskovivezanizanaknadu1Click();

protected:
    /// The search text is emptied, so that the employee list is left whole.
    void closeEvent(QCloseEvent* event) override;

private:
    void afterLedgerChange(const QString& note);
    void scholarshipNew(const ScholarshipView& view);
    void scholarshipCalculate();
    void scholarshipDeleteCalculation();
    void showCalculationJournal(qint64 number);
    db::QueryDataset* openJournal(const QString& name, const QString& source, qint64 number);
    void printJournal(const db::Dataset* journal);
    void showScholarshipRequests(qint64 number);
    void closingCalculate();
    /// The closing item current in the view when `operation` may run on it
    /// (the refusal shown otherwise); 0 when none.
    qint64 closingItem(const QString& operation);
    /// "Briši obračun", "Plaćanje" and "Briši plaćanje" of a closing view.
    void closingDeleteCalculation();
    void closingPay();
    void closingDeletePayment();
    /// After the refusal of `operation` and question 1006, `undo` of the
    /// current closing item.
    void closingUndo(const QString& operation, bool (*undo)(shell::TPodaciF&, qint64, const QString&));
    void afterClosingChange();
    void buildClosingControls();
    /// The calculation current in the older closing view; 0 without one.
    qint64 calculationClosingHeader() const;
    /// The calculation and its closing requests shown again.
    void afterCalculationClosingChange();
    /// The older closing view: the typed columns of the lines editable
    /// while the current calculation is not calculated (as stored), every
    /// other column read-only.
    void lockClosingColumns();
    /// "Obračunaj", "Briši obračun" and "Akontacija = Potrošeno" of the
    /// older closing view.
    void calculationClosingCalculate();
    void calculationClosingReset();
    void calculationClosingTakeOver();
    /// The older view's current calculation (`header`, 0 without one) and
    /// kind; for public transport `step` runs on it here. True when nothing
    /// is left to do.
    bool commutingClosingStep(bool (*step)(shell::TPodaciF&, qint64), QString& kind, qint64& header);

    shell::TPodaciF& podaci_;
    QPointer<db::Dataset> gore_, dole_;
    ui::DatasetModel* goreModel_ = nullptr;
    ui::DatasetModel* doleModel_ = nullptr;
    ui::DatasetModel* journalModel_ = nullptr;
    bool calculationClosing_ = false; ///< the older closing view

};

} // namespace payroll
