/*
 * Carries out the commands of the request lists: opening a request, assigning accounts, posting or
 * approving it, and undoing the last two steps. ActivateListRow picks the action from the view and
 * the request kind after reading the request's state again from the database. The posting commands
 * collect the user's choices in a dialog and turn them into a planner, a function that PostRequest
 * is given to obtain the orders for the request. runPosting turns the expected failures into
 * messages, and only a success leads to change notes or a refresh of the lists. The date prompts
 * at the end reuse the order chooser with its order part hidden.
 */
#include "requests/posting/PostingCommands.h"

#include "codelists/EditorWiring.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "requests/posting/AccountAssignment.h"
#include "requests/data/DraftSession.h"
#include "requests/data/GeneratedPayees.h"
#include "requests/posting/KonPlF.h"
#include "requests/posting/ObKnjF.h"
#include "requests/posting/PostingDialogParts.h"
#include "requests/entry/RequestEntry.h"
#include "requests/data/RequestKinds.h"
#include "requests/posting/JournalSeries.h"
#include "requests/posting/RequestPosting.h"
#include "requests/posting/ZahtKnjF.h"
#include "shell/GlavnaF.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

const QString kAdministratorOnly = u"Samo korisnik sa rolom <administrator> moze da pristupi ovom meniju"_s;
// Proposed as the class-1 account in both posting dialogs, and the fallback when a posted
// commitment has no entry on such an account.
const QString kDefaultClassOneAccount = u"131211"_s;

qint64 recordOf(const db::Dataset& header)
{
    // A missing or null field gives 0, which the callers pass on like any other record number. The
    // dataset is dereferenced unchecked, so hasRow has to come first.
    const db::Field* f = header.findField(u"Record"_s);
    return f && !f->isNull() ? f->asInteger() : 0;
}

QString textOf(const db::Dataset* ds, const QString& field)
{
    // A missing, closed or empty dataset, an unknown field and a null value all give an empty
    // text, so a caller needs just one isEmpty test.
    if (!ds || !ds->active() || ds->isEmpty())
        return {};
    const db::Field* f = ds->findField(field);
    return f && !f->isNull() ? f->asString() : QString();
}

bool hasRow(const db::Dataset* ds)
{
    return ds && ds->active() && !ds->isEmpty();
}

void showErrorBox(const QString& text)
{
    ui::prompter().message(text, ui::kApplicationTitle, ui::Buttons::Ok, ui::Icon::Error);
}

/// Writes a change note for each of the data module's `datasets` that is
/// there, all by one statement.
void changeNotes(shell::TPodaciF& podaci, const QStringList& datasets, const QString& operation, const QString& about)
{
    std::vector<db::Dataset*> present;
    for (const QString& name : datasets)
        if (db::Dataset* ds = podaci.dataset(name))
            present.push_back(ds);
    podaci.WriteRefreshNotes(present, shell::ChangeNote, operation, about, 0);
}

void refreshKeepingPosition(shell::TPodaciF& podaci, db::Dataset* ds)
{
    // A closed dataset stays closed; refreshing is only for lists already in use.
    if (ds && ds->active())
        podaci.RefreshKeepPosition(*ds);
}

/// The outcome of a posting unit shown to the user; true when it posted.
template <typename Work>
bool runPosting(Work&& work)
{
    // The work reports failure by throwing, as its return value is dropped. Four exception types
    // become a message and false, so the caller skips its follow-up; other exceptions pass
    // through. An OrderMissing with number 12 is shown as "broj [12]".
    try {
        work();
        return true;
    } catch (const AlreadyPosted&) {
        shell::ShowCodedMessage(2076, u"Greska"_s, shell::CodedOk);
    } catch (const OrderMissing& e) {
        ui::showMessage(u"Izabrani nalog za knjiženje broj ["_s + QString::number(e.number)
                        + u"] više ne postoji.\r\nOperacija nije izvrsena. "_s);
    } catch (const PostingRefused& e) {
        ui::showMessage(e.text);
    } catch (const db::DbError& e) {
        showErrorBox(e.message());
    }
    return false;
}

