// Checks before a person is saved: required boxes, the PIO account and the
// JMBG unique among persons of the same kind; and the direct-user code box.

#include "codelists/PersonChecks.h"

#include "platform/db/Dataset.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "shell/MessageCatalogue.h"
#include "testutil/CheckingPrompter.h"
#include "testutil/PodaciWorld.h"

#include <QMap>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;
using podacitest::Workstation;

namespace {

const QString kContract = u"Sifrarnik angazovanih lica po ugovoru"_s;
const QString kCancelled = u"\r\nOperacija otkazana."_s;

class PersonChecks : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        w = &login(1, u"ana"_s, u"Ana Anic"_s);
        for (const auto& [status, jmbg] : {std::pair{u"autor"_s, u"0101990710011"_s},
                                           std::pair{u"stalno zaposlen"_s, u"0202990710022"_s},
                                           std::pair{u"stipendista"_s, u"0303990710033"_s}})
            records[status] = addPerson(status, jmbg);
        persons = &(*w)->createDataset<db::TableDataset>((*w)->budzet, u"Osobe"_s, u"zaposleni"_s);
        persons->addCalculatedField(u"statusRacun"_s);
        persons->onCalcFields = [this](db::Dataset& d) { d.field(u"statusRacun"_s).setValue(pioAccount); };
        persons->open();
        boxes = {{u"SifraGla"_s, u"7"_s},          {u"SifraUk"_s, u"007"_s},
                 {u"Ime"_s, u"Petar"_s},           {u"Prezime"_s, u"Petrovic"_s},
                 {u"JMBG"_s, u"1111990710044"_s},  {u"SifraOpstine"_s, u"011"_s},
                 {u"OpstinaNaziv"_s, u"Beograd"_s}, {u"Tekuciracun"_s, u"160-123-45"_s},
                 {u"SifraStatusPIO"_s, u"01"_s},   {u"StatusNaziv"_s, u"Zaposlen"_s},
                 {u"NazivBanke"_s, u"Banka"_s},    {u"NazivOpstine"_s, u"Beograd"_s},
                 {u"Opstinanaziv"_s, u"Beograd"_s}, {u"BankaNaziv"_s, u"Banka"_s}};
    }

    qint64 addPerson(const QString& status, const QString& jmbg)
    {
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Naziv, JMBG) values ("_s
                   + db::sql::text(status) + u", '', 0, 'x', "_s + db::sql::text(jmbg) + u')');
        return static_cast<qint64>(admin.lastInsertId());
    }

    /// The typed text of a box, found without regard to case as the
    /// editor finds its boxes.
    static QString boxText(const QMap<QString, QString>& typed, const QString& field)
    {
        if (typed.contains(field))
            return typed.value(field);
        for (auto it = typed.cbegin(); it != typed.cend(); ++it)
            if (it.key().compare(field, Qt::CaseInsensitive) == 0)
                return it.value();
        return {};
    }

    /// Runs the check on a new row (or on the row of `record` being edited).
    bool validate(const QString& title, qint64 record = 0)
    {
        persons->setFilter(record ? u"record="_s + QString::number(record) : QString());
        if (record)
            persons->edit();
        else
            persons->insert();
        const bool ok = codelists::ValidatePersonRecord((*w)->budzet, title,
                                                        [this](const QString& f) { return boxText(boxes, f); }, *persons);
        persons->cancel();
        return ok;
    }

    Workstation* w = nullptr;
    db::TableDataset* persons = nullptr;
    QMap<QString, qint64> records;
    QMap<QString, QString> boxes;
    QString pioAccount = u"840-1-11"_s;
};

