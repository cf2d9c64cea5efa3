// The withholding-tax certificate from the individual tax return: the
// persons offered, a person without lines refused, one person's certificate
// previewed with the dialog's number, date and signer, and "Ispis za sva
// lica" printing one certificate per person with lines, without a preview.

#include "collective_world.h"

#include "collective/reports/TaxCertificate.h"
#include "payroll/IzvZaradeF.h"
#include "platform/prompt/ScriptedPrompter.h"
#include "requests/entry/GenerationParamsDialog.h"
#include "testutil/WidgetApp.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

// Prints certificates from return lines inserted directly into ppp_pd and checks them along two
// routes, the preview and the direct printer. The setup creates persons and lines and fills the
// number, date and signer into the workstation's dialog beforehand, because the scripted prompter
// only answers modals and types nothing. Tests take a person from the offered list by personal
// number, as the print expects one of those entries, and read the resulting pages by element name.
class TaxCertificateDb : public collectivetest::CollectiveWorld {
protected:
    void SetUp() override
    {
        // The dialog filled in below holds Qt widgets, which need an application object before
        // they are constructed.
        testutil::widgetApp();
        CollectiveWorld::SetUp();
        // A fatal failure in the base setup only returns from that function, so without this check
        // the inserts would go on against a world that was not built.
        ASSERT_FALSE(HasFatalFailure());
        person(u"autor"_s, u"0001"_s, u"Mira"_s, u"Probić"_s, u"1203985710034"_s);
        person(u"stalno zaposlen"_s, u"0100"_s, u"Vera"_s, u"Vukić"_s, u"0303990710033"_s);
        person(u"autor"_s, u"0002"_s, u"Zoran"_s, u"Anić"_s, u"0909990710099"_s);
        person(u"autor"_s, u"0003"_s, QString(), QString(), u"0707990710077"_s); // no name: not offered
        // Mira: two lines of one kind outside employment; Vera: one in
        // employment and one outside; a line of kind 5 belongs to neither.
        ppp(u"1203985710034"_s, u"Probić"_s, 3, u"301"_s, 1000, 100, 50);
        ppp(u"1203985710034"_s, u"Probić"_s, 3, u"301"_s, 500, 50, 25);
        ppp(u"0303990710033"_s, u"Vukić"_s, 7, u"101"_s, 80000, 8000, 15000);
        ppp(u"0303990710033"_s, u"Vukić"_s, 2, u"302"_s, 2000, 200, 0);
        // Zoran has a name and a line, but of kind 5 only: he is offered in the list and still
        // counts as having no lines.
        ppp(u"0909990710099"_s, u"Anić"_s, 5, u"999"_s, 10, 1, 0);
        w = &station();
        auto& d = requests::TfrmBrenvik_HelpPregled::of(**w);
        d.cxDateEdit8->setDate(QDate(2025, 2, 3));
        d.cxTextEdit7->setText(u"17/2025"_s);
        d.cxTextEdit8->setText(u"Petar Perić"_s);
    }

    void ppp(const QString& jmbg, const QString& surname, int kind, const QString& paymentKind, double gross,
             double tax, double pension)
    {
        // The gross also serves as the tax base, and health, unemployment and the employer's
        // pension are fixed at 1, 1 and 7 a line, so expected totals depend on how many lines are
        // summed.
        inYear(u"insert into ppp_pd (StrIdentifikacijaLica, StrPrezime, StrIme, IntVrsta, IntVrstaIdentifikatora, "
               "StrSifraVrstaPrimanja, DblBruto, DblOsnPorez, DblPorez, DblPIO, DblZdr, DblZapo, DblPIOPosl, "
               "DblPorOlaksice) values ("_s
               + db::sql::text(jmbg) + u',' + db::sql::text(surname) + u", 'X', "_s + QString::number(kind)
               + u", 1, "_s + db::sql::text(paymentKind) + u',' + db::sql::number(gross) + u','
               + db::sql::number(gross) + u',' + db::sql::number(tax) + u',' + db::sql::number(pension)
               + u", 1, 1, 7, 0)"_s);
    }

    static QStringList named(const report::PageDocument& doc, int page, const QString& name)
    {
        QStringList out;
        for (const report::PagePrimitive* t : doc.page(page).named(name))
            out << t->text;
        return out;
    }

    collective::CertificatePerson chosen(const QString& jmbg)
    {
        for (const collective::CertificatePerson& p : collective::ReadCertificatePersons((*w)->budzet))
            if (p.jmbg == jmbg)
                return p;
        // A non-fatal failure, since a fatal assertion cannot be used in a function that returns a
        // value; the test goes on with an empty person.
        ADD_FAILURE() << "not offered: " << jmbg.toStdString();
        return {};
    }

    podacitest::Workstation* w = nullptr;
};

