/*
 * Turns a contract calculation into one balanced journal of the subsidiary book, and takes such a
 * journal out again. Posting reads the header and lines first, groups the lines by budget codes,
 * builds the credits with a gross debit per group, and refuses a line without an account before
 * the series lock is taken. Under that lock one transaction reads the header again, writes the
 * journal and sets `RecFin3`. Reversal finds the journal by `VrstaDod` and `RecFinDod`, made from
 * the calculation's kind and number, and clears the flag. The builder keeps pointers into the
 * vector of lines, so that vector must stay unchanged until the rows are written.
 */
#include "contracts/ContractPostings.h"

#include "contracts/ConfigurationAccounts.h"
#include "contracts/OperationGuard.h"
#include "platform/db/Connection.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "requests/lists/CommandRows.h"
#include "requests/data/DraftSession.h"
#include "requests/posting/JournalSeries.h"
#include "requests/posting/KonPlF.h"
#include "shell/PodaciF.h"
#include "schema/RowRefusals.h"

#include <QDateEdit>
#include <QHash>
#include <QLabel>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace contracts {

bool SubsidiaryBookOpen(db::Connection& c)
{
    if (!requests::SubsidiaryLedgerIsClosed(c))
        return true;
    // Said once a calculation's mark the caller holds is given back.
    ui::showAfterUnit(requests::kLedgerClosedMessage);
    return false;
}

qint64 InsertContractJournal(db::Connection& c, const requests::NewJournal& journal, const QString& subKind)
{
    const qint64 key = requests::InsertSubsidiaryJournal(c, journal).first;
    // The sub-kind goes in by a second statement on the key just obtained, so both must run in the
    // same transaction. UnpostContractCalculation() matches `VrstaDod2` for "delo"; a journal
    // written there without it would not be found again.
    c.exec(u"update finglava set VrstaDod2="_s + db::sql::text(subKind) + u" where Record="_s + db::sql::integer(key));
    return key;
}

PostingDateChooser DialogPostingDate(shell::TPodaciF& podaci, const QString& dateCaption, QWidget* parent)
{
    // The chooser runs later, whenever it is called. It holds `podaci` by reference and `parent`
    // as a plain pointer, so both must outlive it; the caption is copied.
    return [&podaci, dateCaption, parent]() -> std::optional<QDate> {
        requests::TKonPlF d(podaci, parent);
        d.ChooserMode = u"ugovor"_s;
        if (!dateCaption.isEmpty())
            d.Label2->setText(dateCaption);
        d.DateTimePicker1->setDate(requests::Today(podaci));
        d.DateTimePicker1Change();
        const bool accepted = d.ShowModal() == QDialog::Accepted;
        d.Label2->setText(u"Datum plaćanja:"_s);
        if (!accepted)
            return std::nullopt;
        return d.DateTimePicker1->date();
    };
}

namespace {

/// The document codes of a kind's calculation and payment journals ("plate"
/// draws and writes its payment numbers in one code).
std::pair<QString, QString> documentCodes(const QString& kind)
{
    // First is the calculation's code, second the payment's. A kind that is not listed gets two
    // empty strings, and postedKind() uses exactly that to tell which kinds can be posted; adding
    // a kind here therefore also opens posting for it.
    static const QHash<QString, std::pair<QString, QString>> codes{
        {u"autor"_s, {u"018X3"_s, u"001AH"_s}},       {u"delo"_s, {u"019X3"_s, u"002UD"_s}},
        {u"angazovanje"_s, {u"020X3"_s, u"003UA"_s}}, {u"plate"_s, {u"021X3"_s, u"004UA"_s}},
        {u"stimulacije"_s, {u"022X3"_s, u"005ST"_s}}};
    return codes.value(kind);
}

} // namespace

QString CalculationDocumentCode(const QString& kind)
{
    return documentCodes(kind).first;
}

QString PaymentDocumentCode(const QString& kind)
{
    return documentCodes(kind).second;
}

