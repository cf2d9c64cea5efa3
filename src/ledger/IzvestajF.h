#pragma once

#include <QString>
#include <QVariantMap>
#include <QWidget>

#include <functional>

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
};

/// Builds and previews the report of one caption.
using ReportBuilder = std::function<void(shell::TPodaciF& podaci, const ReportRequest& request)>;
/// Registers the builder of a caption (a later registration replaces it).
void RegisterReportBuilder(const QString& caption, ReportBuilder builder);
/// The builder of a caption; empty when none is registered.
ReportBuilder FindReportBuilder(const QString& caption);

/// Creates the widget of a notebook page of the report window. Pages are
/// named "0" to "6"; a page is created the first time a window shows it.
/// The controls of a page carry their component names as object names, so
/// an opener reaches them with `findChild`.
using ReportPageFactory = std::function<QWidget*(TIzvestajF& window)>;
/// Registers the factory of a page (a later registration replaces it).
void RegisterReportPage(const QString& name, ReportPageFactory factory);

/// The report window: an MDI child per caption with a notebook of parameter
/// pages and, below it, "Povratak" and the "Excel" button (hidden unless
/// the opener shows it).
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

    /// Turns the notebook to the page of this name.
    void showPage(const QString& name);
    QString currentPage() const { return currentPage_; }
    /// The page of this name, created on first use (null when no factory
    /// is registered for it).
    QWidget* page(const QString& name);

    /// `BitBtn6` "Povratak" and `Button4` "Excel".
    QPushButton* backButton() const { return back_; }
    QPushButton* excelButton() const { return excel_; }

private:
    shell::TPodaciF* podaci_;
    shell::TGlavnaF* main_;
    QString caption_;
    QString currentPage_;
    QStackedWidget* notebook_ = nullptr;
    QPushButton* back_ = nullptr;
    QPushButton* excel_ = nullptr;
};

} // namespace ledger