TEST_F(TaxCertificateDb, OnePersonIsRefusedWithoutLinesAndPreviewedWithThem)
{
    QStringList offered;
    for (const collective::CertificatePerson& p : collective::ReadCertificatePersons((*w)->budzet))
        offered << p.surname + u' ' + p.firstName;
    // Ordered by surname, not by entry: Zoran was entered after Mira and Vera. The person without
    // a name is missing.
    EXPECT_EQ(offered, (QStringList{u"Anić Zoran"_s, u"Probić Mira"_s, u"Vukić Vera"_s}));

    // A person without lines, and no person at all (an empty list): refused,
    // never everyone's lines under no one's name.
    for (const collective::CertificatePerson& person : {chosen(u"0909990710099"_s), collective::CertificatePerson{}}) {
        ui::ScriptedPrompter p;
        // Only a message is scripted, no modal: the refusal has to come before the dialog opens.
        p.expectMessage();
        EXPECT_EQ(collective::PrintWithholdingTaxCertificate(**w, {person, false}), 0);
        ASSERT_EQ(p.prompts.size(), 1u);
        EXPECT_EQ(p.prompts[0].text, u"Odabrano lice nema nijednu stavku."_s);
    }
    {
        // Cancelling the dialog prints nothing.
        ui::ScriptedPrompter p;
        // The dialog's modal answers 0, and no second one is scripted because the preview must not
        // follow.
        p.expectModal(0);
        EXPECT_EQ(collective::PrintWithholdingTaxCertificate(**w, {chosen(u"1203985710034"_s), false}), 0);
        EXPECT_EQ(p.problems(), "");
    }
    ui::ScriptedPrompter p;
    p.expectModal(1); // the dialog
    p.expectModal(1); // the preview
    EXPECT_EQ(collective::PrintWithholdingTaxCertificate(**w, {chosen(u"1203985710034"_s), false}), 1);
    EXPECT_EQ(p.problems(), "");
    // Fatal, because both entries are indexed right below.
    ASSERT_EQ(p.prompts.size(), 2u);
    EXPECT_EQ(p.prompts[0].text, u"TfrmBrenvik_HelpPregled"_s);
    EXPECT_EQ(p.prompts[1].text, u"TIzvZaradeF"_s);
    // The dialog belongs to the workstation and outlives the print, so a heading left changed
    // would show up at its next use.
    EXPECT_NE(requests::TfrmBrenvik_HelpPregled::of(**w).Label18->text(), u"Popunite podatke"_s)
        << "the dialog's heading is given back";
    const report::PageDocument& doc = payroll::LastLayoutPreview();
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(named(doc, 0, u"Naslov"_s),
              QStringList{u"POTVRDA O PLACENIM POREZIMA I DOPRINOSIMA PO ODBITKU ZA 2024godinu   Obrazac PPP-PO"_s});
    EXPECT_EQ(named(doc, 0, u"LBroj"_s), QStringList{u"17/2025"_s});
    EXPECT_EQ(named(doc, 0, u"LDatumIzdavanja"_s), QStringList{u"03.02.2025"_s});
    EXPECT_EQ(named(doc, 0, u"lPotpis"_s), QStringList{u"Petar Perić"_s});
    EXPECT_EQ(named(doc, 0, u"ImeIPrezDispl"_s), QStringList{u"Mira Probić"_s});
    // Only income outside employment: one section; its two lines summed.
    EXPECT_EQ(named(doc, 0, u"Sekcija"_s), QStringList{u"Prihodi van radnog odnosa"_s});
    EXPECT_EQ(named(doc, 0, u"Bruto"_s), QStringList{u"1500"_s});
    EXPECT_EQ(named(doc, 0, u"dblDoprZap"_s), QStringList{u"79"_s}) << "75 pension, 2 health, 2 unemployment";
    // 7 from each of Mira's two lines.
    EXPECT_EQ(named(doc, 0, u"dblDoprPosl"_s), QStringList{u"14"_s});
}

TEST_F(TaxCertificateDb, AllPersonsPrintOneCertificateEachWithoutAPreview)
{
    std::vector<report::PageDocument> printed;
    // The printer is a global hook that holds a reference to the local vector. It has to be
    // cleared before the vector goes out of scope, which is why the reset stands ahead of the
    // first fatal assertion.
    payroll::SetDirectPrinter([&printed](const report::PageDocument& d) { printed.push_back(d); });
    ui::ScriptedPrompter p;
    p.expectModal(1); // the dialog only
    // The flag, not the empty person, selects everyone; the same empty person with false is
    // refused in the test above. Three persons are offered but two printed, as Zoran is passed
    // over without a message.
    EXPECT_EQ(collective::PrintWithholdingTaxCertificate(**w, {{}, true}), 2);
    payroll::SetDirectPrinter({});
    EXPECT_EQ(p.problems(), "");
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(named(printed[0], 0, u"ImeIPrezDispl"_s), QStringList{u"Mira Probić"_s});
    EXPECT_EQ(named(printed[1], 0, u"ImeIPrezDispl"_s), QStringList{u"Vera Vukić"_s});
    // Vera's line of kind 7 opens the employment section and her line of kind 2 the other, so one
    // person's certificate can carry both.
    EXPECT_EQ(named(printed[1], 0, u"Sekcija"_s),
              (QStringList{u"Prihodi iz radnog odnosa"_s, u"Prihodi van radnog odnosa"_s}));
    EXPECT_EQ(named(printed[1], 0, u"strSifraVrstaPrimanja"_s), (QStringList{u"101"_s, u"302"_s}));
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
