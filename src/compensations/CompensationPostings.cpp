#include "compensations/CompensationPostings.h"

#include "compensations/AdvanceChecks.h"
#include "compensations/ClosingCalculationRequests.h"
#include "compensations/ConstantsCheck.h"
#include "compensations/CompensationJournal.h"

#include "contracts/ContractCalculationData.h"
#include "contracts/ContractPostings.h"
#include "contracts/ContractRequestWriters.h"
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/GeneratedPayees.h"
#include "requests/lists/CommandRows.h"
#include "requests/data/DraftSession.h"
#include "requests/data/DocumentIdentity.h"
#include "requests/posting/JournalSeries.h"
#include "requests/posting/KonPlF.h"
#include "shell/DefF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "schema/RowRefusals.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <map>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace compensations {

JournalChooser DialogJournalChooser(shell::TPodaciF& podaci, QWidget* parent)
{
    return [&podaci, parent](const JournalQuestion& q) -> std::optional<JournalChoice> {
        requests::TKonPlF d(podaci, parent);
        d.ChooserMode = q.mode;
        d.DocumentCode = q.code;
        if (q.keepDate)
            d.DateKeepMode = u"nakn"_s;
        if (q.calculation)
            d.Label2->setText(u"Datum obračuna:"_s);
        if (q.sourceField) {
            d.Label1->setText(u"Izv.fin.:"_s);
            d.Label1->setVisible(true);
            d.Edit1->setVisible(true);
            d.Edit1->setText(u"01"_s);
        }
        d.DateTimePicker1->setDate(q.date);
        d.DateTimePicker1Change();
        // Another year's posting goes into a new journal there: the
        // journals listed are the active year's.
        const bool years = q.years && NextYearPostingOffered(podaci);
        if (years) {
            requests::FillTargetYears(podaci, *d.ComboBox6);
            d.ComboBox5->setVisible(true);
            d.ComboBox6->setVisible(true);
            QObject::connect(d.ComboBox6, &QComboBox::currentIndexChanged, &d, [&d](int index) {
                if (index <= 0)
                    return;
                d.RadioButton1->setChecked(true);
                d.RadioButton2->setEnabled(false);
                d.ComboBox2->setEnabled(false);
            });
        }
        if (d.ShowModal() != QDialog::Accepted)
            return std::nullopt;
        JournalChoice choice{d.DateTimePicker1->date(), std::nullopt, q.sourceField ? d.Edit1->text() : QString()};
        if (years && d.ComboBox6->currentIndex() > 0)
            choice.year = d.ComboBox6->currentText().toInt();
        if (d.RadioButton2->isChecked() && d.ComboBox2->currentIndex() >= 0) {
            const QVariant key = d.ComboBox2->currentData();
            if (key.isValid())
                choice.existing = key.toLongLong();
        }
        return choice;
    };
}

QString CalculationJournalCode()
{
    return u"036X3"_s;
}

QString PaymentJournalCode(const QString& kind)
{
    static const QHash<QString, QString> codes{
        {u"prevoz"_s, u"039X3"_s}, {u"put"_s, u"040X3"_s}, {u"automobil"_s, u"041X3"_s}, {u"devizne"_s, u"046X3"_s}};
    return codes.value(kind);
}

