#pragma once

#include "platform/core/Edition.h"

#include <QString>
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace shell {
class TPodaciF;
class TGlavnaF;
} // namespace shell

namespace ui {
class DatasetModel;
class DbLineEdit;
} // namespace ui

namespace collective {

/// The caption of the payouts window.
inline const QString kPayoutWindowCaption =
    QStringLiteral("Unos podataka o isplatama (nisu obuhvacene ugovorima,zaradama,naknadama troskova)");

/// The basis stored for a basis chosen in the picker: the program-budget
/// edition stores "01" as "03" and "02" as "04" (the imported payouts keep
/// "01" and "02"); the standard edition stores the code as chosen.
QString StoredPayoutBasis(const QString& chosen, core::Edition edition);

/// Whether a batch of the basis pays persons outside employment (its lines
/// name persons under contract): "01", and in the program-budget edition
/// also "03".
bool PayoutBasisOutsideEmployment(const QString& basis, core::Edition edition);

/// The payouts to natural persons outside contracts (`TMDF` in its payouts
/// mode): the batches (`PPPGla`) on the page "Tabelarni prikaz", the batch
/// with its lines (`PPPStavke`) on "Pojedinacni prikaz". Header editing
/// is on while a batch is new or changed; the lines grid after it was
/// accepted.
class TMDF : public QWidget {
    Q_OBJECT
public:
    TMDF(shell::TPodaciF& podaci, core::Edition edition, QWidget* parent = nullptr);

    void buttonNoviClick();
    void buttonIzmeniClick();
    void buttonObrisiClick();
    void Frame131buttonPrihvatiClick();
    void Frame131buttonOdustaniClick();
    /// The basis picker; on a choice sets the batch's basis (ChooseBasis).
    void Frame131SpeedButton1Click();
    /// Puts the batch into edit when browsed and stores the chosen basis.
    void ChooseBasis(const QString& chosen);
    /// The lines show the person column of the batch's basis.
    void GoreSDataChange();
    void EnablePayoutHeaderEditing(bool on);
    void EnablePayoutGrid(bool on);

    QTabWidget* PageControl1 = nullptr;
    QPushButton* buttonNovi = nullptr;
    QPushButton* buttonObrisi = nullptr;
    QPushButton* buttonIzmeni = nullptr;
    QPushButton* buttonPovratak = nullptr;
    QTableView* DBGrid1 = nullptr;
    ui::DbLineEdit* DBEdit1 = nullptr; ///< "Broj obracuna:"
    ui::DbLineEdit* DBEdit2 = nullptr; ///< "Datum isplate:"
    ui::DbLineEdit* DBEdit3 = nullptr; ///< "Osnov isplate:"
    ui::DbLineEdit* DBEdit4 = nullptr; ///< name of the basis
    ui::DbLineEdit* DBEdit5 = nullptr; ///< "Broj promene:"
    ui::DbLineEdit* DBEdit6 = nullptr; ///< "Opis:"
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* buttonPrihvati = nullptr;
    QPushButton* buttonOdustani = nullptr;
    QTableView* Frame131DBGrid1 = nullptr;
    QWidget* Frame131DBNavigator1 = nullptr;

private:
    shell::TPodaciF& podaci_;
    core::Edition edition_;
    ui::DatasetModel* batchesModel_ = nullptr;
    ui::DatasetModel* linesModel_ = nullptr;
};

/// Opens the payouts window (menu item "Unos podataka o isplatama (koje
/// nisu u sistemu)").
TMDF* OpenPayoutWindow(shell::TPodaciF& podaci, shell::TGlavnaF& window);

/// Wires the payouts menu item of the main window.
void InstallPayoutCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace collective
