/*
 * Runs the entry, saving and deletion of change requests of kind 7, which move a budget line's
 * appropriation of one source, and kind 8, which move the quota of one month. createKind builds a
 * header and a line dataset per kind and binds their events to one shared KindState. A line's save
 * runs from lineBeforePost, which locks the budget line, weighs the result in frameFits and begins
 * the unit, to lineAfterPost, which updates the header, commits and gives the lock back. A
 * cancelled or failed save ends in abandon instead.
 */
#include "requests/data/ChangeRequests.h"

#include "requests/data/BudgetSql.h"
#include "requests/data/ClosedYear.h"
#include "requests/data/DraftSession.h"
#include "requests/data/LineValidators.h"
#include "requests/data/RequestNumbers.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "shell/DefF.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QDate>

#include <memory>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

const QString kLocked = u"Ova stavka je zakljucana, nije dozvoljeno brisanje.\r\nOperacija otkazana."_s;
const QString kTooMany = u"Zahtev ne moze imati vise od 99 stavki.\r\nOperacija otkazana."_s;

// Decides the sign of a kind 7 change in ChangeResult: on accounts beginning with 4, 5 or 6 a plus
// raises the amount, on others it lowers it.
bool isExpense(const QString& ek)
{
    return ek.startsWith(u'4') || ek.startsWith(u'5') || ek.startsWith(u'6');
}

bool programBudget(shell::TPodaciF& podaci)
{
    return BudgetEdition(podaci) == core::Edition::ProgramBudget;
}

BudgetCodes lineCodes(const db::Dataset& line)
{
    // The codes are taken as the line spells them; BudgetCodeConditions brings them to their
    // stored form when a row is looked up.
    BudgetCodes c;
    c.fk = line.field(u"FK"_s).asString();
    c.program = line.field(u"strProgram_Sifra"_s).asString();
    c.activity = line.field(u"PASifra"_s).asString();
    c.project = line.field(u"SP"_s).asString();
    return c;
}

/// What a change line's budget row is found by.
struct LineKey {
    QString code; ///< kind 7: the source; kind 8: the month
    QString ek;
    BudgetCodes codes;
};

/// The state the events of one kind share: the unit of work of the save or
/// deletion in progress.
struct KindState {
    int kind = 7;
    shell::TPodaciF* podaci = nullptr;
    db::TableDataset* header = nullptr;
    db::TableDataset* lines = nullptr;
    // Open from the end of a before-post or before-delete handler until the matching after handler
    // commits it, so the row and the header's totals are saved together or not at all.
    std::optional<db::Transaction> unit;
    bool settingExclusive = false; // plus/minus: the other is being cleared

    QString lineTable() const { return u"prilogstavke%1"_s.arg(kind); }
    QString headerTable() const { return u"priloggla%1"_s.arg(kind); }

    /// Begins the unit of one save or deletion (a unit left by a failed
    /// statement is rolled back first).
    void begin()
    {
        unit.reset();
        unit.emplace(podaci->budzet);
    }
    /// Commits the unit and gives back the budget lines the save held.
    void commit()
    {
        // The commit must come before the release: another workstation waiting for the lock would
        // otherwise read the budget line without this change. With no unit open, the locks are
        // still given back.
        if (unit)
            unit->commit();
        unit.reset();
        ReleaseBudgetLines(*podaci);
    }
    void abandon()
    {
        // Rolls back first and releases second, so nobody checks the line while a half-done change
        // is still pending on it. Calling it with nothing open or held is harmless.
        unit.reset();
        ReleaseBudgetLines(*podaci);
    }
};

/// Holds the budget line a change line of `key` moves (the year's triggers
/// move its current value when the line is written): a check of that line
/// on another workstation waits for the line's commit.
void holdLine(KindState& s, const LineKey& key)
{
    // The lock goes by the three-digit account and the codes alone; key.code plays no part, so
    // changes to two months of one budget line wait for each other.
    HoldBudgetLine(*s.podaci, key.ek.left(3), key.codes);
}