namespace {

/// The texts of a kind's payment journal: of requests without a commitment
/// (and of an item's payment), and of requests under one.
std::pair<QString, QString> paymentJournalTexts(const QString& kind)
{
    static const QHash<QString, QString> what{
        {u"prevoz"_s, u"javni prevoz"_s},
        {u"put"_s, u"službeni put"_s},
        {u"automobil"_s, u"korišćenje priv. auto. u sl.svrhe"_s},
        {u"devizne"_s, u"devizne dnevnice"_s}};
    const QString w = what.value(kind);
    return {u"Zahtevi generisani na osnovu naknade troškova za "_s + w,
            u"Zahtevi generisani na osnovu plaćanja akontacije naknade troškova za "_s + w};
}

/// The cost code of a request line's kind of cost; `fallback` without one.
QString compensationCostCode(const QString& kindOfCost, const QString& fallback)
{
    static const QHash<QString, QString> codes{
        {u"dnevnice za sluzbeno putovanje u zemlji"_s, u"02NK"_s},
        {u"troskovi smestaja na sluzbenom putu"_s, u"03NK"_s},
        {u"troskovi prevoza na sluzbenom putu"_s, u"04NK"_s},
        {u"devizne dnevnice (dnevnica)"_s, u"06NK"_s},
        {u"devizne dnevnice (prevoz)"_s, u"07NK"_s},
        {u"devizne dnevnice (smestaj)"_s, u"08NK"_s}};
    return codes.value(kindOfCost, fallback);
}

/// The flags of a compensation document, its row locked when asked.
struct CompensationFlags {
    qint64 number = 0; ///< `BrojObracuna`
    int recFin = 0, recFin2 = 0, recFin3 = 0;
    /// A calculation's closing: its requests made (`RecFinZatv`), their
    /// payment posted (`RecFin3Zatv`), calculated (`obr`).
    int recFinZatv = 0, recFin3Zatv = 0, calculated = 0;
};

std::optional<CompensationFlags> readCompensationFlags(db::Connection& c, const QString& table, qint64 record,
                                                       bool forUpdate)
{
    const bool header = table == u"naknadegla"_s;
    const db::ResultSet rs =
        c.query(u"select coalesce(BrojObracuna, 0), coalesce(RecFin, 0), coalesce(RecFin2, 0), "_s
                + (header ? u"coalesce(RecFin3, 0), coalesce(RecFinZatv, 0), coalesce(RecFin3Zatv, 0), "
                            "coalesce(obr, 0)"_s
                          : u"0, 0, 0, 0"_s)
                + u" from "_s + table + u" where Record="_s + db::sql::integer(record)
                + (forUpdate ? u" for update"_s : QString()));
    if (rs.rows.empty())
        return std::nullopt;
    const auto& r = rs.rows.front();
    return CompensationFlags{r[0].toLongLong(), r[1].toInt(), r[2].toInt(), r[3].toInt(),
                             r[4].toInt(),      r[5].toInt(), r[6].toInt()};
}

/// Whether the payment of a document may be posted: both refusals of the
/// page's guard may show.
bool compensationPaymentAllowed(const CompensationFlags& f)
{
    bool allowed = true;
    if (f.recFin2 == 1) {
        ui::showAfterUnit(u"Izabrana naknada je proknjižena.\r\nOperacija otkazana!"_s);
        allowed = false;
    }
    if (f.recFin == 0) {
        ui::showAfterUnit(u"Na osnovu ove naknade nisu napravljeni zahtevi.\r\nOperacija otkazana!"_s);
        allowed = false;
    }
    return allowed;
}

const QString kCalculationPosted = u"Obracun izabrane naknade je proknjižen.\r\nOperacija otkazana!"_s;
const QString kPaymentNotPosted = u"Ova naknada nije proknjižena.\r\nOperacija otkazana"_s;
const QString kCalculationNotPosted = u"Obračun ove naknade nije proknjizen.\r\nOperacija otkazana"_s;
const QString kAdvanceClosed = u"Na osnovu ove akontacije je napravljen obračun.\r\nOperacija otkazana."_s;
const QString kNoCostRows = u"Naknada nema nijedan trošak.\r\nOperacija otkazana!"_s;
const QString kClosingPaymentPosted = u"Plaćanje zahteva zatvaranja ove naknade je proknjiženo (\"Knjiženje "
                                      "povraćaja\"): prvo ga otknjižite.\r\nOperacija otkazana"_s;

/// The named locks a posting holds until after its commit: the series of
/// a new journal's code, or the book's alone for lines added to a journal.
std::vector<std::unique_ptr<db::NamedLock>> lockForPosting(db::Connection& c, const JournalChoice& choice,
                                                           const QString& code)
{
    if (!choice.existing)
        return requests::LockSubsidiarySeries(c, {code});
    std::vector<std::unique_ptr<db::NamedLock>> locks;
    locks.push_back(requests::LockSubsidiaryBook(c));
    return locks;
}

/// The journal a posting writes into, inside the caller's unit: the chosen
/// one read again by its key and locked (refused when it is gone or not a
/// subsidiary journal of `header.code`), or a new one. Nothing after the
/// refusal.
std::optional<qint64> openCompensationJournal(db::Connection& c, const JournalChoice& choice,
                                              const requests::NewJournal& header)
{
    if (!choice.existing)
        return requests::InsertSubsidiaryJournal(c, header).first;
    const db::ResultSet rs = c.query(u"select Record from finglava where Record="_s + db::sql::integer(*choice.existing)
                                     + u" and VrstaKnjige='Pomocna' and SifraDokumenta="_s
                                     + db::sql::text(header.code) + u" for update"_s);
    if (rs.rows.empty()) {
        ui::showAfterUnit(u"Izabrani nalog za knjiženje više ne postoji.\r\nOperacija otkazana."_s);
        return std::nullopt;
    }
    return *choice.existing;
}

/// A posting's start once its first checks passed: the chooser's answer
/// and, with the book open, the series' locks (held until after the
/// caller's commit). Nothing when the user cancels or the book is closed.
struct PostingStart {
    JournalChoice choice;
    std::vector<std::unique_ptr<db::NamedLock>> locks;
};

std::optional<PostingStart> startPosting(db::Connection& c, const JournalChooser& chooser,
                                         const JournalQuestion& question, const QString& code)
{
    // The journals offered are those the posting can write into.
    JournalQuestion asked = question;
    asked.code = code;
    const std::optional<JournalChoice> choice = chooser ? chooser(asked) : std::nullopt;
    if (!choice || !contracts::SubsidiaryBookOpen(c))
        return std::nullopt;
    return PostingStart{*choice, lockForPosting(c, *choice, code)};
}

/// Journal lines gathered before they are written, a thousand a statement.
class CompensationLineBatch {
public:
    CompensationLineBatch(db::Connection& c) : c_(c) {}
    void add(requests::RowValues row)
    {
        rows_ << std::move(row);
        if (rows_.size() == 1000)
            flush();
    }
    void flush()
    {
        requests::InsertRows(c_, u"finstavke"_s, rows_);
        rows_.clear();
    }

private:
    db::Connection& c_;
    QList<requests::RowValues> rows_;
};

/// What the four lines of one paid amount share.
struct PaidLineCodes {
    QString directUser, ik, fk, pek, izf, sp, pif;
    int st = 1;
    QString request, konto4, program, activity; ///< `prilogBr`, `konto4`, `strProgram_Sifra`, `PASifra`
    requests::RowValues extra;                  ///< the posting's own columns
};

/// The four lines of `amount`: debit, credit, debit, credit on `accounts`,
/// each with its `projects` entry as `sifProj`. `PASifra` stays empty in the
/// standard edition.
void addPaidLines(CompensationLineBatch& batch, qint64 journal, const QString (&accounts)[4],
                  const QString (&projects)[4], core::Money amount, const PaidLineCodes& codes, const QString& kind,
                  qint64 number, bool standard)
{
    for (int i = 0; i < 4; ++i) {
        const bool debit = i % 2 == 0;
        requests::RowValues row =
            requests::SubsidiaryLineColumns(journal, accounts[i], debit ? amount : core::Money(), debit ? core::Money() : amount);
        row << requests::RowValues{
            {u"sifraDir"_s, db::sql::text(codes.directUser)},
            {u"SifraIndir"_s, db::sql::text(codes.ik)},
            {u"FK"_s, db::sql::text(codes.fk)},
            {u"PEK"_s, db::sql::text(codes.pek)},
            {u"IzF"_s, db::sql::text(codes.izf)},
            {u"SP"_s, db::sql::text(codes.sp)},
            {u"PIF"_s, db::sql::text(codes.pif)},
            {u"st"_s, db::sql::integer(codes.st)},
            {u"prilog"_s, u"1"_s},
            {u"prilogBr"_s, db::sql::text(codes.request)},
            {u"konto4"_s, db::sql::text(codes.konto4)},
            {u"SifProj"_s, db::sql::text(projects[i])},
            {u"VrstaDod"_s, db::sql::text(kind)},
            {u"RecFinDod"_s, db::sql::integer(number)},
            {u"strProgram_Sifra"_s, db::sql::text(codes.program)},
            {u"PASifra"_s, standard ? u"null"_s : db::sql::text(codes.activity)},
        };
        row << codes.extra;
        batch.add(std::move(row));
    }
}

/// Deletes the subsidiary lines that `document` caused in the database of
/// business year `holdingYear` (requests::DocumentIdentity), only those in
/// journals of document `code` when one is given, in the firm-year
/// `database` when one is given (else the connection's own); each journal
/// they were in is deleted when no line is left in it, else its totals are
/// summed again. Inside the caller's unit.
void removeCompensationLines(db::Connection& c, const requests::DocumentIdentity& document, int holdingYear,
                             const QString& code = {}, const QString& database = {})
{
    const QString prefix = database.isEmpty() ? QString() : db::sql::identifier(database) + u'.';
    const QString lines = prefix + u"finstavke"_s, journals = prefix + u"finglava"_s;
    QString where = u" where "_s + document.rowsIn(holdingYear) + u" and VrstaKnjige='Pomocna'"_s;
    if (!code.isEmpty())
        where += u" and RecGla in (select Record from "_s + journals + u" where SifraDokumenta="_s
                 + db::sql::text(code) + u')';
    const db::ResultSet touched = c.query(u"select distinct RecGla from "_s + lines + where);
    QStringList keys;
    for (const auto& r : touched.rows)
        keys << db::sql::integer(r[0].toLongLong());
    if (!keys.isEmpty())
        c.query(u"select Record from "_s + journals + u" where Record in ("_s + keys.join(u',') + u") for update"_s);
    c.exec(u"delete from "_s + lines + where);
    for (const QString& key : keys) {
        if (c.query(u"select Record from "_s + lines + u" where RecGla="_s + key + u" limit 1"_s).rows.empty())
            c.exec(u"delete from "_s + journals + u" where Record="_s + key);
        else
            requests::UpdateJournalSums(c, key.toLongLong(), database);
    }
}

/// Sets `placen` and `datumPlacanja` of every request of (`kind`,
/// `number`): paid on `date`, or unpaid without one. A compensation's
/// requests are in its own year's database: those another year's document
/// of the same kind and number wrote there are not its.
void markCompensationRequests(db::Connection& c, const QString& kind, qint64 number, const std::optional<QDate>& date)
{
    const requests::DocumentIdentity own{kind, number};
    for (const QString& table : {u"priloggla"_s, u"priloggla1"_s, u"priloggla5"_s})
        c.exec(u"update "_s + table + u" set Placen="_s + (date ? u"1"_s : u"0"_s) + u", DatumPlacanja="_s
               + (date ? db::sql::date(*date) : u"null"_s) + u" where "_s + own.rowsIn(0));
}

/// The change notes of a payment posting or its undo and the posting
/// view, after the document's own list refreshed.
void noteCompensationChange(shell::TPodaciF& podaci, const QString& operation, bool requestsToo,
                            const QString& document, const QString& view)
{
    QStringList datasets;
    if (requestsToo)
        datasets << u"MyPrilogGla"_s << u"MyPrilogStavke"_s << u"MyPrilogVezaEk"_s << u"MyPrilogVezaIF"_s
                 << u"MyPrilogGla1"_s << u"MyPrilogStavke1"_s << u"MyPrilogVezaEk1"_s << u"MyPrilogVezaIF1"_s
                 << u"MyPrilogGla5"_s << u"MyPrilogStavke5"_s;
    datasets << u"MyFinDokum"_s << u"MyFinStavke"_s;
    if (db::Dataset* d = podaci.dataset(document); d && d->active())
        podaci.RefreshKeepPosition(*d);
    contracts::NoteContractChange(podaci, datasets, operation, view);
}

/// What an undo takes back: the flag of a document's row, the lines
/// linked by `link` and its number and, for a payment, its requests' marks.
struct CompensationUndo {
    QString table, flag, link;
    QString requestKind; ///< empty: no requests to mark unpaid
    QString refusal;     ///< when the flag shows nothing to undo
    QString code = {};   ///< when given, only the lines in journals of this document code
    /// A later step that stands on this one (its flag) and the refusal it
    /// gives while it stands.
    QString blockedBy = {}, blockedRefusal = {};
};

/// After question 1006, in one unit under the book's lock: the row read
/// again and locked, refused when its flag is 0 or, for a payment, when a
/// user restricted to own documents meets another's request; the lines
/// removed, the requests unpaid, an item's Treasury receipts deleted and
/// the flag cleared.
/// The frame of an undo of `record`'s posting: question 1006, then under the
/// hourglass and the book's lock one unit, committed when `body` answers
/// true (a refusal inside it shows its message and answers false).
bool inUndoUnit(shell::TPodaciF& podaci, qint64 record, const std::function<bool(db::Connection&)>& body)
{
    if (record == 0 || !contracts::ConfirmDeletion())
        return false;
    ui::BusyCursor busy;
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    if (!contracts::SubsidiaryBookOpen(c))
        return false;
    // A refusal found under the book's lock waits for its end.
    ui::MessagesAfterUnit messages;
    const auto book = requests::LockSubsidiaryBook(c);
    bool done = false;
    const schema::RowWriterMark rowWriter(c, schema::RowWriter::Posting);
    c.transaction([&](db::Transaction& unit) {
        if (!body(c))
            return;
        unit.commit();
        done = true;
    });
    if (!done)
        return false;
    return true;
}

bool undoCompensationStep(shell::TPodaciF& podaci, const CompensationUndo& undo, qint64 record)
{
    const bool undone = inUndoUnit(podaci, record, [&](db::Connection& c) {
        const std::optional<CompensationFlags> f = readCompensationFlags(c, undo.table, record, true);
        if (!f)
            return false;
        if (c.scalar(u"select coalesce("_s + undo.flag + u", 0) from "_s + undo.table + u" where Record="_s
                     + db::sql::integer(record))
                .toInt()
            == 0) {
            ui::showAfterUnit(undo.refusal);
            return false;
        }
        if (!undo.blockedBy.isEmpty()
            && c.scalar(u"select coalesce("_s + undo.blockedBy + u", 0) from "_s + undo.table + u" where Record="_s
                        + db::sql::integer(record))
                       .toInt()
                   != 0) {
            ui::showAfterUnit(undo.blockedRefusal);
            return false;
        }
        if (!undo.requestKind.isEmpty()) {
            contracts::CalculationHeader requestsOf;
            requestsOf.kind = undo.requestKind;
            requestsOf.number = f->number;
            if (!contracts::OwnRequestsOnly(podaci, requestsOf))
                return false;
        }
        removeCompensationLines(c, {undo.link, f->number}, 0, undo.code);
        if (!undo.requestKind.isEmpty())
            markCompensationRequests(c, undo.requestKind, f->number, std::nullopt);
        if (undo.table != u"naknadegla"_s)
            c.exec(u"delete from primanja_trezor where strVrstaPrimanja='naknAkont' and recGla="_s
                   + db::sql::integer(record));
        c.exec(u"update "_s + undo.table + u" set "_s + undo.flag + u"=0 where Record="_s + db::sql::integer(record));
        return true;
    });
    if (!undone)
        return false;
    const bool header = undo.table == u"naknadegla"_s;
    const QString view = !header                         ? u"NakntrPlacKnj"_s
                         : undo.link.endsWith(u"Povr"_s)   ? u"NaknadeKnjPovr"_s
                         : undo.requestKind.isEmpty()      ? u"NaknadeKnj"_s
                                                           : u"NaknadePlacKnj"_s;
    noteCompensationChange(podaci, u"delete"_s, !undo.requestKind.isEmpty(), header ? u"NaknadeGla"_s : u"NaknTr"_s,
                           view);
    return true;
}

bool showSourceOfFinancing(shell::TPodaciF& podaci)
{
    podaci.konfig.ensureConnected();
    return podaci.konfig.scalar(u"select coalesce(max(knjObrSifre), 0) from opcije"_s).toInt() == 1;
}

/// The budget classification a commuting line is posted under.
struct CommutingPostingGroup {
    QString program, fk, activity, sp, izf, pif, pek;
    QString key() const { return QStringList{program, fk, activity, sp, izf, pif, pek}.join(QChar(0x1f)); }
};

struct CommutingJournalLine {
    size_t group = 0;
    QString account;
    core::Money debit, credit;
    QString project, text;
};

/// Per cost row of advance item `item` with its category: the advance in
/// dinars, its exchange difference (the selling rate against the middle
/// one), the category's account and name.
db::ResultSet advanceCostRows(db::Connection& c, qint64 item)
{
    return c.query(u"select t.Akont*t.KolicinaAkont*t.Kurs1Akont, t.Akont*t.KolicinaAkont*t.Kurs2Akont"
                   "-t.Akont*t.KolicinaAkont*t.Kurs1Akont, coalesce(k.Konto1, ''), coalesce(k.Naziv, '') "
                   "from naknadetroskovi t join zaposleni k on k.Sifra=t.SifraNaknade and k.Status='NaknadeKategorije' "
                   "where t.RecGla="_s
                   + db::sql::integer(item) + u" order by t.record"_s);
}

/// The advance given on item `item`, as its payment put it on the advance
/// account: its cost rows' advances above 0, each in cents.
core::Money advanceGiven(db::Connection& c, qint64 item)
{
    core::Money advance;
    for (const auto& r : advanceCostRows(c, item).rows)
        if (const core::Money a = core::Money::fromAmount(r[0].toDouble()); a > core::Money())
            advance += a;
    return advance;
}

/// Whether the advance calculation of document `number` of `kind` is
/// posted: lines linked to it in a journal of `code` (the closing's
/// posting shares the link, not the code).
bool advanceCalculationPosted(db::Connection& c, const QString& kind, qint64 number, const QString& code)
{
    return !c.query(u"select s.Record from finstavke s join finglava g on g.Record=s.RecGla where s.VrstaDod="_s
                    + db::sql::text(kind + u"Obr"_s) + u" and s.RecFinDod="_s + db::sql::integer(number)
                    + u" and s.VrstaKnjige='Pomocna' and g.SifraDokumenta="_s + db::sql::text(code) + u" limit 1"_s)
                .rows.empty();
}

/// The advance document `item` of `kind` as a calculation posting reads it
/// (locked when asked): number, final-calculation mark, employee's code and
/// name; nothing when there is no such document.
struct AdvanceDocument {
    qint64 number = 0;
    bool closed = false;
    QString employee, name;
};

std::optional<AdvanceDocument> readAdvanceDocument(db::Connection& c, qint64 item, const QString& kind, bool forUpdate)
{
    const QString where = u" where Record="_s + db::sql::integer(item) + u" and vrstaNaknade="_s + db::sql::text(kind);
    if (forUpdate && c.query(u"select Record from naknadestavke"_s + where + u" for update"_s).rows.empty())
        return std::nullopt;
    const db::ResultSet rs = c.query(
        u"select coalesce(s.BrojObracuna, 0), coalesce(s.obr, 0), s.SifraZaposlenog, "
        "trim(concat(coalesce(z.Ime, ''), ' ', coalesce(z.Prezime, ''))) from naknadestavke s "
        "left join zaposleni z on z.Record=s.RecGla where s.Record="_s
        + db::sql::integer(item) + u" and s.vrstaNaknade="_s + db::sql::text(kind));
    if (rs.rows.empty())
        return std::nullopt;
    const auto& r = rs.rows.front();
    return AdvanceDocument{r[0].toLongLong(), r[1].toInt() != 0, r[2].toString(), r[3].toString()};
}

/// The advance of item `item` when its calculation may be posted: not
/// posted yet, not closed (the closing's own posting settles the advance)
/// and with an advance; nothing after the refusal (shown).
std::optional<core::Money> advanceToPost(db::Connection& c, qint64 item, const AdvanceDocument& d, const QString& kind,
                                         const QString& code)
{
    if (advanceCalculationPosted(c, kind, d.number, code)) {
        ui::showAfterUnit(kCalculationPosted);
        return std::nullopt;
    }
    if (d.closed) {
        ui::showAfterUnit(kAdvanceClosed);
        return std::nullopt;
    }
    const core::Money advance = advanceGiven(c, item);
    if (advance.isZero()) {
        ui::showAfterUnit(kNoCostRows);
        return std::nullopt;
    }
    return advance;
}

/// The text every line of a standard advance calculation posting of `kind`
/// (a business trip or a private car) and calculation `number` begins with.
QString advanceCalculationText(const QString& kind, qint64 number)
{
    return u"Troskovi naknade za "_s
           + (kind == u"put"_s         ? u"sluzbeni put"_s
              : kind == u"devizne"_s ? u"devizne dnevnice"_s
                                     : u"koriscenje priv. auto. u sl.svrhe"_s)
           + u" [obračun br "_s + QString::number(number) + u" ]"_s;
}

/// The liability of the employees' nets a calculation's closing owes:
/// 237111, of foreign per diems 237112.
QString closingNetAccount(const QString& kind)
{
    return kind == u"devizne"_s ? u"237112"_s : u"237111"_s;
}

/// A standard advance calculation posting's journal asked (mode the kind +
/// "Obr", "Datum obračuna:", "Izv.fin.:" when the option `knjObrSifre`
/// shows it, kept in `sourceField`) and, with the book open, the series of
/// the kind's code locked.
std::optional<PostingStart> startAdvanceCalculation(shell::TPodaciF& podaci, const QString& kind,
                                                    const JournalChooser& chooser, bool& sourceField,
                                                    const QString& code)
{
    sourceField = showSourceOfFinancing(podaci);
    return startPosting(podaci.budzet, chooser, {kind + u"Obr"_s, requests::Today(podaci), false, true, sourceField},
                        code);
}

/// The lines of calculation `header`'s advance (`kind`, its `number`): per
/// permanent employee and kind of cost 122141 credited with the net advance,
/// 291221 debited with their total; per municipality and kind of cost
/// 237211 credited with the advance's tax less the tax paid before, 131211
/// debited. None, with `refusal` set, when an amount names no permanent
/// employee or a tax no municipality.
std::vector<CommutingJournalLine> headerCalculationLines(db::Connection& c, qint64 header, const QString& kind,
                                                         qint64 number, QString& refusal)
{
    const bool trip = kind == u"put"_s;
    const QString base = advanceCalculationText(kind, number);
    // The header's lines with their permanent employee and the employee's
    // municipality, summed by the kind of cost.
    const QString from =
        u"from naknadestavke s "
        "left join (select Sifra, min(Record) as first from zaposleni where Status='stalno zaposlen' group by Sifra) "
        "e on e.Sifra=s.SifraZaposlenog left join zaposleni z on z.Record=e.first "
        "left join (select Sifra, min(Record) as first from zaposleni where Status='Opstine' group by Sifra) m "
        "on m.Sifra=z.SifraOpstine left join zaposleni o on o.Record=m.first where s.RecGla="_s
        + db::sql::integer(header) + u" and s.vrstaNaknade="_s + db::sql::text(kind);
    const db::ResultSet nets = c.query(
        u"select s.SifraZaposlenog, coalesce(s.Vrsta, ''), sum(coalesce(s.NetoAkont, 0)), max(z.Sifra is not null), "
        "max(coalesce(z.Ime, '')), max(coalesce(z.Prezime, '')) "_s
        + from + u" group by s.SifraZaposlenog, coalesce(s.Vrsta, '') order by min(s.Record)"_s);
    const db::ResultSet taxes = c.query(
        u"select coalesce(o.Sifra, ''), coalesce(s.Vrsta, ''), sum(coalesce(s.PorezDohodakAkont, 0)-"
        "coalesce(s.PrethodniIznosPD, 0)), max(o.Sifra is null), max(coalesce(o.Naziv, '')), "
        "max(s.SifraZaposlenog) "_s
        + from + u" group by coalesce(o.Sifra, ''), coalesce(s.Vrsta, '') order by min(s.Record)"_s);
    static const QHash<QString, QString> prefixes{{u"dnevnice za sluzbeno putovanje u zemlji"_s, u"Dnev. sl.put br: "_s},
                                                  {u"troskovi smestaja na sluzbenom putu"_s, u"Smeštaj sl.put br: "_s},
                                                  {u"troskovi prevoza na sluzbenom putu"_s, u"Prevoz sl.put br: "_s}};
    std::vector<CommutingJournalLine> lines;
    core::Money netTotal;
    for (const auto& r : nets.rows) {
        const core::Money net = core::Money::fromAmount(r[2].toDouble());
        if (net.isZero())
            continue;
        if (r[3].toInt() != 1) {
            refusal = u"Zaposleni sa šifrom ["_s + r[0].toString()
                      + u"] nije stalno zaposlen, pa naknada ne može da se proknjiži.\r\nOperacija otkazana."_s;
            return {};
        }
        const QString names = r[4].toString() + u' ' + r[5].toString();
        const QString prefix = prefixes.value(r[1].toString());
        lines.push_back({0, u"122141"_s, {}, net, r[0].toString(),
                         prefix.isEmpty() ? base + u" Neto | "_s + names
                                          : prefix + QString::number(number) + u" | "_s + names});
        netTotal += net;
    }
    if (!netTotal.isZero())
        lines.push_back({0, u"291221"_s, netTotal, {}, QString(), QString()});
    for (const auto& r : taxes.rows) {
        const core::Money tax = core::Money::fromAmount(r[2].toDouble());
        if (tax.isZero())
            continue;
        if (r[3].toInt() == 1) {
            refusal = u"Zaposleni ["_s + r[5].toString()
                      + u"] nema opštinu stanovanja, pa porez ne može da se proknjiži.\r\nOperacija otkazana."_s;
            return {};
        }
        const QString text = base + u" Porez na dohodak | "_s + r[4].toString();
        lines.push_back({0, u"237211"_s, {}, tax, QString(), text});
        lines.push_back(
            {0, u"131211"_s, tax, {}, compensationCostCode(r[1].toString(), trip ? u"02NK"_s : u"05NK"_s), text});
    }
    return lines;
}

/// The standard edition's advance calculation posting of `kind` and
/// `number`: `lines` written into the chosen journal or a new one of the
/// kind's code, each with the calculation's link and the chooser's source of
/// financing (when `sourceField`), the journal's totals summed again. Inside
/// the caller's unit; false when the chosen journal is gone (shown).
bool writeAdvanceCalculationJournal(db::Connection& c, const JournalChoice& choice, const QString& kind,
                                    qint64 number, const std::vector<CommutingJournalLine>& lines, bool sourceField,
                                    const QString& code)
{
    const QString link = kind + u"Obr"_s;
    const requests::NewJournal newJournal{choice.date,
                                          code,
                                          u"Knjiženje obračuna troskova naknade za "_s
                                              + (kind == u"put"_s         ? u"službeni put"_s
                                                 : kind == u"devizne"_s ? u"devizne dnevnice"_s
                                                                        : u"korišćenje priv. auto. u sl.svrhe"_s),
                                          QDate(),
                                          QString(),
                                          link,
                                          number};
    const std::optional<qint64> key = openCompensationJournal(c, choice, newJournal);
    if (!key)
        return false;
    CompensationLineBatch batch(c);
    for (const CommutingJournalLine& l : lines) {
        requests::RowValues row = requests::SubsidiaryLineColumns(*key, l.account, l.debit, l.credit);
        row << requests::RowValues{{u"SifProj"_s, db::sql::text(l.project)},
                                   {u"Opis"_s, db::sql::text(l.text.left(250))},
                                   {u"VrstaDod"_s, db::sql::text(link)},
                                   {u"RecFinDod"_s, db::sql::integer(number)},
                                   {u"IzF"_s, db::sql::text(sourceField ? choice.source : QString())}};
        batch.add(std::move(row));
    }
    batch.flush();
    requests::UpdateJournalSums(c, *key);
    return true;
}

/// What calculation `header`'s closing owes, as its calculation posting
/// books it (`kind`, its `number`): for foreign per diems first their
/// advances settled, 122142 credited per employee with what the lines
/// advanced of per diem, transport and lodging, 291221 debited with it; then
/// 131211 debited with everything the closing's requests pay, each
/// employee's net credited to the kind's liability with the employee's
/// code, the taxes to 237211 (ClosingCalculationOwed).
std::vector<CommutingJournalLine> closingOwedLines(db::Connection& c, qint64 header, const QString& kind, qint64 number,
                                                   bool standard)
{
    const QString base = advanceCalculationText(kind, number);
    std::vector<CommutingJournalLine> lines;
    if (kind == u"devizne"_s) {
        const db::ResultSet advances = c.query(
            u"select s.SifraZaposlenog, concat(coalesce(max(z.Prezime), ''), ' ', coalesce(max(z.Ime), '')), "
            "sum(coalesce(s.DnevnicaAkont, 0)+coalesce(s.PrevozAkont, 0)+coalesce(s.SmestajRacunAkont, 0)+"
            "coalesce(s.SmestajBezRacunaAkont, 0)) from naknadestavke s left join zaposleni z on z.Record=(select "
            "min(x.Record) from zaposleni x where x.Sifra=s.SifraZaposlenog and x.Status='stalno zaposlen') where "
            "s.RecGla="_s
            + db::sql::integer(header) + u" group by s.SifraZaposlenog order by s.SifraZaposlenog"_s);
        core::Money total;
        for (const auto& r : advances.rows) {
            const core::Money advance = core::Money::fromAmount(r[2].toDouble());
            if (advance.isZero())
                continue;
            lines.push_back({0, u"122142"_s, {}, advance, r[0].toString(), base + u" Akontacija | "_s + r[1].toString()});
            total += advance;
        }
        if (!total.isZero())
            lines.push_back({0, u"291221"_s, total, {}, QString(), base + u" Akontacija"_s});
    }
    const ClosingOwed owed = ClosingCalculationOwed(c, header, kind, standard);
    core::Money total = owed.tax;
    std::vector<CommutingJournalLine> credits;
    for (const ClosingOwed::Employee& e : owed.employees) {
        if (e.net.isZero())
            continue;
        credits.push_back({0, closingNetAccount(kind), {}, e.net, e.code, base + u" Neto | "_s + e.name});
        total += e.net;
    }
    if (!owed.tax.isZero())
        credits.push_back({0, u"237211"_s, {}, owed.tax, QString(), base + u" Porez na dohodak"_s});
    if (!total.isZero())
        lines.push_back({0, u"131211"_s, total, {}, QString(), base + u" Bruto"_s});
    lines.insert(lines.end(), credits.begin(), credits.end());
    return lines;
}

/// Whether calculation `header` is there and its calculation not posted
/// yet (`RecFin3`), read before the journal is asked; the refusal shown.
bool headerCalculationUnposted(db::Connection& c, qint64 header)
{
    c.ensureConnected();
    const std::optional<CompensationFlags> before = readCompensationFlags(c, u"naknadegla"_s, header, false);
    if (!before)
        return false;
    if (before->recFin3 == 1) {
        ui::showAfterUnit(kCalculationPosted);
        return false;
    }
    return true;
}

} // namespace

