/*
 * Fills the recipient side of a request header (code, account, reference and name) from lists that
 * `podaci` hands out as shared datasets. A lookup moves the cursor of such a dataset, so a located
 * row holds only until the next lookup or refresh on the same list. The button routines check
 * their preconditions, refresh the lists, run a picker and put the header into edit state only
 * after a usable answer, so a cancelled pick leaves the header as it was. Their bool result tells
 * whether the header was written. The two `...Chosen` routines instead go into edit state at once,
 * since they follow a code that is already decided.
 */
#include "requests/data/RecipientData.h"

#include "codelists/CodeListCommands.h"
#include "codelists/Univer2F.h"
#include "platform/db/Dataset.h"
#include "requests/data/RequestRecords.h"
#include "platform/db/Field.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "shell/PaymentReferences.h"
#include "shell/PodaciF.h"

using namespace Qt::StringLiterals;

namespace requests {

namespace {

void editHeader(db::Dataset& header)
{
    // A header under insertion has to stay in Insert state, so `edit()` is called only when
    // neither state is set; callers may therefore call this repeatedly.
    if (header.state() != db::Dataset::State::Insert && header.state() != db::Dataset::State::Edit)
        header.edit();
}

/// The recipient list made current and standing on `code`; null when the
/// code is not in it.
db::Dataset* locateRecipient(shell::TPodaciF& podaci, const QString& code)
{
    db::Dataset* all = podaci.dataset(u"SviPrimaoci"_s);
    if (!all || code.isEmpty())
        return nullptr;
    // The refresh comes before the lookup so that the code is sought in current rows. The pointer
    // returned is the shared list itself, not a copy of the row.
    podaci.RefreshIfChanged(*all);
    return all->locate(u"Sifra"_s, code) ? all : nullptr;
}

/// Whether `account` is one of the further accounts of partner `code`.
bool isFurtherAccountOf(shell::TPodaciF& podaci, const QString& code, const QString& account)
{
    db::Dataset* partners = podaci.dataset(u"MyImeFirme"_s);
    db::Dataset* accounts = podaci.dataset(u"RacuniKomitenti"_s);
    if (!partners || !accounts || account.isEmpty())
        return false;
    // Both lists are filled here only when they are not open yet; an open one is used as it
    // stands.
    if (!partners->active())
        podaci.RefreshIfChanged(*partners, u"status='komitent'"_s);
    if (!accounts->active())
        podaci.RefreshIfChanged(*accounts, u"Vrsta='komitenti'"_s);
    // `code` takes part only by placing the partner list; the account lookup after it compares the
    // number alone, so the partner has to be located first.
    if (!partners->locate(u"Sifra"_s, code))
        return false;
    return accounts->locate(u"Racun"_s, account);
}

// Expects a header already in insert or edit state. The recipient code and `IK` are left alone,
// because the callers differ in which of the two they empty.
void clearRecipientFields(db::Dataset& header)
{
    for (const QString& f : {u"RacunKomitenta"_s, u"GenBroj"_s, u"NazivPrimaoca"_s})
        header.field(f).setValue(QString());
}

/// The recipient the header names, for the buttons that need one; shows
/// the refusal and answers null when there is none.
db::Dataset* headerRecipient(shell::TPodaciF& podaci, db::Dataset& header)
{
    const QString code = detail::fieldText(header, u"SifraKomitenta"_s);
    if (code.trimmed().isEmpty()) {
        ui::showMessage(kNoRecipient);
        return nullptr;
    }
    // A code that is filled in but not in the list also gives null, this time without a message.
    return locateRecipient(podaci, code);
}

} // namespace

bool IsPersonRecipient(const QString& status)
{
    // The match is exact, so a status differing in case or spacing counts as no person.
    return status == u"stalno zaposlen"_s || status == u"autor"_s || status == u"stipendista"_s;
}

void RecipientChosen(shell::TPodaciF& podaci, db::Dataset& header, const QString& code)
{
    editHeader(header);
    // Emptying the recipient returns before `IK` is touched, so an indirect user already entered
    // survives it.
    if (code.isEmpty()) {
        clearRecipientFields(header);
        return;
    }
    // Done before the lookup: a code missing from the list still empties the indirect user, while
    // account, reference and name keep their values.
    header.field(u"IK"_s).setValue(QString());
    db::Dataset* r = locateRecipient(podaci, code);
    if (!r)
        return;
    const QString giro = detail::fieldText(*r, u"Ziroracun"_s);
    if (giro.isEmpty()) {
        header.field(u"RacunKomitenta"_s).setValue(detail::fieldText(*r, u"Tekuciracun"_s));
    } else {
        db::Dataset* partners = podaci.dataset(u"MyImeFirme"_s);
        // The header's present account is read before anything is written, because it decides
        // whether the giro account may replace it: an account found among the further accounts is
        // a deliberate choice and stays.
        const QString current = detail::fieldText(header, u"RacunKomitenta"_s);
        if (partners && !partners->active())
            podaci.RefreshIfChanged(*partners, u"status='komitent'"_s);
        const bool partner = partners && partners->active() && partners->locate(u"Sifra"_s, code);
        if (partner && !isFurtherAccountOf(podaci, code, current))
            header.field(u"RacunKomitenta"_s).setValue(giro);
        // The recipient list may have moved while the partner was looked up.
        r = locateRecipient(podaci, code);
        if (!r)
            return;
    }
    // A recipient without a `Partija` leaves the reference already in the header in place.
    const QString partija = detail::fieldText(*r, u"Partija"_s);
    if (!partija.isEmpty())
        header.field(u"GenBroj"_s).setValue(partija);
    const QString name = detail::fieldText(*r, u"komNaz1"_s);
    header.field(u"NazivPrimaoca"_s)
        .setValue(IsPersonRecipient(detail::fieldText(*r, u"Status"_s)) ? detail::fieldText(*r, u"NazivBanke"_s) + u" - "_s + name : name);
}

void IndirectUserChosen(shell::TPodaciF& podaci, int kind, db::Dataset& header, const QString& code)
{
    editHeader(header);
    // The recipient is emptied before the account is set further down; in the other order the
    // clearing would wipe the indirect user's account again. An empty code skips this, so the
    // recipient's code, reference and name remain.
    if (!code.isEmpty()) {
        header.field(u"SifraKomitenta"_s).setValue(QString());
        clearRecipientFields(header);
    }
    // For the other kinds the work ends here: a chosen user leaves the account empty, and an
    // emptied one changes nothing.
    if (kind != 3 && kind != 5)
        return;
    if (code.isEmpty()) {
        header.field(u"RacunKomitenta"_s).setValue(QString());
        return;
    }
    const QVariant account =
        podaci.budzet.scalar(u"select racun from myindirkorisnici where sifra="_s + db::sql::text(code));
    header.field(u"RacunKomitenta"_s).setValue(shell::NormalizeAccountNumber(account.toString()));
}

void GenerateReference(db::Dataset& header)
{
    editHeader(header);
    const QString number = detail::fieldText(header, u"BrojDok"_s);
    header.field(u"Modul"_s).setValue(u"97"_s);
    header.field(u"GenBroj"_s).setValue(shell::ReferenceCheckDigits(number) + u'-' + number);
}

bool RecipientFromAnalytics(shell::TPodaciF& podaci, db::Dataset& header, const codelists::Univer1Picker& picker,
                            const codelists::AnalyticsChoice& last)
{
    db::Dataset* all = podaci.dataset(u"SviPrimaoci"_s);
    if (!picker || !all)
        return false;
    const codelists::Univer1PickRequest r = codelists::AnalyticsPickRequest(last, u"primaoci u zahtev"_s);
    {
        // The list is refreshed and narrowed by the filter of the last analytics choice before the
        // picker opens, the same choice from which the request `r` was built.
        ui::BusyCursor busy;
        podaci.RefreshIfChanged(*all);
        all->setFilter(last.listFilter);
    }
    const std::optional<codelists::Univer1Pick> picked = picker(r);
    if (!picked || picked->code.isEmpty())
        return false;
    editHeader(header);
    header.field(u"SifraKomitenta"_s).setValue(picked->code);
    // `value2` takes precedence and `value3` is used only when it is empty; `value4` replaces the
    // reference only when it holds something.
    header.field(u"RacunKomitenta"_s).setValue(picked->value2.isEmpty() ? picked->value3 : picked->value2);
    if (!picked->value4.isEmpty())
        header.field(u"GenBroj"_s).setValue(picked->value4);
    header.field(u"NazivPrimaoca"_s).setValue(picked->name);
    return true;
}

bool BankOfPersonRecipient(shell::TPodaciF& podaci, db::Dataset& header, const codelists::Univer1Picker& picker)
{
    db::Dataset* r = headerRecipient(podaci, header);
    if (!r)
        return false;
    if (!IsPersonRecipient(detail::fieldText(*r, u"Status"_s))) {
        ui::showMessage(kBanksOnlyForPersons);
        return false;
    }
    // Copied now because `r` is only a position in the shared recipient list, which need not stand
    // still while the bank picker is open.
    const QString person = detail::fieldText(*r, u"komNaz1"_s);
    db::Dataset* banks = podaci.dataset(u"banke"_s);
    if (!picker || !banks)
        return false;
    {
        ui::BusyCursor busy;
        podaci.RefreshIfChanged(*banks, u"Status='Banke'"_s);
    }
    codelists::Univer1PickRequest request;
    request.caption = u"Popis banaka"_s;
    request.page = u"2"_s;
    request.dataset = u"banke"_s;
    request.searchColumns = {u"Sifra"_s, u"Naziv"_s};
    request.pickMode = u"banka u zahtev"_s;
    request.extras = u"bank"_s; // account, registration number and tax number
    const std::optional<codelists::Univer1Pick> picked = picker(request);
    if (!picked)
        return false;
    editHeader(header);
    // In this pick mode the code of the picked row is what goes into the account field. The name
    // gets the same "bank - person" shape that RecipientChosen builds for persons.
    header.field(u"RacunKomitenta"_s).setValue(picked->code);
    header.field(u"NazivPrimaoca"_s).setValue(picked->name + u" - "_s + person);
    return true;
}

bool FurtherAccountOfRecipient(shell::TPodaciF& podaci, db::Dataset& header,
                               const codelists::Univer1Picker& picker)
{
    db::Dataset* r = headerRecipient(podaci, header);
    if (!r)
        return false;
    // Status and code are taken out before the refreshes and the dialog, so nothing below depends
    // on where the recipient list stands.
    const QString status = detail::fieldText(*r, u"Status"_s);
    const QString code = detail::fieldText(*r, u"Sifra"_s);
    const bool partner = status == u"komitent"_s;
    // Narrower than IsPersonRecipient: "autor" and "stipendista" may pick a bank but are refused
    // here, since only partners and permanent employees have a list of further accounts.
    if (!partner && status != u"stalno zaposlen"_s) {
        ui::showMessage(kAccountsOnlyForPartners);
        return false;
    }
    const QString listName = partner ? u"RacuniKomitenti"_s : u"RacuniZaposleni"_s;
    if (!partner)
        codelists::EnsureEmployeeAccounts(podaci);
    db::Dataset* owners = podaci.dataset(partner ? u"MyImeFirme"_s : u"ZaposleniStal"_s);
    db::Dataset* list = podaci.dataset(listName);
    if (!picker || !owners || !list)
        return false;
    {
        ui::BusyCursor busy;
        // The bank list is optional: when it is missing the pick goes on, unlike a missing owner
        // or account list, which ends the routine above.
        if (db::Dataset* banks = podaci.dataset(u"banke"_s); banks && !partner)
            podaci.RefreshIfChanged(*banks, u"Status='Banke'"_s); // the accounts' bank names
        podaci.RefreshIfChanged(*owners, partner ? u"status='komitent'"_s : u"status='stalno zaposlen'"_s);
        // The owner list is placed on the recipient before the account list is refreshed; keep
        // this order, as the owner has to be current when its accounts are shown.
        owners->locate(u"Sifra"_s, code);
        podaci.RefreshIfChanged(*list, partner ? u"Vrsta='komitenti'"_s : u"Vrsta='stalno zaposlen'"_s);
    }
    codelists::Univer1PickRequest request;
    request.caption = partner ? u"Racuni komitenata"_s : u"Racuni stalno zaposlenih"_s;
    request.page = u"2"_s;
    request.dataset = listName;
    request.searchColumns = {u"Sifra"_s, u"Racun"_s, u"Naziv"_s};
    request.pickMode = partner ? u"racun u fakt"_s : u"racunZap u zahtev"_s;
    request.extras = u"accounts"_s; // account, bank code and bank name
    const std::optional<codelists::Univer1Pick> picked = picker(request);
    if (!picked)
        return false;
    editHeader(header);
    header.field(u"RacunKomitenta"_s).setValue(picked->code);
    // For an employee the picked name is put before the `NazivKomitenta` read from the header; for
    // a partner only the account changes and the name stays.
    if (!partner)
        header.field(u"NazivPrimaoca"_s).setValue(picked->name + u" - "_s + detail::fieldText(header, u"NazivKomitenta"_s));
    return true;
}

bool PickRequestIndirectUser(shell::TPodaciF& podaci, int kind, db::Dataset& header)
{
    const codelists::Univer2List* list = codelists::FindUniver2List(u"Popis indirektnih korisnika"_s);
    if (!list)
        return false;
    codelists::TUniver2F picker(podaci);
    {
        ui::BusyCursor busy;
        // The position on the firm's own direct user is set before the picker is configured, so
        // that the list is built for that user.
        codelists::PositionOnOwnDirectUser(podaci);
        picker.hide();
        picker.configure(*list);
        picker.PickMode = u"IndirKor u stavke"_s;
        picker.makePicker();
    }
    const int result = ui::prompter().modalForm(u"TUniver2F"_s, [&picker] { return picker.exec(); });
    if (result != QDialog::Accepted || picker.PickedCode.isEmpty())
        return false;
    editHeader(header);
    // `IK` is written here because IndirectUserChosen does not write it; that call only empties
    // the recipient and sets the account. Its own step into edit state does nothing, as the header
    // is already there.
    header.field(u"IK"_s).setValue(picker.PickedCode);
    IndirectUserChosen(podaci, kind, header, picker.PickedCode);
    return true;
}

bool ChooseRecipientAccount(shell::TPodaciF& podaci, db::Dataset& header)
{
    const QString code = detail::fieldText(header, u"SifraKomitenta"_s);
    if (code.trimmed().isEmpty())
        return false;
    db::Dataset* r = locateRecipient(podaci, code);
    if (!r)
        return false;
    // Empty accounts keep their place, so the chosen index maps straight to the field: with
    // `Racun2` empty, index 2 still means `Racun3`.
    const QStringList accounts{detail::fieldText(*r, u"Ziroracun"_s), detail::fieldText(*r, u"Racun2"_s), detail::fieldText(*r, u"Racun3"_s)};
    const std::optional<int> chosen = ui::prompter().choose(u"Izbor"_s, u"Racuni:"_s, accounts, 0);
    if (!chosen || *chosen < 0 || *chosen >= accounts.size())
        return false;
    editHeader(header);
    header.field(u"RacunKomitenta"_s).setValue(accounts[*chosen]);
    return true;
}

} // namespace requests