namespace {

struct CalculationTexts {
    QString header, line, grossSuffix, marker;
};

// The wording for a kind. `line` starts the text of each journal line, `header` that of the
// journal, `grossSuffix` ends the gross line's text, and `marker` is what the gross line carries
// in `SifProj` in the Standard edition.
CalculationTexts calculationTexts(const QString& kind)
{
    if (kind == u"autor"_s)
        return {u"Knjizenje obracuna generisano na osnovu autorskog honorara br. "_s, u"Autorski honorar br.: "_s,
                u" | Autorski honorar"_s, u"01U"_s};
    if (kind == u"delo"_s)
        return {u"Knjizenje obracuna generisano na osnovu ugovora o delu br. "_s, u"Ugovor o delu br.: "_s,
                u" | Ugovor po delu"_s, u"02U"_s};
    if (kind == u"angazovanje"_s)
        return {u"Knjizenje obracuna generisano na osnovu ugovora o angazovanju br. "_s, u"Ugovor o angažovanju br.: "_s,
                u" | Ugovor o angažovanju"_s, u"03U"_s};
    if (kind == u"plate"_s)
        return {u"Knjizenje obracuna generisano na osnovu privremenih i povremenih poslova br. "_s,
                u"Ugovor o privremenim i povremenim poslovima br.: "_s, u" | Privremeni i povremeni poslovi"_s,
                u"04U"_s};
    // Reached by whatever kind was not matched above. PostContractCalculation() lets through only
    // kinds with a document code, so there it means "stimulacije". Its marker stays empty, and the
    // Standard edition, where a marker would be used, refuses that kind.
    return {u"Knjizenje obracuna generisano na osnovu stimulacija br. "_s, u"Stimulacije br.: "_s, u" | Stimulacije"_s,
            {}};
}

/// One journal line before it is written.
struct CalculationJournalLine {
    // Points into the vector given to CalculationJournal::build(). It also serves as the group's
    // identity: lines() sums credits by this pointer and the writing loop looks up the budget
    // codes by it.
    const CalculationLine* group = nullptr; ///< the line whose codes the journal line carries
    QString account;
    core::Money debit, credit;
    QString project, text;
    bool evidence = true; ///< writes `strEvidRacSifra`
    QString where = {};   ///< where its account is entered, named when it is empty
};

/// The credit lines of the calculation and, per group, the gross debit
/// that balances them.
class CalculationJournal {
public:
    // The header and `ref` are kept by reference, not copied, so both must outlive this object.
    // The edition decides whether activity and program count as group codes and whether the net
    // may go to a line's own EK2.
    CalculationJournal(const CalculationHeader& h, core::Edition edition, const CalculationRef& ref)
        : h_(h), standard_(edition == core::Edition::Standard), texts_(calculationTexts(h.kind)), ref_(ref)
    {
    }

