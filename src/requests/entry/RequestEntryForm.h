#pragma once

#include "codelists/ClassificationPickers.h"
#include "requests/entry/RequestEntry.h"

#include <QWidget>

#include <functional>

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QTableView;
class QToolButton;

namespace edition {
class Policy;
}
namespace ui {
class DbLineEdit;
class TJRDBCheckBoxMySQL;
class DatasetModel;
} // namespace ui

namespace requests {

class EntryLookupBox;

/// The caption of the entry form of a request kind (1 to 8), e.g.
/// "Zahtev za transfer sredstava - prikaz transakcija".
QString EntryCaption(int kind);

/// The request entry form: one request of any kind with its header, its
/// lines and its lock. An MDI child without a title bar (its title is the
/// label Label18, "| Izlaz" closes it), one per kind; OpenRequestEntry
/// binds it to a list's datasets.
///
/// The form lays itself out by kind (which header fields it shows and
/// binds), keeps the header's completeness, hands each new or current line
/// to the line dialog of the kind (EntryLineCommands.h), locks the request
/// (F5, RequestLock.h), shows a line's commitment history (Ctrl+H), sorts
/// the lines (Ctrl+O) and fills the recipient (RecipientData.h).
///
/// Closing saves a header being inserted or edited when it is complete and
/// refuses to close (2015) when it is not; a line being entered is saved,
/// and a failed save keeps the window open. Ctrl+E discards both and
/// closes.
///
/// Ownership: the MDI area owns the window; the data module and the policy
/// outlive it; the datasets belong to their data modules.
class TfrmBrenvik_Unos : public QWidget {
    Q_OBJECT
public:
    TfrmBrenvik_Unos(shell::TPodaciF& podaci, const edition::Policy& policy, QWidget* parent = nullptr);
    ~TfrmBrenvik_Unos() override;

    /// Binds the form to a request list's datasets and lays it out for the
    /// kind (the opener's step; again for another request of the kind).
    void bind(const EntrySources& sources);
    const EntrySources& sources() const { return sources_; }
    int RequestKind() const { return sources_.kind; }
    int EntryMode = 1;

    /// Whether the header is complete for its kind, as the form shows it.
    bool headerComplete() const;

    // --- commands ------------------------------------------------------------
    void InsExecute();      ///< Ins: new line
    void EditLine();        ///< double click on a line
    void DelExecute();      ///< Ctrl+Del
    void ActExecute();      ///< F5: lock
    void Action5Execute();  ///< Ctrl+I: one of the recipient's accounts
    void RefreshExecute();  ///< F12
    void IstorijaObavezeExecute(); ///< Ctrl+H
    void OrderExecute();    ///< Ctrl+O
    void CancelExecute();   ///< Ctrl+E
    void SpeedButton1Click();      ///< recipient from the analytics list
    void SpeedButton2Click();      ///< indirect user (standard edition)
    void NazivPrimaocaButtonClick(); ///< bank of a person recipient
    void RacunKomitentaButtonClick(); ///< further accounts of the recipient
    void GenBrojButtonClick();     ///< reference number of model 97

    /// The single-list picker of the recipient buttons; the program's
    /// wired picker unless replaced.
    codelists::Univer1Picker univer1;