TEST_F(PersonChecks, JmbgMustBeUniqueWithinItsKindOnly)
{
    struct Case {
        QString title;
        QString jmbg;
        QString ownStatus; // the row edited, empty for a new one
        QString refusal;   // empty: accepted
    };
    const Case cases[] = {
        {kContract, u"0101990710011"_s, {}, u"Već postoji lice pod ugovorom sa izabranim JMBG."_s + kCancelled},
        {kContract, u"0101990710011"_s, u"autor"_s, {}},       // its own JMBG
        {kContract, u"0202990710022"_s, {}, {}},               // an employee's JMBG does not count
        {kContract, u"0303990710033"_s, {}, {}},               // nor a scholarship holder's
        {u"Stalno zaposleni"_s, u"0202990710022"_s, {}, u"Već postoji zaposleno lice sa izabranim JMBG."_s + kCancelled},
        {u"Stalno zaposleni"_s, u"0101990710011"_s, {}, {}},
        {u"Popis stipendista (studenti)"_s, u"0303990710033"_s, {},
         u"Već postoji stipendista sa izabranim JMBG."_s + kCancelled},
        {u"Popis stipendista (sportisti)"_s, u"0303990710033"_s, u"stipendista"_s, {}},
        {u"Imenik pravnih lica"_s, u"0101990710011"_s, {}, {}},
        {u"Neki drugi spisak"_s, u"0101990710011"_s, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.title + u" / "_s + c.jmbg + u" / "_s + c.ownStatus).toStdString());
        ui::ScriptedPrompter p;
        if (!c.refusal.isEmpty())
            p.expectMessage();
        boxes[u"JMBG"_s] = c.jmbg;
        EXPECT_EQ(validate(c.title, c.ownStatus.isEmpty() ? 0 : records[c.ownStatus]), c.refusal.isEmpty());
        if (!c.refusal.isEmpty()) {
            ASSERT_EQ(p.prompts.size(), 1u);
            EXPECT_EQ(p.prompts[0].text, c.refusal);
            EXPECT_EQ(p.prompts[0].caption, ui::kApplicationTitle);
        }
        EXPECT_EQ(p.problems(), "");
    }
}

// "Prihvati" checks under the lock of the persons' JMBGs, and its refusal
// waits for the user once the lock is released: another workstation saving a
// person meanwhile does not wait for the answer.
TEST_F(PersonChecks, TheSavesRefusalWaitsForTheUserWithTheJmbgsFree)
{
    const struct {
        const char* why;
        QString title;
        QString emptyBox;
        QString text; ///< the message's text, empty for the catalogue's 2085
    } cases[] = {
        {"a JMBG taken", u"Stalno zaposleni"_s, {}, u"Već postoji zaposleno lice sa izabranim JMBG."_s + kCancelled},
        {"a box left empty", u"Popis stipendista (studenti)"_s, u"Ime"_s,
         u"Polja čiji su nazivi obojeni ljubičasto moraju biti popunjena.\r\nNije pravilno popunjeno polje <Ime>."_s
             + kCancelled},
        {"a required box of a contract left empty", kContract, u"SifraUk"_s, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        QMap<QString, QString> typed = boxes;
        typed[u"JMBG"_s] = u"0202990710022"_s;
        if (!c.emptyBox.isEmpty())
            typed[c.emptyBox].clear();
        testutil::CheckingPrompter p(
            [&] { EXPECT_FALSE(db::NamedLock::isHeld((*w)->budzet, u"zaposleni.jmbg"_s)) << "the JMBGs' lock is held"; });
        p.expectMessage();
        persons->insert();
        bool refused = false;
        const bool saved = codelists::SaveCheckedPerson(
            (*w)->budzet,
            [&] {
                return codelists::PersonRecordRefusal((*w)->budzet, c.title,
                                                      [&](const QString& f) { return boxText(typed, f); }, *persons);
            },
            [] {
                ADD_FAILURE() << "a refused person is posted";
                return true;
            },
            refused);
        persons->cancel();
        EXPECT_FALSE(saved);
        EXPECT_TRUE(refused);
        EXPECT_EQ(p.checked, 1);
        ASSERT_EQ(p.prompts.size(), 1u);
        if (!c.text.isEmpty())
            EXPECT_EQ(p.prompts[0].text, c.text);
        else
            EXPECT_EQ(p.prompts[0].caption, shell::CodedMessageCaption(2085, u"Greska"_s));
        EXPECT_EQ(p.problems(), "");
    }
}

TEST_F(PersonChecks, AContractPersonsFirstMissingBoxEndsTheCheck)
{
    struct Case {
        QString emptyBox; // empty: the PIO account is missing instead
        QString text;
        QString caption;
    };
    const QString coded = u"Neko od neophodnih polja (obojena ljubicasto) nije popunjeno.\r\nOperacija nije izvrsena. "_s;
    const Case cases[] = {
        {u"SifraUk"_s, coded, u"Greska (kod: 2085)"_s},
        {u"StatusNaziv"_s, coded, u"Greska (kod: 2085)"_s},
        {{}, u"U statusu osiguranika za PIO nije unesen racun."_s + kCancelled, ui::kApplicationTitle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.emptyBox.toStdString());
        const QMap<QString, QString> full = boxes;
        // A JMBG already taken: the box check must stop before the query.
        boxes[u"JMBG"_s] = u"0101990710011"_s;
        if (c.emptyBox.isEmpty())
            pioAccount.clear();
        else
            boxes[c.emptyBox].clear();
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(validate(kContract));
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, c.text);
        EXPECT_EQ(p.prompts[0].caption, c.caption);
        EXPECT_EQ(p.problems(), "");
        boxes = full;
        pioAccount = u"840-1-11"_s;
    }
}