bool PostCommutingCalculation(shell::TPodaciF& podaci, qint64 header, core::Edition edition,
                              const JournalChooser& chooser)
{
    db::Connection& c = podaci.budzet;
    if (!headerCalculationUnposted(c, header))
        return false;
    const bool standard = edition == core::Edition::Standard;
    const bool sourceField = showSourceOfFinancing(podaci);
    const std::optional<JournalChoice> choice =
        chooser ? chooser({u"prevozObr"_s, requests::Today(podaci), false, true, sourceField}) : std::nullopt;
    if (!choice)
        return false;
    ui::BusyCursor busy;
    if (!contracts::SubsidiaryBookOpen(c))
        return false;
    const QString code = CalculationJournalCode();
    // What is refused under the posting's locks is said after them.
    ui::MessagesAfterUnit messages;
    const auto locks = lockForPosting(c, *choice, code);
    bool done = false;
    const schema::RowWriterMark rowWriter(c, schema::RowWriter::Posting);
    c.transaction([&](db::Transaction& unit) {
        const db::ResultSet h = c.query(u"select coalesce(RecFin3, 0), BrojObracuna, IK from naknadegla where Record="_s
                                        + db::sql::integer(header) + u" for update"_s);
        if (h.rows.empty())
            return;
        if (h.rows[0][0].toInt() == 1) {
            ui::showAfterUnit(kCalculationPosted);
            return;
        }
        const qint64 number = h.rows[0][1].toLongLong();
        const QString ik = h.rows[0][2].toString();

        // Every line with its permanent employee and the employee's municipality.
        const db::ResultSet lines = c.query(
            u"select s.SifraZaposlenog, s.Neto, s.PorezDohodak-coalesce(s.PrethodniIznosPD, 0), "
            "coalesce(s.strProgram_Sifra, ''), s.FK, coalesce(s.strPASifra, ''), s.SP, s.IzF, s.PIF, s.PEK, "
            "z.Sifra, coalesce(z.Ime, ''), coalesce(z.Prezime, ''), o.Sifra, coalesce(o.Naziv, '') "
            "from naknadestavke s "
            "left join (select Sifra, min(Record) as first from zaposleni where Status='stalno zaposlen' group by Sifra) "
            "e on e.Sifra=s.SifraZaposlenog left join zaposleni z on z.Record=e.first "
            "left join (select Sifra, min(Record) as first from zaposleni where Status='Opstine' group by Sifra) m "
            "on m.Sifra=z.SifraOpstine left join zaposleni o on o.Record=m.first "
            "where s.RecGla="_s
            + db::sql::integer(header) + u" and s.vrstaNaknade='prevoz' order by s.Record"_s);

        const QString base = u"Troskovi naknade za javni prevoz [obračun br "_s + QString::number(number) + u" ]"_s;
        std::vector<CommutingPostingGroup> groups;
        QHash<QString, size_t> groupAt;
        std::vector<core::Money> gross;
        // Nets by employee and group, taxes by municipality and group, in the
        // order first met.
        std::vector<CommutingJournalLine> nets, taxes;
        QHash<QString, size_t> netAt, taxAt;
        for (const auto& r : lines.rows) {
            const core::Money net = core::Money::fromAmount(r[1].toDouble());
            const core::Money tax = core::Money::fromAmount(r[2].toDouble());
            const QString employee = r[0].toString();
            // A line whose net or tax would drop out of its credit would leave
            // the journal unbalanced.
            if (r[10].isNull() && !(net + tax).isZero()) {
                ui::showAfterUnit(u"Zaposleni sa šifrom ["_s + employee
                                + u"] nije stalno zaposlen, pa naknada ne može da se proknjiži.\r\nOperacija otkazana."_s);
                return;
            }
            if (r[13].isNull() && !tax.isZero()) {
                ui::showAfterUnit(u"Zaposleni ["_s + employee + u' ' + r[11].toString() + u' ' + r[12].toString()
                                + u"] nema opštinu stanovanja, pa porez ne može da se proknjiži.\r\nOperacija "
                                  "otkazana."_s);
                return;
            }
            CommutingPostingGroup g;
            if (!standard)
                g = {r[3].toString(), r[4].toString(), r[5].toString(), r[6].toString(),
                     r[7].toString(), r[8].toString(), r[9].toString()};
            auto at = groupAt.constFind(g.key());
            if (at == groupAt.constEnd()) {
                at = groupAt.insert(g.key(), groups.size());
                groups.push_back(g);
                gross.push_back({});
            }
            gross[*at] += net + tax;
            const QString netKey = QString::number(*at) + QChar(0x1f) + employee;
            auto n = netAt.constFind(netKey);
            if (n == netAt.constEnd()) {
                n = netAt.insert(netKey, nets.size());
                nets.push_back({*at, u"232111"_s, {}, {}, employee,
                                base + u" Neto | "_s + r[11].toString() + u' ' + r[12].toString()});
            }
            nets[*n].credit += net;
            if (!r[13].isNull()) {
                const QString taxKey = QString::number(*at) + QChar(0x1f) + r[13].toString();
                auto t = taxAt.constFind(taxKey);
                if (t == taxAt.constEnd()) {
                    t = taxAt.insert(taxKey, taxes.size());
                    taxes.push_back({*at, u"232211"_s, {}, {}, QString(), base + u" Porez na dohodak | "_s + r[14].toString()});
                }
                taxes[*t].credit += tax;
            }
        }
        std::vector<CommutingJournalLine> journal;
        for (size_t i = 0; i < groups.size(); ++i)
            journal.push_back({i, u"131211"_s, gross[i], {}, u"01NK"_s, base + u" Bruto | Javni prevoz"_s});
        for (const auto* part : {&nets, &taxes})
            for (const CommutingJournalLine& l : *part)
                if (!l.credit.isZero())
                    journal.push_back(l);

        requests::NewJournal newJournal{choice->date, code, u"Knjiženje obračuna troskova naknade za javni prevoz"_s,
                                        QDate(), QString(), u"prevozObr"_s, number};
        const std::optional<qint64> key = openCompensationJournal(c, *choice, newJournal);
        if (!key)
            return;
        const QString dir = standard ? QString() : contracts::ReadFirmCodes(podaci).directUser;
        CompensationLineBatch batch(c);
        for (const CommutingJournalLine& l : journal) {
            const CommutingPostingGroup& g = groups[l.group];
            requests::RowValues row = requests::SubsidiaryLineColumns(*key, l.account, l.debit, l.credit);
            row << requests::RowValues{
                {u"SifProj"_s, db::sql::text(l.project)},
                {u"Opis"_s, db::sql::text(l.text.left(250))},
                {u"VrstaDod"_s, db::sql::text(u"prevozObr"_s)},
                {u"RecFinDod"_s, db::sql::integer(number)},
                {u"IzF"_s, db::sql::text(standard ? (sourceField ? choice->source : QString()) : g.izf)},
            };
            if (!standard)
                row << std::pair{u"sifraDir"_s, db::sql::text(dir)} << std::pair{u"SifraIndir"_s, db::sql::text(ik)}
                    << std::pair{u"strProgram_Sifra"_s, db::sql::text(g.program)}
                    << std::pair{u"FK"_s, db::sql::text(g.fk)} << std::pair{u"PASifra"_s, db::sql::text(g.activity)}
                    << std::pair{u"SP"_s, db::sql::text(g.sp)} << std::pair{u"PIF"_s, db::sql::text(g.pif)}
                    << std::pair{u"PEK"_s, db::sql::text(g.pek)};
            batch.add(std::move(row));
        }
        batch.flush();
        requests::UpdateJournalSums(c, *key);
        c.exec(u"update naknadegla set RecFin3=1 where Record="_s + db::sql::integer(header));
        unit.commit();
        done = true;
    });
    if (!done)
        return false;
    noteCompensationChange(podaci, u"insert"_s, false, u"NaknadeGla"_s, u"NaknadeKnj"_s);
    return true;
}