LineKey keyOf(const KindState& s, const db::Dataset& l)
{
    return LineKey{l.field(s.kind == 7 ? u"IzF"_s : u"Mesec"_s).asString(), l.field(u"EK"_s).asString(), lineCodes(l)};
}

/// The request's total and validity from its stored lines.
void updateHeaderTotals(KindState& s, qint64 headerRecord)
{
    const QString rec = db::sql::integer(headerRecord);
    // Two lines of 100 and 250.50 give the header 350.50. One line with Validate 0 makes the
    // header's Validate 0. A request left without lines gets the amount 0 and Validate 1, since no
    // failing line exists.
    s.podaci->budzet.exec(u"update "_s + s.headerTable() + u" g set g.Iznos=(select "_s + MoneySum(u"s.Iznos"_s)
                          + u" from "_s + s.lineTable() + u" s where s.RecFin="_s + rec
                          + u"), g.Validate=not exists(select 1 from "_s + s.lineTable()
                          + u" s where s.RecFin="_s + rec + u" and s.Validate=0) where g.Record="_s + rec);
}

/// Shows the datasets what the unit changed: the header's row and, where
/// they are open, the budget frame's datasets; returns to the line.
void showCommitted(KindState& s)
{
    const db::Dataset::Bookmark here = s.lines->active() ? s.lines->bookmark() : db::Dataset::Bookmark{};
    if (s.header->active())
        s.podaci->RefreshKeepPosition(*s.header);
    // A frame dataset is refreshed only while it is browsing, so a row being edited or inserted
    // there is left alone.
    for (const QString& name : {u"Apr"_s, u"Kvote"_s})
        if (db::Dataset* frame = s.podaci->dataset(name); frame && frame->active() && frame->state() == db::Dataset::State::Browse)
            s.podaci->RefreshKeepPosition(*frame);
    if (here.valid() && s.lines->active())
        s.lines->gotoBookmark(here);
}

QString defaultOf(const std::optional<QStringList>& values, int n)
{
    // n counts from 1. A missing list or one that is too short gives an empty string, so callers
    // need no check of their own.
    return values && values->size() >= n ? values->at(n - 1) : QString();
}

// --- header -------------------------------------------------------------------

void headerAfterInsert(KindState& s, db::Dataset& h)
{
    shell::TPodaciF& podaci = *s.podaci;
    const shell::Session& session = podaci.session();
    // The suffix is the last two digits of the active year: 2031 gives "31".
    h.field(u"strBrojZahtevaSuf"_s).setValue(QString::number(session.ActiveYear).right(2));
    const auto defaults = shell::ReadDefaultValues(podaci, s.kind == 7 ? u"Zaglavlje A"_s : u"Zaglavlje K"_s);
    // The stored defaults are read by position. Kind 7 has the reason's code in first place, so
    // its other values stand one place later than those of kind 8.
    if (s.kind == 7) {
        h.field(u"SifraRazloga"_s).setValue(defaultOf(defaults, 1));
        h.field(u"OpisRazloga"_s).setValue(defaultOf(defaults, 2));
        h.field(u"Overava"_s).setValue(defaultOf(defaults, 3));
        h.field(u"Odobrava"_s).setValue(defaultOf(defaults, 4));
    } else {
        h.field(u"OpisRazloga"_s).setValue(defaultOf(defaults, 1));
        h.field(u"Overava"_s).setValue(defaultOf(defaults, 2));
        h.field(u"Odobrava"_s).setValue(defaultOf(defaults, 3));
    }
    h.field(u"Iznos"_s).setAsMoney(core::Money());
    h.field(u"Validate"_s).setValue(1);
    h.field(u"Zaklj"_s).setValue(0);
    h.field(u"Sravnjen"_s).setValue(0);
    h.field(u"Placen"_s).setValue(0);
    // This number is provisional; the before-post handler claims the final one when the new
    // request is saved.
    RequestNumber::set(h, RequestNumber::next(h, session.RequestPrefix));
    h.field(u"SifraPriprema"_s).setValue(session.UserId);
    h.field(u"Priprema"_s).setValue(session.UserFullName);
    const QDate today = QDate::currentDate();
    for (const QString& f : {u"pripremaDatum"_s, u"overavaDatum"_s, u"odobravaDatum"_s})
        h.field(f).setAsDate(today);
}