/// The account picker of the posting dialogs (chart of accounts).
std::function<std::optional<QString>()> accountPicker(const ListContext& list)
{
    // The edition policy comes from the window, so without one the picker is an empty function,
    // which the dialog has to allow for.
    if (!list.window)
        return {};
    shell::TPodaciF* p = list.podaci;
    // The returned function keeps pointers to the data module and to the window's policy, not to
    // the list context. Both must outlive the dialog that holds the picker.
    const edition::Policy* policy = &list.window->policy();
    return [p, policy]() -> std::optional<QString> {
        // Refreshed at each pick rather than when the picker is made, so accounts changed while
        // the dialog is open can show up.
        if (db::Dataset* konta = p->dataset(u"MyKonta"_s))
            p->RefreshIfChanged(*konta);
        const std::optional<codelists::Univer1Pick> pick = codelists::MakeUniver1Picker(*p, *policy)(
            codelists::AccountPickRequest(u"konta u UnosAut"_s, u"Kontni plan "_s));
        return pick ? std::optional<QString>(pick->code) : std::nullopt;
    };
}

/// The picker of a counter account paired with an account (class 2).
std::function<std::optional<QString>(const QString&)> pairingPicker(const ListContext& list)
{
    if (!list.window)
        return {};
    shell::TPodaciF* p = list.podaci;
    const edition::Policy* policy = &list.window->policy();
    return [p, policy](const QString& account) -> std::optional<QString> {
        db::Dataset* konta = p->dataset(u"MyKonta"_s);
        db::Dataset* pairs = p->dataset(u"MyKontaZatv"_s);
        // Without either dataset there is nothing to pair, and nullopt leaves the row's account as
        // it was.
        if (!konta || !pairs)
            return std::nullopt;
        const QString previous = konta->filter();
        // MyKonta belongs to the data module and is used elsewhere too, so its earlier filter must
        // come back. The destructor does this on every way out, including a cancelled pick or an
        // exception.
        struct RestoreFilter {
            db::Dataset* ds;
            QString filter;
            ~RestoreFilter() { ds->setFilter(filter); }
        } restore{konta, previous};
        // The chart is narrowed to the one account being paired. Apostrophes are dropped from it,
        // since one would end the quoted value early: 13'1 is looked up as 131.
        konta->setFilter(u"Konto='"_s + QString(account).replace(u'\'', QString()) + u"'"_s);
        if (!konta->active())
            konta->open();
        // Limits the counterparts to class 2, the same filter postCommitment uses when it
        // refreshes this dataset.
        pairs->setFilter(u"Vrsta='2'"_s);
        if (!pairs->active())
            pairs->open();
        const std::optional<codelists::Univer1Pick> pick = codelists::MakeUniver1Picker(*p, *policy)(
            codelists::CodeListPickRequest(u"Izaberite konto"_s, u"MyKontaZatv"_s, u"kontazatv u stavke"_s));
        return pick ? std::optional<QString>(pick->code) : std::nullopt;
    };
}

std::optional<qint64> chosenOrder(const QRadioButton* existing, const QComboBox* list)
{
    // No number comes back when the existing-order button is off, and also when it is on but the
    // list is empty, so the result must be read as "no existing order chosen".
    if (!existing->isChecked() || list->currentText().isEmpty())
        return std::nullopt;
    return TKonPlF::OrderNumberOf(list->currentText());
}

/// After a posting: the ledger's lists and the request list learn of it.
void afterPosting(const ListContext& list, const QString& about)
{
    shell::TPodaciF& podaci = *list.podaci;
    changeNotes(podaci, {u"MyFinDokum"_s, u"MyFinStavke"_s}, u"insert"_s, about);
    refreshKeepingPosition(podaci, list.header);
}

// --- payment and transfer requests --------------------------------------------------------

