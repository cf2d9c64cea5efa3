#pragma once

#include <QString>
#include <QStringList>

namespace shell {
class TPodaciF;
}

namespace admin {

/// Repairs of data that earlier versions wrote into the active firm-year
/// database (the commands of "Dodatne funkcije"). "Empty" means NULL or the
/// empty text; a repair writes a column only where it is empty, so running it
/// again changes nothing more.
///
/// Every repair is for administrators only (others get the refusal box) and
/// runs as one transaction on the firm-year connection: it commits before it
/// reports success, and a failing statement rolls the whole repair back and
/// shows its error. Values read from the database reach the statements only
/// as literals of db::sql.
///
/// Each command answers true when the repair ran and was committed.
class Repairs {
public:
    explicit Repairs(shell::TPodaciF& podaci);

    inline static const QString kDone = QStringLiteral("Operacija uspešno okončana.");
    inline static const QString kDoneScript = QStringLiteral("Operacija uspesno zavrsena");
    inline static const QString kOnly2015 = QStringLiteral("Mozete brisati samo u 2015. godini");
    inline static const QString kReportFile = QStringLiteral("NaknadeIspravka.txt");

    /// Fills empty classification codes of postings generated from invoices,
    /// advances and contract calculations, and the direct user of every line.
    bool FillEmptyClassifications();
    /// Marks per-diem postings (prilog = 1 where it is null).
    bool MarkPerDiemPostings();
    /// Fills empty source and sub-economic codes of foreign-currency pay postings.
    bool FillForeignPayPostings();
    /// Deletes the program, functional classification and project code lists;
    /// only in 2015.
    bool DeleteProgramCodeLists();
    /// Removes the contract analytics 01U to 04U from posting lines.
    bool RemoveContractAnalytics();
    /// Lists foreign per diems whose advance exceeds the final calculation into
    /// NaknadeIspravka.txt of the viewing folder (office::ViewingFolder; one
    /// line each, CR LF, code page 1250), owner-only (core::PrivateSaveFile),
    /// and says where it is.
    bool ListLargerAdvances();

    /// The lines of ListLargerAdvances, without writing the file.
    QStringList LargerAdvanceLines();

private:
    template <typename Work>
    bool run(Work&& work, const QString& done);

    shell::TPodaciF& podaci_;
};

} // namespace admin