void headerCalc(db::Dataset& h)
{
    // Number "12" with suffix "31" is shown as "12-31".
    h.field(u"strBrojZahtevaDispl"_s).setValue(h.field(u"BrojZahteva"_s).asString() + u'-'
                                               + h.field(u"strBrojZahtevaSuf"_s).asString());
    h.field(u"Ispr"_s).setValue(h.field(u"Validate"_s).asInteger() == 1 ? u"DA"_s : u"NE"_s);
    h.field(u"ZakljNaziv"_s).setValue(h.field(u"Zaklj"_s).asInteger() == 1 ? u"Zakljucano"_s : u"Otvoreno"_s);
    h.field(u"PlacenNaziv"_s).setValue(h.field(u"Placen"_s).asInteger() == 1 ? u"Odobren"_s : u"Nije odobren"_s);
}

/// Deleting a request: its lines go in the same unit, without the lock
/// test, the budget lines they changed held until the commit.
void headerBeforeDelete(KindState& s, db::Dataset& h)
{
    const qint64 record = h.field(u"Record"_s).asInteger();
    const QString codeColumn = s.kind == 7 ? u"IzF"_s : u"Mesec"_s;
    // The keys are read before the lines are deleted, because afterwards nothing would tell which
    // budget lines they had changed.
    const db::ResultSet keys = s.podaci->budzet.query(u"select distinct "_s + codeColumn
                                                      + u", EK, FK, strProgram_Sifra, PASifra, SP from "_s
                                                      + s.lineTable() + u" where RecFin="_s + db::sql::integer(record));
    // The same budget line can come up for several sources or months; HoldBudgetLine skips a lock
    // that is already held.
    for (const auto& r : keys.rows)
        holdLine(s, LineKey{r[0].toString(), r[1].toString(),
                            BudgetCodes{r[2].toString(), r[3].toString(), r[4].toString(), r[5].toString()}});
    s.begin();
    // Deleting by statement bypasses the line dataset's own delete handlers, which is why a locked
    // line does not stop the deletion of its whole request. The unit stays open for the header
    // row.
    s.podaci->budzet.exec(u"delete from "_s + s.lineTable() + u" where RecFin="_s + db::sql::integer(record));
}

void headerAfterDelete(KindState& s, db::Dataset& h)
{
    // Commits the lines' and the header's deletion together. The refresh note is written and the
    // datasets are refreshed only afterwards, when the deletion is final.
    s.commit();
    s.podaci->WriteRefreshNote(h, shell::ChangeNote, u"delete"_s, QString(), 0);
    if (s.lines->active())
        s.lines->refresh();
    showCommitted(s);
}

// --- lines --------------------------------------------------------------------

/// The current amount of the line's budget line while the line is new.
void fillCurrent(KindState& s, db::Dataset& l, bool allFiveKeys)
{
    // Only a new line takes its Iznos from the budget frame; this lookup leaves the amount of an
    // edited line as it is.
    if (l.state() != db::Dataset::State::Insert)
        return;
    const bool pb = programBudget(*s.podaci);
    const QString ek = l.field(u"EK"_s).asString();
    BudgetCodes codes = lineCodes(l);
    QString current;
    QString table;
    if (s.kind == 7) {
        const auto source = SourceNumber(l.field(u"IzF"_s).asString());
        // Source 56 is a valid source but has no computed current value here, so its Iznos is left
        // untouched.
        if (!source || *source > 15)
            return;
        current = CurrentAppropriationColumn(*source, FrameKept(*s.podaci));
        table = u"aproprijacije"_s;
    } else {
        bool ok = false;
        const int month = l.field(u"Mesec"_s).asString().toInt(&ok);
        if (!ok || month < 1 || month > 12)
            return;
        current = CurrentQuotaColumn(month, FrameKept(*s.podaci));
        table = u"kvote"_s;
    }
    // With allFiveKeys the row is found by the codes of the edition's key; without it, by account
    // and FK alone, whatever the program codes say.
    const QString where = u" where Konto="_s + db::sql::text(ek.left(3))
        + (allFiveKeys ? BudgetCodeConditions(codes, pb) : CodeCondition(u"FK"_s, codes.fk));
    // When several rows match, the one with the lowest Record is taken, so the same keys give the
    // same row.
    const QVariant v = s.podaci->budzet.scalar(u"select "_s + current + u" from "_s + table + where
                                               + u" order by Record limit 1"_s);
    l.field(u"Iznos"_s).setAsMoney(MoneyOf(v));
}

