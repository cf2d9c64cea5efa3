/*
 * Describes the four payroll kinds as one constant table, so that code working on a calculation
 * can take its dataset names, texts, journal markers and switches from a row instead of branching
 * on the kind. Two helpers build the lists of totals, one for salaries and one shared by the three
 * compensations. PayrollKindOfCaption searches the same table and hands out pointers into it,
 * while filter turns a row's kind into a condition that leaves out the template.
 */
#include "payroll/PayrollKinds.h"

using namespace Qt::StringLiterals;

namespace payroll {

namespace {

// One line kind may feed several totals: NETOZARADA counts in NetoZarada, UkupnaNetoZarada and
// UkupnaBrutoZarada2, so the totals overlap and must not be added together. UkupnaBrutoZarada and
// UkupnaBrutoZarada2 are built from different line kinds, and a calculation is refused for posting
// unless the two agree.
std::vector<PayrollTotal> salaryTotals()
{
    return {{"BrutoZarada", {u"BRUTOZARADA"_s}},
            {"DoprinosiBruto", {u"DOPRINOSIBRUTO"_s}},
            {"UkupnaBrutoZarada", {u"BRUTOZARADA"_s, u"DOPRINOSIBRUTO"_s}},
            {"NetoZarada", {u"NETOZARADA"_s}},
            {"UkupnaNetoZarada", {u"NETOZARADA"_s, u"OBAVEZESINDIKAT"_s}},
            {"ObavezeISindikat", {u"OBAVEZESINDIKAT"_s}},
            {"Porez", {u"POREZ"_s}},
            {"DoprinosiZaposleni", {u"DOPRINOSINATERETZAPOSLENIH"_s}},
            {"DoprinosiPoslodavac", {u"DOPRINOSINATERETPOSLODAVCA"_s}},
            {"UkupnaBrutoZarada2",
             {u"NETOZARADA"_s, u"OBAVEZESINDIKAT"_s, u"POREZ"_s, u"DOPRINOSINATERETZAPOSLENIH"_s,
              u"DOPRINOSINATERETPOSLODAVCA"_s}}};
}

// NETO and NETONAKNADA are separate line kinds here: the first gives UkupnaBrutoZarada, the second
// NetoZarada and a part of UkupnaBrutoZarada2.
std::vector<PayrollTotal> compensationTotals()
{
    return {{"UkupnaBrutoZarada", {u"NETO"_s}},
            {"NetoZarada", {u"NETONAKNADA"_s}},
            {"Porez", {u"POREZ"_s}},
            {"DoprinosiZaposleni", {u"DOPRINOSINATERETZAPOSLENIH"_s}},
            {"DoprinosiPoslodavac", {u"DOPRINOSINATERETPOSLODAVCA"_s}},
            {"UkupnaBrutoZarada2",
             {u"NETONAKNADA"_s, u"POREZ"_s, u"DOPRINOSINATERETZAPOSLENIH"_s, u"DOPRINOSINATERETPOSLODAVCA"_s}}};
}

} // namespace

QString PayrollKind::filter() const
{
    // The kind goes between the quotes as it stands, so a kind added to the table must not contain
    // an apostrophe.
    return u"Broj<>0 and vrsta='"_s + kind + u'\'';
}

const std::vector<PayrollKind>& PayrollKinds()
{
    // Rows are filled by position and must follow the field order of PayrollKind; swapping the two
    // neighbouring bools would still compile. The first is refundLines, true for porodiljsko and
    // bolPreko30Dana, the second salaryAccount, true for zarade alone. sourceKind need not equal
    // kind: odvojenZivot posts its lines under OdvojenZivot.
    static const std::vector<PayrollKind> kinds = {
        {u"zarade"_s, u"Kontiranje zarada"_s, u"zaradeGla"_s, u"zaradeStavke"_s, u"Knjiženje obračuna zarada"_s,
         u"zarade"_s, u" | Obracun zarade br. "_s, u"Obracun zarade br. "_s, false, true, salaryTotals(),
         u"Kontiranje zarada KZ"_s,
         u"Prvo morate popuniti predodredjene vrednosti za kontiranje zarada. One se nalaze u meniju [Servis "
         "programa -> Predodredjene vrednosti -> Zarade -> Kontiranje zarada]"_s},
        {u"porodiljsko"_s, u"Kontiranje naknade za porodiljsko odsustvo"_s, u"PorGla"_s, u"PorStavke"_s,
         u"Knjiženje obračuna porodiljskog odsustva"_s, u"porodiljsko"_s, u" | Obracun porodiljske naknade br. "_s,
         u"Obracun porodiljske naknade br. "_s, true, false, compensationTotals(), u"Kontiranje porodiljsko KP"_s,
         u"Prvo morate popuniti predodredjene vrednosti za kontiranje naknade za porodiljsko odsustvo. One se "
         "nalaze u meniju [Servis programa -> Predodredjene vrednosti -> Zarade -> Kontiranje porodiljsko]"_s},
        {u"bolPreko30Dana"_s, u"Kontiranje naknade za bolovanje preko 30 dana"_s, u"BolPreko30Gla"_s,
         u"BolPreko30Stavke"_s, u"Knjiženje obračuna bolovanja preko 30 dana"_s, u"bolPreko30Dana"_s,
         u" | Obracun bolovanja preko 30 dana naknade br. "_s, u"Obracun bolovanja preko 30 dana naknade br. "_s, true,
         false, compensationTotals(), u"Kontiranje bolovanje preko 30 dana KB"_s,
         u"Prvo morate popuniti predodredjene vrednosti za kontiranje naknade za godišnji odmor preko 30 dana. One "
         "se nalaze u meniju [Servis programa -> Predodredjene vrednosti -> Zarade -> Kontiranje bolovanje preko 30 "
         "dana]"_s},
        {u"odvojenZivot"_s, u"Kontiranje naknade troskova za odvojeni zivot od porodice"_s, u"OdvojenZivotGla"_s,
         u"OdvojenZivotStavke"_s, u"Knjiženje obračuna naknade troskova za odvojeni zivot od porodice"_s,
         u"OdvojenZivot"_s, u" | Obracun troskova odvojenog zivota naknade br. "_s,
         u"Obracun troskova odvojenog zivota naknade br. "_s, false, false, compensationTotals(),
         u"Kontiranje odvojeni zivot KO"_s,
         u"Prvo morate popuniti predodredjene vrednosti za kontiranje naknade troškova za odvojeni život od "
         "porodice. One se nalaze u meniju [Servis programa -> Predodredjene vrednosti -> Zarade -> Kontiranje "
         "odvojeni zivot KO]"_s},
    };
    return kinds;
}

// Captions are compared exactly, letter case included. The pointer leads into the static table, so
// callers may keep it but must not delete it.
const PayrollKind* PayrollKindOfCaption(const QString& caption)
{
    for (const PayrollKind& k : PayrollKinds())
        if (k.caption == caption)
            return &k;
    return nullptr;
}

} // namespace payroll