    // Call once per object, before lines(): a second call would append to the groups and credits
    // of the first. Pointers to elements of `lines` are stored, so the vector may be neither
    // changed nor destroyed while the journal or its rows are in use.
    void build(db::Connection& c, const std::vector<CalculationLine>& lines)
    {
        const bool bonus = h_.kind == u"stimulacije"_s;
        const bool plate = h_.kind == u"plate"_s;
        // Each line's person as a number, in the order first met, with the
        // person's name and pension status.
        first_ = lines.data();
        personOf_.reserve(lines.size());
        {
            QHash<QString, int> at;
            at.reserve(static_cast<qsizetype>(lines.size()));
            for (const CalculationLine& l : lines) {
                auto it = at.constFind(l.person);
                if (it == at.constEnd())
                    it = at.insert(l.person, static_cast<int>(at.size()));
                // The index is the size of the map before the insertion, so persons A, B, A become
                // 0, 1, 0. The list runs parallel to `lines`, which is what personOf() relies on.
                personOf_.push_back(*it);
            }
            // `names_` and `statuses_` are indexed by these person numbers, so they need an entry
            // for every number in `at`. splitOf() also takes the number of persons from the size
            // of `names_`.
            ReadCalculationPersonNames(c, h_, bonus ? u"stalno zaposlen"_s : u"autor"_s, at, names_, statuses_);
        }
        // Lines mostly follow the line of their group before them: that one
        // is compared first.
        size_t last = 0;
        for (const CalculationLine& l : lines) {
            // Only a change of group costs a key and a hash lookup. For groups A, A, B, A the
            // second line is settled by comparison, the third creates B and the fourth finds A
            // again through its key. Positions are remembered instead of pointers because
            // `groups_` can move its elements as it grows.
            if (groups_.empty() || !sameGroup(*groups_[last].first, l)) {
                const QString key = groupKey(l);
                auto it = at_.constFind(key);
                if (it == at_.constEnd()) {
                    it = at_.insert(key, groups_.size());
                    groups_.push_back({&l, {}});
                }
                last = *it;
            }
            groups_[last].second.push_back(&l);
        }
        // Each credit's account with the place it is entered: a row of the
        // kind's posting scheme, or an account of the salary-principle
        // configuration or the bonus kind.
        const QString schemeKind = SchemeKindOf(h_.kind);
        const QHash<int, SchemeRow> scheme = ReadPostingScheme(c, schemeKind);
        using Account = std::pair<QString, QString>;
        // A row missing from the scheme gives an empty account but still a place. If a credit that
        // is not zero needs it, PostContractCalculation() refuses and can tell the user which row
        // to fill in.
        const auto row = [&](int n) {
            return Account{scheme.value(n).credit, u"šema knjiženja "_s + schemeKind + u", red "_s + QString::number(n)};
        };
        QHash<QString, Account> conf;
        if (plate || bonus) {
            const QStringList columns{u"strKontoNeto"_s,     u"strKontoOdbitak"_s, u"strKontoPorez"_s,
                                      u"strKontoPIOZap"_s,   u"strKontoZdrZap"_s,  u"strKontoNezapZap"_s,
                                      u"strKontoPIOPosl"_s,  u"strKontoZdrPosl"_s, u"strKontoNezapPosl"_s};
            QStringList read;
            for (const QString& column : columns)
                read << u"coalesce("_s + column + u", '')"_s;
            const db::ResultSet rs = c.query(u"select coalesce(Naziv, ''), "_s + read.join(u", "_s)
                                             + u" from zaposleni where Status="_s
                                             + db::sql::text(plate ? u"PlateKonf"_s : u"StimulacijaKonf"_s)
                                             + u" and Sifra="_s + db::sql::text(h_.subKind)
                                             + u" order by Record limit 1"_s);
            // Without a configuration row the sub-kind itself stands in for the name, and all nine
            // accounts become empty strings below, so the refusal can still say where to enter
            // them.
            const QString name = rs.empty() ? h_.subKind : rs.rows.front()[0].toString();
            // Dropping the 8 characters of "strKonto" gives the key, so `strKontoPIOZap` is looked
            // up as "PIOZap". Column 0 of the result is the name, which is why account `i` is read
            // from column `i` + 1.
            for (qsizetype i = 0; i < columns.size(); ++i)
                conf.insert(columns[i].mid(8),
                            {rs.empty() ? QString() : rs.rows.front()[static_cast<size_t>(i) + 1].toString(),
                             ConfigurationAccountWhere(name, columns[i])});
        }
        const bool autorLike = !plate && !bonus;
        // The fixed account of the contract kinds has no place of entry because it can never be
        // found empty. The salary principle and the bonus take theirs from the configuration.
        const Account deductionAccount = autorLike ? Account{u"254111"_s, {}} : conf.value(u"Odbitak"_s);
        if (bonus) {
            // A bonus's deduction is withheld from the net and paid on to its
            // recipient, as the salary principle's is.
            personLines(u"Neto"_s, conf.value(u"Neto"_s), PersonPart::Net);
            personLines(u"Odbitak"_s, deductionAccount, PersonPart::Deduction2);
            groupLines(u"Porez na dohodak"_s, conf.value(u"Porez"_s), &CalculationLine::incomeTax, true, false);
        } else {
            personLines(u"Neto"_s, plate ? conf.value(u"Neto"_s) : row(2), PersonPart::Net);
            personLines(u"Odbitak mere Vlade"_s, deductionAccount, PersonPart::Deduction);
            // An author fee's further deduction leaves neither the net nor
            // the budget (no request pays it): it owes nothing.
            if (h_.kind != u"autor"_s)
                personLines(u"Odbitak"_s, plate ? deductionAccount : row(2), PersonPart::Deduction2);
            // The last two arguments are `withIk` and `evidence`: the first appends the header's
            // `ik` to the text, the second lets the line carry the evidence account. For "plate"
            // that account is empty whatever is passed, see evidence().
            groupLines(u"Porez na dohodak"_s, plate ? conf.value(u"Porez"_s) : row(4), &CalculationLine::incomeTax,
                       h_.kind != u"autor"_s, true);
            if (plate) {
                groupLines(u"Doprinos za zdravstvo (zaposleni)"_s, conf.value(u"ZdrZap"_s), &CalculationLine::health,
                           true, false);
                groupLines(u"Doprinos za nezaposlene (zaposleni)"_s, conf.value(u"NezapZap"_s),
                           &CalculationLine::unemploymentEmployee, false, false);
                groupLines(u"Doprinos za PIO (poslodavac)"_s, conf.value(u"PIOPosl"_s),
                           &CalculationLine::pensionEmployer, false, false);
                groupLines(u"Doprinos za zdravstvo (poslodavac)"_s, conf.value(u"ZdrPosl"_s),
                           &CalculationLine::healthEmployer, true, false);
                groupLines(u"Doprinos za nezaposlene (poslodavac)"_s, conf.value(u"NezapPosl"_s),
                           &CalculationLine::unemploymentEmployer, false, false);
            } else if (h_.kind == u"delo"_s) {
                groupLines(u"Doprinos za zdravstvo"_s, row(6), &CalculationLine::health, false, true);
                groupLines(u"Porez na usluge"_s, row(5), &CalculationLine::servicesTax, false, true);
            } else {
                // For "autor" the amount comes from `fund`, for the remaining kind from `health`.
                // "delo" has its own branch because its scheme keeps health in row 6 and uses row
                // 5 for the services tax.
                groupLines(u"Doprinos za zdravstvo"_s, row(5),
                           h_.kind == u"autor"_s ? &CalculationLine::fund : &CalculationLine::health, false, true);
            }
            pensionLines(plate ? conf.value(u"PIOZap"_s) : row(3));
        }
    }

