#include "codelists/PersonChecks.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/FieldGaps.h"
#include "platform/prompt/Prompter.h"
#include "shell/MessageCatalogue.h"
#include "shell/PersonJmbg.h"

#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace codelists {

namespace {

const QString kCancelled = u"\r\nOperacija otkazana."_s;

/// A required box of the scholarship and employee pages: the box the check
/// reads, the code box before it (a name filled by the picker beside the
/// code), and the caption of its label without the colon.
struct RequiredBox {
    QString box;
    QString code;
    QString caption;
    QString how; ///< how it is filled, where the caption alone does not say
};

const QString kPicked = u"izaberite je dugmetom „...” pored polja"_s;
const QString kJmbgForm = u"13 cifara jedinstvenog matičnog broja"_s;

/// The six required boxes, as the scholarship pages ("6") and the employee
/// page ("5") spell them, in the order of the pages.
struct BoxSpellings {
    const char16_t *scholar, *scholarCode, *employee, *employeeCode, *caption;
    const QString* how;
};
const BoxSpellings kRequired[] = {
    {u"ime", nullptr, u"Ime", nullptr, u"Ime", nullptr},
    {u"prezime", nullptr, u"Prezime", nullptr, u"Prezime", nullptr},
    {u"jmbg", nullptr, u"JMBG", nullptr, u"JMBG", &kJmbgForm},
    {u"tekuciracun", nullptr, u"tekuciRacun", nullptr, u"Tekući račun", nullptr},
    {u"Opstinanaziv", u"sifraopstine", u"NazivOpstine", u"SifraOpstine", u"Opština", &kPicked},
    {u"BankaNaziv", u"sifrabanke", u"NazivBanke", u"SifraBanke", u"Banka", &kPicked},
};

std::vector<RequiredBox> boxesOfPage(bool employees)
{
    const auto text = [](const char16_t* t) { return t ? QString::fromUtf16(t) : QString(); };
    std::vector<RequiredBox> boxes;
    for (const BoxSpellings& b : kRequired)
        boxes.push_back({text(employees ? b.employee : b.scholar), text(employees ? b.employeeCode : b.scholarCode),
                         text(b.caption), b.how ? *b.how : QString()});
    return boxes;
}

const std::vector<RequiredBox>& scholarBoxes()
{
    static const std::vector<RequiredBox> boxes = boxesOfPage(false);
    return boxes;
}

const std::vector<RequiredBox>& employeeBoxes()
{
    static const std::vector<RequiredBox> boxes = boxesOfPage(true);
    return boxes;
}

const QString kEmployees = u"Stalno zaposleni"_s;

bool scholarList(const QString& title)
{
    return title == u"Popis stipendista (ucenici)"_s || title == u"Popis stipendista (studenti)"_s
        || title == u"Popis stipendista (sportisti)"_s;
}

/// The boxes of a list that names them; null for any other list.
const std::vector<RequiredBox>* requiredBoxesOf(const QString& title)
{
    if (title == kEmployees)
        return &employeeBoxes();
    return scholarList(title) ? &scholarBoxes() : nullptr;
}

qint64 ownRecord(const db::Dataset& person)
{
    if (person.state() == db::Dataset::State::Insert)
        return 0;
    const db::Field* f = person.findField(u"record"_s);
    return f ? f->asInteger() : 0;
}

PersonRefusal uniqueJmbg(db::Connection& budzet, const QString& status, const EditText& text,
                         const db::Dataset& person)
{
    return {shell::TakenJmbgRefusal(budzet, status, text(u"JMBG"_s), ownRecord(person))};
}

const QString kContractPersons = u"Sifrarnik angazovanih lica po ugovoru"_s;

PersonRefusal contractPerson(db::Connection& budzet, const EditText& text, const db::Dataset& person,
                             const QString& statusPlace)
{
    for (const QString& box : RequiredPersonBoxes(kContractPersons))
        if (text(box).isEmpty())
            return {{}, 2085};
    const db::Field* account = person.findField(u"statusRacun"_s);
    if (!account || account->asString().isEmpty()) {
        if (statusPlace.isEmpty())
            return {u"U statusu osiguranika za PIO nije unesen racun."_s + kCancelled};
        // Which status lacks it, and where its account is entered.
        return {u"Status osiguranika na PIO ["_s + text(u"SifraStatusPIO"_s) + u' ' + text(u"StatusNaziv"_s)
                + u"] nema račun.\r\nRačun statusa se unosi u "_s + statusPlace
                + u", polje \"Osnovni račun\" (dugme pored njega bira primaoca uplate)."_s + kCancelled};
    }
    return uniqueJmbg(budzet, u"autor"_s, text, person);
}

/// The six boxes of the scholarship and employee pages: every empty one
/// named at once, by its label, so that one "Prihvati" shows all there is
/// to fill.
PersonRefusal requiredPersonBoxes(const EditText& text, const std::vector<RequiredBox>& boxes)
{
    ui::FieldGaps gaps;
    for (const RequiredBox& b : boxes) {
        if (!text(b.box).isEmpty())
            continue;
        if (b.how.isEmpty())
            gaps.field(b.caption);
        else
            gaps.rule(u"Nije pravilno popunjeno polje <"_s + b.caption + u">: "_s + b.how + u'.');
    }
    if (gaps.empty())
        return {};
    gaps.lines.prepend(u"Polja čiji su nazivi obojeni ljubičasto moraju biti popunjena."_s);
    return {gaps.text()};
}

} // namespace

