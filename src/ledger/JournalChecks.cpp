/*
 * Decides whether a journal header and a journal line may be accepted, telling the user what is
 * missing through message boxes. HeaderEntryOf and LineEntryOf first copy a dataset record into
 * plain strings, the line version also looking up the names behind the codes in the database.
 * CheckJournalHeader and CheckJournalLine then judge only those strings, so they need no dataset
 * or connection. Both checks work in two stages: early refusals are remembered and let checking go
 * on, while the first empty required field ends it.
 */
#include "ledger/JournalChecks.h"

#include "ledger/Journals.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

// A column the dataset lacks reads as an empty string, so the checks treat it like one left blank.
QString fieldText(const db::Dataset& d, const QString& name)
{
    const db::Field* f = d.findField(name);
    return f ? f->asString() : QString();
}

/// "Nije pravilno popunjeno polje <name>.\r\nOperacija otkazana."
void badField(const QString& name)
{
    ui::showMessage(u"Nije pravilno popunjeno polje <"_s + name + u">.\r\nOperacija otkazana."_s);
}

// A blank code gives a blank name without a query.
QString listName(shell::TPodaciF& podaci, const QString& list, const QString& code)
{
    if (code.isEmpty())
        return {};
    return shell::FindCodeListName(podaci.budzet, u"sifrarnicistalni"_s, list, code);
}

} // namespace

HeaderEntry HeaderEntryOf(const db::Dataset& header)
{
    HeaderEntry e;
    // An invalid date becomes empty text, which CheckJournalHeader refuses; a valid one always has
    // the ten characters it expects, as in "05.03.2024".
    const QDate date = header.field(u"Datum"_s).asDate();
    e.dateText = date.isValid() ? date.toString(u"dd.MM.yyyy"_s) : QString();
    e.postingNumber = fieldText(header, u"BrojKnjizenja"_s);
    e.changeNumber = fieldText(header, u"Broj"_s);
    e.documentCode = fieldText(header, u"SifraDokumenta"_s);
    return e;
}

// True only when no message was shown. An empty date is reported twice, first as incorrect and
// then as a field not filled in.
bool CheckJournalHeader(const HeaderEntry& h, int activeYear)
{
    bool answer = true;
    // These two let the following checks run.
    if (h.dateText.size() != 10) {
        ui::showMessage(u"Nije ispravan datum."_s);
        // The length is tested first, so the last four characters are compared as a year only in a
        // ten-character text: "05.03.2024" passes for 2024 and is refused for 2025.
        answer = false;
    } else if (h.dateText.right(4) != QString::number(activeYear)) {
        ui::showMessage(u"Nije ispravna godina u datumu."_s);
        answer = false;
    }
    // The values are references into the caller's entry, which outlives this table; the order of
    // the rows decides which empty field is named.
    const struct {
        const QString& value;
        QString name;
    } required[] = {{h.dateText, u"Datum"_s},
                    {h.postingNumber, u"Broj knjizenja"_s},
                    {h.changeNumber, u"Broj promene"_s},
                    {h.documentCode, u"Promena"_s}};
    for (const auto& r : required)
        if (r.value.isEmpty()) {
            badField(r.name);
            return false;
        }
    return answer;
}

