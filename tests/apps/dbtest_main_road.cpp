// The main road of a new direct budget user through the real program, in
// each edition, from an empty server and with no SQL but what the program
// runs: the first run, the first login of the installation's user with the
// password change it asks for, and the refusal of the budget frame that names
// the empty program code lists; then the whole road of one payment: the
// firm's name typed in the first run and its direct user code and data
// entered on its page, the program codes entered in their code lists
// (program-budget edition), the appropriation and quota of a budget line, a
// partner, a commitment entered through the entry form and locked, the
// payment made from it, its accounts assigned and posted, the ledger card of
// the expense account, the Treasury file of the payment (naming the firm by
// its code) and the request's form as a PDF, and the same payment over what
// is left refused by the budget check under "Aproprijacije i kvote
// (zabrana)".

#include "main_road.h"

#include <QAbstractButton>

namespace {
namespace BRENVIK_UNITY_ID {

namespace {

using namespace Qt::StringLiterals;
using namespace roadtest;
using apptest::whenModal;

TEST_P(MainRoad, FirstRunFirstLoginAndTheBudgetFrameAsksForItsCodeLists)
{
    const bool pb = GetParam() == core::Edition::ProgramBudget;
    firstStart(GetParam());
    ASSERT_FALSE(HasFatalFailure());

    ui::ScriptedPrompter p;
    expectFirstLogin(p);
    bool reached = false;
    start(GetParam(), [&](shell::TPodaciF& podaci, shell::TGlavnaF& window) {
        reached = true;
        EXPECT_EQ(podaci.session().UserName, u"admin"_s);
        EXPECT_TRUE(podaci.session().IsAdministrator);

        // "Unos prvobitne aproprijacije": the program-budget edition chooses
        // the budget line from the code lists, which a fresh firm lacks; the
        // refusal names them. The standard edition asks for the functional
        // classification, which opens no line.
        window.SwitchModule(nullptr, window.menu(u"Aproprijacije"_s));
        QAction* entry = window.menuItem(u"Unosprvobitneaproprijacije1"_s);
        EXPECT_NE(entry, nullptr);
        if (!entry)
            return 0;
        if (pb) {
            p.expectMessage();
            entry->trigger();
            EXPECT_TRUE(p.prompts.back().text.contains(u"„Programi”"_s)) << p.prompts.back().text.toStdString();
        } else {
            p.expectInput(std::nullopt);
            entry->trigger();
        }
        return 0;
    });
    EXPECT_TRUE(reached) << "the start-up did not reach the main window";
    EXPECT_EQ(p.problems(), "");
    // The new year holds the kinds of fixed-asset advances once each.
    const QString y = u"Kor1God"_s + QString::number(apptest::firstYear()) + u'.';
    EXPECT_EQ(admin.scalar(u"select concat(count(*), '/', count(distinct Sifra)) from "_s + y
                           + u"zaposleni where Status='Avansi OS'"_s)
                  .toString(),
              u"4/4"_s);
    const QString stored =
        admin.scalar(u"select Sifra from konfiguracija.korisnici where KorisnickoIme='admin'"_s).toString();
    EXPECT_TRUE(shell::PasswordMatches(stored, kNewPassword));
    // The next start's login says nothing of the first password any more.
    ui::ScriptedPrompter next;
    next.expectModalRun();
    bool hinted = true;
    whenModal<shell::TIdentifikacijaF>([&hinted](shell::TIdentifikacijaF& form) {
        hinted = form.LabelFirstLogin->isVisible();
        form.MaskEdit1->setText(kNewPassword);
        form.accept_();
    });
    start(GetParam(), [](shell::TPodaciF&, shell::TGlavnaF&) { return 0; });
    EXPECT_FALSE(hinted);
    EXPECT_EQ(next.problems(), "");
}

// The main road of one payment: the program codes (program-budget edition),
// the budget line opened with its appropriation and quota, a partner, a
// commitment entered through the entry form and locked, and the payment
// made from it.
TEST_P(MainRoadOn, APaymentWithItsCommitmentFromAnEmptyServer)
{
    ui::ScriptedPrompter p;
    const bool pb = beginTheRoad(p);
    ASSERT_FALSE(HasFatalFailure());
    bool reached = false;
    QString caption;
    QStringList card;
    QString xml, refusal;
    const QString pdf = QDir(dir.path()).filePath(u"zahtev.pdf"_s);
    start(GetParam(), [&](shell::TPodaciF& podaci, shell::TGlavnaF& window) {
        reached = true;
        caption = setUpTheRoad(p, window, pb);
        if (::testing::Test::HasFatalFailure())
            return 0;
        enterCommitment(p, podaci, window, pb);
        if (::testing::Test::HasFatalFailure())
            return 0;
        makePayment(p, window);
        if (::testing::Test::HasFatalFailure())
            return 0;
        assignAndPost(p, window);
        if (::testing::Test::HasFatalFailure())
            return 0;
        card = expenseCard(p, window);
        xml = exportPayment(p, window, pdf);
        forbidOverruns(p, window);
        if (::testing::Test::HasFatalFailure())
            return 0;
        refusal = payWithoutCommitment(p, podaci, window, pb, u"80000"_s);
        return 0;
    });
    EXPECT_TRUE(reached);
    EXPECT_EQ(p.problems(), "");
    // The firm's name, from the first run, heads the main window; its code
    // and name are the firm's own.
    EXPECT_TRUE(caption.startsWith(kFirmName + u" - "_s + QString::number(apptest::firstYear()) + u". godina"_s))
        << caption.toStdString();
    EXPECT_EQ(admin.scalar(u"select concat(SifraDir, '/', NazivFirme) from konfiguracija.kor"_s).toString(),
              kDirectUser + u'/' + kFirmName);
    const QString y = u"Kor1God"_s + QString::number(apptest::firstYear()) + u'.';
    EXPECT_EQ(admin.scalar(u"select concat(I1, '/', I1TA) from "_s + y + u"aproprijacije where Konto='426'"_s).toString(),
              u"100000.000/100000.000"_s);
    EXPECT_EQ(admin.scalar(u"select concat(BrojZahteva, '/', Zaklj, '/', blnPlacanje) from "_s + y + u"priloggla5"_s)
                  .toString(),
              u"000001/1/1"_s);
    EXPECT_EQ(admin.scalar(u"select concat(s.EK, '/', s.Iznos, '/', coalesce(s.strProgram_Sifra, ''), '/', coalesce(s.PASifra, ''), "
                           "'/', g.Sravnjen, '/', g.Placen) from "_s
                           + y + u"priloggla g join "_s + y + u"prilogstavke s on s.RecFin=g.Record"_s)
                  .toString(),
              u"426111/30000.000/"_s + (pb ? kProgram + u'/' + kActivity : u"/"_s) + u"/1/1"_s);
    EXPECT_EQ(admin.scalar(u"select sum(Dug) from "_s + y + u"finstavke where SifraKonta='426111'"_s).toDouble(),
              30000.0);
    // The calculation and the payment each in an order of their own kind.
    EXPECT_EQ(admin.scalar(u"select group_concat(SifraDokumenta order by BrojKnjizenja) from "_s + y
                           + u"finglava where VrstaKnjige='Pomocna'"_s)
                  .toString(),
              u"001X3,002X3"_s);

    // The card of 426111 shows the amount.
    EXPECT_TRUE(card.filter(u"30.000,00"_s).size() >= 1) << card.join(u'\n').toStdString();

    // The Treasury file parses as the XML it declares, and names the amount
    // and the expense account (the partner is the commitment's).
    QString exported;
    QDirIterator files(dir.path(), {u"*.xml"_s, u"*.XML"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        exported = files.next();
    ASSERT_FALSE(exported.isEmpty()) << "no Treasury file";
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&file);
    QStringList texts, orgCodes;
    QString element;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement)
            element = reader.name().toString();
        if (token == QXmlStreamReader::Characters && !reader.isWhitespace()) {
            texts << reader.text().toString();
            if (element == u"ORG_CODE"_s)
                orgCodes << reader.text().toString();
        }
        for (const QXmlStreamAttribute& a : reader.attributes())
            texts << a.value().toString();
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    // The firm is named by the code entered on its page, in the file and in
    // the file's name.
    EXPECT_EQ(orgCodes, QStringList{kDirectUser});
    EXPECT_TRUE(QFileInfo(exported).fileName().contains(u'_' + kDirectUser + u'_')) << exported.toStdString();
    EXPECT_TRUE(texts.contains(u"30000.00"_s)) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(kAccount)) << texts.join(u'|').toStdString();
    EXPECT_FALSE(xml.isEmpty());
    // ... and as a conforming parser reads it, where there is one.
    if (const QString xmllint = QStandardPaths::findExecutable(u"xmllint"_s); !xmllint.isEmpty()) {
        QProcess lint;
        lint.start(xmllint, {u"--noout"_s, exported});
        ASSERT_TRUE(lint.waitForFinished(-1));
        EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    }

