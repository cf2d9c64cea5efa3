#pragma once

#include <QDate>
#include <QString>

namespace statements {

/// The workbooks of the statement, each with the stem of its file name.
enum class WorkbookKind {
    Subsidiary,             ///< "PomocnaKnjiga", the program-budget bracket list
    WithoutTransfers,       ///< "PomocnaKnjigaBezTransfera", after consolidation
    BothLedgers,            ///< "PomocnaIGlavnaKnjiga", the bracket list without the evidence account
    GeneralLedger,          ///< "GlavnaKnjiga", never narrowed
    StandardGeneralLedger,  ///< "GlavnaKnjiga" of the standard edition
    StandardSubsidiary,     ///< "PomocnaKnjiga" of the standard edition
    StandardBothLedgers,    ///< "PomocnaGlavnaKnjiga" of the standard edition
};

/// What the user narrowed the workbook by, as the name tells it.
struct WorkbookNameParts {
    QString functionalClass; ///< the "Funkc.klas." text
    QString evidenceAccount; ///< the "Evid. racun" text
    QString program;         ///< the program box
    QString classification;  ///< the functional classification box
    QString activity;        ///< the program activity box
    QString project;         ///< the project box
};

/// The workbook's name without a number (every typed text and code passes
/// through treasury::SafeFileNamePart): "Obrazac5Dir", the direct user,
/// "Datum", the closing date (dd.mm.yyyy), the stem of `kind` and the
/// bracket of the narrowing, then ".xlsx". The program-budget workbooks
/// list their boxes and the evidence account ("(Program_0602_FK_160)"),
/// or, with none of them, "(FK <text>)" for the functional classification
/// text alone; the others carry only "(FK <text>)".
QString WorkbookFileName(WorkbookKind kind, const QString& directUser, const QDate& closing,
                         const WorkbookNameParts& parts);

/// "Obrazac5-Izvoz/Godina<year>" below the export folder.
QString WorkbookFolder(const QString& exportFolder, int activeYear);

/// Creates `fileName` in `folder` (and the folder) as a new empty file,
/// or, when that name is taken, the first free of "<name>_1", "<name>_2",
/// ... before the extension; answers its path. Taking the name by creating
/// the file keeps two workstations from choosing the same one. Throws
/// std::runtime_error when the folder cannot be made or written.
QString ReserveNumberedFile(const QString& folder, const QString& fileName);

} // namespace statements
