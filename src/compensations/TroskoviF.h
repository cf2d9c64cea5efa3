#pragma once

#include "compensations/CostItemCheck.h"
#include "platform/db/Dataset.h"

#include <QDialog>
#include <QPointer>

class QDateEdit;
class QLabel;
class QPushButton;
class QTableView;
class QWidget;

namespace shell {
class TPodaciF;
}
namespace ui {
class DbLineEdit;
}
namespace requests {
class EntryLookupBox;
}

namespace compensations {

/// The cost items of one per-employee document, listed, added, changed and
/// deleted: in the advance (category and advance total, and for foreign per
/// diems the two rates of the advance) or at the closing (realised quantity
/// and unit amount, the trip and the rates of the closing). The dialog only
/// checks what was typed (CheckCostItem) and saves through the item
/// dataset, whose rules recompute the document; "Obračunaj" / "Povratak"
/// ends it with OK. The caller sets the mode, the two datasets and the
/// panels it shows, then shows it modally.
class TTroskoviF : public QDialog {
    Q_OBJECT
public:
    TTroskoviF(shell::TPodaciF& podaci, core::Edition edition, QWidget* parent = nullptr);

    /// 0: advance items, 1: closing items.
    int TroskoviMode = 0;
    /// The document (`NaknTr` or `NaknTrZatv`) and its items
    /// (`NaknVrednosti` or `NaknVrednostiZatv`).
    void setSources(db::Dataset* master, db::Dataset* child);
    db::Dataset* master() const { return master_.data(); }
    db::Dataset* child() const { return child_.data(); }

    // The buttons' commands.
    void Novi();
    void Izmeni();
    void Obrisi();
    /// Checks and saves the item being inserted or changed; true when saved.
    bool Prihvati();
    void Odustani();
    /// View-only: the items are shown, not changed ("Naknada je obračunata"
    /// shown, the entry panels, the buttons other than "Povratak" and the
    /// date disabled).
    void setViewOnly(bool on);
    bool viewOnly() const { return viewOnly_; }
    /// Fills rate `field` of the current item ("Kurs1Akont", "Kurs2Akont",
    /// "Kurs1Zatv", "Kurs2Zatv") from the exchange-rate list of the
    /// document's currency.
    void PickRate(const QString& field);

    // The form's components, named as the form names them.
    QTableView* DBGrid1 = nullptr;
    requests::EntryLookupBox* DBLookupComboBox1 = nullptr; ///< "Vrsta naknade:"
    /// Under the kind list: why it offers what it offers (hidden when empty).
    QLabel* KindHint = nullptr;
    QWidget* PanelAkont = nullptr;     ///< "Akontacija:"
    QWidget* PanelOstvareno = nullptr; ///< "Ostvareno:"
    QWidget* PanelPut = nullptr;       ///< departure and return
    QWidget* PanelKurs = nullptr;      ///< the rates
    QWidget* PanelObracunata = nullptr; ///< "Naknada je obračunata"
    QWidget* PanelDatum = nullptr;     ///< "Izaberite datum obračuna:"
    QDateEdit* DateTimePicker1 = nullptr;
    ui::DbLineEdit* KolicinaAkont = nullptr; ///< hidden, read-only
    ui::DbLineEdit* Akont = nullptr;         ///< "Ukupan iznos:" of the advance
    ui::DbLineEdit* KolicinaIznos = nullptr; ///< "Broj dana:" / "Broj kilom.:"
    ui::DbLineEdit* Iznos = nullptr;         ///< "Iznos po danu:" / "Iznos po kilom.:"
    ui::DbLineEdit* IznosUk = nullptr;       ///< "Ukupan iznos:" realised, calculated
    QLabel* LabelKolicina = nullptr;
    QLabel* LabelIznos = nullptr;
    ui::DbLineEdit* DatumOdl = nullptr;
    ui::DbLineEdit* DatumDol = nullptr;
    ui::DbLineEdit* MestoOdl = nullptr;
    ui::DbLineEdit* MestoDol = nullptr;
    ui::DbLineEdit* Kurs1Akont = nullptr;
    ui::DbLineEdit* Kurs2Akont = nullptr;
    ui::DbLineEdit* Kurs1Zatv = nullptr;
    ui::DbLineEdit* Kurs2Zatv = nullptr;
    QPushButton* SpeedButton1 = nullptr; ///< middle rate of the advance
    QPushButton* SpeedButton2 = nullptr; ///< selling rate of the advance
    QPushButton* SpeedButton3 = nullptr; ///< middle rate of the closing
    QPushButton* SpeedButton4 = nullptr; ///< selling rate of the closing
    QPushButton* buttonNovi = nullptr;
    QPushButton* buttonIzmeni = nullptr;
    QPushButton* buttonObrisi = nullptr;
    QPushButton* buttonObracunaj = nullptr; ///< "Obračunaj", or "Povratak"
    QPushButton* buttonPrihvati = nullptr;
    QPushButton* buttonOdustani = nullptr;
    QWidget* DBNavigator1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    /// Insert begins a new item, as "Novi" does.
    void keyPressEvent(QKeyEvent* event) override;
    /// Insert is the dialog's own: the window it is opened over (whose
    /// Insert begins a new document) does not take it, whichever window
    /// the system holds active.
    bool event(QEvent* event) override;

private:
    bool editing() const;
    void browseControls();
    void paintAnswers(bool red);
    void currentItemChanged();

    shell::TPodaciF& podaci_;
    core::Edition edition_;
    bool viewOnly_ = false;
    QPointer<db::Dataset> master_;
    QPointer<db::Dataset> child_;
};

} // namespace compensations