    /// The gross lines first (one per group, each the sum of the group's
    /// credits), then the credits in the order built.
    std::vector<CalculationJournalLine> lines() const
    {
        // Every credit carries its group's first line.
        QHash<const CalculationLine*, core::Money> grossOf;
        // The gross is added up from the finished credits, not from the lines' own amounts.
        // Credits of 700.00, 200.00 and 100.00 give a debit of 1000.00, so rounding cannot
        // unbalance the journal, and a component left out of the credits is left out of the gross
        // too.
        for (const CalculationJournalLine& l : credits_)
            if (l.group)
                grossOf[l.group] += l.credit;
        std::vector<CalculationJournalLine> out;
        out.reserve(groups_.size() + credits_.size());
        for (const auto& [key, lines] : groups_) {
            // A group whose components were all zero has no entry here and gets a default amount;
            // its gross line is still written.
            const core::Money gross = grossOf.value(key);
            out.push_back({key, u"131211"_s, gross, {}, standard_ ? texts_.marker : QString(),
                           word(u"Bruto"_s) + texts_.grossSuffix, h_.kind != u"stimulacije"_s});
        }
        out.insert(out.end(), credits_.begin(), credits_.end());
        return out;
    }

    QString evidence() const
    {
        return h_.kind == u"plate"_s || h_.kind == u"stimulacije"_s ? QString() : ref_.evidenceAccount;
    }

private:
    enum class PersonPart { Net, Deduction, Deduction2 };

    // The separator keeps neighbouring codes apart: without it "1" and "23" would give the same
    // key as "12" and "3". The codes used here and in sameGroup() must stay the same set, or a
    // line's group would depend on which line came before it.
    QString groupKey(const CalculationLine& l) const
    {
        QStringList k{l.izf, l.fk, l.pek, l.pif, l.sp};
        if (!standard_)
            k << l.activity << l.program;
        return k.join(QChar(0x1f));
    }

    /// Whether two lines have every code of groupKey() alike.
    bool sameGroup(const CalculationLine& a, const CalculationLine& b) const
    {
        return a.izf == b.izf && a.fk == b.fk && a.pek == b.pek && a.pif == b.pif && a.sp == b.sp
               && (standard_ || (a.activity == b.activity && a.program == b.program));
    }

    // Pointer subtraction gives the line's position, so `l` must be an element of the vector given
    // to build(); a copy of a line would give a meaningless index.
    int personOf(const CalculationLine* l) const { return personOf_[static_cast<size_t>(l - first_)]; }

    // For kind "autor" and calculation number 12, word("Neto") is "Autorski honorar br.: 12 |
    // Neto".
    QString word(const QString& w) const { return texts_.line + QString::number(h_.number) + u" | "_s + w; }

    /// A group's lines by person and, for the net of the program-budget
    /// edition, the EK2 the net is owed on; in the order first met.
    struct PersonLines {
        int person;
        std::vector<const CalculationLine*> lines;
        size_t next = 0; ///< the next entry of the same person (another EK2), 0 for none
    };
    using PersonSplit = std::vector<PersonLines>;