bool filled(const db::Dataset& l, const QString& name)
{
    return !l.field(name).asString().isEmpty();
}

/// The change rules of EK, IzF, Mesec and FK: which keys must be filled
/// before the current amount is looked up, and by how many keys.
void keyChanged(KindState& s, db::Dataset& l, const QString& changed)
{
    if (l.state() != db::Dataset::State::Insert)
        return;
    const bool pb = programBudget(*s.podaci);
    // In the program-budget edition a line counts as complete with program, FK and at least one of
    // activity and project; in the standard edition FK is enough.
    const bool line = pb ? (filled(l, u"strProgram_Sifra"_s) && filled(l, u"FK"_s)
                            && (filled(l, u"PASifra"_s) || filled(l, u"SP"_s)))
                         : filled(l, u"FK"_s);
    if (s.kind == 7) {
        // A change of EK waits for the complete key and looks up by all of it. A change of IzF or
        // FK needs only the other two of EK, IzF and FK, and looks up by FK.
        if (changed == u"EK"_s && line && filled(l, u"IzF"_s))
            fillCurrent(s, l, true);
        else if (changed == u"IzF"_s && filled(l, u"EK"_s) && filled(l, u"FK"_s))
            fillCurrent(s, l, false);
        else if (changed == u"FK"_s && filled(l, u"EK"_s) && filled(l, u"IzF"_s))
            fillCurrent(s, l, false);
    } else {
        // For quotas a change of the month is treated like one of EK, with the complete key; only
        // a change of FK falls back to the lookup by FK.
        if ((changed == u"EK"_s && line && filled(l, u"Mesec"_s))
            || (changed == u"Mesec"_s && line && filled(l, u"EK"_s)))
            fillCurrent(s, l, true);
        else if (changed == u"FK"_s && filled(l, u"EK"_s) && filled(l, u"Mesec"_s))
            fillCurrent(s, l, false);
    }
}

void lineAfterInsert(KindState& s, db::Dataset& l)
{
    shell::TPodaciF& podaci = *s.podaci;
    const bool pb = programBudget(podaci);
    const auto defaults = shell::ReadDefaultValues(podaci, s.kind == 7 ? u"Stavke A"_s : u"Stavke K"_s);
    // The standard edition also takes the project from the defaults.
    const QStringList slots = s.kind == 7 ? QStringList{u"Opis"_s, u"DK"_s, u"FK"_s, u"EK"_s, u"IzF"_s, u"SP"_s}
                                          : QStringList{u"Opis"_s, u"FK"_s, u"EK"_s, u"IzF"_s, u"SP"_s};
    // The n-th default belongs to the n-th slot. An empty default leaves its field alone, and a
    // skipped SP does not shift the others because it stands last.
    for (int i = 0; i < slots.size(); ++i) {
        if (slots[i] == u"SP"_s && pb)
            continue;
        const QString value = defaultOf(defaults, i + 1);
        if (!value.isEmpty())
            l.field(slots[i]).setValue(value);
    }
    for (const QString& f : {u"Obavezaizmirenja"_s, u"Validate"_s, u"Zaklj"_s, u"Sravnjeno"_s})
        l.field(f).setValue(0);
    for (const QString& f : {u"Iznos"_s, u"plus"_s, u"minus"_s, u"rezultat"_s})
        l.field(f).setAsMoney(core::Money());
    l.field(u"DK"_s).setValue(ActiveDirectUser(podaci));
    const qint64 headerRecord = s.header->field(u"Record"_s).asInteger();
    // Numbers run within one request, as the condition on RecFin limits the search to the header's
    // own lines.
    const qint64 number = shell::NextNumber(l, u"RedniBroj"_s, u"where (T.RecFin="_s + db::sql::integer(headerRecord) + u')');
    if (number > 99) {
        ui::showMessage(kTooMany);
        l.cancel();
        throw db::Abort();
    }
    l.field(u"RedniBroj"_s).setValue(number);
    // The lookup has to come after the amounts were set to zero above, or the current amount it
    // fills into Iznos would be wiped out again.
    if (s.kind == 7)
        keyChanged(s, l, u"EK"_s);
}

