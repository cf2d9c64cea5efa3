#pragma once

#include "invoices/InvoiceContext.h"
#include "platform/db/Dataset.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;

namespace codelists {
class TUniver1F;
struct Univer1Setup;
}
namespace edition {
class Policy;
}
namespace requests {
class EntryLookupBox;
}
namespace shell {
class TGlavnaF;
class TPodaciF;
}
namespace ui {
class DatasetModel;
class DbLineEdit;
class TJRDBCheckBoxMySQL;
}

namespace invoices {

/// Opens (or brings forward and sets up again) the invoice form under
/// `caption`: "Ulazni racuni" for incoming invoices, "Racuni za date avanse"
/// for advance invoices.
void OpenInvoiceForm(shell::TPodaciF& podaci, shell::TGlavnaF& window, const QString& caption);

/// A read-only (or editable) edit of a field, named `name`; `parent` owns it.
ui::DbLineEdit* FieldEdit(const QString& name, const QString& field, bool readOnly, QWidget* parent);

/// A frame of the invoice form whose edits are found by their field.
class FieldFrame : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    /// The edit of a field (any case); null when the frame has none.
    ui::DbLineEdit* edit(const QString& field) const;
    /// Marks the boxes of `fields` (any case) that a refusal named, and
    /// clears the marks of the others.
    void markMissing(const QStringList& fields);

protected:
    /// A new edit of `field`, named `name` (the field when empty).
    ui::DbLineEdit* addEdit(const QString& field, bool readOnly = false, const QString& name = {});
    QHash<QString, ui::DbLineEdit*> edits_;
};

/// The header frame of the invoice form (`Frame51`): the document's numbers,
/// dates, code lists, supplier, accounts, reference, amounts and VAT per
/// rate, each edit named after its field ("DatumDPO") unless the form names
/// it otherwise (`DBEdit8`, the DPO date, with its caption `Label8`).
class TFrame5 : public FieldFrame {
    Q_OBJECT
public:
    explicit TFrame5(QWidget* parent = nullptr);

    /// Binds every control to the document source.
    void bind(db::Dataset* documents);

    QList<ui::DbLineEdit*> vatEdits; ///< the fifteen VAT amounts
    /// Says why the VAT amounts are closed and where VAT is switched on;
    /// shown only while they are closed.
    QLabel* LabelPDVZatvoren = nullptr;
    requests::EntryLookupBox* VrstaUlPr = nullptr;
    requests::EntryLookupBox* Namena = nullptr;
    requests::EntryLookupBox* OS = nullptr;
    ui::TJRDBCheckBoxMySQL* ObveznikPDV = nullptr; ///< "Obveznik PDV-a", read-only
    QLabel* Label8 = nullptr;           ///< "Datum DPO:"
    QToolButton* SpeedButton1 = nullptr; ///< supplier
    QToolButton* SpeedButton2 = nullptr; ///< "Avansi:"
    QToolButton* SpeedButton3 = nullptr; ///< supplier's account
    QToolButton* SpeedButton4 = nullptr; ///< own account
    QToolButton* SpeedButton5 = nullptr; ///< "Poziv:"
    QLabel* LabelAvansi = nullptr;       ///< "Avansi:"
};

/// The payment frame of the invoice form (`Frame61`): the current payment's
/// date, amount, classification, people, accounts and real estate, the
/// payment and request commands, the payment grid, the manual links and the
/// payment's posting order.
class TFrame6 : public FieldFrame {
    Q_OBJECT
public:
    TFrame6(const edition::Policy& policy, QWidget* parent = nullptr);

    /// Binds the payment controls to `payments`, the remainder and the
    /// advance payments to `documents`, the posting edits and grid to
    /// `postings`.
    void bind(db::Dataset* payments, db::Dataset* documents, db::Dataset* postings);
    /// The lookup box of a field (any case); null when the edition has none.
    requests::EntryLookupBox* lookup(const QString& field) const;

