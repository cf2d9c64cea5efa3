/*
 * Carries out the tax form commands of the menu: asks for a period, checks the template, fills
 * rows in the database, writes workbooks and opens them. InstallTaxFormCommands ties the menu
 * items to the Run functions. Fills and workbook writes run through shown(), which turns an
 * exception into a message and a false result, so the command can stop there. The period dialog
 * comes by reference and serves several commands, so its panels are put back after use. In a
 * return, the fill must come before the workbook, which is written from the filled rows.
 */
#include "statements/taxforms/TaxFormCommands.h"

#include "codelists/CodeListCommands.h"
#include "contracts/DateOrMonthDialog.h"
#include "platform/db/DbError.h"
#include "platform/office/OpenFile.h"
#include "platform/office/ViewingFolder.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/GuardedCommand.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "shell/Settings.h"
#include "edition/EditionPolicy.h"
#include "statements/taxforms/IncomeForm.h"
#include "statements/taxforms/PppPdWorkbook.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

namespace taxforms {

namespace {

using namespace Qt::StringLiterals;

const QString kFailure = u"Doslo je do greske. Kontaktirajte podrsku."_s;

QString programFolder(const shell::TPodaciF& podaci)
{
    return podaci.settings().programFolder();
}

/// The template `name` in the program's folder; empty after saying so when
/// it is missing.
QString templateOrRefuse(const shell::TPodaciF& podaci, const QString& name)
{
    // A folder that happens to bear the template's name does not pass the isFile test below.
    const QString path = QDir(programFolder(podaci)).filePath(name);
    if (QFileInfo(path).isFile())
        return path;
    ui::showMessage(u"U folderu programa ("_s + QDir::toNativeSeparators(programFolder(podaci))
                    + u") nema obrasca \""_s + name + u"\".\r\nOperacija otkazana."_s);
    // The empty path tells the caller to stop; the user has already been told why.
    return {};
}

/// Runs a step and shows its failure: a refusal as it is, anything else as
/// the support message with the server's words below it. False on failure.
template <class Step>
bool shown(Step&& step)
{
    // Handlers are tried in order, so the general std::exception one has to stay last. Anything
    // not derived from it passes through to the caller.
    try {
        step();
        return true;
    } catch (const TaxFormRefusal& e) {
        ui::showMessage(e.message());
    } catch (const db::DbError& e) {
        ui::showMessage(kFailure + u"\r\n"_s + e.message());
    } catch (const std::exception& e) {
        ui::showMessage(kFailure + u"\r\n"_s + QString::fromUtf8(e.what()));
    }
    return false;
}

/// Opens the files written into one folder; those the spreadsheet program
/// did not open are told in one message that names the folder, then the files.
void openWritten(const QStringList& paths)
{
    QStringList closed;
    for (const QString& path : paths)
        if (!office::openWithDefaultApplication(path))
            closed << QFileInfo(path).fileName();
    if (closed.isEmpty())
        return;
    // A non-empty closed list means paths has at least one entry, so first() is valid here.
    const QString folder = QDir::toNativeSeparators(QFileInfo(paths.first()).absolutePath());
    ui::showMessage(closed.size() == 1
                        ? u"Datoteka je zapisana u folder "_s + folder
                              + u", ali je program za tabele nije otvorio:\r\n"_s + closed.first()
                        : u"Datoteke su zapisane u folder "_s + folder
                              + u", ali ih program za tabele nije otvorio:\r\n"_s + closed.join(u"\r\n"_s));
}

QString twoDigits(int n)
{
    // Pads and never cuts: 5 gives "05", 12 gives "12".
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

// Runs fill, return and list in that order. A failed fill or return ends the command, while a
// failed list leaves the finished return in place and still opens it.
void RunPppPdReturn(shell::TPodaciF& podaci, shell::TGlavnaF& window, PppPdSource source)
{
    const core::Edition edition = window.policy().edition();
    auto& dialog = contracts::TfrmBrenvik_Izbor::of(podaci);
    dialog.prepareDate(u"Datum placanja:"_s, QDateTime::currentDateTime());
    // The combo box counts from 0 and months from 1, so May is index 4.
    dialog.ComboBox1->setCurrentIndex(QDate::currentDate().month() - 1);
    // Panel3 is shown just for this question and hidden again before the answer is looked at, so
    // cancelling leaves the dialog in the same state as accepting.
    dialog.Panel3->setVisible(true);
    const int answer = dialog.showModal();
    dialog.Panel3->setVisible(false);
    if (answer != QDialog::Accepted)
        return;
    const PppPdPeriod period =
        dialog.monthly() ? PppPdPeriod::ofMonth(dialog.chosenMonth()) : PppPdPeriod::ofDate(dialog.chosenDate());
    // Read for a monthly period too, because the return's header carries a payment date either
    // way.
    const QDate paymentDate = dialog.chosenDate();

    // Checked before FillPppPd, so a missing template stops the command while the source's rows
    // are still untouched.
    const QString templ = templateOrRefuse(podaci, kPppPdTemplate);
    if (templ.isEmpty())
        return;
    const QString exportFolder = podaci.settings().exportFolder();
    const shell::Session& session = podaci.session();
    // The same kind names the file and selects the rows that WritePppPdWorkbook puts into it.
    const int kind = PppPdKind(edition, source);
    ui::BusyCursor busy;
    if (!shown([&] { FillPppPd(podaci.budzet, edition, source, period); }))
        return;
    // The accounting period: the month chosen in the active year, or by
    // payment date the date's month (for salary-principle contracts the
    // month of their calculation).
    QString accounting = QString::number(session.ActiveYear) + u'-' + twoDigits(period.month);
    // By month the text above stands: month 5 in active year 2025 gives "2025-05". By date it is
    // rebuilt here and the active year plays no part.
    if (!period.byMonth) {
        QDate d = paymentDate;
        if (source == PppPdSource::SalaryPrinciple && edition == core::Edition::ProgramBudget) {
            const QDate calculated = SalaryPrincipleCalculationDate(podaci.budzet, paymentDate);
            // Without a valid calculation date the payment date's own month is used.
            if (calculated.isValid())
                d = calculated;
        }
        // The year comes from the date as well: paid on 10.01.2025 but calculated in December 2024
        // gives "2024-12".
        accounting = QString::number(d.year()) + u'-' + twoDigits(d.month());
    }
    // The path depends on kind, period and today, so repeating a return on the same day leads to
    // the same file.
    const QString out = PppPdWorkbookPath(exportFolder, kind, period, QDate::currentDate());
    const FirmFields firm = ReadFirmFields(podaci.konfig, session.ActiveFirmNumber);
    if (!shown([&] { WritePppPdWorkbook(podaci.budzet, templ, out, kind, accounting, paymentDate, firm); }))
        return;
    // The list of the return's payments lies beside the return.
    QStringList written{out};
    // The source must be one that has a list, as the four sources passed by the menu items below
    // do.
    const PaymentList list = PaymentListOf(source);
    QString listPath;
    // The title becomes a file name: "mesec 05, 2025" turns into "mesec 05 2025", and "12.06.2025"
    // into "12-06-2025". The path is chosen inside the step, so a failure there is shown like a
    // failed write.
    if (shown([&] {
            listPath = office::NewWorkbookPathIn(QFileInfo(out).absolutePath(),
                                                 PaymentListTitle(list, period, session.ActiveYear)
                                                     .replace(u'.', u'-')
                                                     .replace(u',', u' ')
                                                     .simplified());
            WritePaymentList(podaci.budzet, list, period, session.ActiveYear, listPath);
        }))
        written << listPath;
    openWritten(written);
}

// Failure comes in two forms: an exception, shown by shown() and ending the command, or a returned
// list of sources that were not filled, named in the closing message.
void RunPppPdInitialFill(shell::TPodaciF& podaci)
{
    QStringList failed;
    {
        ui::BusyCursor busy;
        if (!shown([&] { failed = FillPppPdInitial(podaci.budzet); }))
            return;
    }
    if (failed.isEmpty())
        ui::showMessage(u"Operacija uspresno zavrsena"_s);
    else
        ui::showMessage(u"Podaci nisu popunjeni iz sledecih izvora (njihovi stari podaci su ostali):\r\n"_s
                        + failed.join(u"\r\n"_s));
}

void RunIncomeForm(shell::TPodaciF& podaci, bool summed)
{
    auto& dialog = contracts::TfrmBrenvik_Izbor::of(podaci);
    dialog.prepareMonth(QDate::currentDate());
    const int answer = dialog.showModal();
    // Panel visibility is set back before the answer is tested, so a cancelled question also
    // leaves the dialog ready for the next command.
    dialog.Panel3->setVisible(false);
    dialog.Panel1->setVisible(true);
    if (answer != QDialog::Accepted)
        return;
    const int month = dialog.chosenMonth();
    const QString templ = templateOrRefuse(podaci, kIncomeFormTemplate);
    if (templ.isEmpty())
        return;
    const shell::Session& session = podaci.session();
    const FirmFields firm = ReadFirmFields(podaci.konfig, session.ActiveFirmNumber);
    QString out;
    ui::BusyCursor busy;
    // The path is assigned inside the step and used only after success. For month 5 of 2025 the
    // name asked for is "Obrazac 4 05-2025".
    if (!shown([&] {
            out = office::NewViewingWorkbookPath(u"Obrazac 4 "_s + twoDigits(month) + u'-'
                                                 + QString::number(session.ActiveYear));
            WriteIncomeForm(podaci.budzet, templ, out, month, session.ActiveYear, firm.directUser, summed);
        }))
        return;
    openWritten({out});
}

void RunIncomeFormFill(shell::TPodaciF& podaci)
{
    const FirmFields firm = ReadFirmFields(podaci.konfig, podaci.session().ActiveFirmNumber);
    bool done = false;
    {
        // The inner block ends the busy cursor before the success message; a failure message from
        // shown() still appears within it.
        ui::BusyCursor busy;
        done = shown([&] { FillIncomeFormData(podaci.budzet, firm.directUser); });
    }
    if (done)
        ui::showMessage(u"Operacija uspesno zavrsena."_s);
}

void RunContractPaymentDates(shell::TPodaciF& podaci)
{
    int changed = 0;
    bool done = false;
    {
        ui::BusyCursor busy;
        done = shown([&] { changed = InitContractPaymentDates(podaci.budzet); });
    }
    // The count is reported after success even when it is 0, so the user sees that the command
    // ran.
    if (done)
        ui::showMessage(u"Datum placanja je popunjen kod "_s + QString::number(changed) + u" obracuna."_s);
}

void InstallTaxFormCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    // The stored commands keep these pointers, so both objects must outlive the menu connections.
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    const auto on = [&window](const char* item, std::function<void()> command) {
        // An item the window lacks is skipped silently. The names are lookup keys and must match
        // the menu's spelling exactly, odd as some are; a respelled key would leave its item
        // unconnected.
        if (window.menuItem(QString::fromLatin1(item)))
            window.onMenuItem(QString::fromLatin1(item), ui::guarded(std::move(command)));
    };
    on("PPPPDUgovori1", [p, w] { RunPppPdReturn(*p, *w, PppPdSource::Contracts); });
    on("PPPPDNaknade1", [p, w] { RunPppPdReturn(*p, *w, PppPdSource::Compensations); });
    on("PPPPDUgovoriobracunipoprincipuplata1", [p, w] { RunPppPdReturn(*p, *w, PppPdSource::SalaryPrinciple); });
    on("PPPPDPrevoz1", [p, w] { RunPppPdReturn(*p, *w, PppPdSource::Transport); });
    // The edition is tested once, at installation, so in other editions this item gets no command
    // here.
    if (window.policy().edition() == core::Edition::ProgramBudget)
        on("Inicijalnopunjenjepodatakapreizvestaja1", [p] { RunPppPdInitialFill(*p); });
    on("PPPPD2", [p, w] {
        codelists::CodeListCommand kinds;
        kinds.item = u"PPPPD2"_s;
        kinds.title = u"PPP_PD Vrste primaoca"_s;
        kinds.dataset = u"tabPPP_VrstePrimaoca"_s;
        kinds.filter = u"Status='PPP_VrstePrimaoca'"_s;
        kinds.helpContext = 90;
        codelists::RunCodeListCommand(*p, *w, kinds);
    });
    on("Podacioprimanjimazaposlenihizabranihi1", [p] { RunIncomeForm(*p, true); });
    on("Obrazac4bezsumiranja1", [p] { RunIncomeForm(*p, false); });
    on("Automatskopopunjvanjesvihnaknadatroskova1", [p] { RunIncomeFormFill(*p); });
    on("Inicijalnopopunjavanjedatumaplacanjakodugovora1", [p] { RunContractPaymentDates(*p); });
}

} // namespace taxforms