bool UnpostCommutingCalculation(shell::TPodaciF& podaci, qint64 header)
{
    return undoCompensationStep(podaci,
                                {u"naknadegla"_s, u"RecFin3"_s, u"prevozObr"_s, QString(), kCalculationNotPosted, {},
                                 u"RecFin3Zatv"_s, kClosingPaymentPosted},
                                header);
}

namespace {

/// The payment of a calculation's requests posted four lines per request
/// line: of a commuting calculation's own requests (its view), or of the
/// closing's requests (the older closing view's "Knjiženje povraćaja").
struct RequestPayment {
    QString kind;     ///< the calculation's kind (its lines' `vrstaNaknade`)
    QString requests; ///< the requests' link: the kind, or the kind + "Zatv"
    QString link;     ///< the lines' link: the kind, or the kind + "ZatvPovr"
    QString code;     ///< the journal's document code
    QString flag;     ///< the calculation's mark of the posting
    QString net, tax; ///< the liabilities the calculation's posting owes
    /// The refusals of the calculation as it stands (shown once the unit is
    /// given back); false when refused.
    std::function<bool(const CompensationFlags&)> allowed;
    QString view; ///< the list of the posting
};

bool postRequestPayment(shell::TPodaciF& podaci, qint64 header, core::Edition edition, const JournalChooser& chooser,
                        const RequestPayment& pay)
{
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    {
        // The refusals said before the journal is asked.
        ui::MessagesAfterUnit early;
        const std::optional<CompensationFlags> before = readCompensationFlags(c, u"naknadegla"_s, header, false);
        if (!before || !pay.allowed(*before))
            return false;
    }
    // A commuting calculation's requests (its own or its closing's) pay its
    // employees through the user's counter account; another kind's closing
    // through the payment account its lines of the same source name.
    const bool commuting = pay.kind == u"prevoz"_s;
    QString counter = u"791111"_s;
    if (commuting) {
        const QStringList defaults = shell::ReadDefaultValues(podaci, u"Stavke JP"_s).value_or(QStringList());
        if (defaults.size() > 1 && !defaults.at(1).trimmed().isEmpty())
            counter = defaults.at(1).trimmed();
    }
    // What is refused under the posting's locks is said after them.
    ui::MessagesAfterUnit messages;
    const std::optional<PostingStart> start =
        startPosting(c, chooser, {pay.link, requests::Today(podaci), false, false, false}, pay.code);
    if (!start)
        return false;
    const JournalChoice* choice = &start->choice;
    ui::BusyCursor busy;
    bool done = false;
    const schema::RowWriterMark rowWriter(c, schema::RowWriter::Posting);
    c.transaction([&](db::Transaction& unit) {
        const std::optional<CompensationFlags> f = readCompensationFlags(c, u"naknadegla"_s, header, true);
        if (!f || !pay.allowed(*f))
            return;
        const QString link =
            u"g.vrstaDod="_s + db::sql::text(pay.requests) + u" and g.RecFinDod="_s + db::sql::integer(f->number);
        const shell::Session& session = podaci.session();
        const QString own =
            session.OwnDocumentsOnly ? u" and g.SifraPriprema="_s + db::sql::integer(session.UserId) : QString();
        if (c.scalar(u"select (select count(*) from priloggla1 g where "_s + link + own
                     + u") + (select count(*) from priloggla g where "_s + link + own + u')')
                .toLongLong()
            == 0) {
            ui::showAfterUnit(u"Zahtevi vezani za ovu naknadu nisu dostupni trenutno ulogovanom korisniku"_s);
            return;
        }
        contracts::CalculationHeader requestsOf;
        requestsOf.kind = pay.requests;
        requestsOf.number = f->number;
        if (!contracts::OwnRequestsOnly(podaci, requestsOf))
            return;

        // Every line of the requests, those without a commitment first.
        // The payee is the one the generator wrote the request to: the clerk may
        // send the money elsewhere, but the calculation owes it to that payee.
        const QString generatedTo = requests::GeneratedRecipientSql(u"g"_s);
        const QString counterOf =
            commuting ? db::sql::text(counter)
                      : u"coalesce((select n.KontoPlac from naknadestavke n where n.RecGla="_s + db::sql::integer(header)
                            + u" and coalesce(n.IzF, '')=coalesce(s.IzF, '') and coalesce(n.KontoPlac, '')<>'' order by "
                              "n.Record limit 1), "_s
                            + db::sql::text(counter) + u')';
        const QString columns = u"g.Record, g.DatumIsplate, g.BrojZahteva, g.SifraKorisnika, "_s + generatedTo
                                + u", coalesce(s.IK, ''), s.FK, s.PEK, s.IzF, s.PIF, "
                                  "coalesce(s.SP, ''), s.Iznos, s.EK, coalesce(s.vrstanakn, ''), "
                                  "coalesce(s.strProgram_Sifra, ''), coalesce(s.PASifra, ''), "_s;
        // A request pays an employee's net when the generator wrote it as a net
        // to an employee of the calculation's lines. Neither the payee's code
        // (the employees of a new year are "0001", "0002", …) nor the model a
        // clerk may give any request says which it is.
        const QString toEmployee = u", "_s + contracts::PaysNetSql(u"g"_s)
                                   + u" and exists (select 1 from naknadestavke n where n.RecGla="_s
                                   + db::sql::integer(header) + u" and n.vrstaNaknade="_s + db::sql::text(pay.kind)
                                   + u" and n.SifraZaposlenog="_s + generatedTo + u"), "_s + counterOf + u' ';
        const db::ResultSet lines = c.query(
            u"select * from (select 1 as st, "_s + columns + u"null as commitment, null as commitmentLine, s.Record as line"_s
            + toEmployee + u"from priloggla1 g join prilogstavke1 s on s.RecFin=g.Record where "_s + link
            + u" union all select 2, "_s + columns + u"s.BrojZahteva, s.PodRB, s.Record"_s + toEmployee
            + u"from priloggla g join prilogstavke s on s.RecFin=g.Record where "_s + link + u") x order by st, 2, line"_s);
        if (lines.rows.empty()) {
            ui::showAfterUnit(u"Zahtevi vezani za ovu naknadu nemaju stavke.\r\nOperacija otkazana."_s);
            return;
        }
        const auto& first = lines.rows.front();
        const auto [withoutText, withText] = paymentJournalTexts(pay.kind);
        requests::NewJournal newJournal{choice->date,        pay.code, first[0].toInt() == 1 ? withoutText : withText,
                                        first[2].toDate(),   first[3].toString(), pay.link, f->number};
        const std::optional<qint64> key = openCompensationJournal(c, *choice, newJournal);
        if (!key)
            return;
        const bool standard = edition == core::Edition::Standard;
        CompensationLineBatch batch(c);
        for (const auto& r : lines.rows) {
            const bool withCommitment = r[0].toInt() == 2;
            const QString payee = r[5].toString();
            const bool employee = r[20].toInt() != 0;
            const core::Money amount = core::Money::fromAmount(r[12].toDouble());
            const QString accounts[] = {r[13].toString(), u"131211"_s, employee ? pay.net : pay.tax, r[21].toString()};
            const QString projects[] = {QString(),
                                        compensationCostCode(r[14].toString(), commuting ? u"01NK"_s : QString()),
                                        employee ? payee : QString(), QString()};
            PaidLineCodes codes{r[4].toString(), r[6].toString(),  r[7].toString(),  r[8].toString(),
                                r[9].toString(), r[11].toString(), r[10].toString(), withCommitment ? 2 : 1,
                                r[3].toString(), r[13].toString(), r[15].toString(), standard ? QString() : r[16].toString(),
                                {}};
            if (withCommitment)
                codes.extra << std::pair{u"BrZahteva"_s, db::sql::text(r[17].toString())}
                            << std::pair{u"PodRB"_s, db::sql::text(r[18].toString().left(2))};
            else
                codes.extra << std::pair{u"BrZahteva"_s, u"null"_s} << std::pair{u"PodRB"_s, u"null"_s};
            addPaidLines(batch, *key, accounts, projects, amount, codes, pay.link, f->number, standard);
        }
        batch.flush();
        requests::UpdateJournalSums(c, *key);
        markCompensationRequests(c, pay.requests, f->number, choice->date);
        c.exec(u"update naknadegla set "_s + pay.flag + u"=1 where Record="_s + db::sql::integer(header));
        unit.commit();
        done = true;
    });
    if (!done)
        return false;
    noteCompensationChange(podaci, u"insert"_s, true, u"NaknadeGla"_s, pay.view);
    return true;
}

} // namespace