    QPushButton* BitBtn1 = nullptr; ///< "Novi"
    QPushButton* BitBtn2 = nullptr; ///< "Prihvati"
    QPushButton* BitBtn3 = nullptr; ///< "Odustani"
    QPushButton* BitBtn4 = nullptr; ///< "Obriši"
    QPushButton* BitBtn5 = nullptr; ///< "Generisanje zahteva"
    QPushButton* BitBtn6 = nullptr; ///< "Brisanje zahteva"
    QPushButton* BitBtn7 = nullptr; ///< "Knjizenje zahteva"
    QPushButton* BitBtn8 = nullptr; ///< "Otknjizavanje zahteva"
    /// Pickers and links by number (SpeedButton1 .. SpeedButton17).
    QToolButton* speedButton(int n) const { return speed_.value(n); }
    QTableView* dbgrid1 = nullptr; ///< the payments
    QTableView* DBGrid2 = nullptr; ///< the posting lines of the payment
    ui::DbLineEdit* Konto0 = nullptr;
    ui::DbLineEdit* EKNaziv = nullptr;
    ui::DbLineEdit* PlacenoOstatak = nullptr; ///< the document's remainder
    ui::DbLineEdit* AvansneUplate = nullptr;  ///< the invoice's advance payments
    QLabel* LabelAvansneUplate = nullptr;
    ui::TJRDBCheckBoxMySQL* forsOb = nullptr;
    ui::TJRDBCheckBoxMySQL* forsBezOb = nullptr;
    ui::DatasetModel* paymentModel = nullptr;
    ui::DatasetModel* postingModel = nullptr;

    /// Shows `dataset` in a grid of the form (none: an empty grid), in place
    /// of the model and the selection link it had.
    static void showDataset(QTableView* grid, ui::DatasetModel*& model, QMetaObject::Connection& selection,
                            db::Dataset* dataset);

private:
    QToolButton* addSpeed(int n, const QString& hint);
    QHash<QString, requests::EntryLookupBox*> lookups_;
    QHash<int, QToolButton*> speed_;
    QMetaObject::Connection paymentSelection_, postingSelection_;
};

/// The invoice form: one MDI child per caption, incoming invoices
/// ("Ulazni racuni", mode "racun") or advance invoices ("Racuni za date
/// avanse", mode "avans"), on the datasets of the invoice data module.
///
/// Pages: "Tabelarni prikaz" (the documents), "Pojedinacni prikaz" (the
/// header frame `Frame51`), "Placanja" (the payment frame `Frame61`) and
/// "Knjizenje racuna" (the document's posting order). The menu command binds
/// the sources and sets the mode (configure); the form holds the commands,
/// the checks before saving, the pickers and the prints. Requests and
/// postings of payments and documents are the routines of PaymentRequests.h
/// and InvoicePostings.h, called with context().
///
/// Ownership: the MDI window owns the form; the datasets belong to the data
/// module, which outlives it.
class TUlFaktF : public QWidget {
    Q_OBJECT
public:
    TUlFaktF(shell::TPodaciF& podaci, shell::TGlavnaF& window, QWidget* parent = nullptr);
    ~TUlFaktF() override;

    /// The menu command's steps 4 to 8 for `caption`: refreshes, mode,
    /// sources and bindings, the search choices, the mode's controls.
    void configure(const QString& caption);

    QString DocumentKind; ///< "racun" or "avans"
    bool advances() const { return DocumentKind == QStringLiteral("avans"); }
    InvoiceContext context();

    db::Dataset* goreS() const { return documents_.data(); }
    db::Dataset* PlacanjaS() const { return payments_.data(); }
    db::Dataset* KnjRacunaS() const { return documentPostings_.data(); }
    db::Dataset* KnjPlacanjaS() const { return paymentPostings_.data(); }

    // --- components ------------------------------------------------------------------
    QWidget* Panel3 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QPushButton* BitBtn1 = nullptr; ///< "Novi"
    QPushButton* BitBtn2 = nullptr; ///< "Izmeni"
    QPushButton* BitBtn3 = nullptr; ///< "Obriši"
    QPushButton* BitBtn4 = nullptr; ///< "Povratak"
    QPushButton* BitBtn5 = nullptr; ///< "Prihvati"
    QPushButton* BitBtn6 = nullptr; ///< "Odustani"
    QWidget* DBnavigator1 = nullptr;
    ui::DbLineEdit* ElDBEdit1 = nullptr;
    QCheckBox* CheckBox1 = nullptr; ///< "avansi iz prethodne godine"
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QTableView* DBGrid1 = nullptr;
    TFrame5* Frame51 = nullptr;
    TFrame6* Frame61 = nullptr;
    ui::DbLineEdit* DBEdit1 = nullptr; ///< posting "Datum:"
    ui::DbLineEdit* DBEdit2 = nullptr; ///< "Broj knjiženja:"
    ui::DbLineEdit* DBEdit3 = nullptr; ///< "Broj prom.:"
    QPushButton* BitBtn7 = nullptr;    ///< "Knjiženje racuna"
    QPushButton* BitBtn8 = nullptr;    ///< "Otknjižavanje racuna"
    QTableView* DBGrid2 = nullptr;