void postPaymentRequest(const ListContext& list)
{
    // Works in three stages: the dialog is prepared from the request and its commitment, the
    // user's answers are copied out, and a planner built from those copies is passed to
    // PostRequest. Up to that last call the command only reads from the database, so cancelling
    // needs no undoing.
    shell::TPodaciF& podaci = *list.podaci;
    const RequestKind& kind = Kind(list.kind);
    const qint64 record = recordOf(*list.header);
    if (shell::ShowCodedMessage(1019, u"Obavestenje"_s, shell::CodedYesNo) != 6)
        return;

    TZahtKnjF dialog(podaci, list.parent);
    dialog.pickAccount = accountPicker(list);
    dialog.Edit16->setVisible(true);
    dialog.CheckBox1->setVisible(true);
    dialog.CheckBox1->setEnabled(true);
    dialog.CheckBox1->setChecked(false);
    dialog.CheckBox1Click();
    const QDate today = Today(podaci);
    dialog.PostingMode = u"prilog"_s;
    dialog.DateTimePicker2->setDate(today);
    FillDocumentCodeCombo(podaci.budzet, dialog.ComboBox3, TZahtKnjF::LastCalcJournalIndex);
    FillDocumentCodeCombo(podaci.budzet, dialog.ComboBox4, TZahtKnjF::LastPaymentJournalIndex, u"002X3"_s);

    // A payment of a commitment already posted closes that posting: only
    // the payment order is written, against the commitment's class-1 account.
    bool paysPostedCommitment = false;
    dialog.DateTimePicker1->setDate(today);
    dialog.Edit16->setText(kDefaultClassOneAccount);
    // Only kind 2 refers to a commitment. Its number is taken from the row on which the lines
    // dataset stands, and an empty one skips the whole lookup.
    const QString commitment = list.kind == 2 ? textOf(list.lines, u"BrojZahteva"_s) : QString();
    if (!commitment.isEmpty()) {
        const db::ResultSet c = podaci.budzet.query(
            u"select DatumPlacanja, Placen, finbroj from priloggla5 where BrojZahteva="_s + db::sql::text(commitment));
        if (!c.empty()) {
            if (c.rows[0][0].toDate().isValid())
                dialog.DateTimePicker1->setDate(c.rows[0][0].toDate());
            // A filled finbroj marks the commitment as posted. The controls for the calculation
            // order are then hidden, because that order will not be written.
            if (!c.rows[0][2].toString().isEmpty()) {
                paysPostedCommitment = true;
                dialog.GroupBox1->setVisible(false);
                dialog.CheckBox1->setVisible(false);
                dialog.SpeedButton6->setVisible(false);
                // Of the commitment's ledger entries the one with the lowest Record on an account
                // starting with 1 is taken, so the payment goes against the account the commitment
                // was posted on.
                const QVariant account = podaci.budzet.scalar(
                    u"select SifraKonta from finstavke where prilog=5 and prilogBr="_s + db::sql::text(commitment)
                    + u" and SifraKonta like '1%' order by Record limit 1"_s);
                dialog.Edit16->setText(account.isNull() ? kDefaultClassOneAccount : account.toString());
            } else {
                // The commitment's payment date counts only when its posting exists; otherwise the
                // proposal goes back to today.
                dialog.DateTimePicker1->setDate(today);
            }
        }
    }
    // Run by hand after the dates, codes and PostingMode are set, so that the lists of existing
    // orders start from the final proposals.
    dialog.DateTimePicker1Change();
    dialog.DateTimePicker2Change();

    const db::ResultSet accounts = podaci.budzet.query(u"select EK from "_s + db::sql::identifier(kind.lineTable)
                                                       + u" where RecFin="_s + db::sql::integer(record));
    bool cashForced = false;
    // One class 6 account decides for the whole request: lines on 421111 and 611111 together give
    // true.
    for (const auto& row : accounts.rows)
        cashForced = cashForced || row[0].toString().startsWith(u'6');
    if (cashForced) {
        // The lines alone decide the cash principle. The box is either ticked and locked or hidden
        // and cleared, so the user cannot choose it.
        dialog.CheckBox1->setChecked(true);
        dialog.CheckBox1->setEnabled(false);
    } else {
        dialog.CheckBox1->setVisible(false);
        dialog.CheckBox1->setChecked(false);
    }

    const int result = dialog.ShowModal();
    dialog.GroupBox1->setVisible(true);
    dialog.GroupBox2->setVisible(true);
    if (result != QDialog::Accepted)
        return;

    const QString classOne = dialog.Edit16->text();
    // The control numbers do not run in parallel. The payment order is read from DateTimePicker2,
    // ComboBox4, RadioButton4 and ComboBox1, the calculation from DateTimePicker1, ComboBox3,
    // RadioButton2 and ComboBox2.
    const OrderChoice payment{dialog.DateTimePicker2->date(), CodeOfEntry(dialog.ComboBox4->currentText()),
                              chosenOrder(dialog.RadioButton4, dialog.ComboBox1)};
    const OrderChoice calculation{dialog.DateTimePicker1->date(), CodeOfEntry(dialog.ComboBox3->currentText()),
                                  chosenOrder(dialog.RadioButton2, dialog.ComboBox2)};
    // The planner captures by value, and naming podaci inside it would capture a copy of the whole
    // data module. The pointer keeps it on the one connection.
    db::Connection* budzet = &podaci.budzet;
    PostingPlanner planner = [=](const RequestForPosting& request) -> std::vector<OrderPlan> {
        // The cash principle gives a single order from the payment choice; the calculation choice
        // and the class-1 account play no part in it.
        if (cashForced)
            return {CashPrincipleOrder(request, payment)};
        const PairingLookup pairing = [budzet](const QString& a) { return PairedClassThreeAccount(*budzet, a); };
        // An absent calculation choice is how AccrualOrders learns that the commitment's own
        // posting already covers that part.
        return AccrualOrders(request, paysPostedCommitment ? std::nullopt : std::optional<OrderChoice>(calculation),
                             payment, classOne, pairing);
    };
    ui::BusyCursor busy;
    if (runPosting([&] { PostRequest(podaci, list.kind, record, planner, payment.date); }))
        afterPosting(list, u"zahtev"_s);
}

