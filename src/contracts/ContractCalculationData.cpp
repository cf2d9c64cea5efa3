/*
 * Reads what the requests and journals of a contract calculation are made from: its header, lines,
 * persons, payees, constants and posting scheme. The current calculation is first taken from the
 * open datasets as a reference, its header is read from that, and the header then supplies the SQL
 * condition that picks the lines and persons. Large results are streamed through one cell reader,
 * which reuses repeated texts. Some functions instead guard an operation: they lock the header,
 * check who prepared the requests or look for accounts outside the chart, and report a refusal.
 * The SQL conditions expect the header table under the alias g.
 */
#include "contracts/ContractCalculationData.h"

#include "platform/core/Cp1250.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "shell/MessageCatalogue.h"
#include "shell/PaymentReferences.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace contracts {

namespace {

// An unknown, closed or empty dataset and an absent column all give an empty text, so callers need
// no checks of their own before reading a current row.
QString currentListCode(shell::TPodaciF& podaci, const QString& name, const QString& column)
{
    db::Dataset* d = podaci.dataset(name);
    if (!d || !d->active() || d->isEmpty() || !d->findField(column))
        return {};
    return d->field(column).asString();
}

/// The cells of rows as the server sends them (code page 1250 bytes, a null
/// pointer for NULL) as texts and numbers. A column's text is the previous
/// row's again when its bytes are the same: most texts of a calculation's
/// lines repeat from line to line, and are then neither decoded nor stored
/// again.
class CellReader {
public:
    // Sized once to the number of selected columns. Column numbers are not checked afterwards, so
    // this count must cover the highest one read.
    explicit CellReader(size_t columns) : last_(columns) {}

    // Only the pointers are kept, so the cells may be read only while the caller's row is valid.
    // It must be called before the first read.
    void next(const char* const* cells, const unsigned long* lengths)
    {
        cells_ = cells;
        lengths_ = lengths;
    }

    // The reference points at the column's slot, which a later row overwrites, so a text that must
    // outlast the row has to be copied. To tell NULL from an empty cell use isNull(): after a
    // NULL, an empty cell also leaves a null QString here.
    const QString& text(int column)
    {
        const size_t i = static_cast<size_t>(column);
        QString& last = last_[i];
        const char* data = cells_[i];
        if (!data) {
            last = QString();
        } else if (!same(last, data, static_cast<qsizetype>(lengths_[i]))) {
            last = core::fromCp1250(data, static_cast<qsizetype>(lengths_[i]));
        }
        return last;
    }
    bool isNull(int column) const { return !cells_[static_cast<size_t>(column)]; }
    // NULL counts as 0, and so does a cell that does not parse as a number. Where NULL has a
    // meaning of its own, ask isNull() first, as shareWeighted does.
    double number(int column) const
    {
        const size_t i = static_cast<size_t>(column);
        return cells_[i] ? QByteArrayView(cells_[i], static_cast<qsizetype>(lengths_[i])).toDouble() : 0.0;
    }

private:
    /// Whether `bytes` are the ASCII characters of `text`.
    static bool same(const QString& text, const char* bytes, qsizetype length)
    {
        // Code page 1250 uses one byte for a character, so differing lengths already mean
        // differing texts.
        if (text.size() != length)
            return false;
        const QChar* t = text.constData();
        for (qsizetype k = 0; k < length; ++k) {
            const auto b = static_cast<unsigned char>(bytes[k]);
            // A byte from 0x80 up does not equal its Unicode value in general, so such a text is
            // reported as different and decoded again. That costs time but cannot leave a wrong
            // text.
            if (b >= 0x80 || t[k].unicode() != b)
                return false;
        }
        return true;
    }