    /// Each group's lines split as `part` takes them, split once for the
    /// parts that share the split.
    const std::vector<PersonSplit>& splitOf(PersonPart part)
    {
        // Only the net outside the Standard edition is split by EK2 as well. The deductions there,
        // and all three parts in the Standard edition, share the split by person alone.
        const bool byEk2 = part == PersonPart::Net && !standard_;
        std::vector<PersonSplit>& splits = byEk2 ? byPersonAndEk2_ : byPerson_;
        if (!splits.empty() || groups_.empty())
            return splits;
        // Holds positions plus one, so that 0 can mean "not met yet". One array sized for all
        // persons serves every group in turn.
        std::vector<size_t> entryOf(static_cast<size_t>(names_.size()), 0); // first entry + 1, 0 for none
        for (const auto& [key, lines] : groups_) {
            PersonSplit split;
            for (const CalculationLine* l : lines) {
                const int person = personOf(l);
                size_t& first = entryOf[static_cast<size_t>(person)];
                // Suppose a person's lines have EK2 A, B, A. The first opens entry 1. The second
                // starts at 1, finds another EK2 and no next entry, so it opens entry 2. The third
                // stops at entry 1 and joins it. Without the split by EK2 the walk ends at once
                // and a person has one entry.
                size_t at = first;
                // The person's entry of this line's EK2 (the EK2 of an
                // entry is that of its first line).
                while (at != 0 && byEk2 && split[at - 1].lines.front()->ek2 != l->ek2)
                    at = split[at - 1].next;
                if (at == 0) {
                    split.push_back({person, {}, 0});
                    at = split.size();
                    if (first == 0) {
                        first = at;
                    } else {
                        // A further entry of the same person is hung on the end of the chain, so
                        // the search above can reach it from the first entry.
                        size_t tail = first;
                        while (split[tail - 1].next != 0)
                            tail = split[tail - 1].next;
                        split[tail - 1].next = at;
                    }
                }
                split[at - 1].lines.push_back(l);
            }
            // Clears just the persons this group touched. Left in place, their positions would
            // point into this group's split while the next group's is being built.
            for (const PersonLines& e : split)
                entryOf[static_cast<size_t>(e.person)] = 0;
            splits.push_back(std::move(split));
        }
        return splits;
    }

    // Writes one credit per group and entry of the split for the part asked for. Net and
    // deductions must be requested separately by build(); a part not requested gets no credit.
    void personLines(const QString& w, const std::pair<QString, QString>& account, PersonPart part)
    {
        const bool plate = h_.kind == u"plate"_s || h_.kind == u"stimulacije"_s;
        const QString text = word(w) + u" | "_s;
        const std::vector<PersonSplit>& splits = splitOf(part);
        for (size_t g = 0; g < groups_.size(); ++g) {
            const CalculationLine* key = groups_[g].first;
            for (const auto& [person, ls, next] : splits[g]) {
                double net = 0, d = 0, d2 = 0;
                for (const CalculationLine* l : ls) {
                    // The deductions follow the net's share (none for the
                    // salary principle, whose lines are read without shares).
                    const double share = plate ? 1.0 : l->netShare;
                    net += l->net;
                    // The share spreads a deduction that is present on several lines. Two lines
                    // both holding 300 with shares 0.6 and 0.4 add 180 and 120, so the person owes
                    // 300 once.
                    d += l->deduction * share;
                    d2 += l->deduction2 * share;
                }
                core::Money amount;
                QString acc = account.first;
                switch (part) {
                case PersonPart::Net:
                    // A contract line's net has its deductions taken off
                    // already; a salary-principle or bonus line's net still
                    // holds them. So the credits add up to the line's gross.
                    amount = core::Money::fromAmount(net);
                    // Each part is converted to money before the subtraction, just as the
                    // deduction credits convert it, so the pieces add up exactly. A net of 1000
                    // with deductions of 100 and 50 leaves 850 here, beside credits of 100 and 50.
                    if (plate)
                        amount = amount - core::Money::fromAmount(d) - core::Money::fromAmount(d2);
                    // The first line speaks for the entry because splitOf() has separated the
                    // lines by EK2 in this same case. An empty EK2 leaves the account of the
                    // scheme or configuration.
                    if (!standard_ && !ls.front()->ek2.isEmpty())
                        acc = ls.front()->ek2;
                    break;
                case PersonPart::Deduction:
                    amount = core::Money::fromAmount(d);
                    break;
                case PersonPart::Deduction2:
                    amount = core::Money::fromAmount(d2);
                    break;
                }
                // Besides sparing an empty line, this keeps an account that is not entered from
                // blocking the posting when nothing is owed on it.
                if (amount.isZero())
                    continue;
                credits_.push_back(
                    {key, acc, {}, amount, ls.front()->person, text + names_[person], true, account.second});
            }
        }
    }

