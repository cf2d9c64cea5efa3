#pragma once

// The export form of payment requests ("Eksport zahteva za placanje"): the
// user moves the titles of the prepared query's fields between "Polja za
// izbor" and "Izabrana polja" (buttons or dragging), saves and loads such a
// choice as a text file, and writes the rows into a new workbook that the
// spreadsheet program opens (PaymentRequestExport).

#include <QString>
#include <QWidget>

class QListWidget;
class QPushButton;

namespace db {
class Dataset;
}
namespace shell {
class TGlavnaF;
class TPodaciF;
} // namespace shell

namespace treasury {

/// One MDI child; a new export fills the open form again (its chosen list
/// stays as the user left it).
///
/// @code
///   TfrmFin_EksportPlac* f = TfrmFin_EksportPlac::Open(window);
///   f->ExportMode = "poj";
///   f->FillAvailableFields();
/// @endcode
class TfrmFin_EksportPlac : public QWidget {
    Q_OBJECT
public:
    TfrmFin_EksportPlac(shell::TPodaciF& podaci, QWidget* parent = nullptr);

    /// Opens the form as the child "Eksport zahteva za placanje" at the top
    /// left, or brings the open one forward.
    static TfrmFin_EksportPlac* Open(shell::TGlavnaF& window);

    /// "poj" (request lines, `qFin_EksportPlac`) or "zbirno" (totals per
    /// recipient, `PrimaociZaht`; so is any other mode).
    QString ExportMode;
    QString PeriodFromText, PeriodToText;
    QString SourceFilterText, ProjectFilterText, SubSourceFilterText, SubEconomicFilterText, FunctionalFilterText,
        EconomicFilterText, DirectUserFilterText, IndirectUserFilterText;

    /// The dataset of the mode.
    db::Dataset* modeDataset() const;
    /// Empties "Polja za izbor" and fills it with the titles of the mode
    /// dataset's fields tagged 1, in field order; the chosen list stays.
    void FillAvailableFields();

    /// "Eksport": the workbook of the chosen columns, written into the
    /// temporary folder and opened; a title no field has is refused with its
    /// message after nothing was written. Answers the workbook's path
    /// (empty when none was written).
    QString exportWorkbook();
    /// "Snimi" and "Otvori": the chosen titles as a text file.
    void saveChoice();
    void loadChoice();

    QListWidget* ListView4; ///< "Polja za izbor"
    QListWidget* ListView5; ///< "Izabrana polja"
    QPushButton* SpeedButton5;
    QPushButton* SpeedButton6;
    QPushButton* SpeedButton7;
    QPushButton* SpeedButton8;
    QPushButton* Button1;  ///< "Snimi"
    QPushButton* BitBtn1;  ///< "Otvori"
    QPushButton* Button2;  ///< "Eksport"
    QPushButton* BitBtn10; ///< "Povratak"

private:
    shell::TPodaciF& podaci_;
};

} // namespace treasury
