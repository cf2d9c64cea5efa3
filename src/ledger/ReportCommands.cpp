/*
 * Connects eight menu items with the report window and prepares that window for the chosen ledger
 * card or trial balance. The menu item's name gives a caption, and the caption then decides the
 * page, the proposed dates, the texts and the visible controls. The same caption constants
 * register the print builders and the Excel export, so the window and its builders meet through
 * them. Opening also moves and filters shared datasets of the data module, not just the window's
 * controls.
 */
#include "ledger/ReportCommands.h"

#include "edition/EditionPolicy.h"
#include "ledger/IzvestajF.h"
#include "ledger/ReportControls.h"
#include "ledger/LedgerCards.h"
#include "ledger/ReportPages.h"
#include "ledger/TrialBalance.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/GuardedCommand.h"
#include "requests/entry/CodeListBox.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

QDate today(shell::TPodaciF& podaci)
{
    // The data module's clock, when one is set, takes the place of the system date.
    return podaci.clock ? podaci.clock().date() : QDate::currentDate();
}

void show(TIzvestajF& f, std::initializer_list<const char16_t*> names, bool on = true)
{
    // A name without a matching control is passed over silently, so a misspelt one shows up only
    // as a control that does not change.
    for (const char16_t* n : names)
        if (auto* w = f.control<QWidget>(QString::fromUtf16(n)))
            w->setVisible(on);
}

void setDates(TIzvestajF& f, const QString& from, const QString& to, const QDate& start, const QDate& end)
{
    if (auto* d = f.control<QDateEdit>(from))
        d->setDate(start);
    if (auto* d = f.control<QDateEdit>(to))
        d->setDate(end);
}

void emptyLookups(TIzvestajF& f, std::initializer_list<const char16_t*> names)
{
    for (const char16_t* n : names)
        if (auto* b = f.control<requests::CodeListBox>(QString::fromUtf16(n)))
            b->empty();
}

/// The indirect users of the active firm's direct user (the pickers and
/// the list of the pages show them).
void positionDirectUser(shell::TPodaciF& podaci)
{
    db::Dataset* direct = podaci.dataset(u"MyDirKorisnici"_s);
    if (!direct || !podaci.konfig.isConnected())
        return;
    // Refreshed before the search, so that the firm's code is looked up among current rows.
    podaci.RefreshIfChanged(*direct);
    direct->locate(u"Sifra"_s,
                   podaci.konfig
                       .scalar(u"select SifraDir from kor where Broj="_s
                               + QString::number(podaci.session().ActiveFirmNumber))
                       .toString());
}

/// The account list of the card pages: the analytic accounts.
void analyticAccounts(shell::TPodaciF& podaci)
{
    if (db::Dataset* accounts = podaci.dataset(u"MyKonta"_s)) {
        podaci.RefreshIfChanged(*accounts, u"tipKonta='analiticki'"_s);
        // The filter stays on MyKonta after the return; nothing here takes it off again.
        accounts->setFilter(u"tipKonta='analiticki'"_s);
    }
}

void firstSearchColumns(TIzvestajF& f)
{
    for (const QString& name : {u"ComboBox9"_s, u"ComboBox12"_s, u"ComboBox14"_s, u"ComboBox2"_s, u"ComboBox1"_s})
        if (auto* c = f.control<QComboBox>(name))
            c->setCurrentIndex(0);
}

} // namespace