core::Money fieldMoney(const db::Dataset& l, const QString& name)
{
    return l.field(name).asMoney();
}

void lineCalc(KindState& s, db::Dataset& l)
{
    // The displayed rez and the rezultat stored by lineBeforePost both come from ChangeResult, so
    // the window shows the figure that will be saved.
    l.field(u"rez"_s).setAsMoney(ChangeResult(s.kind, l.field(u"EK"_s).asString(), fieldMoney(l, u"Iznos"_s),
                                              fieldMoney(l, u"plus"_s), fieldMoney(l, u"minus"_s)));
    l.field(u"Ispr"_s).setValue(l.field(u"Validate"_s).asInteger() == 1 ? u"DA"_s : u"NE"_s);
}

/// The year's quotas set against the appropriation the line leaves: true
/// when they fit or the option only warns.
bool frameFits(KindState& s, db::Dataset& l, core::Money result)
{
    shell::TPodaciF& podaci = *s.podaci;
    const bool pb = programBudget(podaci);
    const QString ek = l.field(u"EK"_s).asString();
    const QString k3 = ek.left(3);
    const BudgetCodes codes = lineCodes(l);
    const QString fk = codes.fk;
    const QString lineRow = u" where Konto="_s + db::sql::text(k3) + BudgetCodeConditions(codes, pb)
        + u" order by Record limit 1"_s;
    core::Money quotas;
    core::Money appropriation;
    QString head;
    const bool kept = FrameKept(podaci);
    if (s.kind == 7) {
        QStringList months;
        for (int m = 1; m <= 12; ++m)
            months << CurrentQuotaColumn(m, kept);
        // The quotas of the account and FK, whatever their program.
        quotas = MoneyOf(podaci.budzet.scalar(u"select "_s + months.join(u'+') + u" from kvote where Konto="_s
                                              + db::sql::text(k3) + CodeCondition(u"FK"_s, fk)
                                              + u" order by Record limit 1"_s));
        // The dereference relies on lineBeforePost having refused a kind 7 line whose source
        // SourceNumber cannot read. A new caller must make the same test first.
        const int own = *SourceNumber(l.field(u"IzF"_s).asString());
        QStringList others;
        // The line's own source is left out because its new value is result, not what the table
        // still holds. If the line is for source 2 with result 1200 and the other sources hold
        // 300, the appropriation weighed is 1500.
        for (int src = 1; src <= 15; ++src)
            if (src != own)
                others << CurrentAppropriationColumn(src, kept);
        appropriation = result + MoneyOf(podaci.budzet.scalar(u"select "_s + others.join(u'+')
                                                              + u" from aproprijacije"_s + lineRow));
        head = u"Iznos kvote za tekucu godinu za funkc. klasifikaciju ["_s + fk + u"], Konto ["_s + k3
            + u"] je prekoracio dozvoljenu aproprijaciju."_s;
    } else {
        const QString mesec = l.field(u"Mesec"_s).asString();
        const int month = mesec.toInt();
        QStringList others;
        for (int m = 1; m <= 12; ++m)
            if (m != month)
                others << CurrentQuotaColumn(m, kept);
        // The month's stored quota is replaced by result in the same way: a new 500 for March plus
        // 5500 in the other eleven months gives 6000 for the year.
        quotas = result + MoneyOf(podaci.budzet.scalar(u"select "_s + others.join(u'+') + u" from kvote"_s + lineRow));
        // Quotas are weighed against source 1 alone, whatever source the line itself names in IzF.
        appropriation = MoneyOf(podaci.budzet.scalar(u"select "_s + CurrentAppropriationColumn(1, kept)
                                                     + u" from aproprijacije"_s + lineRow));
        head = u"Iznos kvote za tekucu godinu (zakljucno sa mesecom "_s + mesec + u") za funkc. klasifikaciju ["_s
            + fk + u"], Konto ["_s + k3 + u"] je prekoracio dozvoljenu aproprijaciju."_s;
    }
    // Quotas exactly equal to the appropriation still fit; an overrun begins one cent above it.
    if (quotas <= appropriation)
        return true;
    const QString text = head + u"\r\nIznos Kvota ["_s + quotas.text() + u"].\r\nIznos Aproprijacije ["_s
        + appropriation.text() + u"].\r\nRazlika ["_s + (quotas - appropriation).text() + u"]."_s;
    // The budget line's lock is held until the line commits: said after it.
    if (OptionAprKvZabrana(podaci) == 1) {
        ui::showAfterUnit(text);
        return false;
    }
    WarnOfOverrun(podaci, text);
    return true;
}