    std::vector<QString> last_;
    const char* const* cells_ = nullptr;
    const unsigned long* lengths_ = nullptr;
};

// Takes the percentage in column `share` of the amount: 2000 with a share of 60 gives 1200. A NULL
// share counts as 100 and leaves the amount whole, whereas a stored 0 makes it 0. With applyShares
// off the share column is not looked at.
double shareWeighted(double amount, const CellReader& row, int share, bool applyShares)
{
    if (!applyShares)
        return amount;
    return amount * (row.isNull(share) ? 100.0 : row.number(share)) / 100.0;
}

} // namespace

// Collects the reference from the datasets' current rows, so it must be called while they stand on
// the wanted calculation. An empty `kind` means the session's contract kind.
CalculationRef CurrentCalculation(shell::TPodaciF& podaci, core::Edition edition, const QString& kind)
{
    CalculationRef ref;
    ref.edition = edition;
    ref.kind = kind.isEmpty() ? podaci.session().ContractKind : kind;
    db::Dataset* h = podaci.dataset(u"UgovoriGlTable"_s);
    // Without an open header row the record keeps its initial value.
    if (h && h->active() && !h->isEmpty())
        ref.record = h->field(u"Record"_s).asInteger();
    // Each kind with sub-kinds has its own list. Other kinds leave the sub-kind empty, in
    // agreement with SubKindSelects.
    if (ref.kind == u"delo"_s)
        ref.subKind = currentListCode(podaci, u"UgVrste"_s, u"Sifra"_s);
    else if (ref.kind == u"plate"_s)
        ref.subKind = currentListCode(podaci, u"tabPlateKonf"_s, u"Sifra"_s);
    else if (ref.kind == u"stimulacije"_s)
        ref.subKind = currentListCode(podaci, u"tabStimulacijaKonf"_s, u"Sifra"_s);
    ref.evidenceAccount = currentListCode(podaci, u"UgovoriStavkeTable"_s, u"strEvidRacSifra"_s);
    return ref;
}

// With forUpdate the row is locked until the transaction ends, so the caller must have one open
// for the lock to protect what follows. No row with that record gives nullopt.
std::optional<CalculationHeader> ReadCalculationHeader(db::Connection& c, const CalculationRef& ref, bool forUpdate)
{
    const db::ResultSet rs = c.query(
        u"select Record, BrojObracuna, DatumIsplate, dtDatumPlacanja, IK, FK, coalesce(odobrava, ''), "
        "coalesce(overava, ''), coalesce(RecFin, 0), coalesce(RecFin2, 0), coalesce(RecFin3, 0) "
        "from ugovorigl where Record="_s
        + db::sql::integer(ref.record) + (forUpdate ? u" for update"_s : QString()));
    if (rs.empty())
        return std::nullopt;
    const auto& r = rs.rows.front();
    CalculationHeader h;
    h.record = r[0].toLongLong();
    h.number = r[1].toLongLong();
    // Kind and sub-kind come from the reference, not from the row. Every condition built later
    // from this header depends on their belonging to the record.
    h.kind = ref.kind;
    h.subKind = ref.subKind;
    h.date = r[2].toDate();
    h.paymentDate = r[3].toDate();
    h.ik = r[4].toString();
    h.fk = r[5].toString();
    h.approver = r[6].toString();
    h.verifier = r[7].toString();
    h.recFin = r[8].toInt();
    h.recFin2 = r[9].toInt();
    h.recFin3 = r[10].toInt();
    return h;
}

// Must stay in step with the kinds for which CurrentCalculation reads a sub-kind: a kind added
// only here would be compared with an empty sub-kind.
bool SubKindSelects(const QString& kind)
{
    return kind == u"delo"_s || kind == u"plate"_s || kind == u"stimulacije"_s;
}

// Selects by kind and number, not by record, so every header row that shares them takes part. For
// "plate", number 12 and sub-kind "03" all three parts are compared; for "autor" the condition
// ends after the number. Queries using it must name ugovorigl g.
QString CalculationCondition(const CalculationHeader& h)
{
    QString s = u"g.VrstaUgovora="_s + db::sql::text(h.kind) + u" and g.BrojObracuna="_s + db::sql::integer(h.number);
    if (SubKindSelects(h.kind))
        s += u" and g.SifraVrstaUgovora="_s + db::sql::text(h.subKind);
    return s;
}