// An employee's or a scholarship holder's card names every empty box of one
// "Prihvati" in one refusal, by the words of its label (the municipality is
// "Opština", as the card says, however the page spells its field), with how
// a picked box is filled; nothing is asked of the server before.
TEST_F(PersonChecks, EveryEmptyBoxOfAnEmployeeOrScholarIsNamedAtOnce)
{
    struct Case {
        QString title;
        QStringList emptied;
        QStringList lines;
    };
    const QString head = u"Polja čiji su nazivi obojeni ljubičasto moraju biti popunjena."_s;
    const QString picked = u": izaberite je dugmetom „...” pored polja."_s;
    const Case cases[] = {
        {u"Stalno zaposleni"_s,
         {u"Ime"_s, u"JMBG"_s, u"NazivOpstine"_s, u"NazivBanke"_s},
         {head, u"Nije pravilno popunjeno polje <Ime>."_s,
          u"Nije pravilno popunjeno polje <JMBG>: 13 cifara jedinstvenog matičnog broja."_s,
          u"Nije pravilno popunjeno polje <Opština>"_s + picked, u"Nije pravilno popunjeno polje <Banka>"_s + picked}},
        {u"Stalno zaposleni"_s, {u"Tekuciracun"_s}, {head, u"Nije pravilno popunjeno polje <Tekući račun>."_s}},
        // The scholarship pages spell their municipality and bank boxes their own way.
        {u"Popis stipendista (ucenici)"_s,
         {u"Prezime"_s, u"Opstinanaziv"_s, u"BankaNaziv"_s},
         {head, u"Nije pravilno popunjeno polje <Prezime>."_s, u"Nije pravilno popunjeno polje <Opština>"_s + picked,
          u"Nije pravilno popunjeno polje <Banka>"_s + picked}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.title + u" / "_s + c.emptied.join(u',')).toStdString());
        const QMap<QString, QString> full = boxes;
        boxes[u"JMBG"_s] = u"0101990710011"_s; // taken: never asked while a box is empty
        for (const QString& box : c.emptied)
            boxes[box].clear();
        ui::ScriptedPrompter p;
        p.expectMessage();
        EXPECT_FALSE(validate(c.title));
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, (c.lines + QStringList{u"Operacija otkazana."_s}).join(u"\r\n"_s));
        EXPECT_EQ(p.prompts[0].caption, ui::kApplicationTitle);
        EXPECT_EQ(p.problems(), "");
        boxes = full;
    }
    // The editor marks the boxes it refuses empty, a picked name after its code.
    EXPECT_EQ(codelists::RequiredPersonBoxes(u"Stalno zaposleni"_s),
              (QStringList{u"Ime"_s, u"Prezime"_s, u"JMBG"_s, u"tekuciRacun"_s, u"SifraOpstine"_s, u"NazivOpstine"_s,
                           u"SifraBanke"_s, u"NazivBanke"_s}));
}

TEST_F(PersonChecks, TypedJmbgCannotChangeTheQuery)
{
    ui::ScriptedPrompter p;
    boxes[u"JMBG"_s] = u"x' or '1'='1"_s;
    EXPECT_TRUE(validate(kContract));
    EXPECT_TRUE(codelists::JmbgIsFree((*w)->budzet, u"autor\" or \"1\"=\"1"_s, u"0101990710011"_s, 0));
    EXPECT_FALSE(codelists::JmbgIsFree((*w)->budzet, u"autor"_s, u"0101990710011"_s, 0));
    EXPECT_EQ(p.problems(), "");
}

TEST(DirectUserCode, LongerThanFiveIsRefusedInTheDirectUserListOnly)
{
    const struct {
        const char* title;
        const char* code;
        bool ok;
    } cases[] = {
        {"Popis direktnih korisnika", "123456", false},
        {"Popis direktnih korisnika", "12345", true},
        {"Popis direktnih korisnika", "", true},
        {"Popis indirektnih korisnika", "123456", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.title) + " " + c.code);
        ui::ScriptedPrompter p;
        if (!c.ok)
            p.expectMessage();
        EXPECT_EQ(codelists::CheckDirectUserCode(QString::fromUtf8(c.title), QString::fromUtf8(c.code)), c.ok);
        if (!c.ok) {
            EXPECT_EQ(p.prompts.at(0).text, u"Sifra direktnog korisnika mora biti manja od 6 cifara"_s);
        }
        EXPECT_EQ(p.problems(), "");
    }
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