void lineBeforePost(KindState& s, db::Dataset& l)
{
    // It also gives back locks still held from that attempt, so this save starts with none.
    s.abandon(); // a unit a failed statement left behind
    const core::Money result = ChangeResult(s.kind, l.field(u"EK"_s).asString(), fieldMoney(l, u"Iznos"_s),
                                            fieldMoney(l, u"plus"_s), fieldMoney(l, u"minus"_s));
    l.field(u"rezultat"_s).setAsMoney(result);
    // Both kinds need a numeric source; kind 8 reports a bad source and a bad month in one
    // message.
    bool sourceOk = false;
    l.field(u"IzF"_s).asString().toInt(&sourceOk);
    if (s.kind == 7 && !sourceOk) {
        ui::showMessage(u"Polje [Izvor finansiranja] nije dobro formatirano.\r\nOperacija otkazana."_s);
        throw db::Abort();
    }
    if (s.kind == 8) {
        bool monthOk = false;
        l.field(u"Mesec"_s).asString().toInt(&monthOk);
        if (!sourceOk || !monthOk) {
            ui::showMessage(
                u"Polje [Izvor finansiranja] ili polje [Mesec] nije dobro formatirano.\r\nOperacija otkazana."_s);
            throw db::Abort();
        }
    }
    // The test above only asks for a number. This one also refuses a number that has no
    // appropriation column, such as 20.
    if (s.kind == 7 && !SourceNumber(l.field(u"IzF"_s).asString())) {
        ui::showMessage(u"Polje [Izvor finansiranja] nije dobro formatirano.\r\nOperacija otkazana."_s);
        throw db::Abort();
    }
    // The budget line stays locked from the check until the line commits,
    // and so does the one the line named before it was retyped, whose
    // current value the line's post moves too.
    const QString ek = l.field(u"EK"_s).asString();
    // If a stored line is retyped from account 421 to 422, both budget lines are locked: 421 from
    // the stored row here and 422 from the fields below. The source is left empty since the lock
    // does not use it.
    if (l.state() == db::Dataset::State::Edit) {
        const db::ResultSet stored = s.podaci->budzet.query(
            u"select EK, FK, strProgram_Sifra, PASifra, SP from "_s + s.lineTable() + u" where Record="_s
            + db::sql::integer(l.field(u"Record"_s).asInteger()));
        for (const auto& r : stored.rows)
            holdLine(s, LineKey{{}, r[0].toString(),
                                BudgetCodes{r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString()}});
    }
    HoldBudgetLine(*s.podaci, ek.left(3), lineCodes(l));
    if (!frameFits(s, l, result)) {
        // The unit has not begun yet, so a refusal only has locks to give back; Abort then stops
        // the post.
        ReleaseBudgetLines(*s.podaci);
        throw db::Abort();
    }
    // An invalid line is still saved, only marked with 0; updateHeaderTotals then carries that
    // mark to the request.
    l.field(u"Validate"_s).setValue(IsLineValid(*s.podaci, s.kind, l) ? 1 : 0);
    if (l.state() == db::Dataset::State::Insert)
        s.podaci->ConventionBeforePost(l);
    // Begun last, so that no refusal above leaves a unit open. The row's own statement and the
    // header's update then run inside it.
    s.begin();
}