// Names the first line, by record, whose account is not in the chart; an empty answer means there
// is none. A line with a NULL account matches no chart row either and is reported with empty
// brackets.
QString LineOutsideChartRefusal(db::Connection& c, const CalculationHeader& h)
{
    const db::ResultSet rs = c.query(
        u"select coalesce(s.Konto, ''), coalesce(s.SifraZaposlenog, '') from ugovorigl g join ugovoristavke s on "
        "s.RecGla=g.Record where "_s
        + CalculationCondition(h) + u" and not exists (select 1 from konta k where k.konto=s.konto) order by s.Record "
                                    "limit 1"_s);
    if (rs.empty())
        return {};
    return u"Konto ["_s + rs.rows.front()[0].toString() + u"] lica ["_s + rs.rows.front()[1].toString()
           + u"] ne postoji u kontnom planu.\r\nOperacija otkazana."_s;
}

// Streams the lines in record order, so later grouping and output follow the order of entry. The
// cell numbers below are positions in this select list: a column added in the middle shifts all
// those after it and the reader's size of 32.
std::vector<CalculationLine> ReadCalculationLines(db::Connection& c, const CalculationHeader& h, bool applyShares,
                                                  core::Edition edition)
{
    const QString sql =
        u"select s.Konto, s.PEK, s.IzF, s.PIF, s.SP, s.KontoPlac, coalesce(s.strPlacanje_Sifra, ''), "
        "coalesce(s.strPlacanjeSvrha_Sifra, ''), coalesce(s.strProgram_Sifra, ''), coalesce(s.strFK, ''), "
        "coalesce(s.strPASifra, ''), coalesce(s.EK2, ''), coalesce(s.SifraZaposlenog, ''), "
        "coalesce(s.Brojugovora, ''), coalesce(s.strEvidRacSifra, ''), "
        "s.Neto, s.NetoProc, s.DoprinosPIO, s.DoprinosPIOProc, s.PorezDohodak, s.PorezDohodakProc, "
        "s.PorezFondZarada, s.ZdrPrimaoc, s.PorezFondZaradaProc, s.PorezUsluge, s.PorezUslugeProc, "
        "s.dblOdbitak, s.dblOdbitak2, s.dblPlateNezapZap, s.dblPlatePIOPosl, s.dblPlateZdrPosl, "
        "s.dblPlateNezapPosl "
        "from ugovorigl g join ugovoristavke s on s.RecGla=g.Record where "_s
        + CalculationCondition(h) + u" order by s.Record"_s;
    const bool standard = edition == core::Edition::Standard;
    std::vector<CalculationLine> out;
    std::vector<db::ColumnInfo> columns;
    CellReader r(32);
    c.streamRows(sql, columns, [&](const char* const* cells, const unsigned long* lengths) {
        r.next(cells, lengths);
        CalculationLine l;
        l.konto = r.text(0);
        l.pek = r.text(1);
        l.izf = r.text(2);
        l.pif = r.text(3);
        l.sp = r.text(4);
        l.kontoPlac = r.text(5);
        l.paymentCode = r.text(6);
        l.purpose = r.text(7);
        l.program = r.text(8);
        // The standard edition takes the source from the header and leaves activity and EK2 empty,
        // whatever the line holds.
        l.fk = standard ? h.fk : r.text(9);
        l.activity = standard ? QString() : r.text(10);
        l.ek2 = standard ? QString() : r.text(11);
        l.person = r.text(12);
        l.contractNumber = r.text(13);
        l.evidenceAccount = r.text(14);
        l.net = shareWeighted(r.number(15), r, 16, applyShares);
        // Weighting 1 yields the fraction itself: 0.6 for a share of 60, and 1 when shares are not
        // applied.
        l.netShare = shareWeighted(1.0, r, 16, applyShares);
        l.pension = shareWeighted(r.number(17), r, 18, applyShares);
        l.incomeTax = shareWeighted(r.number(19), r, 20, applyShares);
        // Fund and health are separate amounts weighted by the same share, column 23.
        l.fund = shareWeighted(r.number(21), r, 23, applyShares);
        l.health = shareWeighted(r.number(22), r, 23, applyShares);
        l.servicesTax = shareWeighted(r.number(24), r, 25, applyShares);
        // From here on the amounts have no share column in the query and are taken whole even when
        // shares are applied.
        l.deduction = r.number(26);
        l.deduction2 = r.number(27);
        l.unemploymentEmployee = r.number(28);
        l.pensionEmployer = r.number(29);
        l.healthEmployer = r.number(30);
        l.unemploymentEmployer = r.number(31);
        out.push_back(std::move(l));
    });
    return out;
}