// --- commitments ------------------------------------------------------------------------

void postCommitment(const ListContext& list)
{
    // Settles first whether the commitment may be posted at all. A class 6 line ends the command,
    // while a missing partner or a payment already posted still leaves approval without posting.
    // The dialog then runs within that limit.
    shell::TPodaciF& podaci = *list.podaci;
    const RequestKind& kind = Kind(5);
    const qint64 record = recordOf(*list.header);
    if (shell::ShowCodedMessage(1025, u"Obavestenje"_s, shell::CodedYesNo) != 6)
        return;
    // The order by Record fixes the sequence of the dialog's rows, and so the sequence of the
    // counter accounts handed to the planner.
    const db::ResultSet lines = podaci.budzet.query(u"select EK, Iznos from "_s + db::sql::identifier(kind.lineTable)
                                                    + u" where RecFin="_s + db::sql::integer(record)
                                                    + u" order by Record"_s);
    for (const auto& row : lines.rows)
        if (row[0].toString().startsWith(u'6')) {
            ui::showMessage(u"Nije dozvoljeno knjizenje obaveze na kontu klase 6."_s);
            return;
        }

    bool postingAllowed = true;
    QString partnerAccount;
    const db::ResultSet header = podaci.budzet.query(u"select SifraKomitenta, BrojZahteva from priloggla5 where Record="_s
                                                     + db::sql::integer(record));
    const QString partner = header.empty() ? QString() : header.rows[0][0].toString();
    const QString number = header.empty() ? QString() : header.rows[0][1].toString();
    if (partner.isEmpty()) {
        ui::showMessage(u"Zahtev za preuzimanje obaveze nije vezan za primaoca.\r\n"
                        "Dozvoljeno je samo odobrenje bez knjizenja."_s);
        postingAllowed = false;
    } else {
        // The partner's konto1 becomes the proposed counter account of every row. When it is
        // empty, the dialog will not accept a posting until the user has picked one for each line
        // with an account.
        partnerAccount = podaci.budzet
                             .scalar(u"select konto1 from zaposleni where sifra="_s + db::sql::text(partner)
                                     + u" limit 1"_s)
                             .toString();
    }
    // Looks for a posted payment request, one with Placen=1, that has a line naming this
    // commitment.
    const QVariant payment = podaci.budzet.scalar(
        u"select g.BrojZahteva from priloggla g, prilogstavke s where g.Record=s.RecFin and g.Placen=1 "
        "and s.BrojZahteva="_s
        + db::sql::text(number) + u" limit 1"_s);
    // An empty number could match payment lines that name no commitment, so the query result
    // counts only when there is a number.
    if (!number.isEmpty() && !payment.isNull()) {
        ui::showMessage(u"Obaveza je proknjizenja kroz zahtev za placanje preuzete obaveze br. ["_s + payment.toString()
                        + u"], dozvoljeno je samo odobrenje bez knjizenja."_s);
        postingAllowed = false;
    }
    for (const QString& name : {u"MyKonta"_s, u"MyKontaZatv"_s})
        if (db::Dataset* ds = podaci.dataset(name))
            podaci.RefreshIfChanged(*ds, name == u"MyKontaZatv"_s ? u"Vrsta='2'"_s : QString());

    TObKnjF dialog(podaci, list.parent);
    dialog.pickAccount = accountPicker(list);
    dialog.pickPairingAccount = pairingPicker(list);
    // Must be set before CheckBox1Click runs below, since that handler reads it to decide whether
    // the box may be unticked.
    dialog.PostingAllowed = postingAllowed;
    dialog.Edit16->setText(kDefaultClassOneAccount);
    std::vector<std::pair<QString, core::Money>> rows;
    for (const auto& row : lines.rows)
        rows.emplace_back(row[0].toString(), core::Money::fromAmount(row[1].toDouble()));
    dialog.setRows(rows, partnerAccount);
    dialog.DateTimePicker1->setDate(Today(podaci));
    dialog.PostingMode = u"prilog"_s;
    FillDocumentCodeCombo(podaci.budzet, dialog.ComboBox3, TZahtKnjF::LastPaymentJournalIndex, u"003X3"_s);
    dialog.DateTimePicker1Change();
    dialog.CheckBox1->setChecked(!postingAllowed);
    // setChecked emits toggled only when the state changes. When posting is allowed the box is
    // already clear, so the handler has to be called here to set the visibility.
    dialog.CheckBox1Click();
    if (dialog.ShowModal() != QDialog::Accepted)
        return;

    // Stays empty when the user chose approval without posting; PostRequest receives it as it is,
    // and the follow-up below tests it again.
    PostingPlanner planner;
    if (!dialog.CheckBox1->isChecked()) {
        const OrderChoice order{dialog.DateTimePicker1->date(), CodeOfEntry(dialog.ComboBox3->currentText()),
                                chosenOrder(dialog.RadioButton2, dialog.ComboBox2)};
        const QString classOne = dialog.Edit16->text();
        const std::vector<QString> counters = dialog.counterAccounts();
        planner = [=](const RequestForPosting& request) -> std::vector<OrderPlan> {
            // The counter accounts belong to the lines by position, so the counts must agree. If
            // the dialog showed three lines and the request now has two, the posting is refused
            // and runPosting shows the text.
            if (request.lines.size() != counters.size())
                throw PostingRefused(u"Stavke zahteva su se u međuvremenu promenile.\r\nOperacija otkazana."_s);
            return {CommitmentOrder(request, order, classOne, counters)};
        };
    }
    const QDate date = dialog.DateTimePicker1->date();
    ui::BusyCursor busy;
    if (runPosting([&] { PostRequest(podaci, 5, record, planner, date); })) {
        // Without a planner no order was requested, so the ledger's lists get no change note and
        // only the request list is refreshed.
        if (planner)
            afterPosting(list, u"zahtev"_s);
        else
            refreshKeepingPosition(podaci, list.header);
    }
}

