#pragma once

#include "platform/report/PageDocument.h"
#include "requests/BudgetChecks.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QTableView;

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}
namespace ui {
class DatasetModel;
class DbNavigator;
}

namespace budget {

/// The general table window: a grid over whatever dataset the opener binds,
/// with a top panel of buttons that only some uses show. What it does is
/// chosen by its caption, which the opener sets: the first entry of
/// appropriations and quotas ("Unos prvobitne aproprijacije", "Unos
/// prvobitne kvote"), where initial amounts are typed in the grid; the
/// deletion of budget lines (task "brisanje_aproprijacije"); account
/// re-posting ("Preknjizavanje konta"); and plain viewers.
///
/// The window is an MDI child or, for dialogs, a plain window shown
/// modally; it never owns the dataset it shows.
class TTabelaF : public QWidget {
    Q_OBJECT
public:
    TTabelaF(shell::TPodaciF& podaci, QWidget* parent = nullptr);
    ~TTabelaF() override;

    QWidget* Panel1 = nullptr;
    QWidget* Panel2 = nullptr; ///< hidden unless the opener shows it
    QTableView* DBGrid1 = nullptr;
    QLabel* Label1 = nullptr;  ///< "Status:", hidden
    ui::DbNavigator* DBNavigator1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QPushButton* Button1 = nullptr; ///< "Kreiraj"
    QPushButton* Button2 = nullptr; ///< "Obriši"
    QPushButton* Button3 = nullptr; ///< "Ispis"
    QCheckBox* CheckBox1 = nullptr; ///< "po programskim aktivnostima"
    /// The pair list's editing buttons of the re-posting (insert, post,
    /// cancel, delete).
    QWidget* EditButtons = nullptr;
    QAction* Ispis = nullptr; ///< F10

    /// The caption a column-title click starts from.
    QString BaseCaption;
    /// "brisanje_aproprijacije" for the deletion of budget lines.
    QString WindowTask;
    /// The budget line whose frame the first-entry window shows.
    requests::BudgetCodes BudgetLine;

    /// Binds the grid to `dataset` (not owned); `editable` lets the user type
    /// into the columns that are not read-only.
    void setDataSource(db::Dataset* dataset, bool editable = false);
    db::Dataset* dataSource() const;

    /// Whether the caption selects the first entry of appropriations / quotas.
    bool isAppropriationEntry() const;
    bool isQuotaEntry() const;

    /// The re-posting's status: label, buttons, grid and navigator.
    void ShowRepostingStatus();
    /// "Kreiraj" / "Obriši" of the window's use.
    void Button1Click();
    void Button2Click();
    /// The availability reports of the first-entry windows (popup menus):
    /// each asks its month or source, computes what is still available for
    /// the account of the current row and shows the history in a report
    /// window (ReportWindow) captioned with the amount. Nothing in a window
    /// of another use.
    void KvSviZahteviExecute();
    void KvOdobreniZahteviExecute();
    void AprSviZahteviExecute();
    /// "Zbirni pregled raspolozivih kvota": the month's summary of the quotas
    /// of the window's functional classification.
    void RaspolKvotaZbirnoExecute();
    /// The report window opened last (freed with this window or when closed).
    QPointer<TTabelaF> ReportWindow;
    QMenu* PopupMenu2 = nullptr; ///< quota reports
    QMenu* PopupMenu3 = nullptr; ///< appropriation report

    /// F10: the printout of the first-entry frame; nothing in other uses.
    void IspisExecute();
    /// The laid-out printout of F10; nothing for a window that prints nothing.
    std::optional<report::PageDocument> FramePrint();

protected:
    void closeEvent(class QCloseEvent* event) override;

private:
    void quotaReport(bool approvedOnly);
    void showReport(const QString& sql, const QString& caption);

    shell::TPodaciF& podaci_;
    ui::DatasetModel* model_ = nullptr;
    QPointer<db::Dataset> dataset_;
};

/// Shows `form` as a modal dialog (form "TTabelaF" of the prompt seam),
/// centred, `width` × `height`, captioned `caption`; the window frees itself
/// when closed, and is freed at once when the prompter did not show it.
void ShowAsDialog(TTabelaF* form, const QString& caption, int width, int height);

} // namespace budget