// Groups appear in the order their keys are first met, and lines keep their order within a group.
// The result holds the same pointers as `lines`, so the lines themselves must outlive it.
std::vector<std::pair<QString, CalculationLines>> SplitLinesBy(
    const CalculationLines& lines, const std::function<QString(const CalculationLine&)>& keyOf)
{
    std::vector<std::pair<QString, CalculationLines>> out;
    // The keys met are looked through while they are few (a person's lines,
    // a group's statuses), found by a hash once they are many.
    constexpr size_t kFew = 8;
    // Stays empty up to eight groups. The ninth key enters all nine at once, and from then on each
    // new key is added as it comes; an empty hash is thus the sign to search linearly.
    QHash<QString, size_t> at;
    for (const CalculationLine* l : lines) {
        const QString k = keyOf(*l);
        size_t i = 0;
        if (at.isEmpty()) {
            while (i < out.size() && out[i].first != k)
                ++i;
        } else {
            const auto it = at.constFind(k);
            // A key not found gives out.size(), the same value the linear search ends on, so one
            // test below serves both ways.
            i = it == at.constEnd() ? out.size() : *it;
        }
        if (i == out.size()) {
            out.push_back({k, {}});
            if (!at.isEmpty())
                at.insert(k, i);
            else if (out.size() > kFew)
                for (size_t j = 0; j < out.size(); ++j)
                    at.insert(out[j].first, j);
        }
        out[i].second.push_back(l);
    }
    return out;
}

QString ContractPerson::name() const
{
    // Trimming removes the joining space when the first or last name is empty.
    return (firstName + u' ' + lastName).trimmed();
}

// A code without a row of this status is absent from the result, so callers must allow for a
// missing person. No codes means no query, since an empty "in ()" is not valid SQL.
QHash<QString, ContractPerson> ReadContractPersons(db::Connection& c, const QStringList& codes,
                                                   const QString& status)
{
    QHash<QString, ContractPerson> out;
    out.reserve(codes.size());
    if (codes.isEmpty())
        return out;
    // In slices, so that a statement stays small however many persons.
    constexpr qsizetype kSlice = 2000;
    // For 4500 codes this sends three statements, of 2000, 2000 and 500 codes; mid() shortens the
    // last slice by itself.
    for (qsizetype from = 0; from < codes.size(); from += kSlice) {
        QStringList literals;
        for (const QString& code : codes.mid(from, kSlice))
            literals << db::sql::text(code);
        std::vector<db::ColumnInfo> columns;
        CellReader r(8);
        c.streamRows(
            u"select Sifra, coalesce(Ime, ''), coalesce(Prezime, ''), coalesce(TekuciRacun, ''), "
            "coalesce(Partija, ''), coalesce(JMBG, ''), coalesce(SifraStatusPIO, ''), coalesce(SifraOpstine, '') "
            "from zaposleni where Status="_s
                + db::sql::text(status) + u" and Sifra in ("_s + literals.join(u',') + u") order by Record"_s,
            columns, [&](const char* const* cells, const unsigned long* lengths) {
                r.next(cells, lengths);
                const QString& code = r.text(0);
                // Rows come in record order, so the first row of a code wins over later
                // duplicates, also when the code was listed in two slices.
                if (out.contains(code))
                    return;
                out.insert(code, ContractPerson{code, r.text(1), r.text(2), r.text(3), r.text(4), r.text(5),
                                                r.text(6), r.text(7)});
            });
    }
    return out;
}