bool PostCommutingPayment(shell::TPodaciF& podaci, qint64 header, core::Edition edition,
                          const JournalChooser& chooser)
{
    const QString kind = u"prevoz"_s;
    return postRequestPayment(podaci, header, edition, chooser,
                              {kind, kind, kind, PaymentJournalCode(kind), u"RecFin2"_s, u"232111"_s, u"232211"_s,
                               &compensationPaymentAllowed, u"NaknadePlacKnj"_s});
}

bool UnpostCommutingPayment(shell::TPodaciF& podaci, qint64 header)
{
    return undoCompensationStep(podaci, {u"naknadegla"_s, u"RecFin2"_s, u"prevoz"_s, u"prevoz"_s, kPaymentNotPosted},
                                header);
}

bool DeleteCompensationPostings(shell::TPodaciF& podaci, qint64 item, const QString& kind)
{
    if (PaymentJournalCode(kind).isEmpty() || kind == u"prevoz"_s)
        return false;
    return undoCompensationStep(podaci, {u"naknadestavke"_s, u"RecFin2"_s, kind, kind, kPaymentNotPosted}, item);
}

bool PostAdvanceItemPayment(shell::TPodaciF& podaci, qint64 item, const QString& kind, core::Edition edition,
                            const JournalChooser& chooser)
{
    const QString code = PaymentJournalCode(kind);
    if (code.isEmpty() || kind == u"prevoz"_s)
        return false;
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    const std::optional<CompensationFlags> before = readCompensationFlags(c, u"naknadestavke"_s, item, false);
    if (!before || !compensationPaymentAllowed(*before))
        return false;
    const QString itemColumns = u"BrojObracuna, coalesce(BrojZahteva, ''), DatumIsplate, IK, FK, PEK, IzF, SP, PIF, "
                                "coalesce(strProgram_Sifra, ''), coalesce(strEvidRacSifra, ''), "
                                "coalesce(strPASifra, ''), KontoPlac, SifraZaposlenog, coalesce(RecFin, 0), "
                                "coalesce(RecFin2, 0) from naknadestavke where Record="_s
                                + db::sql::integer(item);
    const db::ResultSet shown = c.query(u"select "_s + itemColumns);
    if (shown.rows.empty())
        return false;
    // Each line of the advance is booked on its category's account: a
    // category left empty is named before the journal is asked for, and
    // again under the posting's locks.
    if (const QString refusal = CostCategoryAccountRefusal(podaci, kind, item); !refusal.isEmpty()) {
        ui::showMessage(refusal);
        return false;
    }
    const std::optional<JournalChoice> choice =
        chooser ? chooser({kind, shown.rows[0][2].toDate(), true, false, false}) : std::nullopt;
    if (!choice)
        return false;
    ui::BusyCursor busy;
    if (!contracts::SubsidiaryBookOpen(c))
        return false;
    // What is refused under the posting's locks is said after them.
    ui::MessagesAfterUnit messages;
    const auto locks = lockForPosting(c, *choice, code);
    bool done = false;
    const schema::RowWriterMark rowWriter(c, schema::RowWriter::Posting);
    c.transaction([&](db::Transaction& unit) {
        const db::ResultSet locked = c.query(u"select "_s + itemColumns + u" for update"_s);
        if (locked.rows.empty())
            return;
        const auto& it = locked.rows.front();
        const qint64 number = it[0].toLongLong();
        if (!compensationPaymentAllowed({number, it[14].toInt(), it[15].toInt(), 0}))
            return;
        contracts::CalculationHeader requestsOf;
        requestsOf.kind = kind;
        requestsOf.number = number;
        if (!contracts::OwnRequestsOnly(podaci, requestsOf))
            return;
        const QString request = it[1].toString();
        if (const QString refusal = CostCategoryAccountRefusal(podaci, kind, item); !refusal.isEmpty()) {
            ui::showAfterUnit(refusal);
            return;
        }

        const db::ResultSet costs = advanceCostRows(c, item);
        static const QHash<QString, QString> prefixes{
            {u"put"_s, u"Sl.put. br: "_s}, {u"automobil"_s, u"Aut.priv.svrhe. br: "_s}, {u"devizne"_s, u"Dev.dn. br: "_s}};
        const QString prefix = prefixes.value(kind) + QString::number(number);
        struct CostLine {
            core::Money amount;
            QString account, text;
        };
        std::vector<CostLine> rows;
        const std::pair<size_t, QString> parts[] = {{0, u" | Neto | "_s}, {1, u" | Kursna razlika Akontacija | "_s}};
        for (const auto& [column, part] : parts)
            for (const auto& r : costs.rows) {
                const core::Money amount = core::Money::fromAmount(r[column].toDouble());
                if (amount > core::Money())
                    rows.push_back({amount, r[2].toString(), prefix + part + r[3].toString() + u" | Br zaht: "_s + request});
            }
        if (rows.empty()) {
            ui::showAfterUnit(kNoCostRows);
            return;
        }

        const QString journalText = paymentJournalTexts(kind).first;
        requests::NewJournal newJournal{choice->date, code, journalText, it[2].toDate(), request, kind, number};
        const std::optional<qint64> key = openCompensationJournal(c, *choice, newJournal);
        if (!key)
            return;
        const bool standard = edition == core::Edition::Standard;
        const QString dir = contracts::ReadFirmCodes(podaci).directUser;
        const QString advanceAccount = AdvanceClaimAccount(kind);
        const QString employee = it[13].toString();
        CompensationLineBatch batch(c);
        for (const CostLine& l : rows) {
            const QString accounts[] = {l.account, u"291221"_s, advanceAccount, it[12].toString()};
            const QString projects[] = {QString(), QString(), employee, QString()};
            PaidLineCodes codes{dir,
                                it[3].toString(),
                                it[4].toString(),
                                it[5].toString(),
                                it[6].toString(),
                                it[7].toString(),
                                it[8].toString(),
                                1,
                                request,
                                l.account,
                                it[9].toString(),
                                standard ? QString() : it[11].toString(),
                                {{u"Opis"_s, db::sql::text(l.text.left(250))},
                                 {u"strEvidRacSifra"_s, db::sql::text(it[10].toString())}}};
            addPaidLines(batch, *key, accounts, projects, l.amount, codes, kind, number, standard);
        }
        batch.flush();
        requests::UpdateJournalSums(c, *key);
        markCompensationRequests(c, kind, number, choice->date);
        c.exec(u"update naknadestavke set RecFin2=1 where Record="_s + db::sql::integer(item));
        unit.commit();
        done = true;
    });
    if (!done)
        return false;
    noteCompensationChange(podaci, u"insert"_s, true, u"NaknTr"_s, u"NakntrPlacKnj"_s);
    return true;
}