// --- approval of kinds 6 to 8 -------------------------------------------------------------

void approveRequest(const ListContext& list)
{
    shell::TPodaciF& podaci = *list.podaci;
    const qint64 record = recordOf(*list.header);
    if (shell::ShowCodedMessage(1025, u"Obavestenje"_s, shell::CodedYesNo) != 6)
        return;
    // The approval needs nothing but a date, and cancelling the prompt leaves the request as it
    // was.
    const std::optional<QDate> date
        = AskDateWithOrderChooser(podaci, list.parent, u"Izbor naloga za knjiženje"_s, u"Datum placanja:"_s);
    if (!date)
        return;
    if (runPosting([&] { ApproveRequest(podaci, list.kind, record, *date); }))
        refreshKeepingPosition(podaci, list.header);
}

// --- the double click by view ---------------------------------------------------------------

QString entryCaption(int kind)
{
    static const char* const captions[] = {
        "Zahtev za placanje bez preuzete obaveze - prikaz transakcija",
        "Zahtev za placanje sa preuzetom obavezom - prikaz transakcija",
        "Zahtev za transfer sredstava - prikaz transakcija",
        "Otkazivanje zahteva za placanje i transfer sredstava - prikaz transakcija",
        "Zahtev za preuzimanje obaveze - prikaz transakcija",
        "Zahtev za promenu preuzete obaveze - prikaz transakcija",
        "Zahtev za promenu u aproprijaciji - prikaz transakcija",
        "Zahtev za promenu kvote - prikaz transakcija",
    };
    // Kinds count from 1 and the array from 0, so kind 2 reads captions[1]. A kind outside 1 to 8
    // gives an empty caption instead of reading past the array.
    return kind >= 1 && kind <= 8 ? QString::fromUtf8(captions[kind - 1]) : QString();
}