// `at` gives each person's place in the two output lists. Its values must be distinct and run from
// 0 to size minus 1, because they index the lists directly. A person not found keeps an empty name
// and status.
void ReadCalculationPersonNames(db::Connection& c, const CalculationHeader& h, const QString& status,
                                const QHash<QString, int>& at, QStringList& names, QStringList& statuses)
{
    names = QStringList(at.size());
    statuses = QStringList(at.size());
    // The server takes the codes from the calculation's lines itself (a
    // calculation of thousands of persons sends no list of them); each
    // person's first row counts.
    std::vector<bool> found(static_cast<size_t>(at.size()), false);
    std::vector<db::ColumnInfo> columns;
    CellReader r(4);
    c.streamRows(u"select Sifra, coalesce(Ime, ''), coalesce(Prezime, ''), coalesce(SifraStatusPIO, '') from "
                 "zaposleni where Status="_s
                     + db::sql::text(status)
                     + u" and Sifra in (select coalesce(s.SifraZaposlenog, '') from ugovorigl g join ugovoristavke "
                       "s on s.RecGla=g.Record where "_s
                     + CalculationCondition(h) + u") order by Record"_s,
                 columns, [&](const char* const* cells, const unsigned long* lengths) {
                     r.next(cells, lengths);
                     // The query may return a code the caller did not list; such a row is passed
                     // over.
                     const auto i = at.constFind(r.text(0));
                     if (i == at.constEnd() || found[static_cast<size_t>(*i)])
                         return;
                     // Marked separately rather than judged by an empty name, because a first row
                     // with no name must still win over later ones.
                     found[static_cast<size_t>(*i)] = true;
                     ContractPerson p;
                     p.firstName = r.text(1);
                     p.lastName = r.text(2);
                     names[*i] = p.name();
                     statuses[*i] = r.text(3);
                 });
}

// Without a constants row the defaults of the structure are returned. The flags count as on only
// at the value 1, with NULL read as 0. applyShares has the same meaning as the parameter of
// ReadCalculationLines.
ContractConstants ReadContractConstants(db::Connection& c)
{
    const db::ResultSet rs = c.query(
        u"select coalesce(Racun1, ''), coalesce(Racun7, ''), coalesce(blnMV, 0), coalesce(strRacunMV_Sifra, ''), "
        "coalesce(strRacunMV2_Sifra, ''), coalesce(strPNBMobilni, ''), coalesce(Auto, 0) from sifrarnici "
        "where Sifrarnik='Konstante' and Konstante='autor' order by Record limit 1"_s);
    ContractConstants k;
    if (rs.empty())
        return k;
    const auto& r = rs.rows.front();
    k.taxRecipient = r[0].toString();
    // The constants window offers one recipient of the taxes and
    // contributions ("Porezi i doprinosi:"): an engagement's health
    // contribution goes there unless a recipient of its own is kept.
    k.healthRecipient = r[1].toString().isEmpty() ? k.taxRecipient : r[1].toString();
    k.measureRequests = r[2].toInt() == 1;
    k.measureRecipient = r[3].toString();
    k.measure2Recipient = r[4].toString();
    k.measure2Reference = r[5].toString();
    k.applyShares = r[6].toInt() == 1;
    return k;
}