QString AdvanceCalculationJournalCode(const QString& kind)
{
    return kind == u"put"_s ? u"037X3"_s : kind == u"automobil"_s ? u"038X3"_s : QString();
}

bool PostAdvanceItemCalculation(shell::TPodaciF& podaci, qint64 item, const QString& kind,
                                const JournalChooser& chooser)
{
    const QString code = AdvanceCalculationJournalCode(kind);
    if (code.isEmpty())
        return false;
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    const std::optional<AdvanceDocument> before = readAdvanceDocument(c, item, kind, false);
    if (!before || !advanceToPost(c, item, *before, kind, code))
        return false;
    bool sourceField = false;
    // What is refused under the posting's locks is said after them.
    ui::MessagesAfterUnit messages;
    const std::optional<PostingStart> start =
        startAdvanceCalculation(podaci, kind, chooser, sourceField, AdvanceCalculationJournalCode(kind));
    if (!start)
        return false;
    const JournalChoice* choice = &start->choice;
    ui::BusyCursor busy;
    bool done = false;
    const schema::RowWriterMark rowWriter(c, schema::RowWriter::Posting);
    c.transaction([&](db::Transaction& unit) {
        const std::optional<AdvanceDocument> d = readAdvanceDocument(c, item, kind, true);
        const std::optional<core::Money> given = d ? advanceToPost(c, item, *d, kind, code) : std::nullopt;
        if (!given)
            return;
        const core::Money advance = *given;
        // The advance off the employee's advance account against the deferred
        // cost its payment recorded; the source of financing is the chooser's.
        const std::vector<CommutingJournalLine> lines = {
            {0, u"122141"_s, {}, advance, d->employee, advanceCalculationText(kind, d->number) + u" Neto | "_s + d->name},
            {0, u"291221"_s, advance, {}, QString(), QString()}};
        if (!writeAdvanceCalculationJournal(c, *choice, kind, d->number, lines, sourceField,
                                            AdvanceCalculationJournalCode(kind)))
            return;
        unit.commit();
        done = true;
    });
    if (!done)
        return false;
    noteCompensationChange(podaci, u"insert"_s, false, u"NaknTr"_s, u"NaknTrKnj"_s);
    return true;
}

