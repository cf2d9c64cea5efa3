// One JMBG per person of a list, whichever of the program's datasets saves
// the row: the lists of permanent employees (the code list, the
// compensations' employees), of persons under contract and of scholarship
// holders. A JMBG another row of the same list holds is refused, named, and
// nothing is saved; another list may hold it; a row saved again without a
// change of its JMBG is not asked.

#include "codelists/CodeLists.h"
#include "codelists/CodeListCommands.h"
#include "compensations/CompensationDatasets.h"
#include "contracts/ContractDatasets.h"
#include "contracts/ScholarshipDatasets.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/data/BudgetChecks.h"
#include "testutil/PodaciWorld.h"

#include <QVariant>

#include <utility>
#include <vector>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

using Values = std::vector<std::pair<QString, QVariant>>;

class OneJmbgPerPerson : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        w = &login(1, u"ana"_s, u"Ana Anic"_s);
        requests::SetBudgetEdition(**w, core::Edition::ProgramBudget);
        codelists::CreateCodeListDatasets(**w, core::Edition::ProgramBudget);
        contracts::CreateContractDatasets(**w, core::Edition::ProgramBudget);
        codelists::EnsurePermanentEmployees(**w);
        compensations::CreateCompensationDatasets(**w, core::Edition::ProgramBudget);
        contracts::SetScholarshipKind(**w, u"ucenik"_s);
    }

    db::Dataset& list(const QString& name)
    {
        db::Dataset* d = (*w)->dataset(name);
        if (d->componentName() == u"Zap"_s) {
            d->close();
            d->open();
        } else {
            codelists::OpenCodeList(**w, name);
        }
        return *d;
    }

    /// Saves a new row of `values` through `dataset`: true when it was
    /// saved; a refusal's text goes to `refusal`.
    bool save(const QString& dataset, const Values& values, QString* refusal = nullptr)
    {
        db::Dataset& d = list(dataset);
        d.append();
        for (const auto& [field, value] : values)
            d.field(field).setValue(value);
        return post(d, refusal);
    }

    static bool post(db::Dataset& d, QString* refusal)
    {
        ui::ScriptedPrompter p;
        if (refusal)
            p.expectMessage();
        try {
            d.post();
        } catch (const db::Abort&) {
            d.cancel();
            if (refusal)
                *refusal = p.prompts.empty() ? QString() : p.prompts.front().text;
            return false;
        }
        EXPECT_EQ(p.problems(), "");
        return true;
    }

    qint64 withJmbg(const QString& status, const QString& jmbg)
    {
        return count(u"select count(*) from Kor1God2024.zaposleni where Status="_s + db::sql::text(status)
                     + u" and JMBG="_s + db::sql::text(jmbg));
    }

    podacitest::Workstation* w = nullptr;
};

TEST_F(OneJmbgPerPerson, AJmbgTakenInItsListIsRefusedWhicheverDatasetSavesIt)
{
    const QString jmbg = u"0101990710011"_s;
    const QString employee = u"Već postoji zaposleno lice sa izabranim JMBG.\r\nOperacija otkazana."_s;
    const QString person = u"Već postoji lice pod ugovorom sa izabranim JMBG.\r\nOperacija otkazana."_s;
    const QString holder = u"Već postoji stipendista sa izabranim JMBG.\r\nOperacija otkazana."_s;
    // The first of each list is saved; every other dataset of that list
    // refuses the second.
    ASSERT_TRUE(save(u"ZaposleniStal"_s, {{u"Ime"_s, u"Ana"_s}, {u"Prezime"_s, u"Anic"_s}, {u"JMBG"_s, jmbg}}));
    ASSERT_TRUE(save(u"ZaposleniAutori"_s, {{u"Ime"_s, u"Ana"_s}, {u"Prezime"_s, u"Anic"_s}, {u"JMBG"_s, jmbg}}))
        << "another list may hold it";
    ASSERT_TRUE(save(u"Stipendisti"_s, {{u"Ime"_s, u"Ana"_s}, {u"Prezime"_s, u"Anic"_s}, {u"JMBG"_s, jmbg}}));
    const struct {
        const char* what;
        QString dataset;
        Values values;
        QString status, refusal;
    } cases[] = {
        {"the employees' code list", u"ZaposleniStal"_s, {}, u"stalno zaposlen"_s, employee},
        {"the compensations' employees", u"Zap"_s, {{u"Status"_s, u"stalno zaposlen"_s}, {u"Sifra"_s, u"0999"_s}},
         u"stalno zaposlen"_s, employee},
        {"the persons under contract", u"ZaposleniAutori"_s, {}, u"autor"_s, person},
        {"the scholarship holders", u"Stipendisti"_s, {}, u"stipendista"_s, holder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Values values = c.values;
        values.insert(values.end(), {{u"Ime"_s, u"Bora"_s}, {u"Prezime"_s, u"Boric"_s}, {u"JMBG"_s, jmbg}});
        QString refusal;
        EXPECT_FALSE(save(c.dataset, values, &refusal));
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(withJmbg(c.status, jmbg), 1);

        // Nor does a row of the list take it by a change of its JMBG.
        ASSERT_TRUE(save(c.dataset, [&] {
            Values other = c.values;
            other.insert(other.end(), {{u"Ime"_s, u"Cica"_s}, {u"Prezime"_s, u"Cicic"_s},
                                       {u"JMBG"_s, u"0303990710033"_s}});
            return other;
        }()));
        db::Dataset& d = list(c.dataset);
        ASSERT_TRUE(d.locate(u"JMBG"_s, u"0303990710033"_s));
        d.edit();
        d.field(u"JMBG"_s).setValue(jmbg);
        refusal.clear();
        EXPECT_FALSE(post(d, &refusal));
        EXPECT_EQ(refusal, c.refusal);
        EXPECT_EQ(withJmbg(c.status, jmbg), 1);
        inYear(u"delete from zaposleni where JMBG='0303990710033'"_s);
    }
}

// A JMBG stored twice before (by an older program) does not keep either
// person from being saved again: only a JMBG being given is asked.
TEST_F(OneJmbgPerPerson, APersonSavedAgainWithItsOwnJmbgIsNotAsked)
{
    const QString jmbg = u"0202990710022"_s;
    ASSERT_TRUE(save(u"ZaposleniStal"_s, {{u"Ime"_s, u"Ana"_s}, {u"Prezime"_s, u"Anic"_s}, {u"JMBG"_s, jmbg}}));
    inYear(u"insert into zaposleni (Status, Sifra, Ime, Prezime, JMBG) values ('stalno zaposlen', '0998', 'Bora', "
           "'Boric', '0202990710022')"_s);
    db::Dataset& d = list(u"ZaposleniStal"_s);
    d.refresh();
    ASSERT_TRUE(d.locate(u"Sifra"_s, u"0998"_s));
    d.edit();
    d.field(u"Partija"_s).setValue(u"P-1"_s);
    EXPECT_TRUE(post(d, nullptr));
    EXPECT_EQ(count(u"select count(*) from Kor1God2024.zaposleni where Partija='P-1'"_s), 1);
}

} // namespace BRENVIK_UNITY_ID
} // namespace