// Gives the account and the payment code of the first matching payee. A missing payee gives two
// empty texts, just like a payee with both fields empty.
std::pair<QString, QString> ReadPayee(db::Connection& c, const QString& code)
{
    const db::ResultSet rs = c.query(u"select coalesce(ZiroRacun, ''), coalesce(strSifraPlac_Sifra, '') from zaposleni "
                                     "where Status='primaoc' and Sifra="_s
                                     + db::sql::text(code) + u" order by Record limit 1"_s);
    if (rs.empty())
        return {};
    return {rs.rows.front()[0].toString(), rs.rows.front()[1].toString()};
}

// Prefers the open firm dataset and queries the configuration database only when that has no row.
// Both ways return directory code, municipality and tax number in that order; with no firm found
// all are empty.
FirmCodes ReadFirmCodes(shell::TPodaciF& podaci)
{
    db::TableDataset* firm = podaci.MyAktFirma;
    if (firm && firm->active() && !firm->isEmpty())
        return {firm->field(u"SifraDir"_s).asString(), firm->field(u"SifraOpstine"_s).asString(),
                firm->field(u"PIB"_s).asString()};
    podaci.konfig.ensureConnected();
    const db::ResultSet rs = podaci.konfig.query(
        u"select SifraDir, coalesce(SifraOpstine, ''), PIB from kor where Broj="_s
        + db::sql::integer(podaci.session().ActiveFirmNumber) + u" limit 1"_s);
    if (rs.empty())
        return {};
    const auto& r = rs.rows.front();
    return {r[0].toString(), r[1].toString(), r[2].toString()};
}

// The check digits are computed over municipality and tax number joined without dashes, then put
// in front. Municipality 013 and tax number 100000001 give the digits for 013100000001, followed
// by -013-100000001.
QString MunicipalityReference(const QString& municipality, const QString& taxNumber)
{
    return shell::ReferenceCheckDigits(municipality + taxNumber) + u'-' + municipality + u'-' + taxNumber;
}

CommitmentOptions ReadCommitmentOptions(shell::TPodaciF& podaci)
{
    // Both stay invalid when neither the dataset nor the table has a row; they then convert to a
    // threshold of 0 and a choice of false.
    QVariant threshold, choose;
    if (podaci.MyOpcije && podaci.MyOpcije->active() && !podaci.MyOpcije->isEmpty()) {
        threshold = podaci.MyOpcije->field(u"GranicaObaveza"_s).value();
        choose = podaci.MyOpcije->field(u"POJedinstven"_s).value();
    } else {
        podaci.konfig.ensureConnected();
        const db::ResultSet rs =
            podaci.konfig.query(u"select GranicaObaveza, POJedinstven from opcije limit 1"_s);
        if (!rs.empty()) {
            threshold = rs.rows.front()[0];
            choose = rs.rows.front()[1];
        }
    }
    return {core::Money::fromAmount(threshold.toDouble()), choose.toInt() == 1};
}

// Keyed by the posting number; when a number occurs twice, the row with the lower record counts.
QHash<int, SchemeRow> ReadPostingScheme(db::Connection& c, const QString& schemeKind)
{
    QHash<int, SchemeRow> out;
    const db::ResultSet rs =
        c.query(u"select Broj, coalesce(KontoDug, ''), coalesce(KontoPotr, '') from knjizenja where SifVrsteKnji="_s
                + db::sql::text(schemeKind) + u" order by Record"_s);
    for (const auto& r : rs.rows) {
        const int n = r[0].toInt();
        if (out.contains(n))
            continue;
        // An empty debit account is replaced by the credit account: an empty debit with credit
        // 2521 gives 2521 for both. The credit side is not filled in from the debit.
        out.insert(n, {r[1].toString().isEmpty() ? r[2].toString() : r[1].toString(), r[2].toString()});
    }
    return out;
}

QString SchemeKindOf(const QString& kind)
{
    static const QHash<QString, QString> schemes{
        {u"autor"_s, u"001X3"_s}, {u"delo"_s, u"003X3"_s}, {u"angazovanje"_s, u"004X3"_s}};
    // Kinds not in the table, "plate" and "stimulacije" among them, share the scheme 005X3.
    return schemes.value(kind, u"005X3"_s);
}