    // `amountOf` selects the field of the calculation line to add up, so one method serves the
    // taxes and contributions. The credit has no person in `SifProj`.
    void groupLines(const QString& w, const std::pair<QString, QString>& account,
                    double CalculationLine::*amountOf, bool withIk, bool evidence)
    {
        for (const auto& [key, lines] : groups_) {
            double sum = 0;
            for (const CalculationLine* l : lines)
                sum += l->*amountOf;
            // The sum is converted once, not line by line: three lines of 10.004 make 30.012 and a
            // credit of 30.01, where separate conversion would give 30.00.
            const core::Money amount = core::Money::fromAmount(sum);
            if (amount.isZero())
                continue;
            credits_.push_back({key, account.first, {}, amount, {},
                                word(w) + (withIk ? u" | "_s + h_.ik : QString()), evidence, account.second});
        }
    }

    // Pension is credited separately for each pension status within a group. The status is not
    // written in the line: 100 for one status and 40 for another become two credits with the same
    // account and text.
    void pensionLines(const std::pair<QString, QString>& account)
    {
        for (const auto& [key, lines] : groups_) {
            // per pension status, in the order first met (a handful)
            std::vector<std::pair<QString, double>> sums;
            for (const CalculationLine* l : lines) {
                const QString& status = statuses_[personOf(l)];
                auto it = std::find_if(sums.begin(), sums.end(), [&](const auto& e) { return e.first == status; });
                if (it == sums.end())
                    it = sums.insert(sums.end(), {status, 0.0});
                it->second += l->pension;
            }
            for (const auto& [status, sum] : sums) {
                const core::Money amount = core::Money::fromAmount(sum);
                if (!amount.isZero())
                    credits_.push_back(
                        {key, account.first, {}, amount, {}, word(u"Doprinos na PIO"_s), true, account.second});
            }
        }
    }

    const CalculationHeader& h_;
    bool standard_;
    CalculationTexts texts_;
    const CalculationRef& ref_;
    const CalculationLine* first_ = nullptr;
    std::vector<int> personOf_; ///< per line
    QStringList names_, statuses_; ///< per person
    // Each group is its first line, which represents its codes, with all its lines in the order
    // read. The order of this vector is the order of the gross lines and must match the index of
    // the splits.
    std::vector<std::pair<const CalculationLine*, std::vector<const CalculationLine*>>> groups_;
    QHash<QString, size_t> at_;
    std::vector<CalculationJournalLine> credits_;
    // Filled by splitOf() on first use, with one split per group. An empty vector means it has not
    // been made yet, so `groups_` must be complete before the first call.
    std::vector<PersonSplit> byPerson_, byPersonAndEk2_;
};

bool postedKind(const QString& kind)
{
    return !CalculationDocumentCode(kind).isEmpty();
}

} // namespace

