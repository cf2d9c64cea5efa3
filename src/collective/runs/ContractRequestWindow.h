#pragma once

// The contract request window `TUgovoriTemF`: the calculations of one
// contract kind ("autor", "delo", "angazovanje") listed so that their
// Treasury requests are generated or deleted, the payment of those requests
// posted or taken back, or an author fee's pre-order made. The window's
// caption is its mode; every command dispatches on it.

#include <QDialog>
#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QAction;
class QPushButton;
class QTabWidget;
class QTableView;

namespace db {
class Dataset;
}
namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell

namespace collective {

/// What a caption of the window does.
enum class ContractRequestMode {
    Generation, ///< "Generisanje zahteva - …": generate / delete the requests
    Posting,    ///< "Knjizenje zahteva - …": post / take back their payment
    PreOrder,   ///< "Pravljenje prednaloga - …": the pre-order of an author fee
};

/// One caption of the window: its kind, mode and the caption of its page.
struct ContractRequestCaption {
    QString caption;
    QString kind;
    ContractRequestMode mode;
    QString tab;
};

/// The nine captions, generation, posting and pre-order, each in the kinds
/// "autor", "delo", "angazovanje".
const std::vector<ContractRequestCaption>& ContractRequestCaptions();
/// The caption's row; nothing for a caption that is not the window's.
std::optional<ContractRequestCaption> ContractRequestCaptionOf(const QString& caption);
/// The caption of `mode` for contract kind `kind`; empty for another kind.
QString ContractRequestCaptionFor(ContractRequestMode mode, const QString& kind);

/// The captions of the window's two list copies.
inline const QString kGeneratedRequestsCaption = QStringLiteral("Spisak generisanih zahteva na osnovu ovog ugovora");
inline const QString kPaidRequestsCaption = QStringLiteral("Spisak placenih zahteva na osnovu ovog ugovora");

/// The window. It works on the current row of the data module's
/// `UgovoriGlTable`, as the opener filtered it to the caption's kind.
/// Ownership: the MDI area owns it; it keeps references to the data module
/// and the main window.
class TUgovoriTemF : public QWidget {
    Q_OBJECT
public:
    TUgovoriTemF(shell::TPodaciF& podaci, shell::TGlavnaF& window, const QString& caption,
                 QWidget* parent = nullptr);

    const QString& caption() const { return caption_; }

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QTableView* DBGrid37 = nullptr;
    QWidget* Panel1 = nullptr;
    QWidget* Panel3 = nullptr;
    QPushButton* BitBtn8 = nullptr; ///< the first action of the mode
    QPushButton* BitBtn6 = nullptr; ///< "Povratak"
    QPushButton* BitBtn1 = nullptr; ///< the second action of the mode
    QAction* Refresh = nullptr;         ///< F12
    QAction* PrikazZahteva = nullptr;   ///< Ctrl+Z
    QAction* PrikazKnjizenja = nullptr; ///< Ctrl+P

    /// The first action: generation (then the list of the requests), the
    /// payment posting (then the list of its journals, also after a
    /// cancel), or the author fee's pre-order.
    void BitBtn8Click();
    /// The second action: deletion of the requests, or the reversal of the
    /// payment posting.
    void BitBtn1Click();
    /// F12: the list read again, keeping its current row.
    void RefreshExecute();
    /// The list copy of what was made from the current calculation: "zahtev"
    /// its requests, anything else the journals of its payment, shown
    /// modally (form "TUgovoriTemF").
    void ShowContractRequestList(const QString& what);

private:
    shell::TPodaciF& podaci_;
    shell::TGlavnaF& window_;
    QString caption_;
};

/// The list copy: the requests or payment journals of one calculation,
/// read-only, with "Povratak".
class TContractRequestList : public QDialog {
    Q_OBJECT
public:
    TContractRequestList(db::Dataset& rows, const QString& caption, const QString& tab, QWidget* parent = nullptr);
    QTableView* DBGrid37 = nullptr;
    QPushButton* BitBtn6 = nullptr;
};

/// Opens the window in `mode` for the session's contract kind (any other
/// kind opens nothing): the calculation list filtered to the kind and
/// brought up to date, the caption's buttons and columns. Answers the
/// window, null when none was opened.
TUgovoriTemF* OpenContractRequestWindow(shell::TPodaciF& podaci, shell::TGlavnaF& window, ContractRequestMode mode);

/// Creates the list copies' queries `ZahtevGen` and `PlacanjeGen` in the
/// data module and connects the main window's commands of the window: the
/// hidden items "Generisanje zahteva" and "Knjizenje" of the three contract
/// menus, and the two pre-order commands, which no menu shows (actions of
/// the main window named `Pravljenjeprednalogaautorskihonorari1` and
/// `MenuItem12`).
void InstallContractRequestWindowCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace collective
