// What a commuting header and a commuting line must hold before the advance
// page accepts them, in each edition: the first missing field is named, a
// code counts only when its list names it, and each edition asks its own
// fields (the program budget its classification, program and activity or
// project and the document date of trips; the standard edition the
// functional classification's and the project's names).

#include "compensations/AdvanceChecks.h"
#include "compensations/CompensationDatasets.h"
#include "platform/db/Dataset.h"
#include "testutil/PodaciWorld.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;

const QString kTrip = u"Obracun akontacije troskova sluzbenog puta"_s;
const QString kCommuting = u"Obracun akontacije troskova javnog prevoza"_s;

QString gap(const QString& label)
{
    return u"Nije pravilno popunjeno polje <"_s + label + u">.\r\nOperacija otkazana."_s;
}

class AdvanceChecks : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        PodaciWorld::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        admin.exec(u"insert into Kor1God2024.myindirkorisnici (Sifra, Naziv) values ('00001', 'Skola')"_s);
        admin.exec(u"insert into Kor1God2024.zaposleni (Status, Sifra, SifraGla, Ime, Prezime) values "
                   "('stalno zaposlen', '0001', 1, 'Ana', 'Anic'), ('autor', '0002', 2, 'Bora', 'Boric')"_s);
        admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv) values "
                   "('Izvori finansiranja', '01', 'Budzet'), ('Sifre placanja', '240', 'Naknade'), "
                   "('Sifre projekta', 'P1', 'Projekat'), ('Funkcionalne klasifikacije', '912', 'Obrazovanje'), "
                   "('Ovlascena lica', '01', 'Pera'), ('Ovlascena lica', '02', 'Mika')"_s);
        admin.exec(u"insert into Kor1God2024.sifrarnicistalni (Sifrarnik, Sifra, Naziv, RecGla) select "
                   "'Podsifre IF', '00', 'Opsti', Record from Kor1God2024.sifrarnicistalni where "
                   "Sifrarnik='Izvori finansiranja'"_s);
        w = &login(1, u"ana"_s, u"Ana Anic"_s);
        w->session.CompensationKind = u"prevoz"_s;
        compensations::CreateCompensationDatasets(**w, core::Edition::ProgramBudget);
        for (const QString& name : {u"NaknadeGla"_s, u"NaknadeStavke"_s})
            ds(name).open();
    }

    db::Dataset& ds(const QString& name) { return *(*w)->dataset(name); }

    /// A complete header in insert, then `changes` applied.
    void header(const QList<std::pair<QString, QVariant>>& changes)
    {
        db::Dataset& h = ds(u"NaknadeGla"_s);
        if (h.state() != db::Dataset::State::Browse)
            h.cancel();
        h.append();
        const std::pair<const char*, QVariant> complete[] = {
            {"BrojObracuna", 7}, {"DatumIsplate", QDate(2024, 4, 5)},
            {"IK", u"00001"_s},  {"FK", u"912"_s},  {"Overava", u"01"_s}, {"Odobrava", u"02"_s}};
        for (const auto& [field, value] : complete)
            h.field(QString::fromLatin1(field)).setValue(value);
        for (const auto& [field, value] : changes)
            h.field(field).setValue(value);
    }

    /// A complete line of the header being entered (never posted).
    db::Dataset& line(const QList<std::pair<QString, QVariant>>& changes)
    {
        db::Dataset& l = ds(u"NaknadeStavke"_s);
        if (l.state() != db::Dataset::State::Browse)
            l.cancel();
        l.append();
        const std::pair<const char*, const char*> complete[] = {
            {"strProgram_Sifra", "0101"}, {"FK", "912"},  {"strPASifra", ""}, {"SP", "P1"},
            {"BrojDokumenta", "1"},       {"SifraZaposlenog", "0001"}, {"Brojugovora", "N-1"},
            {"PEK", "00"},                {"IzF", "01"},  {"KontoPlac", "791111"}, {"PIF", "00"},
            {"strPlacanje_Sifra", "240"}};
        for (const auto& [field, value] : complete)
            l.field(QString::fromLatin1(field)).setValue(QString::fromLatin1(value));
        for (const auto& [field, value] : changes)
            l.field(field).setValue(value);
        return l;
    }

    podacitest::Workstation* w = nullptr;
};

