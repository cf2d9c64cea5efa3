#pragma once

#include "platform/core/Edition.h"
#include "platform/report/PageDocument.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace shell {
class TPodaciF;
}

namespace collective {

/// The refusal of a command of a calculation when the list has none.
inline const QString kNoCalculationChosen = QStringLiteral("Ne postoji nijedan obračun.\r\nOperacija otkazana.");

/// What the report selector's print buttons ask for: the document page's
/// "Ispis" (`BitBtn1`), the period page's "Ispis" (`Button1`) and the
/// period page's "CSV fajl" / "Excel" (`Button2`).
enum class SelectorAction { PrintDocument, PrintPeriod, Export };

/// Everything a report preparation reads from the selector at the click: the
/// window's title and report name, the entry's choices and the chosen rows.
/// Plain values, so that a preparation runs (and is tested) without the
/// window.
struct SelectorState {
    QString title;          ///< the window title (the report family)
    QString reportName;     ///< the report the entry chose (`ContractReportName`)
    QString contractKind;   ///< "autor", "delo", "angazovanje", "plate", "stimulacije"
    QString compensationKind;
    QString scholarshipKind; ///< "ucenik", "student" or "sportista" (`ScholarshipKind`)
    QString reportTitle;    ///< the editable title (`Edit1` on page "0", `Edit3` on page "1")
    bool checkBox1 = false; ///< `CheckBox1` (by insurance status; on the certificate "Ispis za sva lica")
    int activeYear = 0;
    core::Edition edition = core::Edition::ProgramBudget; ///< the program's edition

    // Page "0": the chosen document and the lists beside it.
    qint64 documentKey = 0;      ///< `Record` of the chosen document; 0 when the list is empty
    QVariant documentNumber;     ///< its number (`BrojObracuna`)
    QVariant paymentDate;        ///< its `DatumIsplate`
    QString documentMonth;       ///< its `strMesec`
    QVariant costRate;           ///< its `ProcNormTroskova`
    QString subKind;             ///< code of the current sub-kind or configuration (`DBGrid2`)
    QString subKindName;         ///< its name
    QString subKindBasis;        ///< its `konto1` (basis of the payment)
    QString subKindOpjCode;      ///< its `strUgVrste_OPJSifra`
    QString statusCode;          ///< the current insurance status (`DBGrid5`)
    QString statusName;
    QString branchCode;          ///< the current branch (`DBGrid6`), when branches are shown
    bool branchesShown = false;

    // Page "1": the period, the month, the check boxes and the chosen rows.
    QDate from;
    QDate to;
    int month = 0; ///< 1 to 12; 0 when the month list is hidden
    bool advances = true;
    bool calculations = true;
    bool opjManual = false;
    bool monthly = false; ///< an OPJ-1 window by month ("OPJ-1 obrazac na mesečnom nivou")
    bool allEmployees = false;
    QString chosenCode;        ///< code (`Sifra`) of the current row of the page's list
    QString chosenStatus;      ///< its `Status`, where the list has one
    QList<qint64> chosenRows;  ///< keys of the selected rows of `DBGrid3`
    QVariant chosenPerson;     ///< the current employee of `DBGrid4`
    QString chosenBasis;       ///< the standard certificate's payout basis (`Sifra` of `DBGrid4`)

    QString footer; ///< the option `footer`, written into every layout's footer
};

/// What a preparation runs with: the data module, the state read at the
/// click and the preview of the selector window (it keeps the document as
/// its last preview and shows it modally as the layout form `form`).
struct SelectorRun {
    shell::TPodaciF& podaci;
    const SelectorState& state;
    std::function<void(const report::PageDocument& document, const QString& form)> preview;
};

/// One report preparation: restricts its own queries to the state's choice,
/// lays the layout out and previews it; refusals are message boxes.
using Preparation = void (*)(SelectorRun& run);

} // namespace collective