// An invalid date becomes the SQL word null, so the result can be put into a statement without a
// further check.
QString SqlDate(const QDate& d)
{
    return d.isValid() ? db::sql::date(d) : u"null"_s;
}

// Call it after the change is stored, since the header and the view are read again here. Dataset
// names that are not known are skipped.
void NoteContractChange(shell::TPodaciF& podaci, const QStringList& datasets, const QString& operation,
                        const QString& view)
{
    for (const QString& name : datasets)
        if (db::Dataset* d = podaci.dataset(name))
            podaci.WriteRefreshNote(*d, 1, u"1"_s, operation, 0);
    if (db::Dataset* h = podaci.dataset(u"UgovoriGlTable"_s); h && h->active())
        podaci.RefreshKeepPosition(*h);
    // The view is closed and opened again rather than refreshed in place, so unlike the header it
    // is not asked to keep its position. An empty name or a closed view is left alone.
    if (db::Dataset* v = view.isEmpty() ? nullptr : podaci.dataset(view); v && v->active()) {
        v->close();
        v->open();
    }
}

bool ConfirmDeletion()
{
    // Only the answer 6 lets the deletion go on; any other result counts as a refusal.
    return shell::ShowCodedMessage(1006, u"Upozorenje"_s, shell::CodedYesNo) == 6;
}

// `flag` picks which of the header's number fields must be set, for example recFin2. Both a
// missing record and an unset flag give nullopt, but only the unset flag produces the message. The
// row stays locked until the transaction ends, even after a refusal.
std::optional<CalculationHeader> LockFlaggedHeader(db::Connection& c, const CalculationRef& ref,
                                                   int CalculationHeader::*flag, const QString& refusal)
{
    std::optional<CalculationHeader> h = ReadCalculationHeader(c, ref, true);
    if (h && (*h).*flag == 0) {
        ui::showAfterUnit(refusal);
        return std::nullopt;
    }
    return h;
}

QString OthersRequestsRefusal()
{
    return u"Zahteve ovog obracuna pripremio je drugi korisnik, a vama je dozvoljen rad samo sa vasim "
           "dokumentima.\r\nOperacija otkazana."_s;
}

// Links requests to their calculation by kind and number. Only "delo" also compares the sub-kind,
// unlike CalculationCondition, so the two are not interchangeable. Here g stands for a request
// header table.
QString GeneratedRequestCondition(const CalculationHeader& h)
{
    QString s = u"g.vrstaDod="_s + db::sql::text(h.kind) + u" and g.RecFinDod="_s + db::sql::integer(h.number);
    if (h.kind == u"delo"_s)
        s += u" and g.VrstaDod2="_s + db::sql::text(h.subKind);
    return s;
}

// True means the operation may go on. A user who is not limited to own documents passes without a
// query.
bool OwnRequestsOnly(shell::TPodaciF& podaci, const CalculationHeader& h)
{
    const shell::Session& s = podaci.session();
    if (!s.OwnDocumentsOnly)
        return true;
    // A request without a preparer counts as prepared by user 0, so for a user with another number
    // it belongs to someone else.
    const QString others = u" where "_s + GeneratedRequestCondition(h) + u" and coalesce(g.SifraPriprema, 0)<>"_s
                           + db::sql::integer(s.UserId);
    // The three request tables all get the alias g, so one condition serves them all. A single
    // request of another user in any of them is enough to refuse.
    const qint64 n = podaci.budzet
                         .scalar(u"select (select count(*) from priloggla g"_s + others
                                 + u") + (select count(*) from priloggla1 g"_s + others
                                 + u") + (select count(*) from priloggla5 g"_s + others + u')')
                         .toLongLong();
    if (n == 0)
        return true;
    ui::showAfterUnit(OthersRequestsRefusal());
    return false;
}

} // namespace contracts
