#pragma once

#include "statements/ConsolidationWorkbook.h"

#include <QWidget>

class QCheckBox;
class QCloseEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace shell {
class TGlavnaF;
class TPodaciF;
}
namespace ui {
class DatasetModel;
}

namespace statements {

/// The consolidation of indirect users for one statement period: the
/// indirect users of the direct user (`DBGrid1`, searched by `ComboBox1`
/// and `Edit1`), the workbook sent to the chosen one ("Izvoz u excel"),
/// the import of the filled workbook ("Uvoz iz excel-a") and its deletion
/// ("Brisanje"), whether the period is imported (`Label3`), and the stored
/// statement with its transfers and differences on the pages
/// "Konsolidacija" and "Obrazac br 5". F10 prints the open page, F12
/// refreshes the lists.
///
/// The sector variant ("Konsolidacija Tesmara") shows only the code panel
/// until an indirect user is picked from the code list (`SpeedButton1`);
/// its consolidation rows are that user's stored rows of the period read by
/// the query `QKonsolidacija`, whatever direct user the statement names.
class TKonsolidacijaF : public QWidget {
    Q_OBJECT
public:
    TKonsolidacijaF(shell::TPodaciF& podaci, shell::TGlavnaF& window, int period, bool sector = false,
                    QWidget* parent = nullptr);

    QLabel* Label2 = nullptr; ///< the period
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QTableView* DBGrid1 = nullptr;
    QPushButton* BitBtn3 = nullptr; ///< "Izvoz u excel"
    QPushButton* BitBtn1 = nullptr; ///< "Uvoz iz excel-a"
    QPushButton* BitBtn2 = nullptr; ///< "Brisanje"
    QLabel* Label3 = nullptr;       ///< "Generisan obrazac broj 5" or not
    QTabWidget* PageControl1 = nullptr;
    QTableView* DBGrid2 = nullptr; ///< the consolidation rows
    QTableView* DBGrid3 = nullptr; ///< every row of the statement
    QCheckBox* CheckBox1 = nullptr; ///< "prikaz nesravnjenih stavki"
    QWidget* ListPanel = nullptr;   ///< the indirect users with their buttons
    QWidget* HeaderPanel = nullptr; ///< the stored header's identification
    QWidget* CodePanel = nullptr;   ///< sector variant: the code, the name, the picker
    QLineEdit* Edit2 = nullptr;     ///< the indirect user's code
    QLineEdit* Edit3 = nullptr;     ///< its name
    QPushButton* SpeedButton1 = nullptr;

    void BitBtn3Click();
    void BitBtn1Click();
    void BitBtn2Click();
    void CheckBox1Click();
    void Edit1Change();
    /// F10: the open page printed.
    void Action1Execute();
    /// F12: the lists read again.
    void Action2Execute();
    /// The current indirect user changed: the status of its period.
    void IndSourceDataChange();
    /// Sector variant: the indirect user picked from the code list, then its
    /// rows read (those of the code in `Edit2` when the pick is cancelled).
    void SpeedButton1Click();

    int period() const { return period_; }
    bool sector() const { return sector_; }

protected:
    /// The search ends with the window: the shared list of indirect users
    /// gets its own filter back and takes the focus.
    void closeEvent(QCloseEvent* event) override;

private:
    IndirectUser currentIndirectUser() const;
    QString directUser() const;
    /// After an import or a deletion (`operation`): the change noted for the
    /// other workstations and the statement's lists read again.
    void refreshStatement(const QString& operation);

    shell::TPodaciF& podaci_;
    shell::TGlavnaF& window_;
    int period_ = 1;
    bool sector_ = false;
    QString baseFilter_;
    ui::DatasetModel* indirectModel_ = nullptr;
    ui::DatasetModel* rowsModel_ = nullptr;
    ui::DatasetModel* allRowsModel_ = nullptr;
};

/// Connects "Konsolidacija" of the consolidation menu and the hidden
/// "Konsolidacija Tesmara": the period asked, then the consolidation form of
/// that period (the sector variant for the second); the hidden "make 3000"
/// (the statement copied to every indirect user) and the hidden reports of
/// "Izvestaji2".
void InstallConsolidationForm(shell::TPodaciF& podaci, shell::TGlavnaF& window);

/// Opens (or brings forward) the consolidation form of `period`; `sector`:
/// the sector variant, "Konsolidacija Tesmara".
TKonsolidacijaF* OpenConsolidationForm(shell::TGlavnaF& window, int period, bool sector = false);

} // namespace statements