void lineAfterPost(KindState& s, db::Dataset& l)
{
    // The totals are computed before the commit, while the new row is already visible inside the
    // unit, so the header never shows a sum without it.
    updateHeaderTotals(s, l.field(u"RecFin"_s).asInteger());
    s.commit();
    showCommitted(s);
}

void lineBeforeDelete(KindState& s, db::Dataset& l)
{
    s.abandon();
    // The mark is read from the table and not from the dataset, whose copy may be older than a
    // lock set on another workstation.
    const QVariant locked = s.podaci->budzet.scalar(u"select Zaklj from "_s + s.lineTable() + u" where Record="_s
                                                    + db::sql::integer(l.field(u"Record"_s).asInteger()));
    if (locked.toInt() == 1) {
        ui::showMessage(kLocked);
        throw db::Abort();
    }
    // Deleting a line changes its budget line as well, so the lock is held until lineAfterDelete
    // commits.
    holdLine(s, keyOf(s, l));
    s.begin();
}

void lineAfterDelete(KindState& s, db::Dataset& l)
{
    // The request is taken from the header's current row here, while lineAfterPost takes it from
    // the line's own RecFin.
    if (s.header->active() && !s.header->isEmpty())
        updateHeaderTotals(s, s.header->field(u"Record"_s).asInteger());
    s.commit();
    s.podaci->WriteRefreshNote(l, shell::ChangeNote, u"delete"_s, QString(), 0);
    showCommitted(s);
}