bool PostContractCalculation(shell::TPodaciF& podaci, const CalculationRef& ref, const PostingDateChooser& date)
{
    // These two cases end without a message and before the guard or the date dialog: a kind
    // without a document code, and the bonus in the Standard edition.
    if (!postedKind(ref.kind) || (ref.edition == core::Edition::Standard && ref.kind == u"stimulacije"_s))
        return false;
    if (!CheckContractOperationAllowed(podaci, u"knjizenje"_s, ref.record))
        return false;
    // A missing chooser counts as a cancelled one. The date is asked before any lock is taken, so
    // an open dialog does not hold up other workstations.
    const std::optional<QDate> day = date ? date() : std::nullopt;
    if (!day)
        return false;
    ui::BusyCursor busy;
    db::Connection& c = podaci.budzet;
    const std::optional<CalculationHeader> found = ReadCalculationHeader(c, ref, false);
    if (!found)
        return false;
    const CalculationHeader& h = *found;
    if (const QString refusal = LineOutsideChartRefusal(c, h); !refusal.isEmpty()) {
        ui::showMessage(refusal);
        return false;
    }
    // This must agree with the test in personLines(), which ignores `netShare` for the same two
    // kinds; otherwise deductions would be multiplied by a share that was not read.
    const bool shares = h.kind != u"plate"_s && h.kind != u"stimulacije"_s;
    const std::vector<CalculationLine> lines = ReadCalculationLines(c, h, shares, ref.edition);
    CalculationJournal journal(h, ref.edition, ref);
    journal.build(c, lines);
    const std::vector<CalculationJournalLine> rows = journal.lines();
    // No line is written without its account: the place it is entered is named.
    for (const CalculationJournalLine& l : rows) {
        if (l.account.trimmed().isEmpty()) {
            ui::showMessage(MissingAccountRefusal(l.where));
            return false;
        }
    }
    const QString code = CalculationDocumentCode(h.kind);
    const bool standard = ref.edition == core::Edition::Standard;
    if (!SubsidiaryBookOpen(c))
        return false;
    // A refusal found under the series' lock waits for its end.
    ui::MessagesAfterUnit messages;
    // Declared after `messages`, so it is destroyed first: the lock is given back before the scope
    // that holds the messages ends, and no one waits for it while a message is being read.
    const auto series = requests::LockSubsidiarySeries(c, {code});
    {
        bool posted = false;
        const schema::RowWriterMark rowWriter(c, schema::RowWriter::Posting);
        c.transaction([&](db::Transaction& unit) {
            // The header is read again inside the transaction, since another workstation may have
            // posted the calculation after the first read. Leaving the lambda here writes nothing,
            // and `posted` stays false.
            const std::optional<CalculationHeader> locked = ReadCalculationHeader(c, ref, true);
            if (!locked || locked->recFin3 != 0) {
                ui::showAfterUnit(u"Obracun izabranog ugovora je proknjizen.\r\nOperacija otkazana!"_s);
                return;
            }
            core::Money debit, credit;
            for (const CalculationJournalLine& l : rows)
                debit += l.debit, credit += l.credit;
            requests::NewJournal header{*day, code,
                                        (calculationTexts(h.kind).header + QString::number(h.number)).left(200),
                                        QDate(), QString()};
            header.sourceKind = h.kind + u"Obr"_s;
            // The link is the calculation's number, not its record key, and `RecFinDod` of the
            // lines gets the same value. UnpostContractCalculation() searches by this number,
            // while `RecFin3` is set by the record key.
            header.sourceRecord = h.number;
            header.totals = std::pair{debit, credit};
            const qint64 key = InsertContractJournal(c, header, SubKindSelects(h.kind) ? h.subKind : QString());
            // The columns of the calculation, and those of each budget group,
            // written once.
            const QString evidenceText = db::sql::text(journal.evidence());
            const QString dirText = db::sql::text(ReadFirmCodes(podaci).directUser);
            // Holds the seven quoted codes once per group, since many journal lines share them.
            // Their order must follow `groupColumns`, because the two arrays are paired by index.
            // In the Standard edition the last two are SQL nulls.
            QHash<const CalculationLine*, std::array<QString, 7>> groupTexts;
            static const std::array<QString, 7> groupColumns{u"IzF"_s, u"FK"_s,     u"PEK"_s,           u"PIF"_s,
                                                             u"SP"_s,  u"PASifra"_s, u"strProgram_Sifra"_s};
            requests::RowBatch batch;
            // The group of the batch's first line gives its codes to every line
            // of the batch that names none of its own.
            const CalculationLine* batchGroup = nullptr;
            for (const CalculationJournalLine& l : rows) {
                const CalculationLine& g = *l.group;
                auto group = groupTexts.constFind(&g);
                if (group == groupTexts.constEnd())
                    group = groupTexts.insert(&g, {db::sql::text(g.izf), db::sql::text(g.fk), db::sql::text(g.pek),
                                                   db::sql::text(g.pif), db::sql::text(g.sp),
                                                   standard ? u"null"_s : db::sql::text(g.activity),
                                                   standard ? u"null"_s : db::sql::text(g.program)});
                const std::array<QString, 7>& t = *group;
                // Runs for the first line after a start or a flush, so the values common to the
                // batch are set again each time. If a batch has three lines of group A followed by
                // two of B, A's codes become the common ones and the B lines set their own seven
                // below.
                if (batch.isEmpty()) {
                    batchGroup = &g;
                    batch.setEveryRow(u"VrstaDod"_s, db::sql::text(h.kind + u"Obr"_s));
                    batch.setEveryRow(u"RecFinDod"_s, db::sql::integer(h.number));
                    batch.setEveryRow(u"SifraIndir"_s, db::sql::text(h.ik));
                    batch.setEveryRow(u"sifraDir"_s, dirText);
                    for (size_t i = 0; i < t.size(); ++i)
                        batch.setEveryRow(groupColumns[i], t[i]);
                }
                batch.addRow();
                batch.set(requests::SubsidiaryLineColumns(key, l.account, l.debit, l.credit));
                batch.setText(u"SifProj"_s, l.project);
                batch.setText(u"Opis"_s, QStringView(l.text).left(250));
                // `evidenceText` is already quoted SQL, so it goes through set() like the bare
                // null; setText() takes the plain values above.
                batch.set(u"strEvidRacSifra"_s, l.evidence ? QStringView(evidenceText) : QStringView(u"null"));
                if (&g != batchGroup)
                    for (size_t i = 0; i < t.size(); ++i)
                        batch.set(groupColumns[i], t[i]);
                // Limits one insert to 1000 rows: 2300 journal lines go out as 1000, 1000 and a
                // last 300 after the loop, all in the same transaction.
                if (batch.size() == 1000) {
                    batch.insert(c, u"finstavke"_s);
                    batch.clear();
                }
            }
            batch.insert(c, u"finstavke"_s);
            // Set before the commit, so the flag and the journal appear together or not at all. It
            // is what stops a second posting and what permits the reversal.
            c.exec(u"update ugovorigl set RecFin3=1 where Record="_s + db::sql::integer(h.record));
            unit.commit();
            posted = true;
        });
        if (!posted)
            return false;
    }
    NoteContractChange(podaci, {u"MyFinDokum"_s, u"MyFinStavke"_s}, u"insert"_s, u"KnjUgObr"_s);
    return true;
}

