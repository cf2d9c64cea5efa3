#pragma once

#include "platform/core/Edition.h"
#include "platform/report/PageDocument.h"

#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QLineEdit;
class QPushButton;
class QStackedWidget;

namespace shell {
class TPodaciF;
class TGlavnaF;
} // namespace shell

namespace ledger {

class TIzvestajF;

/// What the print button of a report page hands to the builder of the
/// window's caption: the caption, the page and the values of the page's
/// parameter controls, keyed by the controls' component names: a date
/// picker gives a QDate ("DateTimePicker38"), a check box a bool
/// ("CheckBox9"), an edit its text ("Edit52"), a combo box its item index, a
/// lookup combo its key value, a grid the key of its current row.
struct ReportRequest {
    QString caption;
    QString page;
    QVariantMap values;
    /// The window that asked; null when a builder is called directly.
    TIzvestajF* window = nullptr;
    /// The program's edition (the window's main window tells it).
    core::Edition edition = core::Edition::ProgramBudget;

    /// The text of an edit (empty when the page has no such control).
    QString text(const QString& control) const { return values.value(control).toString().trimmed(); }
    bool checked(const QString& control) const { return values.value(control).toBool(); }
};

/// Builds and previews the report of one caption.
using ReportBuilder = std::function<void(shell::TPodaciF& podaci, const ReportRequest& request)>;
/// Registers the builder of a caption (a later registration replaces it).
void RegisterReportBuilder(const QString& caption, ReportBuilder builder);
/// The builder of a caption; empty when none is registered.
ReportBuilder FindReportBuilder(const QString& caption);

/// Registers what the window's "Excel" button does under a caption (the
/// request holds the values of the page shown).
void RegisterExcelExport(const QString& caption, ReportBuilder exporter);
ReportBuilder FindExcelExport(const QString& caption);

/// Creates the widget of a notebook page of the report window. Pages are
/// named "0" to "6"; a page is created the first time a window shows it.
/// The controls of a page carry their component names as object names, so
/// an opener reaches them with `findChild`.
using ReportPageFactory = std::function<QWidget*(TIzvestajF& window)>;
/// Registers the factory of a page (a later registration replaces it).
/// Pages "0", "1" and "3" to "6" are built by the window itself unless a
/// factory is registered for them.
void RegisterReportPage(const QString& name, ReportPageFactory factory);

/// Shows a laid-out report in the preview (modal form "TIzvFinF" of the
/// prompt seam). Sets the window's PreviewPending first, so that leaving
/// the window for the preview keeps its searches, and keeps the document as
/// the window's last preview.
void PreviewReport(const ReportRequest& request, const report::PageDocument& document);

/// Lays a report out under the hourglass and previews it (PreviewReport);
/// nothing is shown when the layout gives nothing.
void PrintReport(const ReportRequest& request, const std::function<std::optional<report::PageDocument>()>& layOut);

/// The account-range pairs of a page: "Morate uneti konto od - do" when
/// one edit of a pair is filled and the other not, "Unos konta nije
/// pravilan" when an edit holds anything but digits (the "from" edits
/// first). Shows the message, focuses the edit and answers false; true when
/// the ranges may be used.
bool CheckAccountRanges(TIzvestajF* window, const ReportRequest& request,
                        const std::vector<std::pair<QString, QString>>& pairs);

/// The report window: an MDI child per caption with a notebook of parameter
/// pages and, below it, "Povratak" and the "Excel" button (hidden unless
/// the opener shows it).
///
/// Each page's "Ispis" hands the page's values to the builder registered
/// for the window's caption (FindReportBuilder); a caption without one
/// prints nothing. The search edits filter the shared lists of the data
/// module; the window keeps its searches of the account list while another
/// window is active (the list is shared) and gives them up when it closes.
class TIzvestajF : public QWidget {
    Q_OBJECT
public:
    TIzvestajF(shell::TPodaciF& podaci, shell::TGlavnaF* main, const QString& caption, QWidget* parent = nullptr);
    ~TIzvestajF() override;

    /// Opens the window of this caption, or brings the open one forward.
    static TIzvestajF* Open(shell::TGlavnaF& main, const QString& caption);

    shell::TPodaciF& podaci() const { return *podaci_; }
    shell::TGlavnaF* mainWindow() const { return main_; }
    QString caption() const { return caption_; }
    core::Edition edition() const;

    /// Turns the notebook to the page of this name. The pages' print
    /// buttons are enabled only when a builder is registered for the
    /// window's caption, "Excel" only when an export is.
    void showPage(const QString& name);
    QString currentPage() const { return currentPage_; }
    /// The page of this name, created on first use (null when no factory
    /// is registered for it).
    QWidget* page(const QString& name);

    /// `BitBtn6` "Povratak" and `Button4` "Excel".
    QPushButton* backButton() const { return back_; }
    QPushButton* excelButton() const { return excel_; }

    /// A control of the window by its component name.
    template <class T>
    T* control(const QString& name) const { return findChild<T*>(name); }

    /// The values of a page's parameter controls (see ReportRequest).
    QVariantMap values(const QString& page) const;
    /// What the page's print button hands to the builder.
    ReportRequest request(const QString& page) const;
    /// The page's "Ispis": the builder of the caption, if any.
    void print(const QString& page);
    /// "Excel": the export of the caption, if any, with the shown page.
    void exportToExcel();

    /// Set by a builder just before its preview opens (the preview takes
    /// the focus from the window); cleared when the window is active again.
    bool PreviewPending = false;
    /// The document of the last preview of this window.
    const report::PageDocument& lastPreview() const { return lastPreview_; }
    void setLastPreview(const report::PageDocument& doc) { lastPreview_ = doc; }

    /// The window became the active one, or another one did (the search
    /// texts of the account list are put aside and back).
    void activated();
    void deactivated();

    /// Applies the rule of a search edit (its text changed): the shared
    /// list beside it is filtered on the column chosen in its combo, by the
    /// typed beginning.
    void searchChanged(QLineEdit* edit);
    /// The analytics list `KartAn` of page "0" for the current account of
    /// the account list, in the book of the caption.
    void reloadAnalytics();
    /// The direct/indirect user picker of a page ("SpeedButton9",
    /// "SpeedButton10", "SpeedButton11"): the chosen codes and name go into
    /// the page's three user edits; a cancelled picker changes nothing.
    void pickUser(const QString& button);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    /// Runs a builder with the values of a page; an error is shown.
    void run(const ReportBuilder& builder, const QString& pageName);
    /// Widens the window to what its pages need, as far as the main window
    /// has room: the openers and the check boxes show rows of different
    /// widths after the window was first sized.
    void fitWidthToPages();

    shell::TPodaciF* podaci_;
    shell::TGlavnaF* main_;
    QString caption_;
    QString currentPage_;
    QStackedWidget* notebook_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* excel_ = nullptr;
    report::PageDocument lastPreview_;
    /// The searches put aside while another window is active.
    std::array<QString, 3> keptSearch_;
};

} // namespace ledger