void openEntry(const ListContext& list)
{
    shell::TPodaciF& podaci = *list.podaci;
    // The direct user list is placed on the active user before the entry opens, and the refresh
    // comes first so that the search runs on current rows.
    if (db::Dataset* direct = podaci.dataset(u"MyDirKorisnici"_s)) {
        podaci.RefreshIfChanged(*direct);
        direct->locate(u"Sifra"_s, ActiveDirectUser(podaci));
    }
    // Each pair is a dataset name and the filter to refresh it with; four of them are sections of
    // one code list told apart by Sifrarnik. Names the data module does not have are skipped.
    const std::pair<const char*, const char*> lists[] = {{"MyIndirKorisnici_LookUp", ""},
                                                         {"RacDok", "Sifrarnik='RacDok'"},
                                                         {"SifrePlacanja", "Sifrarnik='Sifre placanja'"},
                                                         {"SvrhePlacanja", "Sifrarnik='Svrhe placanja'"},
                                                         {"Razlozi", "Sifrarnik='Razlozi'"}};
    for (const auto& [name, filter] : lists)
        if (db::Dataset* ds = podaci.dataset(QString::fromLatin1(name)))
            podaci.RefreshIfChanged(*ds, QString::fromLatin1(filter));
    if (!list.window)
        return;
    EntrySources sources;
    sources.kind = list.kind;
    sources.draft = list.draft;
    sources.caption = entryCaption(list.kind);
    sources.header = list.header;
    sources.lines = list.lines;
    sources.splitIF = list.splitIF;
    sources.splitEK = list.splitEK;
    OpenRequestEntry(podaci, *list.window, sources);
}

/// The request's state columns (header alias `g`) read again from its
/// table; empty when gone.
db::ResultSet requestState(const ListContext& list, const QString& columns)
{
    // The row in the list may be older than the table, so decisions on posting rest on this query.
    // Columns passed in have to use the alias g or be unqualified.
    return list.podaci->budzet.query(u"select "_s + columns + u" from "_s
                                     + db::sql::identifier(Kind(list.kind).headerTable) + u" g where g.Record="_s
                                     + db::sql::integer(recordOf(*list.header)));
}

} // namespace