LineEntry LineEntryOf(shell::TPodaciF& podaci, const db::Dataset& line)
{
    LineEntry e;
    e.account = fieldText(line, u"SifraKonta"_s);
    if (!e.account.isEmpty())
        e.accountName
            = podaci.budzet.scalar(u"select naziv from konta where konto="_s + db::sql::text(e.account) + u" limit 1"_s)
                  .toString();
    e.program = fieldText(line, u"strProgram_Sifra"_s);
    e.programName = listName(podaci, u"Sifre programa"_s, e.program);
    e.fk = fieldText(line, u"FK"_s);
    e.fkName = listName(podaci, u"Funkcionalne klasifikacije"_s, e.fk);
    e.activity = fieldText(line, u"PASifra"_s);
    e.activityName = listName(podaci, u"PA"_s, e.activity);
    e.project = fieldText(line, u"SP"_s);
    e.projectName = listName(podaci, u"Sifre projekta"_s, e.project);
    e.indirectUser = fieldText(line, u"SifraIndir"_s);
    e.pek = fieldText(line, u"PEK"_s);
    e.source = fieldText(line, u"IzF"_s);
    e.sourceName = listName(podaci, u"Izvori finansiranja"_s, e.source);
    e.subSource = fieldText(line, u"PIF"_s);
    e.subSourceName = listName(podaci, u"Podsifre IF"_s, e.subSource);
    e.debit = fieldText(line, u"Dug"_s);
    e.credit = fieldText(line, u"Potrazivanje"_s);
    return e;
}

// Fields judged by their looked-up name must hold a code that the lookup resolved; those judged by
// the code itself, such as the indirect user, need only be non-empty.
bool CheckJournalLine(const LineEntry& l, const QString& book, core::Edition edition)
{
    auto filled = [](const QString& code, const QString& name) { return !code.isEmpty() && !name.isEmpty(); };

    bool answer = true;
    // An empty account gives a null character, which lies below '0', so the line does not count as
    // balance sheet and still gets the classification checks.
    const QChar accountClass = l.account.isEmpty() ? QChar() : l.account.front();
    const bool balanceSheet = accountClass >= u'0' && accountClass <= u'3';
    // The program-budget classification of subsidiary expense and revenue
    // lines; its refusals let the other checks run.
    if (edition == core::Edition::ProgramBudget && book == kSubsidiaryBook && !balanceSheet) {
        if (!filled(l.program, l.programName)) {
            badField(u"Sifra programa"_s);
            answer = false;
        }
        if (!filled(l.fk, l.fkName)) {
            badField(u"Funkcionalna kalsifikacija"_s);
            answer = false;
        }
        // Equal results mean both pairs are complete or neither is, and both cases are refused. A
        // code without a name counts as not filled.
        if (filled(l.activity, l.activityName) == filled(l.project, l.projectName)) {
            ui::showMessage(u"Morate popuniti ili programsku aktivnost ili projekat (ne smeju biti oba polja "
                            "popunjena ili oba polja prazna).\r\nOperacija otkazana."_s);
            answer = false;
        }
    }
    // The standard edition names the classification and the project among
    // the fields every line needs.
    const bool standard = edition == core::Edition::Standard;
    struct Required {
        bool ok;
        QString name;
    };
    // The order of this list is the order of refusal, hence the standard edition's extra entries
    // are pushed in between the common ones.
    std::vector<Required> checks{{!l.indirectUser.isEmpty(), u"Indirektni korisnik"_s}};
    if (standard)
        checks.push_back({!l.fkName.isEmpty(), u"Funkcionalna klasifikacija"_s});
    checks.insert(checks.end(), {{!l.accountName.isEmpty(), u"Ekonomska klasifikacija"_s},
                                 {!l.pek.isEmpty(), u"Podekonomske klasifikacije"_s},
                                 {!l.sourceName.isEmpty(), u"Sifra izora finansiranja"_s},
                                 {!l.subSourceName.isEmpty(), u"Podsifra izora finansiranja"_s}});
    if (standard)
        checks.push_back({!l.projectName.isEmpty(), u"Sifra projekta"_s});
    // Debit and credit must both hold text; a "0" is enough.
    checks.insert(checks.end(), {{!l.debit.isEmpty(), u"Duguje"_s}, {!l.credit.isEmpty(), u"Potražuje"_s}});
    for (const Required& c : checks)
        if (!c.ok) {
            badField(c.name);
            return false;
        }
    // Still false if a classification check refused the line, even when every required field is
    // filled.
    return answer;
}

} // namespace ledger
