#pragma once

// The window of collective payment requests: the batches with their lines,
// the generation of a new batch (parameters, choice of configuration lines)
// and the deletion of a batch.

#include <QDialog>
#include <QList>
#include <QWidget>

class QPushButton;
class QTableView;
class QTableWidget;

namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell
namespace ui {
class DatasetModel;
}

namespace treasury {

/// The chooser of configuration lines: every line of `tabZPZbirni_Konfig`
/// with its tick "Izaberi" (held by the chooser only, never stored).
class TfrmBrenvik_ZPZbirni_Konfig_Izbor : public QDialog {
    Q_OBJECT
public:
    TfrmBrenvik_ZPZbirni_Konfig_Izbor(shell::TPodaciF& podaci, QWidget* parent = nullptr);

    /// Lists the configuration again, every tick cleared.
    void fill();
    /// "Čekiraj selektovane zahteve": ticks the selected rows.
    void tickSelected();
    /// "Dodeli status svim zahtevima [ČEKIRAN]" / "[NIJE ČEKIRAN]".
    void tickAll(bool ticked);
    void setTicked(int row, bool ticked);
    /// The `Record` of the ticked lines, in the order listed.
    QList<qint64> chosenRecords() const;

    QTableWidget* cxGrid1 = nullptr;
    QPushButton* Label1 = nullptr; ///< "| Odustani"
    QPushButton* Label2 = nullptr; ///< "| Prihvati"

private:
    shell::TPodaciF& podaci_;
};

/// The collective requests window: batch headers above, the lines of the
/// current batch below.
class TfrmBrenvik_ZPZbirni : public QWidget {
    Q_OBJECT
public:
    TfrmBrenvik_ZPZbirni(shell::TPodaciF& podaci, shell::TGlavnaF& window, QWidget* parent = nullptr);

    /// The new-item row of the header grid: a new batch.
    void NoviZbirniZahtev();
    /// The navigator's Delete: the current batch, after the warning 1006.
    void ObrisiZbirniZahtev();

    QTableView* cxGrid1 = nullptr;     ///< batch headers
    QTableView* cxGrid2 = nullptr;     ///< lines of the current batch
    QPushButton* NewItemRow = nullptr; ///< "Kliknite ovde da kreirate novi zbirni zahtev"
    QPushButton* Izlaz = nullptr;      ///< "| Izlaz"
    QPushButton* Obrisi = nullptr;     ///< the navigator's delete
    QPushButton* Osvezi = nullptr;     ///< the navigator's refresh

private:
    shell::TPodaciF& podaci_;
    shell::TGlavnaF& window_;
};

/// Generates a batch: the parameters dialog, the chooser, then the batch
/// (GenerateCollectiveBatch) and "Operacija uspešno okončana.". Refuses an
/// empty configuration; cancelling either dialog writes nothing.
void GenerateCollectiveRequests(shell::TPodaciF& podaci, shell::TGlavnaF& window);

/// "Zbirni zahtevi za placanje": administrators only; opens the window.
void OpenCollectiveRequests(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace treasury