bool UnpostContractCalculation(shell::TPodaciF& podaci, const CalculationRef& ref)
{
    if (!postedKind(ref.kind) || ref.record == 0)
        return false;
    if (!ConfirmDeletion())
        return false;
    ui::BusyCursor busy;
    db::Connection& c = podaci.budzet;
    if (!SubsidiaryBookOpen(c))
        return false;
    // The refusal waits for the book's lock to be given back: the other
    // workstations' postings wait for it.
    ui::MessagesAfterUnit messages;
    // Reversal locks the book as a whole, where posting locks the series of one document code. It
    // is declared after `messages` so that it is released first.
    const auto book = requests::LockSubsidiaryBook(c);
    {
        bool unposted = false;
        const schema::RowWriterMark rowWriter(c, schema::RowWriter::Posting);
        c.transaction([&](db::Transaction& unit) {
            // Takes the header only when `recFin3` shows it as posted; otherwise the text given
            // here is the refusal, and the transaction ends with nothing deleted.
            const std::optional<CalculationHeader> h = LockFlaggedHeader(
                c, ref, &CalculationHeader::recFin3, u"Obracun ovog ugovora nije proknjizen.\r\nOperacija otkazana"_s);
            if (!h)
                return;
            // Both deletes share this condition, so they must both call the journal header `g`.
            // For "delo" the sub-kind has to match too, in addition to the kind and the number.
            QString where = u" where g.VrstaDod="_s + db::sql::text(h->kind + u"Obr"_s) + u" and g.RecFinDod="_s
                            + db::sql::integer(h->number) + u" and g.VrstaKnjige='Pomocna'"_s;
            if (h->kind == u"delo"_s)
                where += u" and g.VrstaDod2="_s + db::sql::text(h->subKind);
            // The lines must go first: they are found through their header, and once the headers
            // were deleted this join would match nothing and leave the lines behind.
            c.exec(u"delete s from finstavke s join finglava g on s.RecGla=g.Record"_s + where);
            c.exec(u"delete g from finglava g"_s + where);
            c.exec(u"update ugovorigl set RecFin3=0 where Record="_s + db::sql::integer(h->record));
            unit.commit();
            unposted = true;
        });
        if (!unposted)
            return false;
    }
    // Reached only after the commit, so a reversal that was refused or rolled back is not
    // announced. It names the same two tables and list as the posting.
    NoteContractChange(podaci, {u"MyFinDokum"_s, u"MyFinStavke"_s}, u"delete"_s, u"KnjUgObr"_s);
    return true;
}

} // namespace contracts