TIzvestajF* OpenReportWindow(shell::TGlavnaF& window, const QString& item)
{
    shell::TPodaciF& podaci = *window.podaci();
    const bool pb = window.policy().edition() == core::Edition::ProgramBudget;
    // Without an active year the period starts on 1 January of the current one.
    const QDate yearStart(podaci.session().ActiveYear > 0 ? podaci.session().ActiveYear : today(podaci).year(), 1, 1);
    const QDate now = ProposedLastDay(today(podaci), yearStart.year());
    // For a card that leaves out its end date: if the proposed last day is 31 December 2026, the
    // end becomes 1 January 2027 and the postings of 31 December still get in.
    const QDate tomorrow = now.addDays(1);
    // The keys have to match the item names listed in InstallReportCommands. An item present only
    // there would open nothing, because its caption comes back empty.
    static const QMap<QString, QString> captions = {
        {u"Karticapomocneevidencije1"_s, kSubsidiaryCardCaption},
        {u"Karticapomocneevidencijesaanalitikama1"_s, kSubsidiaryAnalyticCardCaption},
        {u"Karticepomocneevidencijekumulativno1"_s, kSubsidiaryCumulativeCaption},
        {u"Svekarticeglavneevidencijekojesuimalepromene1"_s, kGeneralCumulativeCaption},
        {u"Karticaglavneknjige1"_s, kGeneralCardCaption},
        {u"Karticaglavneknjigesaanalitikama1"_s, kGeneralAnalyticCardCaption},
        {u"Karticepomocneevidencijeopsegsapocetnimstanjem1"_s, kSubsidiaryTrialBalanceCaption},
        {u"Brutobilansglavneknjigeopsegsapocetnimstanjem1"_s, kGeneralTrialBalanceCaption},
    };
    const QString caption = captions.value(item);
    if (caption.isEmpty())
        return nullptr;
    ui::BusyCursor busy;
    // Done before the window is opened, so that its pickers start from the right direct user.
    positionDirectUser(podaci);
    TIzvestajF* f = TIzvestajF::Open(window, caption);
    if (!f)
        return nullptr;

    // The trial balances use page "3" and return from here, before the account list is narrowed to
    // analytic accounts. Their end date is the proposed last day itself, not the day after.
    if (caption == kSubsidiaryTrialBalanceCaption || caption == kGeneralTrialBalanceCaption) {
        f->showPage(u"3"_s);
        if (db::Dataset* users = podaci.dataset(u"MyIndirKorisnici"_s))
            podaci.RefreshIfChanged(*users);
        if (auto* c = f->control<QComboBox>(u"ComboBox3"_s))
            c->setCurrentIndex(0);
        setDates(*f, u"DateTimePicker7"_s, u"DateTimePicker10"_s, yearStart, now);
        if (auto* n = f->control<QSpinBox>(u"Edit32"_s))
            n->setValue(6);
        show(*f, {u"Panel13", u"Panel14", u"Panel10", u"DateTimePicker7", u"Label37"});
        const bool subsidiary = caption == kSubsidiaryTrialBalanceCaption;
        // These texts are for display and carry diacritics. The caption constants do not, and they
        // are what the builders are registered under, so one cannot stand in for the other.
        SetControlText(*f, u"Label36"_s,
                subsidiary ? u"Izveštaj: Kartice pomoćne evidencije - opseg"_s
                           : u"Izveštaj: Kartice glavne knjige - opseg"_s);
        SetControlText(*f, u"Edit10"_s,
                subsidiary ? u"Kartice pomoćne evidencije - opseg"_s : u"Kartice glavne knjige - opseg"_s);
        emptyLookups(*f, {u"cxLookupComboBox3", u"cxLookupComboBox4", u"cxLookupComboBox5", u"cxLookupComboBox6"});
        show(*f, {u"Label78", u"Edit47"});
        return f;
    }

    analyticAccounts(podaci);
    firstSearchColumns(*f);
    const bool general = caption == kGeneralCardCaption || caption == kGeneralAnalyticCardCaption
        || caption == kGeneralCumulativeCaption;
    // The cards that stop the day before their end date propose tomorrow.
    const QDate end = CardIncludesEndDate(caption, window.policy().edition()) ? now : tomorrow;
    // The analytic cards use page "0", where DateTimePicker38 is the start and DateTimePicker37
    // the end, against the order of their numbers.
    if (caption == kSubsidiaryAnalyticCardCaption || caption == kGeneralAnalyticCardCaption) {
        f->showPage(u"0"_s);
        setDates(*f, u"DateTimePicker38"_s, u"DateTimePicker37"_s, yearStart, end);
        if (general) {
            SetControlText(*f, u"Label170"_s, u"Izveštaj: Kartice glavne knjige (sa analitikama)"_s);
            SetControlText(*f, u"Edit52"_s, u"Kartice glavne knjige (sa analitikama)"_s);
        } else {
            // The open items report reads this same check box as "all accounts". For the
            // subsidiary card it gets another label and starts checked; for the general card both
            // are left alone.
            SetControlText(*f, u"CheckBox19"_s, u"Šif.tr.:"_s);
            if (auto* c = f->control<QCheckBox>(u"CheckBox19"_s))
                c->setChecked(true);
            // The workbook of the analytic card (program budget).
            if (pb)
                f->excelButton()->show();
        }
        show(*f, {u"CheckBox19", u"SpeedButton10", u"Edit38", u"Edit39", u"Edit40", u"Label174"});
        emptyLookups(*f, {u"cxLookupComboBox9", u"cxLookupComboBox10", u"cxLookupComboBox11", u"cxLookupComboBox12",
                          u"cxLookupComboBox14"});
        show(*f, {u"Label77", u"cxLookupComboBox14"});
        // Reloaded last, when the dates, the check box and the lookups already hold their starting
        // values.
        f->reloadAnalytics();
        return f;
    }

    // The remaining four cards share page "1"; what they have in common is set first and then
    // adjusted per caption.
    f->showPage(u"1"_s);
    show(*f, {u"CheckBox15", u"SpeedButton9", u"Edit37", u"Edit27", u"Edit29", u"Label35"});
    emptyLookups(*f, {u"cxLookupComboBox1", u"cxLookupComboBox2", u"cxLookupComboBox7", u"cxLookupComboBox8",
                      u"cxLookupComboBox13"});
    if (caption == kSubsidiaryCumulativeCaption || caption == kGeneralCumulativeCaption) {
        // The cumulative cards propose tomorrow in both editions, without using the end date
        // worked out above.
        setDates(*f, u"DateTimePicker8"_s, u"DateTimePicker9"_s, yearStart, tomorrow);
        show(*f, {u"Panel1"}, false);
        SetControlText(*f, u"Label30"_s,
                general ? u"Izveštaj: Sve kartice glavne knjige koje su imale promene"_s
                        : u"Izveštaj: Sve kartice pomoćne knjige koje su imale promene"_s);
        SetControlText(*f, u"Edit9"_s,
                general ? u"Sve kartice glavne knjige koje su imale promene"_s
                        : u"Sve kartice pomoćne knjige koje su imale promene"_s);
        show(*f, {u"Panel12"}, !general);
        // Label35 was made visible with the common controls, so this has to come after them to
        // hide it again for the general ledger.
        show(*f, {u"Label35"}, !general);
        return f;
    }
    setDates(*f, u"DateTimePicker8"_s, u"DateTimePicker9"_s, yearStart, end);
    if (general) {
        SetControlText(*f, u"Label30"_s, u"Izveštaj: Kartice glavne knjige"_s);
        SetControlText(*f, u"Edit9"_s, u"Kartice glavne knjige"_s);
    } else {
        // As on page "0", only the subsidiary card relabels and checks its box.
        SetControlText(*f, u"CheckBox15"_s, u"Šifra trans."_s);
        if (auto* c = f->control<QCheckBox>(u"CheckBox15"_s))
            c->setChecked(true);
    }
    show(*f, {u"Label76", u"cxLookupComboBox13"});
    return f;
}

void InstallReportCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    (void)podaci;
    // One function prints all six cards and has to tell them apart by the request's caption.
    for (const QString& caption : {kSubsidiaryCardCaption, kGeneralCardCaption, kSubsidiaryAnalyticCardCaption,
                                   kGeneralAnalyticCardCaption, kSubsidiaryCumulativeCaption,
                                   kGeneralCumulativeCaption})
        RegisterReportBuilder(caption, PrintCard);
    RegisterReportBuilder(kSubsidiaryTrialBalanceCaption, PrintTrialBalance);
    RegisterReportBuilder(kGeneralTrialBalanceCaption, PrintTrialBalance);
    // The export is registered in either edition, but OpenReportWindow shows the button for it
    // only in the program budget.
    RegisterExcelExport(kSubsidiaryAnalyticCardCaption, ExportAnalyticCard);

    // The handlers keep this pointer and their own copy of the item name, as the loop variable
    // does not outlive the loop. The window has to exist for as long as its menu can be used.
    shell::TGlavnaF* w = &window;
    for (const QString& item :
         {u"Karticapomocneevidencije1"_s, u"Karticapomocneevidencijesaanalitikama1"_s,
          u"Karticepomocneevidencijekumulativno1"_s, u"Svekarticeglavneevidencijekojesuimalepromene1"_s,
          u"Karticaglavneknjige1"_s, u"Karticaglavneknjigesaanalitikama1"_s,
          u"Karticepomocneevidencijeopsegsapocetnimstanjem1"_s, u"Brutobilansglavneknjigeopsegsapocetnimstanjem1"_s})
        window.onMenuItem(item, ui::guarded([w, item] { OpenReportWindow(*w, item); }));
}

} // namespace ledger
