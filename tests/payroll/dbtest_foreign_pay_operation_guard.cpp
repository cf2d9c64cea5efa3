// The guard of the steps of a foreign-pay calculation: requests, postings of
// the calculation and of its payment, and deletion of its requests, by the
// calculation's flags and lines at the moment of the question.

#include "payroll/ForeignPayOperationGuard.h"
#include "platform/prompt/ScriptedPrompter.h"

#include "ForeignPayYear.h"

#include <gtest/gtest.h>

namespace {
namespace BRENVIK_UNITY_ID {

using namespace Qt::StringLiterals;

// Asks the guard about each operation under chosen flags and compares both the answer and the
// messages. Every case rebuilds calculation 7 from nothing, commits it and uses a prompter of its
// own, so no case sees the state of another. The last checks ask about a calculation that was not
// given or does not exist, which has to be refused without a message.
class ForeignPayGuard : public foreignpaytest::ForeignPayYear {
protected:
    ForeignPayGuard() : ForeignPayYear(u"brenvik_test_devzar_guard"_s) {}
};

TEST_F(ForeignPayGuard, EachStepRefusesByTheCalculationsFlagsAndShowsEveryReason)
{
    const QString requests = u"Na osnovu ovog obračuna vec su napravljeni zahtevi.\r\nOperacija otkazana!"_s;
    const QString noLines = u"Obračun nema nijednu stavku.\r\nOperacija otkazana!"_s;
    const QString noRequests = u"Na osnovu ovog obračuna nisu napravljeni zahtevi.\r\nOperacija otkazana!"_s;
    // One row is one question: the operation, the three flags of the header, whether a line
    // exists, and the answer with its messages in the order they appear.
    struct Case {
        const char* operation;
        int zahtevi, knjObr, knjPlac;
        bool hasLine;
        bool allowed;
        QStringList messages;
    };
    // A refusal lists every reason that applies, so generisanje with requests and no line shows
    // two messages, and placanje likewise when it is posted and has no requests. A flag blocks
    // only the steps it concerns: knjizenje goes through although the payment is posted. An
    // operation without a rule, stampa, is allowed under all three flags and without a line.
    const std::vector<Case> cases{
        {"generisanje", 0, 0, 0, true, true, {}},
        {"generisanje", 1, 0, 0, false, false, {requests, noLines}},
        {"generisanje", 1, 0, 0, true, false, {requests}},
        {"generisanje", 0, 0, 0, false, false, {noLines}},
        {"knjizenje", 1, 0, 1, true, true, {}},
        {"knjizenje", 0, 1, 0, true, false, {u"Obracun izabrane devizne zarade je proknjizen.\r\nOperacija otkazana!"_s}},
        {"placanje", 1, 1, 0, true, true, {}},
        {"placanje", 0, 0, 1, true, false, {u"Izabrani obračun je proknjizen.\r\nOperacija otkazana!"_s, noRequests}},
        {"placanje", 0, 0, 0, true, false, {noRequests}},
        {"brisanje", 1, 0, 0, true, true, {}},
        {"brisanje", 1, 0, 1, true, false,
         {u"Izabrana devizna zarada je proknjizena, nije dozvoljeno brisanje zahteva.\r\nOperacija otkazana!"_s}},
        {"brisanje", 0, 0, 0, false, false, {noRequests}},
        {"stampa", 1, 1, 1, false, true, {}},
    };
    for (const Case& c : cases) {
        // The Record is 7 in each case, so the header and line of the previous case have to go
        // first.
        budzet.exec(u"delete from devzar_zagl"_s);
        budzet.exec(u"delete from devzar_stavke"_s);
        budzet.exec(u"insert into devzar_zagl (Record, blnZahtevi, blnKnjObr, blnKnjPlac) values (7, %1, %2, %3)"_s
                        .arg(c.zahtevi)
                        .arg(c.knjObr)
                        .arg(c.knjPlac));
        // The line's content does not matter here; its presence is what the check for an empty
        // calculation looks at.
        if (c.hasLine) budzet.exec(u"insert into devzar_stavke (RecGla, strZap_Sifra) values (7, 'Z1')"_s);
        budzet.commit(); // the calculation as another window left it
        ui::ScriptedPrompter p;
        // One expected message per reason; an allowed operation expects none.
        for (int i = 0; i < c.messages.size(); ++i) p.expectMessage();
        EXPECT_EQ(payroll::CheckForeignPayOperationAllowed(budzet, 7, QString::fromLatin1(c.operation)), c.allowed)
            << c.operation << " " << c.zahtevi << c.knjObr << c.knjPlac;
        QStringList shown;
        for (const auto& prompt : p.prompts) shown << prompt.text;
        // Compared as whole lists, so a missing, extra or reordered message fails.
        EXPECT_EQ(shown, c.messages) << c.operation << " " << c.zahtevi << c.knjObr << c.knjPlac;
    }

    ui::ScriptedPrompter quiet;
    EXPECT_FALSE(payroll::CheckForeignPayOperationAllowed(budzet, std::nullopt, u"generisanje"_s)) << "no calculation";
    // Only calculation 7 is left from the loop, so 99 finds no header.
    EXPECT_FALSE(payroll::CheckForeignPayOperationAllowed(budzet, 99, u"knjizenje"_s)) << "a calculation gone";
    EXPECT_TRUE(quiet.prompts.empty());
}

}  // namespace BRENVIK_UNITY_ID
}  // namespace