    // The request's form as a PDF.
    QFile form(pdf);
    ASSERT_TRUE(form.open(QIODevice::ReadOnly)) << pdf.toStdString();
    EXPECT_TRUE(form.read(5) == "%PDF-");

    // The same payment over what is left of the quota is refused.
    EXPECT_EQ(admin.scalar(u"select AprKvZabrana from konfiguracija.opcije"_s).toInt(), 1);
    EXPECT_TRUE(refusal.startsWith(u"Iznos je prekoracio dozvoljenu kvotu"_s)) << refusal.toStdString();
    // ... and ends saying that nothing was made, which the count below confirms.
    EXPECT_TRUE(refusal.endsWith(u"ništa nije napravljeno ni snimljeno.\r\nOperacija otkazana."_s))
        << refusal.toStdString();
    EXPECT_EQ(admin.scalar(u"select count(*) from "_s + y + u"prilogstavke1"_s).toInt(), 0);
}


TEST_P(SecondDayRoad, AnIncomingInvoiceWithVatAndItsPaymentRequest)
{
    ui::ScriptedPrompter p;
    const bool pb = beginTheRoad(p);
    ASSERT_FALSE(HasFatalFailure());
    bool reached = false;
    QString invoicePosting, paymentPosting, accountRefusal, postingQuestion;
    const QString kOtherSupplierAccount = u"205-0000000001111-22"_s;
    start(GetParam(), [&](shell::TPodaciF& podaci, shell::TGlavnaF& window) {
        reached = true;
        invoices::TUlFaktF* form = enterTheRoadsInvoice(p, window, pb);
        if (!form)
            return 0;
        enterInvoicePayment(p, *form, pb);
        if (::testing::Test::HasFatalFailure())
            return 0;
        // The supplier's account is changed while the payment has no
        // request, and kept once it has one.
        EXPECT_EQ(changeSupplierAccount(p, *form, kOtherSupplierAccount, false), QString());
        EXPECT_EQ(form->Frame51->edit(u"RacunDob"_s)->text(), kOtherSupplierAccount);
        generateRequest(p, *form);
        if (::testing::Test::HasFatalFailure())
            return 0;
        accountRefusal = changeSupplierAccount(p, *form, u"160-0000000012345-67"_s, true);
        EXPECT_EQ(form->Frame51->edit(u"RacunDob"_s)->text(), kOtherSupplierAccount);
        postingQuestion = postRequestBeforeInvoice(p, *form);
        postInvoice(p, *form, pb);
        if (::testing::Test::HasFatalFailure())
            return 0;
        invoicePosting = shownPostingLines(*form->KnjRacunaS());
        shoot(window, u"road-22-invoice-posted"_s);
        postRequest(p, *form);
        if (::testing::Test::HasFatalFailure())
            return 0;
        paymentPosting = shownPostingLines(*form->KnjPlacanjaS());
        shoot(window, u"road-23-payment-posted"_s);
        closeChild(form);
        // The request belongs to its invoice: the requests' own account
        // assignment leaves it to the invoice and says so.
        window.clickButton(u"BitBtn1"_s);
        run(window, u"Prilog21"_s);
        if (auto* assignments = activeChild<requests::TPregledF>(window)) {
            p.expectMessage();
            assignments->DBGrid1DblClick();
            EXPECT_TRUE(p.prompts.back().text.startsWith(u"Ovaj zahtev je generisan automatski"_s))
                << p.prompts.back().text.toStdString();
            closeChild(assignments);
        } else
            ADD_FAILURE() << p.problems();
        std::ignore = podaci;
        return 0;
    });
    EXPECT_TRUE(reached);
    EXPECT_EQ(p.problems(), "");
    const QString y = u"Kor1God"_s + QString::number(apptest::firstYear()) + u'.';
    EXPECT_EQ(admin.scalar(u"select concat(k.PDV, '/', z.Sindikat) from konfiguracija.kor k, "_s + y
                           + u"zaposleni z where z.Status='komitent'"_s)
                  .toString(),
              u"1/1"_s);
    // Dated this year, the VAT of 2 000,00 is at the general rate of 20 %;
    // the base typed before the total, the net and the rounding follow it.
    EXPECT_EQ(admin.scalar(u"select concat(r.IznosBezPDV, '/', r.zaokr) from "_s + y + u"ulracuni r"_s).toString(),
              u"10000.000/0.000"_s);
    EXPECT_EQ(admin.scalar(u"select concat(r.IznosSaPDV, '/', r.IznosPDV, '/', r.odb1, '/', r.Osnovica1, '/', "
                           "z.Naziv) from "_s
                           + y + u"ulracuni r join "_s + y
                           + u"zaposleni z on z.Status='komitent' and z.Sifra=r.SifraPartnera"_s)
                  .toString(),
              u"12000.000/2000.000/2000.000/10000.000/Papirnica d.o.o."_s);
    EXPECT_EQ(admin.scalar(u"select concat(IznosSaPDV, '/', EK, '/', IzF, '/', KontoZatv, '/', strPlac_Sifra) from "_s
                           + y + u"ulplacanja"_s)
                  .toString(),
              u"12000.000/426111/01/791111/221"_s);
    // The payment's request holds its amount on the invoice's line and pays
    // the supplier's account chosen before it was made.
    EXPECT_EQ(admin.scalar(u"select concat(count(*), '/', sum(s.Iznos), '/', min(s.EK), '/', min(g.RacunKomitenta)) "
                           "from "_s
                           + y + u"priloggla g join "_s + y + u"prilogstavke s on s.RecFin=g.Record"_s)
                  .toString(),
              u"1/12000.000/426111/"_s + kOtherSupplierAccount);
    EXPECT_TRUE(accountRefusal.startsWith(u"Zahtevi za plaćanja ovog dokumenta su već napravljeni"_s))
        << accountRefusal.toStdString();
    // The payment's posting first says that its invoice is not posted yet.
    EXPECT_TRUE(postingQuestion.startsWith(u"Račun ovog plaćanja još nije proknjižen"_s)) << postingQuestion.toStdString();
    // The invoice posted as an accrued expense owed to the supplier, its
    // payment as the expense of the budget line paid from the source's
    // revenue: on the form's pages and in the ledger.
    EXPECT_EQ(invoicePosting.toStdString(), "131211:12.000,00:0,00 252111:0,00:12.000,00");
    EXPECT_EQ(paymentPosting.toStdString(),
              "131211:0,00:12.000,00 252111:12.000,00:0,00 426111:12.000,00:0,00 791111:0,00:12.000,00");
    // The orders the request's and the invoice's postings wrote.
    EXPECT_EQ(admin.scalar(u"select group_concat(concat(d.SifraDokumenta, ':', s.SifraKonta, ':', s.Dug, ':', s.Potrazivanje) "
                           "order by d.BrojKnjizenja, s.SifraKonta separator ' ') from "_s
                           + y + u"finglava d join "_s + y + u"finstavke s on s.RecGla=d.Record"_s)
                  .toString()
                  .toStdString(),
              "016X3:131211:12000.000:0.000 016X3:252111:0.000:12000.000 015X3:131211:0.000:12000.000 "
              "015X3:252111:12000.000:0.000 015X3:426111:12000.000:0.000 015X3:791111:0.000:12000.000");
}

/// A person under contract entered on "Sifrarnik angazovanih lica po
/// ugovoru": the municipality, the bank and the PIO status picked from their
/// lists, where the user first adds the bank and the status (the status with
/// its payee, added in the payees' list from the status page); then the
/// contract rates with the measure and the recipients of the taxes
/// and of the measure picked beside their fields, an author's fee of net
/// 70 000,00 calculated in its window, its requests generated there, the
/// calculation posted and its payment posted.
TEST_P(SecondDayRoad, APersonUnderContractEnteredOnItsPage)
{
    ui::ScriptedPrompter p;
    const bool pb = beginTheRoad(p);
    ASSERT_FALSE(HasFatalFailure());
    bool reached = false;
    QStringList shownNames;
    QString calculated, personCode;
    start(GetParam(), [&](shell::TPodaciF&, shell::TGlavnaF& window) {
        reached = true;
        setUpTheRoad(p, window, pb, false, {{u"426"_s, u"100000"_s}, {u"423"_s, u"200000"_s}});
        if (::testing::Test::HasFatalFailure())
            return 0;
        const QString person = enterContractPerson(p, window, &shownNames);
        personCode = person;
        if (::testing::Test::HasFatalFailure() || person.isEmpty())
            return 0;
        enterContractRates(p, window);
        if (::testing::Test::HasFatalFailure())
            return 0;
        calculated = calculateAuthorsFee(p, window, pb, person);
        return 0;
    });
    EXPECT_TRUE(reached);
    EXPECT_EQ(p.problems(), "");
    EXPECT_EQ(shownNames, (QStringList{u"Novi Sad"_s, u"Banka Intesa"_s, u"Zaposleni"_s}));
    const QString y = u"Kor1God"_s + QString::number(apptest::firstYear()) + u'.';
    EXPECT_EQ(admin.scalar(u"select concat(Ime, ' ', Prezime, '/', JMBG, '/', SifraOpstine, '/', SifraBanke, '/', "
                           "SifraStatusPIO) from "_s
                           + y + u"zaposleni where Status='autor'"_s)
                  .toString()
                  .toStdString(),
              "Ana Anić/0101990710008/223/160/001");
    // Net 70 000,00 with the measure: the gross of 109 375,00 and the
    // measure's 2 000,00 taken from the net.
    const QStringList shownAfter = calculated.split(u'/');
    ASSERT_EQ(shownAfter.size(), 4) << calculated.toStdString();
    EXPECT_EQ(shownAfter.mid(0, 3).join(u'/').toStdString(), "109.375,00/68.000,00/2.000,00");
    EXPECT_GE(shownAfter[3].toInt(), 5) << "the requests are listed on their page";
    // Its requests: the net to the person, the measure, the tax and the
    // contributions, together the gross.
    EXPECT_EQ(admin.scalar(u"select group_concat(Iznos order by Iznos separator ' ') from "_s + y + u"priloggla"_s)
                  .toString()
                  .toStdString(),
              "2000.000 8750.000 8750.000 21875.000 68000.000");
    EXPECT_EQ(admin.scalar(u"select Iznos from "_s + y + u"priloggla where SifraKomitenta="_s
                           + db::sql::text(personCode))
                  .toDouble(),
              68000.0);
    // Each pays its recipient's account: the measure's and the taxes'
    // recipients picked in the constants, the person's current account.
    EXPECT_EQ(admin.scalar(u"select group_concat(concat(Iznos, ':', RacunKomitenta) order by Iznos, RacunKomitenta "
                           "separator ' ') from "_s
                           + y + u"priloggla"_s)
                  .toString(),
              u"2000.000:"_s + kMeasurePayeeAccount + u" 8750.000:"_s + kTaxPayeeAccount + u" 8750.000:"_s
                  + kTaxPayeeAccount + u" 21875.000:"_s + kTaxPayeeAccount + u" 68000.000:160-0000000000111-34"_s);
    EXPECT_EQ(admin.scalar(u"select concat(Bruto, '/', Neto, '/', dblOdbitak) from "_s + y + u"ugovoristavke"_s)
                  .toString()
                  .toStdString(),
              "109375.000/68000.000/2000.000");
    // The calculation's order debits the gross and credits each liability;
    // the payment's order clears them, the expense paid from the source.
    EXPECT_EQ(admin.scalar(u"select group_concat(line order by n, line separator ' ') from (select min(d.BrojKnjizenja) n, "
                           "concat(d.SifraDokumenta, ':', s.SifraKonta, ':', sum(s.Dug), ':', sum(s.Potrazivanje)) line from "_s
                           + y + u"finglava d join "_s + y
                           + u"finstavke s on s.RecGla=d.Record group by d.SifraDokumenta, s.SifraKonta) o"_s)
                  .toString()
                  .toStdString(),
              "018X3:131211:109375.000:0.000 018X3:237311:0.000:68000.000 018X3:237411:0.000:8750.000 "
              "018X3:237511:0.000:21875.000 018X3:237611:0.000:8750.000 018X3:254111:0.000:2000.000 "
              "001AH:131211:0.000:109375.000 001AH:237311:68000.000:0.000 001AH:237411:8750.000:0.000 "
              "001AH:237511:21875.000:0.000 001AH:237611:8750.000:0.000 001AH:254111:2000.000:0.000 "
              "001AH:423591:109375.000:0.000 001AH:791111:0.000:109375.000");
}

INSTANTIATE_TEST_SUITE_P(BothEditions, MainRoad,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         apptest::editionName);
INSTANTIATE_TEST_SUITE_P(BothEditions, MainRoadOn,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         apptest::editionName);
INSTANTIATE_TEST_SUITE_P(BothEditions, SecondDayRoad,
                         ::testing::Values(core::Edition::ProgramBudget, core::Edition::Standard),
                         apptest::editionName);


} // namespace

}  // namespace BRENVIK_UNITY_ID
}  // namespace