    // --- components ------------------------------------------------------------
    QLabel* Label18 = nullptr;    ///< the title
    QLabel* Izlaz = nullptr;      ///< "| Izlaz"
    ui::DbLineEdit* BrojZahteva = nullptr;
    ui::DbLineEdit* strBrojZahtevaSuf = nullptr;
    QLabel* NazivFirme = nullptr;
    QLabel* SifraDir = nullptr;
    QWidget* Panel4 = nullptr;    ///< amount and due date
    ui::DbLineEdit* cxDBTextEdit3 = nullptr;   ///< Iznos
    QLabel* LabelRok = nullptr;                ///< "Rok za placanje:"
    ui::DbLineEdit* cxDBDateEdit1 = nullptr;   ///< DatumIsplate
    QGroupBox* GroupPrimalac = nullptr;        ///< "Podaci o primaocu"
    EntryLookupBox* cxDBLookupComboBox6 = nullptr; ///< SifraKomitenta
    QToolButton* SpeedButton1 = nullptr;
    ui::DbLineEdit* cxDBButtonEdit1 = nullptr; ///< NazivPrimaoca
    QToolButton* NazivPrimaocaButton = nullptr;
    ui::DbLineEdit* cxDBButtonEdit2 = nullptr; ///< RacunKomitenta
    QToolButton* RacunKomitentaButton = nullptr;
    QGroupBox* GroupIndirektni = nullptr;      ///< "Indirektni korisnik"
    EntryLookupBox* cxDBLookupComboBox8 = nullptr; ///< IK
    QToolButton* SpeedButton2 = nullptr;
    QGroupBox* GroupPlacanje = nullptr;        ///< "Podaci o plaćanju"
    ui::DbLineEdit* cxDBTextEdit8 = nullptr;   ///< BrojDok
    ui::DbLineEdit* cxDBTextEdit10 = nullptr;  ///< Modul
    ui::DbLineEdit* cxDBButtonEdit3 = nullptr; ///< GenBroj
    QToolButton* GenBrojButton = nullptr;
    EntryLookupBox* cxDBLookupComboBox1 = nullptr; ///< strDocType
    ui::DbLineEdit* cxDBTextEdit9 = nullptr;   ///< strDocSubType
    ui::TJRDBCheckBoxMySQL* cxDBCheckBox1 = nullptr; ///< blnKonDok
    EntryLookupBox* cxDBLookupComboBox4 = nullptr; ///< SvrhaPlacanja
    EntryLookupBox* cxDBLookupComboBox5 = nullptr; ///< SifraPlacanja
    QLabel* LabelDatumDokumenta = nullptr;
    ui::DbLineEdit* cxDBDateEdit5 = nullptr;   ///< dattimCreated
    QLabel* LabelSvrha = nullptr;
    ui::DbLineEdit* cxDBTextEdit12 = nullptr;  ///< strSvrha
    QWidget* Panel7 = nullptr;                 ///< kind 5
    ui::DbLineEdit* cxDBTextEdit14 = nullptr;  ///< strOpis
    QLabel* Label26 = nullptr;                 ///< the due date's label
    ui::DbLineEdit* cxDBDateEdit6 = nullptr;   ///< dattimDokument
    QWidget* Panel6 = nullptr;                 ///< kind 7
    EntryLookupBox* cxDBLookupComboBox7 = nullptr; ///< Sifrarazloga
    ui::DbLineEdit* cxDBTextEdit13 = nullptr;  ///< razlog
    QWidget* Panel5 = nullptr;                 ///< kind 8
    ui::DbLineEdit* cxDBTextEdit7 = nullptr;   ///< BrojZahtevaApr
    ui::DbLineEdit* cxDBTextEdit11 = nullptr;  ///< razlog
    QGroupBox* GroupOvlascenja = nullptr;      ///< authorisation
    ui::DbLineEdit* Priprema = nullptr;
    EntryLookupBox* Overava = nullptr;
    EntryLookupBox* Odobrava = nullptr;
    ui::DbLineEdit* pripremaDatum = nullptr;
    ui::DbLineEdit* overavaDatum = nullptr;
    ui::DbLineEdit* odobravaDatum = nullptr;
    QTableView* cxGrid1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Ins = nullptr;
    QAction* Del = nullptr;
    QAction* Act = nullptr;
    QAction* Action5 = nullptr;
    QAction* Refresh = nullptr;
    QAction* IstorijaObaveze = nullptr;
    QAction* Order = nullptr;
    QAction* Cancel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    /// Ctrl+I is the form's (the recipient's accounts) while it has the
    /// focus, not the main window's history.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
    void buildActions();
    void layOut();
    void loadLists();
    void documentTypeChanged();
    /// Closes the MDI window (the form alone when it has none).
    void closeWindow();
    QString documentTypeText() const;
    /// Runs a command with the form's guard (messages for failures).
    void run(const std::function<void()>& command);
    struct LineContext;
    void showLines();

    shell::TPodaciF& podaci_;
    const edition::Policy& policy_;
    EntrySources sources_;
    ui::DatasetModel* linesModel_ = nullptr;
    bool closing_ = false;
};

} // namespace requests