bool UnpostAdvanceItemCalculation(shell::TPodaciF& podaci, qint64 item, const QString& kind)
{
    const QString code = AdvanceCalculationJournalCode(kind);
    if (code.isEmpty())
        return false;
    const bool undone = inUndoUnit(podaci, item, [&](db::Connection& c) {
        const std::optional<AdvanceDocument> d = readAdvanceDocument(c, item, kind, true);
        if (!d)
            return false;
        if (!advanceCalculationPosted(c, kind, d->number, code)) {
            ui::showAfterUnit(kCalculationNotPosted);
            return false;
        }
        // The closing's posting settled only what this one left: taken
        // back now, the advance would stay unsettled.
        if (d->closed) {
            ui::showAfterUnit(kAdvanceClosed);
            return false;
        }
        // Only this posting's journals: the closing's posting of the same
        // document keeps its lines.
        removeCompensationLines(c, {kind + u"Obr"_s, d->number}, 0, code);
        return true;
    });
    if (!undone)
        return false;
    noteCompensationChange(podaci, u"delete"_s, false, u"NaknTr"_s, u"NaknTrKnj"_s);
    return true;
}

QString ClosingHeaderCalculationCode(const QString& kind)
{
    static const QHash<QString, QString> codes{
        {u"put"_s, u"037X3"_s}, {u"automobil"_s, u"038X3"_s}, {u"devizne"_s, u"047X3"_s}};
    return codes.value(kind);
}