    // --- document commands -------------------------------------------------------------
    void BitBtn1Click(); ///< "Novi"
    void BitBtn2Click(); ///< "Izmeni"
    void BitBtn3Click(); ///< "Obriši"
    void BitBtn4Click(); ///< "Povratak"
    void BitBtn5Click(); ///< "Prihvati"
    void BitBtn6Click(); ///< "Odustani"
    void Edit1Change();
    void ComboBox1Change();
    void CheckBox1Click();
    void RefreshExecute(); ///< F12

    // --- header frame --------------------------------------------------------------------
    void Frame51SpeedButton1Click(); ///< supplier
    void Frame51SpeedButton3Click(); ///< supplier's account
    void Frame51SpeedButton4Click(); ///< own account
    /// The account pickers of the header: `field` := the account chosen in
    /// `title`; `emptyNote` is added to the line an empty list shows.
    void pickAccount(const QString& title, const QString& list, const QString& filter, const QString& mode,
                     const QString& field, const QString& emptyNote = {});
    void Frame51SpeedButton5Click(); ///< model 97 reference
    void Frame51SpeedButton2Click(); ///< advances of a final invoice

    // --- payment frame -------------------------------------------------------------------
    void Frame61BitBtn1Click(); ///< "Novi"
    void Frame61BitBtn4Click(); ///< "Obriši"
    void Frame61BitBtn2Click(); ///< "Prihvati"
    void Frame61BitBtn3Click(); ///< "Odustani"
    /// A picker of the payment frame by its button number.
    void Frame61PickerClick(int button);
    void Frame61SpeedButton6Click(); ///< linked advance invoices
    void IspisZahtevExecute();  ///< Ctrl+Z
    void IspisObavezaExecute(); ///< Ctrl+O
    /// "Ispis naloga za knjizenje" of a posting grid (the document's or the payment's).
    void PrintPostingOrder(db::Dataset* postings);

    /// Whether the captions of "Prihvati" and "Odustani" of the form
    /// (`payment` false) or of the payment frame are red (a refused close).
    bool captionsRed(bool payment) const;

protected:
    void closeEvent(class QCloseEvent* event) override;
    void changeEvent(class QEvent* event) override;

private:
    void build();
    void buildPostingPage();
    void connectCommands();
    void bindSources(db::Dataset* documents, db::Dataset* payments, db::Dataset* documentPostings,
                     db::Dataset* paymentPostings);
    void documentStateChanged();
    void documentChanged();
    void paymentStateChanged();
    void paymentChanged();
    void EnableVatEdits();
    void setRed(QPushButton* accept, QPushButton* cancel, bool red);
    void runPaymentCommand(void (*command)(const InvoiceContext&));
    void refreshAfterCommand();
    /// Shows the single-list editor `title` as a picker over `setup` in
    /// `mode`; the picker after "Prenos", null when left without it.
    std::unique_ptr<codelists::TUniver1F> runPicker(const QString& title, const codelists::Univer1Setup& setup,
                                                    const QString& mode, const QString& emptyNote = {});
    /// Puts `target` into edit state unless it is edited or inserted.
    static void startEdit(db::Dataset& target);

    shell::TPodaciF& podaci_;
    shell::TGlavnaF& window_;
    QPointer<db::Dataset> documents_, payments_, documentPostings_, paymentPostings_;
    ui::DatasetModel* documentModel_ = nullptr;
    ui::DatasetModel* documentPostingModel_ = nullptr;
    QMetaObject::Connection documentSelection_, documentPostingSelection_;
    QList<QMetaObject::Connection> sourceLinks_;
};

} // namespace invoices