// View 1 opens the entry, view 2 the account assignment and view 3 the posting or approval; other
// views do nothing. A generated request, one whose first state column is not 0, is turned away
// from assignment and posting with message 2084.
void ActivateListRow(const ListContext& list)
{
    if (!list.podaci || !hasRow(list.header))
        return;
    ui::BusyCursor busy;
    try {
        list.podaci->budzet.ensureConnected();
        switch (list.listView) {
        case 1:
            openEntry(list);
            return;
        case 2: {
            const db::ResultSet state = requestState(list, GeneratedRequestSql(u"g"_s) + u", Zaklj"_s);
            if (state.empty())
                return;
            if (state.rows[0][0].toLongLong() != 0) {
                shell::ShowCodedMessage(2084, u"Upozorenje"_s, shell::CodedOk);
                return;
            }
            if (list.kind >= 1 && list.kind <= 3)
                OpenAccountAssignment(list);
            return;
        }
        case 3: {
            const db::ResultSet state = requestState(list, GeneratedRequestSql(u"g"_s) + u", Placen"_s);
            if (state.empty())
                return;
            // Tested before the generated state, so a request that is both posted and generated is
            // reported as posted.
            if (state.rows[0][1].toInt() == 1) {
                shell::ShowCodedMessage(2076, u"Greska"_s, shell::CodedOk);
                return;
            }
            if (state.rows[0][0].toLongLong() != 0) {
                shell::ShowCodedMessage(2084, u"Upozorenje"_s, shell::CodedOk);
                return;
            }
            if (list.kind >= 1 && list.kind <= 3) {
                // Refused before its dialogs; the posting checks it again.
                if (SubsidiaryLedgerIsClosed(list.podaci->budzet)) {
                    ui::showMessage(kLedgerClosedMessage);
                    return;
                }
                postPaymentRequest(list);
            } else if (list.kind == 5)
                postCommitment(list);
            else
                approveRequest(list);
            return;
        }
        default:
            return;
        }
    } catch (const db::DbError& e) {
        // Receives database errors from outside runPosting, such as the state queries and those
        // that prepare the dialogs.
        showErrorBox(e.message());
    }
}

void UndoAccountAssignment(const ListContext& list)
{
    if (!list.podaci || !hasRow(list.header))
        return;
    shell::TPodaciF& podaci = *list.podaci;
    // The list's own row is enough to turn away a generated request without a database call.
    // UndoRequestAssignment can still answer Generated, which leads to the same message.
    const db::Field* generated = list.header->findField(u"RecFinDod"_s);
    if (generated && !generated->isNull() && generated->asInteger() != 0) {
        shell::ShowCodedMessage(2084, u"Upozorenje"_s, shell::CodedOk);
        return;
    }
    UndoOutcome outcome = UndoOutcome::Nothing;
    try {
        outcome = UndoRequestAssignment(podaci, list.kind, recordOf(*list.header));
    } catch (const db::DbError& e) {
        showErrorBox(e.message());
        return;
    }
    switch (outcome) {
    case UndoOutcome::Generated:
        shell::ShowCodedMessage(2084, u"Upozorenje"_s, shell::CodedOk);
        return;
    case UndoOutcome::Posted:
        shell::ShowCodedMessage(2077, u"Greska"_s, shell::CodedOk);
        return;
    case UndoOutcome::Nothing:
    case UndoOutcome::LedgerClosed:
        return;
    case UndoOutcome::Done:
        break;
    }
    // Reached only after Done. The split datasets, either of which may be absent, get a change
    // note, and then the header and lines are read again at their positions.
    for (db::Dataset* split : {list.splitEK, list.splitIF})
        if (split)
            podaci.WriteRefreshNote(*split, shell::ChangeNote, u"insert"_s, u"kontiranje"_s, 0);
    refreshKeepingPosition(podaci, list.header);
    refreshKeepingPosition(podaci, list.lines);
}

