#pragma once

#include "platform/report/PageDocument.h"
#include "platform/report/ReportDefinition.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace db {
class Dataset;
}

namespace report {
class ReportDataSource;
}

namespace shell {
class TPodaciF;
}

namespace codelists {

/// The query `Shema` of the data module over the account pairs (`kontazatv`
/// rows of `Vrsta` "2" under their `konta` row): per pair the first-level
/// code `k1` and its `naziv`, the paired account `k2` with the pair's
/// `opis`, and the paired account's own pairs `k4` with their `opis2` (empty
/// when it has none), ordered by k1, k2, k4. The first level is the expense
/// accounts, or with `revenues` the sources of financing with their
/// accounts (pairs of `Vrsta` "7"). Created and registered on first use,
/// reopened on every call.
db::Dataset& SchemeQuery(shell::TPodaciF& podaci, bool revenues = false);

/// What the title band and the page footer of every code-list printout show:
/// the active firm's letterhead, the print time and the footer text of the
/// options.
struct PrintFrame {
    QString firmName;
    QString address;
    QString place;
    QString phones;
    QString footer;
    QDateTime printedAt;
};

/// The frame of the active firm: `NazivFirme`, `AdresaSedista`, the place
/// (post code and `MestoSedista`) and `Telefoni` of the current row of
/// MyAktFirma, the option `footer` of MyOpcije (empty when either is closed)
/// and the data module's clock.
PrintFrame ActiveFirmFrame(shell::TPodaciF& podaci);

/// One printed column of the universal list layout. Positions are report
/// units, 800 of them spanning the printable width of the portrait page.
struct PrintColumn {
    QString field;
    QString heading;
    double left = 0;
    double width = 0;
};

/// How the universal list layout is filled: its title, the text after
/// "Direktni korisnik:", the code and name columns and up to two more.
struct UnivSifSetup {
    QString title;
    /// The title is stored in the 7-bit Serbian Latin code of the report font.
    bool titleInSevenBitCode = false;
    QString directUser;
    PrintColumn code{QStringLiteral("Sifra"), QStringLiteral("Šifra:"), 4, 90};
    PrintColumn name{QStringLiteral("Naziv"), QStringLiteral("Naziv:"), 100, 380};
    std::vector<PrintColumn> more;
};

/// The header texts of the budget-execution statement's printed parts.
struct StatementSetup {
    QString title;
    QString period;         ///< "U periodu od ... do ..." as the caller words it
    QString budgetUser;     ///< name of the budget user
    QString directUser;     ///< name of the direct user
    std::array<QString, 3> footers; ///< footer label of part A, B and C
};

/// The printed layouts of the code lists and of several budget,
/// consolidation and statement printouts that other subsystems start. A
/// caller creates the form, sets the mode fields, builds the layout it needs
/// over the sources it binds and previews or exports the laid-out document.
///
/// Each layout function returns a definition whose band handlers keep their
/// running state (row counter, totals, last printed group values) on the
/// form, cleared where the layout starts over, so laying the definition out
/// again (printing from the preview) prints the same totals. The form must
/// outlive the layout runs of its definitions; the sources are not owned.
///
/// @code
///   codelists::TIzvSifF form(codelists::ActiveFirmFrame(podaci));
///   form.LayoutMode = "kvoteP";
///   report::DatasetSource kvote(*podaci.dataset("Kvote"));
///   report::ReportDefinition def = form.AprKvote(kvote);
///   report::PageDocument doc = report::ReportLayoutEngine().run(def);
/// @endcode
class TIzvSifF {
public:
    explicit TIzvSifF(PrintFrame frame);

    /// "kvote", "apr", "obaveza", "zahtevi" (Istorija); "aprP", "kvoteP" (AprKvote).
    QString LayoutMode;
    /// "transferi", "transferiPK", "korekcija" (TransferiIndKor); empty: a
    /// list of indirect users (`KomNaz`) without amounts or a total.
    QString TransfersMode;
    /// 1: Konsolidacija prints and sums the query rows, else the table rows.
    int ConsolidationFromQuery = 0;

    /// The chart of accounts: one line per row with its `KomNaz`.
    report::ReportDefinition KonPl(report::ReportDataSource& list);
    /// A code list: code, name and the further columns of the setup.
    report::ReportDefinition UnivSif(report::ReportDataSource& list, const UnivSifSetup& setup);
    /// The account scheme over rows k1, naziv, k2, opis, k4, opis2 ordered by
    /// k1, k2: each account and each paired account printed once per group.
    /// `firstColumn` heads the first level ("Osnovni konto" by default).
    report::ReportDefinition Shema(report::ReportDataSource& pairs,
                                   const QString& firstColumn = QStringLiteral("Osnovni konto"));
    /// The history of a quota, appropriation, commitment or request with its
    /// running balance; cancelled rows (`storno` "1") count nothing.
    report::ReportDefinition Istorija(report::ReportDataSource& history);
    /// Appropriations ("aprP") or quotas ("kvoteP") per source of
    /// financing; rows whose amounts are all zero are left out.
    report::ReportDefinition AprKvote(report::ReportDataSource& rows);
    /// The quota allocation summary with four totals.
    report::ReportDefinition RaspKvotaZbirno(report::ReportDataSource& rows);
    /// Consolidation lines under each statement header; `table` or `query`
    /// by ConsolidationFromQuery.
    report::ReportDefinition Konsolidacija(report::ReportDataSource& header, report::ReportDataSource& table,
                                           report::ReportDataSource& query, const QString& indirectUser);
    /// Differences of the statement and the transfers, summed per indirect user.
    report::ReportDefinition KonsRazlikeZbirno(report::ReportDataSource& header, report::ReportDataSource& lines);
    /// Transfers of the indirect users by TransfersMode.
    report::ReportDefinition TransferiIndKor(report::ReportDataSource& header, report::ReportDataSource& lines,
                                             const QString& indirectUser);
    /// One part ('A', 'B' or 'C') of the budget-execution statement.
    report::ReportDefinition Obrazac5Part(char part, report::ReportDataSource& header,
                                          report::ReportDataSource& lines, const StatementSetup& setup);
    /// The statement as one document: parts A, B and C in this order, under
    /// the hourglass.
    report::PageDocument Obrazac5(report::ReportDataSource& header, report::ReportDataSource& partA,
                                  report::ReportDataSource& partB, report::ReportDataSource& partC,
                                  const StatementSetup& setup);

    const PrintFrame& frame() const { return frame_; }

    // The frame every printout shares; layouts of other subsystems start
    // from it too.
    /// A report of `source` titled `title` on an A4 page of `orientation`,
    /// under the letterhead of the firm (20 mm of the title band).
    report::ReportDefinition startReport(const QString& title, report::ReportDataSource& source,
                                         report::PageSetup::Orientation orientation);
    /// The firm's name, address, place and telephones and the print time.
    void addLetterhead(report::ReportDefinition& def, double width);
    /// The footer text of the options and "Strana" with the page number.
    void addFooter(report::ReportDefinition& def, double width);

private:

    PrintFrame frame_;
    // Running state of the layouts.
    int counter_ = 0;
    std::array<double, 30> totals_{};
    std::array<qint64, 3> currencyTotals_{}; // ten-thousandths
    QString lastK1_, lastK2_, lastIndirectUser_;
};

} // namespace codelists