QString ClosingHeaderPaymentCode(const QString& kind)
{
    static const QHash<QString, QString> codes{
        {u"prevoz"_s, u"039X3"_s}, {u"put"_s, u"044X3"_s}, {u"automobil"_s, u"045X3"_s}, {u"devizne"_s, u"049X3"_s}};
    return codes.value(kind);
}

bool HasClosingHeaderCalculation(const QString& kind)
{
    return !ClosingHeaderCalculationCode(kind).isEmpty();
}

bool PostClosingHeaderPayment(shell::TPodaciF& podaci, qint64 header, const QString& kind, core::Edition edition,
                              const JournalChooser& chooser)
{
    const QString code = ClosingHeaderPaymentCode(kind);
    if (code.isEmpty())
        return false;
    const bool commuting = kind == u"prevoz"_s;
    const auto allowed = [](const CompensationFlags& f) {
        const QString refusal =
            f.recFin3Zatv == 1 ? u"Povraćaj izabrane naknade je proknjižen.\r\nOperacija otkazana!"_s
            : f.recFinZatv == 0 ? u"Na osnovu ove naknade nisu generisani zahtevi.\r\nOperacija otkazana"_s
            : f.recFin3 == 0    ? u"Obračun ove naknade nije proknjizen: prvo proknjižite obračun (\"Knjiženje "
                                   "obračuna\").\r\nOperacija otkazana"_s
                                : QString();
        if (!refusal.isEmpty())
            ui::showAfterUnit(refusal);
        return refusal.isEmpty();
    };
    return postRequestPayment(podaci, header, edition, chooser,
                              {kind, kind + u"Zatv"_s, kind + u"ZatvPovr"_s, code, u"RecFin3Zatv"_s,
                               commuting ? u"232111"_s : closingNetAccount(kind),
                               commuting ? u"232211"_s : u"237211"_s, allowed, u"NaknadeKnjPovr"_s});
}

bool PostClosingHeaderCalculation(shell::TPodaciF& podaci, qint64 header, const QString& kind,
                                  const JournalChooser& chooser)
{
    if (!HasClosingHeaderCalculation(kind))
        return false;
    db::Connection& c = podaci.budzet;
    if (!headerCalculationUnposted(c, header))
        return false;
    const bool perDiem = kind == u"devizne"_s;
    const bool standard = requests::BudgetEdition(podaci) == core::Edition::Standard;
    // A refusal found under the locks is shown once they are given back.
    QString refusal;
    {
        bool sourceField = false;
        const std::optional<PostingStart> start =
            startAdvanceCalculation(podaci, kind, chooser, sourceField, ClosingHeaderCalculationCode(kind));
        if (!start)
            return false;
        ui::BusyCursor busy;
        bool stopped = false;
        const schema::RowWriterMark rowWriter(c, schema::RowWriter::Posting);
        c.transaction([&](db::Transaction& unit) {
            stopped = true;
            refusal.clear();
            const std::optional<CompensationFlags> f = readCompensationFlags(c, u"naknadegla"_s, header, true);
            if (!f)
                return;
            // A foreign per diems' calculation is calculated here first; a
            // trip's or a car's arrives calculated.
            std::vector<CommutingJournalLine> lines;
            if (f->recFin3 == 1)
                refusal = kCalculationPosted;
            else if (perDiem && f->calculated == 0)
                refusal = u"Ova naknada nije obračunata.\r\nOperacija otkazana"_s;
            else if (!perDiem)
                lines = headerCalculationLines(c, header, kind, f->number, refusal);
            if (refusal.isEmpty()) {
                const std::vector<CommutingJournalLine> owed = closingOwedLines(c, header, kind, f->number, standard);
                lines.insert(lines.end(), owed.begin(), owed.end());
                if (lines.empty())
                    refusal = kNoCostRows;
            }
            if (refusal.isEmpty()) {
                if (!writeAdvanceCalculationJournal(c, start->choice, kind, f->number, lines, sourceField,
                                                    ClosingHeaderCalculationCode(kind)))
                    return;
                c.exec(u"update naknadegla set RecFin3=1 where Record="_s + db::sql::integer(header));
                unit.commit();
            }
            stopped = false;
        });
        if (stopped)
            return false;
    }
    if (!refusal.isEmpty()) {
        ui::showMessage(refusal);
        return false;
    }
    noteCompensationChange(podaci, u"insert"_s, false, u"NaknadeGla"_s, u"NaknadeKnj"_s);
    return true;
}

bool UnpostClosingHeaderCalculation(shell::TPodaciF& podaci, qint64 header, const QString& kind)
{
    const QString code = ClosingHeaderCalculationCode(kind);
    return !code.isEmpty()
           && undoCompensationStep(podaci,
                                   {u"naknadegla"_s, u"RecFin3"_s, kind + u"Obr"_s, QString(), kCalculationNotPosted,
                                    code, u"RecFin3Zatv"_s, kClosingPaymentPosted},
                                   header);
}

bool UnpostClosingHeaderRefund(shell::TPodaciF& podaci, qint64 header, const QString& kind)
{
    if (ClosingHeaderPaymentCode(kind).isEmpty())
        return false;
    return undoCompensationStep(podaci,
                                {u"naknadegla"_s, u"RecFin3Zatv"_s, kind + u"ZatvPovr"_s, kind + u"Zatv"_s,
                                 u"Obracun povraćaja ove naknade nije proknjižen.\r\nOperacija otkazana"_s},
                                header);
}

} // namespace compensations

namespace compensations {

// The journal pieces the closing postings share with the advances' ones.

std::vector<std::unique_ptr<db::NamedLock>> LockCompensationJournal(db::Connection& c, const JournalChoice& choice,
                                                                    const QString& code)
{
    return lockForPosting(c, choice, code);
}

std::optional<qint64> OpenCompensationJournal(db::Connection& c, const JournalChoice& choice,
                                              const requests::NewJournal& header)
{
    return openCompensationJournal(c, choice, header);
}

void RemoveCompensationLines(db::Connection& c, const requests::DocumentIdentity& document, int holdingYear,
                             const QString& database, const QString& code)
{
    removeCompensationLines(c, document, holdingYear, code, database);
}

bool NextYearPostingOffered(shell::TPodaciF& podaci)
{
    db::Dataset* options = podaci.MyOpcije;
    if (options && options->active() && !options->isEmpty()) {
        const db::Field* f = options->findField(u"UlRacNY"_s);
        return f && !f->isNull() && f->asInteger() == 1;
    }
    podaci.konfig.ensureConnected();
    return podaci.konfig.scalar(u"select coalesce(max(UlRacNY), 0) from opcije"_s).toInt() == 1;
}

void MarkCompensationRequests(db::Connection& c, const QString& kind, qint64 number, const std::optional<QDate>& date)
{
    markCompensationRequests(c, kind, number, date);
}

void NoteCompensationPosting(shell::TPodaciF& podaci, const QString& operation, bool requestsToo,
                             const QString& document, const QString& view)
{
    noteCompensationChange(podaci, operation, requestsToo, document, view);
}

QString CompensationJournalText(const QString& kind)
{
    return paymentJournalTexts(kind).first;
}

} // namespace compensations