TEST_F(AdvanceChecks, AHeaderNamesItsFirstGapInEachEdition)
{
    const core::Edition pb = core::Edition::ProgramBudget, standard = core::Edition::Standard;
    struct Case {
        QString field;
        QVariant value;
        core::Edition edition;
        QString caption;
        QString refusal; ///< empty: accepted
    };
    const QList<Case> cases = {
        {{}, {}, pb, kCommuting, {}},
        {{}, {}, standard, kTrip, {}},
        {u"BrojObracuna"_s, QVariant(), pb, kCommuting, gap(u"Broj obračuna"_s)},
        {u"DatumIsplate"_s, QVariant(), standard, kTrip, gap(u"Datum isplate"_s)},
        {u"IK"_s, u"99999"_s, pb, kCommuting, gap(u"Šifra indirektnog korisnika"_s)}, // a code no list names
        // A calculation has no document date: under a trip's caption the
        // program budget asks it, the standard edition never.
        {u"Overava"_s, u"01"_s, pb, kTrip, gap(u"Datum dokumenta"_s)},
        {u"FK"_s, u"999"_s, standard, kTrip, gap(u"Šifra funkc.klasifikacije"_s)},
        {u"FK"_s, u""_s, pb, kCommuting, {}},
        {u"Overava"_s, u"07"_s, pb, kCommuting, gap(u"Overava"_s)},
        {u"Odobrava"_s, u""_s, standard, kCommuting, gap(u"Odobrava"_s)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString() + (c.edition == pb ? " pb " : " standard ") + c.caption.toStdString());
        QList<std::pair<QString, QVariant>> changes;
        if (!c.field.isEmpty())
            changes << std::pair{c.field, c.value};
        header(changes);
        EXPECT_EQ(compensations::AdvanceHeaderRefusal(**w, ds(u"NaknadeGla"_s), c.caption, c.edition), c.refusal);
    }
}

TEST_F(AdvanceChecks, ACommutingLineNamesItsGapsInEachEdition)
{
    const core::Edition pb = core::Edition::ProgramBudget, standard = core::Edition::Standard;
    const QString pair = u"Morate popuniti ili programsku aktivnost ili projekat (ne smeju biti oba polja popunjena "
                         "ili oba polja prazna).\r\nOperacija otkazana."_s;
    struct Case {
        QString field, value;
        core::Edition edition;
        QString refusal;
    };
    const QList<Case> cases = {
        {{}, {}, pb, {}},
        {u"strPASifra"_s, u"0001"_s, standard, {}}, // the standard edition asks no activity
        {u"strProgram_Sifra"_s, {}, pb, gap(u"Sifra programa"_s)},
        {u"strProgram_Sifra"_s, {}, standard, {}},
        {u"FK"_s, {}, pb, gap(u"Funkcionalna kalsifikacija"_s)},
        {u"strPASifra"_s, u"0001"_s, pb, pair}, // an activity beside the project
        {u"BrojDokumenta"_s, {}, standard, gap(u"Broj dokumenta"_s)},
        {u"SifraZaposlenog"_s, u"0002"_s, pb, gap(u"Ime i prezime"_s)}, // not permanently employed
        {u"Brojugovora"_s, {}, pb, gap(u"Šifra dok. (naloga)"_s)},
        {u"PEK"_s, {}, standard, gap(u"podšifra ekonomske klasifikacije"_s)},
        // An unknown source leaves its sub-source unnamed too.
        {u"IzF"_s, u"09"_s, pb,
         u"Nije pravilno popunjeno polje <Šifra izvora finansiranja>.\r\n"_s + gap(u"Podšifra izvora finansiranja"_s)},
        {u"KontoPlac"_s, {}, standard, gap(u"Konto plaćanja"_s)},
        {u"PIF"_s, u"55"_s, pb, gap(u"Podšifra izvora finansiranja"_s)},
        {u"SP"_s, u"P9"_s, standard, gap(u"Podšifra projekta"_s)},
        {u"strPlacanje_Sifra"_s, u"999"_s, standard, gap(u"Šifra plaćanja"_s)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field.toStdString() + (c.edition == pb ? " pb" : " standard"));
        QList<std::pair<QString, QVariant>> changes;
        if (!c.field.isEmpty())
            changes << std::pair{c.field, QVariant(c.value)};
        db::Dataset& l = line(changes);
        EXPECT_EQ(compensations::AdvanceLineRefusal(**w, l, compensations::kPublicTransportPage, c.edition),
                  c.refusal);
    }
    // The activity alone passes, neither of the two does not.
    EXPECT_EQ(compensations::AdvanceLineRefusal(**w, line({{u"strPASifra"_s, u"0001"_s}, {u"SP"_s, u""_s}}), 1, pb),
              QString());
    EXPECT_EQ(compensations::AdvanceLineRefusal(**w, line({{u"SP"_s, u""_s}}), 1, pb), pair);
    // Several gaps: one refusal names each, in the order of the checks.
    EXPECT_EQ(compensations::AdvanceLineRefusal(
                  **w, line({{u"KontoPlac"_s, QVariant()}, {u"Brojugovora"_s, QVariant()}, {u"PEK"_s, QVariant()}}),
                  compensations::kPublicTransportPage, standard),
              u"Nije pravilno popunjeno polje <Šifra dok. (naloga)>.\r\n"
              "Nije pravilno popunjeno polje <podšifra ekonomske klasifikacije>.\r\n"
              "Nije pravilno popunjeno polje <Konto plaćanja>.\r\nOperacija otkazana."_s);
}

} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