const QStringList& RequiredPersonBoxes(const QString& title)
{
    static const QStringList contract = {u"SifraGla"_s,       u"SifraUk"_s,      u"Ime"_s,          u"Prezime"_s,
                                         u"JMBG"_s,           u"SifraOpstine"_s, u"OpstinaNaziv"_s, u"Tekuciracun"_s,
                                         u"SifraStatusPIO"_s, u"StatusNaziv"_s};
    static const QStringList none;
    if (title == kContractPersons)
        return contract;
    // The others by their pages' order, a picked name after its code box.
    static const auto listed = [](const std::vector<RequiredBox>& boxes) {
        QStringList out;
        for (const RequiredBox& b : boxes) {
            if (!b.code.isEmpty())
                out << b.code;
            out << b.box;
        }
        return out;
    };
    static const QStringList employees = listed(employeeBoxes());
    static const QStringList scholars = listed(scholarBoxes());
    if (title == kEmployees)
        return employees;
    return scholarList(title) ? scholars : none;
}

bool JmbgIsFree(db::Connection& budzet, const QString& status, const QString& jmbg, qint64 ownRecord)
{
    return shell::TakenJmbgRefusal(budzet, status, jmbg, ownRecord).isEmpty();
}

PersonRefusal PersonRecordRefusal(db::Connection& budzet, const QString& title, const EditText& text,
                                  const db::Dataset& person, const QString& statusPlace)
{
    if (title == kContractPersons)
        return contractPerson(budzet, text, person, statusPlace);
    const std::vector<RequiredBox>* boxes = requiredBoxesOf(title);
    if (!boxes)
        return {};
    if (PersonRefusal r = requiredPersonBoxes(text, *boxes); !r.empty())
        return r;
    return uniqueJmbg(budzet, title == kEmployees ? u"stalno zaposlen"_s : u"stipendista"_s, text, person);
}

void ShowPersonRefusal(const PersonRefusal& refusal)
{
    if (refusal.code != 0)
        shell::ShowCodedMessage(refusal.code, u"Greska"_s, shell::CodedOk);
    else if (!refusal.text.isEmpty())
        ui::showMessage(refusal.text);
}

bool ValidatePersonRecord(db::Connection& budzet, const QString& title, const EditText& text,
                          const db::Dataset& person)
{
    const PersonRefusal refusal = PersonRecordRefusal(budzet, title, text, person);
    ShowPersonRefusal(refusal);
    return refusal.empty();
}

bool SaveCheckedPerson(db::Connection& budzet, const std::function<PersonRefusal()>& validate,
                       const std::function<bool()>& post, bool& refused)
{
    budzet.ensureConnected();
    PersonRefusal refusal;
    bool saved = false;
    QString waitedOut;
    {
        // The refusal waits for the user once the lock is released, and so
        // does what the save itself says (a code it had to change).
        ui::MessagesAfterUnit messages;
        // Another workstation saving a person holds the JMBGs: this save
        // waits as long as a user would; when that runs out, nothing was
        // read or written and the record stays as typed.
        std::optional<db::NamedLock> jmbgs;
        try {
            jmbgs.emplace(budzet, shell::kJmbgLock);
        } catch (const db::LockConflict& e) {
            waitedOut = e.message();
        }
        if (jmbgs) {
            refusal = validate();
            saved = refusal.empty() && post();
        }
    }
    refused = !refusal.empty();
    if (!waitedOut.isEmpty())
        ui::showMessage(waitedOut);
    ShowPersonRefusal(refusal);
    return saved;
}

bool CheckDirectUserCode(const QString& title, const QString& code)
{
    if (title != u"Popis direktnih korisnika"_s || code.size() <= 5)
        return true;
    ui::showMessage(u"Sifra direktnog korisnika mora biti manja od 6 cifara"_s);
    return false;
}

} // namespace codelists