void UndoPosting(const ListContext& list)
{
    if (!list.podaci)
        return;
    shell::TPodaciF& podaci = *list.podaci;
    // The role is tested before the row, so a user without it gets the message even on an empty
    // list.
    if (!podaci.session().IsAdministrator) {
        ui::showMessage(kAdministratorOnly);
        return;
    }
    if (!hasRow(list.header))
        return;
    UndoOutcome outcome = UndoOutcome::Nothing;
    try {
        outcome = UndoRequestPosting(podaci, list.kind, recordOf(*list.header));
    } catch (const db::DbError& e) {
        showErrorBox(e.message());
        return;
    }
    if (outcome == UndoOutcome::Generated)
        shell::ShowCodedMessage(2084, u"Upozorenje"_s, shell::CodedOk);
    if (outcome == UndoOutcome::LedgerClosed)
        ui::showMessage(kLedgerClosedMessage);
    if (outcome != UndoOutcome::Done)
        return;
    // These are the kinds whose posting goes through PostRequest and can write ledger orders. The
    // others are only approved, so their undoing concerns the request list alone.
    if (list.kind == 1 || list.kind == 2 || list.kind == 3 || list.kind == 5) {
        changeNotes(podaci, {u"MyFinDokum"_s, u"MyFinStavke"_s}, u"delete"_s, u"zahtev"_s);
    }
    refreshKeepingPosition(podaci, list.header);
}

namespace {

/// The chooser as a bare date dialog; with `sourcesBox` it also shows its
/// box "po izvorima finans.", ticked, and answers its state in `bySources`.
std::optional<QDate> askDate(shell::TPodaciF& podaci, QWidget* parent, const QString& caption,
                             const QString& dateLabel, bool* bySources)
{
    TKonPlF chooser(podaci, parent);
    chooser.setWindowTitle(caption);
    chooser.Label2->setText(dateLabel);
    chooser.DateKeepMode.clear();
    chooser.ChooserMode = u"prilog"_s;
    chooser.DateTimePicker1->setDate(Today(podaci));
    chooser.DateTimePicker1Change();
    // With the order part hidden the chooser asks for a date only. The mode and date are set and
    // the change handler run beforehand, as in its full use.
    chooser.GroupBox1->setVisible(false);
    if (bySources) {
        chooser.CheckBox3->setText(u"po izvorima finans."_s);
        chooser.CheckBox3->setChecked(true);
        chooser.CheckBox3->setVisible(true);
    }
    const int result = chooser.ShowModal();
    chooser.GroupBox1->setVisible(true);
    // The state is read before the box is put back to its usual caption and cleared. It is also
    // written on a cancel, so a caller must go by the returned date first.
    if (bySources) {
        *bySources = chooser.CheckBox3->isChecked();
        chooser.CheckBox3->setText(u"Naslov"_s);
        chooser.CheckBox3->setChecked(false);
        chooser.CheckBox3->setVisible(false);
    }
    if (result != QDialog::Accepted)
        return std::nullopt;
    return chooser.DateTimePicker1->date();
}

} // namespace

std::optional<QDate> AskDateWithOrderChooser(shell::TPodaciF& podaci, QWidget* parent, const QString& caption,
                                             const QString& dateLabel)
{
    // The null pointer keeps the box for sources out of the dialog.
    return askDate(podaci, parent, caption, dateLabel, nullptr);
}

std::optional<std::pair<QDate, bool>> AskOpeningBalanceDate(shell::TPodaciF& podaci, QWidget* parent)
{
    bool bySources = true;
    const std::optional<QDate> date
        = askDate(podaci, parent, u"Datum knjiženja"_s, u"Datum knjiženja"_s, &bySources);
    if (!date)
        return std::nullopt;
    // Unticking the box and accepting gives the date with false; a cancelled dialog gives nullopt,
    // whatever the box showed.
    return std::make_pair(*date, bySources);
}

} // namespace requests
