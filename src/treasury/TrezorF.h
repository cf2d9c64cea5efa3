#pragma once

#include "platform/core/Edition.h"
#include "treasury/ExportRun.h"

#include <QList>
#include <QString>
#include <QWidget>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QTreeWidget;

namespace db {
class Dataset;
}
namespace shell {
class TGlavnaF;
class TPodaciF;
}
namespace ui {
class DatasetModel;
}

namespace treasury {

/// The captions of the exchange window's two commands.
inline const QString kCommitmentExchangeCaption = QStringLiteral("Elektronsko placanje - zahtev za preuzimanje obaveze");
inline const QString kPaymentExchangeCaption =
    QStringLiteral("Elektronsko placanje - zahtev za placanje sa preuzetom obavezom");

/// The administrator's window of the electronic exchange with the Treasury,
/// for commitments or for payment requests with a commitment: the exports
/// (files) of its kind, the requests recorded in the current export and the
/// file itself as plain text; the link `Label2` leads from choosing
/// requests to exporting them and to emptying an export again.
///
/// States of the link: "| Izaberite zahteve za eksport" (the current export
/// has no file), "| Eksportuj zahteve" (the requests not yet exported are
/// listed with their ticks; the export list and "| Izlaz" are disabled),
/// "| Obrisite zahteve" (the current export has its file).
///
/// The window is an MDI child; the main window owns it.
class TfrmBrenvik_Trezor : public QWidget {
    Q_OBJECT
public:
    TfrmBrenvik_Trezor(shell::TPodaciF& podaci, core::Edition edition, ExportLog kind, QWidget* parent = nullptr);
    ~TfrmBrenvik_Trezor() override;

    /// "Obaveza" or "Placanje".
    QString ExportKind;
    ExportLog kind() const { return kind_; }

    /// The click of the new-item row of the export list: a new export row
    /// (the log gives its numbers and dates), posted when requests are chosen.
    void NewExportClick();
    /// The link's three states (see the class).
    void Label2Click();
    /// Closes the window.
    void Label19Click();
    /// Follows the current export: the link, its caption and the file shown.
    void dsGlaDataChange();
    /// The request list's ticks: the selected rows, all rows, none.
    void TickSelected();
    void TickAll(bool ticked);
    /// The requests ticked now, in list order.
    QList<qint64> tickedRequests() const;
    /// Reads the requests not yet exported into the request list (ticks cleared).
    void ReloadRequests();
    /// "Ispis obrasca" (F10) of the item grid: the recorded request on its
    /// Treasury form.
    void Ispisobrasca1Click();

    QLabel* Label18 = nullptr;
    QPushButton* Label19 = nullptr; ///< "| Izlaz"
    QPushButton* Button1 = nullptr; ///< hidden
    QTableView* cxGrid2 = nullptr;  ///< the exports
    QPushButton* NewItemRow = nullptr; ///< "Kliknite ovde da unesete novi dokument za eksport"
    QWidget* Panel1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* Label2 = nullptr;
    QPushButton* Label3 = nullptr; ///< hidden
    QStackedWidget* Stack = nullptr;
    QWidget* Panel4 = nullptr;
    QTableView* cxGrid3 = nullptr;  ///< the requests of the current export
    QTreeWidget* cxGrid1 = nullptr; ///< commitment requests with their lines
    QTreeWidget* cxGrid4 = nullptr; ///< payment requests with their lines
    QLabel* Label4 = nullptr;
    QPlainTextEdit* WebBrowser1 = nullptr; ///< the export's file, as plain text
    QMenu* pmTrezorStavke = nullptr;
    QMenu* pmRequests = nullptr;   ///< pmObaveze / pmPlac
    QAction* Ispisobrasca1 = nullptr;

    static QString chooseCaption() { return QStringLiteral("| Izaberite zahteve za eksport"); }
    static QString exportCaption() { return QStringLiteral("| Eksportuj zahteve"); }
    static QString emptyCaption() { return QStringLiteral("| Obrisite zahteve"); }

private:
    void build();
    QTreeWidget* requestTree(const QString& name, const QStringList& titles);
    QTreeWidget* requests() const;
    void runExport();
    void browse();

    shell::TPodaciF& podaci_;
    core::Edition edition_;
    ExportLog kind_;
    db::Dataset* header_ = nullptr;
    db::Dataset* items_ = nullptr;
    ui::DatasetModel* headerModel_ = nullptr;
    ui::DatasetModel* itemModel_ = nullptr;
};

/// The two commands of the main window: for an administrator, closes every
/// commitments exchange window and shows (or creates) the window of `kind`.
/// A user without the administrator role is refused; so is the payments
/// command in the program-budget edition while the option `blnSpiri` is set.
void OpenTreasuryExchange(shell::TPodaciF& podaci, shell::TGlavnaF& window, ExportLog kind);

} // namespace treasury