void createKind(shell::TPodaciF& podaci, int kind)
{
    // The handlers below share ownership of this state, so it lives as long as they do; its
    // pointers to the datasets and the data module do not own them.
    auto s = std::make_shared<KindState>();
    s->kind = kind;
    s->podaci = &podaci;
    s->header = &podaci.createDataset<db::TableDataset>(podaci.budzet, u"MyPrilogGla%1"_s.arg(kind),
                                                        u"priloggla%1"_s.arg(kind));
    s->lines = &podaci.createDataset<db::TableDataset>(podaci.budzet, u"MyPrilogStavke%1"_s.arg(kind),
                                                       u"prilogstavke%1"_s.arg(kind));
    db::TableDataset& h = *s->header;
    db::TableDataset& l = *s->lines;
    // The windows' rows: their rules weigh each one as it is saved.
    h.setInsertsChecked(true);
    l.setInsertsChecked(true);

    for (const QString& f : {u"strBrojZahtevaDispl"_s, u"Ispr"_s, u"ZakljNaziv"_s, u"PlacenNaziv"_s})
        h.addCalculatedField(f);
    h.onCalcFields = headerCalc;
    // The request's number is made good when it is saved, under the lock of
    // the header table, so two workstations never save one number.
    auto number = std::make_shared<RequestNumber>();
    h.afterInsert = [s, number](db::Dataset& d) {
        headerAfterInsert(*s, d);
        number->given(d);
    };
    h.beforePost = [p = &podaci, number](db::Dataset& d) {
        d.field(u"SifraKorisnika"_s).setValue(ActiveDirectUser(*p));
        // Only a new request claims a number; an edited one keeps the number it was saved with.
        if (d.state() == db::Dataset::State::Insert)
            number->claim(d, p->session().RequestPrefix);
        p->ConventionBeforePost(d);
    };
    h.afterPost = [p = &podaci, number](db::Dataset& d) {
        p->ConventionAfterPost(d);
        number->finish();
    };
    h.postError = [number](db::Dataset&) { number->release(); };
    h.afterCancel = [p = &podaci, number](db::Dataset& d) {
        p->ConventionAfterCancel(d);
        number->finish();
    };
    h.beforeDelete = [s](db::Dataset& d) { headerBeforeDelete(*s, d); };
    h.afterDelete = [s](db::Dataset& d) { headerAfterDelete(*s, d); };

    // The lines shown are those whose RecFin equals the Record of the header's current row.
    l.setMaster(&h, u"RecFin"_s, u"Record"_s);
    l.setSortFields(u"RedniBroj"_s);
    l.addCalculatedField(u"rez"_s, db::FieldType::Float);
    l.addCalculatedField(u"Ispr"_s);
    l.onCalcFields = [s](db::Dataset& d) { lineCalc(*s, d); };
    l.afterInsert = [s](db::Dataset& d) { lineAfterInsert(*s, d); };
    l.beforePost = [s](db::Dataset& d) { lineBeforePost(*s, d); };
    l.afterPost = [s](db::Dataset& d) { lineAfterPost(*s, d); };
    // A failed statement rolls the unit back and frees the budget lines at once, so other
    // workstations do not wait while the user corrects the row.
    l.postError = [s](db::Dataset&) { s->abandon(); };
    l.afterCancel = [s, p = &podaci](db::Dataset& d) {
        s->abandon();
        p->ConventionAfterCancel(d);
    };
    l.beforeDelete = [s](db::Dataset& d) { lineBeforeDelete(*s, d); };
    l.afterDelete = [s](db::Dataset& d) { lineAfterDelete(*s, d); };
    // The field rules are bound when the dataset opens and knows its fields.
    l.afterOpen = [s](db::Dataset& d) {
        const QStringList keys = s->kind == 7 ? QStringList{u"EK"_s, u"IzF"_s, u"FK"_s}
                                              : QStringList{u"EK"_s, u"Mesec"_s, u"FK"_s};
        for (const QString& key : keys)
            d.field(key).onChange = [s, key](db::Field& f) { keyChanged(*s, f.dataset(), key); };
        // A line carries either a plus or a minus: entering one sets the other to zero.
        // ChangeResult relies on this, since it ignores minus whenever plus is not zero.
        for (const auto& names : {std::pair{u"plus"_s, u"minus"_s}, std::pair{u"minus"_s, u"plus"_s}}) {
            const QString other = names.second;
            d.field(names.first).onChange = [s, other](db::Field& f) {
                if (s->settingExclusive)
                    return;
                // Clearing the other field fires that field's own rule. Without the flag, typing
                // plus 200 would clear minus, whose rule would then clear the 200.
                s->settingExclusive = true;
                f.dataset().field(other).setAsMoney(core::Money());
                s->settingExclusive = false;
            };
        }
    };
    RefuseChangesInClosedYear(podaci, h, l);
}

} // namespace

core::Money ChangeResult(int kind, const QString& ek, core::Money current, core::Money plus, core::Money minus)
{
    const bool adds = kind == 8 || isExpense(ek);
    // With a current amount of 1000 and plus 200, kind 8 and a kind 7 line on account 421 give
    // 1200, while a kind 7 line on account 711 gives 800.
    if (!plus.isZero())
        return adds ? current + plus : current - plus;
    // Minus works the other way round: 200 off 1000 gives 800 where amounts add, 1200 where they
    // do not. With both fields zero the current amount comes back unchanged.
    return adds ? current - minus : current + minus;
}

void CreateChangeRequestDatasets(shell::TPodaciF& podaci)
{
    createKind(podaci, 7);
    createKind(podaci, 8);
}

void InstallChangeRequests(shell::TPodaciF& podaci, core::Edition edition)
{
    // Set before the datasets exist, because their handlers ask BudgetEdition which codes make up
    // a budget line's key.
    SetBudgetEdition(podaci, edition);
    CreateChangeRequestDatasets(podaci);
}

} // namespace requests
