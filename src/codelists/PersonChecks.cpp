#include "codelists/PersonChecks.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "shell/MessageCatalogue.h"
#include "shell/PersonJmbg.h"

#include <QStringList>

#include <utility>

using namespace Qt::StringLiterals;

namespace codelists {

namespace {

const QString kCancelled = u"\r\nOperacija otkazana."_s;

/// The names of the municipality and bank boxes, which the two pages name
/// differently: page "6" (scholarship holders) and page "5" (employees).
struct NameBoxes {
    QString municipality;
    QString bank;
};
const NameBoxes kScholarBoxes{u"Opstinanaziv"_s, u"BankaNaziv"_s};
const NameBoxes kEmployeeBoxes{u"NazivOpstine"_s, u"NazivBanke"_s};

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

/// The six boxes of the scholarship and employee pages, with their messages.
PersonRefusal requiredPersonBoxes(const EditText& text, const NameBoxes& names)
{
    const std::pair<QString, QString> boxes[] = {
        {u"Ime"_s, u"Polje [Ime] nije pravilno popunjeno."_s},
        {u"Prezime"_s, u"Polje [Prezime] nije pravilno popunjeno."_s},
        {u"JMBG"_s, u"Polje [Jedinstveni matični broj] nije pravilno popunjeno."_s},
        {names.municipality, u"Polje [Šifra opštine] nije pravilno popunjeno."_s},
        {names.bank, u"Polje [Šifra banke] nije pravilno popunjeno."_s},
        {u"Tekuciracun"_s, u"Polje [Broj tekućeg računa] nije pravilno popunjeno."_s},
    };
    for (const auto& [box, message] : boxes)
        if (text(box).isEmpty())
            return {message + kCancelled};
    return {};
}

} // namespace

const QStringList& RequiredPersonBoxes(const QString& title)
{
    static const QStringList contract = {u"SifraGla"_s,       u"SifraUk"_s,      u"Ime"_s,          u"Prezime"_s,
                                         u"JMBG"_s,           u"SifraOpstine"_s, u"OpstinaNaziv"_s, u"Tekuciracun"_s,
                                         u"SifraStatusPIO"_s, u"StatusNaziv"_s};
    static const QStringList none;
    return title == kContractPersons ? contract : none;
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
    if (title == u"Popis stipendista (ucenici)"_s || title == u"Popis stipendista (studenti)"_s
        || title == u"Popis stipendista (sportisti)"_s) {
        if (PersonRefusal r = requiredPersonBoxes(text, kScholarBoxes); !r.empty())
            return r;
        return uniqueJmbg(budzet, u"stipendista"_s, text, person);
    }
    if (title == u"Stalno zaposleni"_s) {
        if (PersonRefusal r = requiredPersonBoxes(text, kEmployeeBoxes); !r.empty())
            return r;
        return uniqueJmbg(budzet, u"stalno zaposlen"_s, text, person);
    }
    return {};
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
    {
        // The refusal waits for the user once the lock is released.
        const db::NamedLock jmbgs(budzet, shell::kJmbgLock);
        refusal = validate();
        saved = refusal.empty() && post();
    }
    refused = !refusal.empty();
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
