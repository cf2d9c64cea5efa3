#include "contracts/ContractRequestGeneration.h"

#include "contracts/ContractRequestWriters.h"
#include "contracts/OperationGuard.h"
#include "platform/core/Rounding.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "schema/KeptLater.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/DraftSession.h"
#include "requests/data/GeneratedPayees.h"
#include "requests/lists/CommandRows.h"
#include "requests/posting/KonPlF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"
#include "schema/BudgetBalances.h"
#include "schema/CodeForms.h"
#include "schema/CommitmentLines.h"
#include "schema/DrawnAmounts.h"

#include <algorithm>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>

using namespace Qt::StringLiterals;

namespace contracts {

QString CommitmentMismatchRefusal()
{
    return u"Niste izabrali zahtev ili\r\nU izabranom zahtevu za preuzimanje obaveze ne slaže se neki podatak(ekonom "
           "klas,podek.klas, izvor fin,podizvor fin,šifra projekta).\r\nOperacija otkazana."_s;
}

QString NoGeneratedRequestsRefusal()
{
    return u"Na osnovu ovog ugovora nisu generiani zahtevi.\r\nOperacija otkazana"_s;
}

requests::GeneratedPayee ContractPayeeOf(const PlannedRequest& r, const ContractConstants& constants, const FirmCodes& firm,
                                         const std::optional<QString>& status)
{
    static const QString constantsWindow = u"„Konstante potrebne za obracun”"_s;
    static const QString measureWhere = constantsWindow + u" – „Racun (Mere umanjenje):”"_s,
                         measure2Where = constantsWindow + u" – „Racun (mobilni ...):”"_s,
                         healthWhere = constantsWindow + u" (Racun7)"_s,
                         taxWhere = constantsWindow + u" – „Porezi i doprinosi:”"_s;
    const QString payees = u"„Popis racuna iz javnog sektora”"_s;
    requests::GeneratedPayee p{r.recipient, r.recipientAccount, {}, {}, payees};
    // A request referring to the firm's municipality needs it entered
    // (blank, its reference would name none).
    if (r.reference == MunicipalityReference(firm.municipality, firm.taxNumber)) {
        p.taxed = requests::FirmTaxed();
        p.municipality = firm.municipality;
    }
    switch (r.component) {
    case RequestComponent::Net:
        p.role = u"lice po ugovoru"_s;
        p.where = p.accountWhere = u"„Sifrarnik angazovanih lica po ugovoru”, tekući račun"_s;
        break;
    case RequestComponent::Deduction:
        p.role = u"primalac umanjenja (Mere Vlade RS)"_s;
        p.where = measureWhere;
        break;
    case RequestComponent::Deduction2:
        p.role = u"primalac drugog umanjenja (Mere Vlade RS)"_s;
        p.where = measure2Where;
        break;
    case RequestComponent::Pension:
        if (status && status->isEmpty()) {
            p.role = u"status osiguranika na PIO lica po ugovoru"_s;
            p.where = u"„Sifrarnik angazovanih lica po ugovoru”"_s;
            break;
        }
        if (status) {
            p.role = u"primalac doprinosa za PIO (status osiguranika "_s + *status + u')';
            p.where = p.accountWhere = u"„Status osiguranika na PIO”"_s;
            break;
        }
        [[fallthrough]];
    default:
        if (r.recipient == constants.healthRecipient && r.recipient != constants.taxRecipient) {
            p.role = u"primalac doprinosa za zdravstvo"_s;
            p.where = healthWhere;
        } else {
            p.role = u"primalac poreza i doprinosa"_s;
            p.where = taxWhere;
        }
        break;
    }
    return p;
}

QString ChangedLinesRefusal()
{
    return u"Stavke ugovora su izmenjene u međuvremenu. Pokrenite generisanje ponovo.\r\nOperacija otkazana."_s;
}

QString DeletedCalculationRefusal()
{
    return u"Obračun je obrisan u međuvremenu.\r\nOperacija otkazana."_s;
}

QString GenerationRefusalUnderLock(db::Connection& c, const CalculationRef& ref, bool applyShares,
                                   core::Edition edition, const std::vector<CalculationLine>& planned)
{
    const std::optional<CalculationHeader> locked = ReadCalculationHeader(c, ref, true);
    if (!locked)
        return DeletedCalculationRefusal();
    if (locked->recFin != 0)
        return u"Na osnovu ovog ugovora vec su napravljeni zahtevi.\r\nOperacija otkazana!"_s;
    if (locked->recFin2 != 0)
        return PaidCalculationGenerationRefusal();
    if (ReadCalculationLines(c, *locked, applyShares, edition) != planned)
        return ChangedLinesRefusal();
    return {};
}

CommitmentChooser DialogCommitmentChooser(shell::TPodaciF& podaci, QWidget* parent)
{
    return [&podaci, parent](const CommitmentKey&) -> std::optional<QString> {
        requests::TKonPlF d(podaci, parent);
        d.ChooserMode = u"obaveza"_s;
        d.DateTimePicker1->setDate(requests::Today(podaci));
        d.Label2->setText(u"Datum obaveze"_s);
        d.GroupBox1->setTitle(u"Kreiranje zahteva"_s);
        d.RadioButton1->setText(u"u novi zahtev"_s);
        d.RadioButton2->setText(u"u postojeći zahtev"_s);
        d.setWindowTitle(u"Izbor zahteva za preuzimanje obaveze"_s);
        {
            // Filling the list is not a choice of the user: no preview of the
            // first commitment's lines before the chooser is shown.
            const QSignalBlocker quiet(d.ComboBox2);
            d.DateTimePicker1Change();
            // A contract's requests draw on a commitment made before them:
            // the day's commitment is proposed.
            if (d.ComboBox2->count() > 0)
                d.RadioButton2->setChecked(true);
        }
        if (d.ShowModal() != QDialog::Accepted)
            return std::nullopt;
        return requests::TKonPlF::CommitmentNumberOf(d.ComboBox2->currentText());
    };
}

namespace {

using GroupLines = CalculationLines;

QString requestGroupKey(const CalculationLine& l)
{
    return QStringList{l.konto, l.pek,     l.izf,     l.pif, l.sp,      l.kontoPlac,
                       l.paymentCode, l.purpose, l.program, l.fk, l.activity}
        .join(QChar(0x1f));
}

core::Money roundedSum(const GroupLines& lines, double CalculationLine::*amount)
{
    double sum = 0;
    for (const CalculationLine* l : lines)
        sum += l->*amount;
    return core::Money::fromAmount(sum);
}

/// The recipients' rows the requests name, read once each.
class RequestRecipients {
public:
    explicit RequestRecipients(db::Connection& c) : c_(c) {}

    QString account(const QString& code)
    {
        return cached(account_, code, u"select coalesce(ZiroRacun, '') from zaposleni where Sifra="_s
                                          + db::sql::text(code) + u" order by Record limit 1"_s);
    }
    QString payeePaymentCode(const QString& code) { return payee(code).second; }
    /// A payee's (`primaoc`) account and payment code.
    std::pair<QString, QString> payee(const QString& code)
    {
        auto it = payee_.constFind(code);
        if (it == payee_.constEnd())
            it = payee_.insert(code, ReadPayee(c_, code));
        return *it;
    }
    /// `racun7` (recipient) and `racun1` (its account) of a pension status.
    std::pair<QString, QString> pensionStatus(const QString& status)
    {
        return cachedPair(status_, status,
                          u"select coalesce(racun7, ''), coalesce(racun1, '') from sifrarnicistalni where "
                          "Sifrarnik='Status PIO' and Sifra="_s
                              + db::sql::text(status) + u" order by Record limit 1"_s);
    }
    QString statusName(const QString& status)
    {
        return cached(statusName_, status,
                      u"select coalesce(Naziv, '') from sifrarnicistalni where Sifrarnik='Status PIO' and Sifra="_s
                          + db::sql::text(status) + u" order by Record limit 1"_s);
    }
    QString municipalityName(const QString& code)
    {
        return cached(municipality_, code,
                      u"select coalesce(Naziv, '') from zaposleni where Status='Opstine' and Sifra="_s
                          + db::sql::text(code) + u" order by Record limit 1"_s);
    }

private:
    QString cached(QHash<QString, QString>& cache, const QString& key, const QString& sql)
    {
        auto it = cache.constFind(key);
        if (it == cache.constEnd())
            it = cache.insert(key, c_.scalar(sql).toString());
        return *it;
    }
    /// The two columns of the first row of `sql` (empty texts for none).
    std::pair<QString, QString> cachedPair(QHash<QString, std::pair<QString, QString>>& cache, const QString& key,
                                           const QString& sql)
    {
        auto it = cache.constFind(key);
        if (it == cache.constEnd()) {
            const db::ResultSet rs = c_.query(sql);
            it = cache.insert(key, rs.empty() ? std::pair<QString, QString>()
                                              : std::pair{rs.rows.front()[0].toString(), rs.rows.front()[1].toString()});
        }
        return *it;
    }
    db::Connection& c_;
    QHash<QString, QString> account_, statusName_, municipality_;
    QHash<QString, std::pair<QString, QString>> payee_, status_;
};

/// The requests of one calculation as the passes decide them.
class RequestPlanner {
public:
    RequestPlanner(shell::TPodaciF& podaci, const CalculationHeader& h, core::Edition edition,
            const CommitmentChooser& chooser)
        : podaci_(podaci), h_(h), edition_(edition), chooser_(chooser), recipients_(podaci.budzet)
    {
        db::Connection& c = podaci.budzet;
        constants_ = ReadContractConstants(c);
        firm_ = ReadFirmCodes(podaci);
        options_ = ReadCommitmentOptions(podaci);
        scheme_ = ReadPostingScheme(c, SchemeKindOf(h.kind));
        prefix_ = PurposePrefixOf(h.kind);
    }

    const FirmCodes& firm() const { return firm_; }
    const QString& prefix() const { return prefix_; }

    /// Groups the lines by the keys of their requests.
    void group(const std::vector<CalculationLine>& lines)
    {
        for (const CalculationLine& l : lines) {
            auto it = groupAt_.constFind(requestGroupKey(l));
            if (it == groupAt_.constEnd()) {
                it = groupAt_.insert(requestGroupKey(l), groups_.size());
                groups_.push_back({});
            }
            groups_[*it].push_back(&l);
        }
        QStringList persons;
        for (const CalculationLine& l : lines)
            persons << l.person;
        persons.removeDuplicates();
        persons_ = ReadContractPersons(podaci_.budzet, persons);

    }

    /// Whether the budget lines take the groups' gross, every request the
    /// group gives (the deductions too); the budget lines stay locked until
    /// the command's BudgetLineHold ends.
    bool checkBudget()
    {
        db::ResultSet budget;
        const std::vector<RequestComponent> components = RequestedComponents(h_.kind, constants_.measureRequests);
        for (const GroupLines& g : groups_) {
            double gross = 0;
            for (const CalculationLine* l : g)
                for (RequestComponent c : components)
                    gross += RequestedAmount(*l, c);
            const CalculationLine& k = *g.front();
            budget.rows.push_back({core::Money::fromAmount(gross).toDouble(), k.konto, k.izf, k.fk, k.program,
                                   k.activity, k.sp});
        }
        return requests::GroupsFitBudget(podaci_, budget, h_.date);
    }

    void plan()
    {
        // about two requests a line: the net and the deduction
        size_t lineCount = 0;
        for (const GroupLines& g : groups_)
            lineCount += g.size();
        requests_.reserve(2 * lineCount + 4 * groups_.size());
        payees_.reserve(requests_.capacity());
        for (const GroupLines& g : groups_) {
            if (h_.kind == u"autor"_s)
                contribution(g, RequestComponent::Fund, roundedSum(g, &CalculationLine::fund));
            else
                contribution(g, RequestComponent::Health, roundedSum(g, &CalculationLine::health));
            if (h_.kind == u"delo"_s)
                contribution(g, RequestComponent::ServicesTax, roundedSum(g, &CalculationLine::servicesTax));
        }
        for (const GroupLines& g : groups_)
            incomeTax(g);
        for (const GroupLines& g : groups_)
            pension(g);
        for (const GroupLines& g : groups_)
            for (const auto& [person, lines] : SplitLinesBy(g, [](const CalculationLine& l) { return l.person; }))
                net(person, lines);
    }

    std::vector<PlannedRequest>& requests() { return requests_; }
    /// Whom the planned requests pay, one for each.
    const std::vector<requests::GeneratedPayee>& payees() const { return payees_; }
    const QStringList& left() const { return left_; }
    /// Whether a commitment was not chosen: the generation writes nothing
    /// then, since part of the calculation would stay unrequested.
    bool cancelled() const { return cancelled_; }

private:
    /// The person of a code (none: an empty one), not copied.
    const ContractPerson& personOf(const QString& code) const
    {
        static const ContractPerson none;
        const auto p = persons_.constFind(code);
        return p == persons_.constEnd() ? none : *p;
    }
    QString opj() const { return h_.kind == u"autor"_s ? u"PP OPJ-2"_s : u"PP OPJ-6"_s; }
    QString firmReference() const { return MunicipalityReference(firm_.municipality, firm_.taxNumber); }
    /// The account a request of a scheme row is paid off: the one the
    /// calculation's journal credits the component on.
    QString schemeAccount(int row) const { return scheme_.value(row).credit; }
    bool standard() const { return edition_ == core::Edition::Standard; }

    /// A request of the group's codes with one line of `amount`, its links'
    /// EK account and what a new commitment for it would say.
    PlannedRequest base(const GroupLines& g, RequestComponent component, core::Money amount, const QString& linkAccount,
                        const QString& commitmentEk2, const QString& commitmentText) const
    {
        const CalculationLine& k = *g.front();
        PlannedRequest r;
        r.component = component;
        r.linkAccount = linkAccount;
        r.commitmentEk2 = commitmentEk2;
        r.commitmentText = commitmentText;
        r.purpose = k.purpose;
        r.program = k.program;
        r.fk = k.fk;
        r.activity = k.activity;
        r.lines.push_back({k.konto, k.pek, k.izf, k.pif, k.sp, k.kontoPlac, {}, amount});
        return r;
    }

    /// How an amount of a group is requested; nothing when it is not (not
    /// above 0), or when the generation is cancelled: the user cancelled the
    /// chooser, or the chosen commitment has no line of the group (that one
    /// after its message). Nothing is asked once it is cancelled.
    std::optional<PlannedRequest> decide(PlannedRequest r)
    {
        const core::Money amount = r.amount();
        if (amount <= core::Money() || cancelled_)
            return std::nullopt;
        if (!options_.commits(amount)) {
            r.commitment = CommitmentUse::None;
            return r;
        }
        if (!options_.chooseCommitment) {
            r.commitment = CommitmentUse::New;
            return r;
        }
        const PlannedLine& l = r.lines.front();
        const CommitmentKey key{l.konto, l.izf, l.pif, l.pek, l.sp};
        const std::optional<QString> number = chooser_ ? chooser_(key) : std::nullopt;
        if (!number) {
            cancelled_ = true;
            return std::nullopt;
        }
        // The contract's codes as the commitment's lines store them.
        const auto form = [](schema::CodeKind kind, const QString& code) {
            return db::sql::text(schema::CodeForm(kind, code));
        };
        using schema::CodeKind;
        const db::ResultSet rs = podaci_.budzet.query(
            u"select s.RedniBroj from priloggla5 g join prilogstavke5 s on g.Record=s.RecFin where g.BrojZahteva="_s
            + db::sql::text(*number) + u" and s.EK="_s + db::sql::text(key.konto) + u" and s.IzF="_s
            + form(CodeKind::TwoDigit, key.izf) + u" and s.PIF="_s + form(CodeKind::TwoDigit, key.pif)
            + u" and s.PEK="_s + form(CodeKind::TwoDigit, key.pek) + u" and s.SP="_s
            + form(CodeKind::LineCode, key.sp) + u" order by s.Record limit 1"_s);
        if (rs.empty()) {
            ui::showMessage(CommitmentMismatchRefusal());
            cancelled_ = true;
            return std::nullopt;
        }
        r.commitment = CommitmentUse::Chosen;
        r.commitmentNumber = *number;
        r.commitmentLine = schema::CommitmentLineText(rs.rows.front()[0].toLongLong());
        return r;
    }

    /// Whom `r` pays, for the check that no request lacks its recipient or
    /// the recipient's account; `status` the pension status it pays for.
    requests::GeneratedPayee payeeOf(const PlannedRequest& r, const std::optional<QString>& status) const
    {
        return ContractPayeeOf(r, constants_, firm_, status);
    }

    void add(PlannedRequest r, const std::optional<QString>& status = std::nullopt)
    {
        payees_.push_back(payeeOf(r, status));
        requests_.push_back(std::move(r));
    }

    void contribution(const GroupLines& g, RequestComponent component, core::Money amount)
    {
        const bool services = component == RequestComponent::ServicesTax;
        PlannedRequest r = base(g, component, amount, schemeAccount(services ? 5 : (h_.kind == u"delo"_s ? 6 : 5)),
                                services ? u"245212"_s : u"237611"_s, prefix_);
        std::optional<PlannedRequest> d = decide(std::move(r));
        if (!d)
            return;
        const QString taxRecipient = constants_.taxRecipient;
        d->recipient = taxRecipient;
        d->model97 = true;
        d->paymentCode = recipients_.payeePaymentCode(taxRecipient);
        if (d->commitment == CommitmentUse::None || services) {
            if (d->commitment == CommitmentUse::None && component == RequestComponent::Health
                && h_.kind == u"angazovanje"_s)
                d->recipient = constants_.healthRecipient;
            d->reference = firmReference();
            d->documentNumber = opj();
        } else {
            d->documentNumber = u"PPP PD"_s;
        }
        d->recipientAccount = recipients_.account(d->recipient);
        add(std::move(*d));
    }

    /// The one code the lines' persons share by `codeOf`; empty when they
    /// differ.
    QString sharedCode(const GroupLines& g, const std::function<QString(const ContractPerson&)>& codeOf) const
    {
        QString shared;
        for (const CalculationLine* l : g) {
            const QString code = codeOf(personOf(l->person));
            if (code.isEmpty() || (!shared.isEmpty() && shared != code))
                return {};
            shared = code;
        }
        return shared;
    }

    void incomeTax(const GroupLines& g)
    {
        PlannedRequest r = base(g, RequestComponent::IncomeTax, roundedSum(g, &CalculationLine::incomeTax),
                                schemeAccount(4), u"237411"_s, u"Porez"_s);
        if (standard()) {
            // The municipality of the group's persons, else the firm's.
            QString code = sharedCode(g, [](const ContractPerson& p) { return p.municipality; });
            if (code.isEmpty())
                code = firm_.municipality;
            if (const QString name = recipients_.municipalityName(code); !name.isEmpty())
                r.commitmentText = name;
        }
        std::optional<PlannedRequest> d = decide(std::move(r));
        if (!d)
            return;
        const QString recipient = constants_.taxRecipient;
        d->recipient = recipient;
        d->recipientAccount = recipients_.account(recipient);
        d->model97 = true;
        d->paymentCode = recipients_.payeePaymentCode(recipient);
        if (d->commitment != CommitmentUse::None) {
            d->documentNumber = u"PPP PD"_s;
            add(std::move(*d));
            return;
        }
        d->documentNumber = opj();
        if (h_.kind == u"autor"_s) {
            d->reference = firmReference();
            add(std::move(*d));
            return;
        }
        // Work and engagement contracts pay the tax to each person's
        // municipality.
        for (const auto& [municipality, lines] :
             SplitLinesBy(g, [this](const CalculationLine& l) { return personOf(l.person).municipality; })) {
            const core::Money amount = roundedSum(lines, &CalculationLine::incomeTax);
            if (amount <= core::Money())
                continue;
            if (municipality.isEmpty()) {
                left_ << u"Porez na dohodak lica bez šifre opštine: "_s + amount.text();
                continue;
            }
            PlannedRequest part = *d;
            part.lines.front().amount = amount;
            part.reference = MunicipalityReference(municipality, firm_.taxNumber);
            add(std::move(part));
        }
    }

    void pension(const GroupLines& g)
    {
        PlannedRequest r = base(g, RequestComponent::Pension, roundedSum(g, &CalculationLine::pension), schemeAccount(3),
                                u"237511"_s, u"PIO"_s);
        if (standard()) {
            const QString status = sharedCode(g, [](const ContractPerson& p) { return p.pensionStatus; });
            if (const QString name = status.isEmpty() ? QString() : recipients_.statusName(status); !name.isEmpty())
                r.commitmentText = name;
        }
        std::optional<PlannedRequest> d = decide(std::move(r));
        if (!d)
            return;
        d->model97 = true;
        d->paymentCode = recipients_.payeePaymentCode(constants_.taxRecipient);
        if (d->commitment != CommitmentUse::None) {
            d->recipient = constants_.taxRecipient;
            d->recipientAccount = recipients_.account(d->recipient);
            d->documentNumber = u"PPP PD"_s;
            add(std::move(*d));
            return;
        }
        // Up to the threshold the contribution goes to the recipient of each
        // pension status.
        d->documentNumber = opj();
        d->reference = firmReference();
        for (const auto& [status, lines] :
             SplitLinesBy(g, [this](const CalculationLine& l) { return personOf(l.person).pensionStatus; })) {
            const core::Money amount = roundedSum(lines, &CalculationLine::pension);
            if (amount <= core::Money())
                continue;
            PlannedRequest part = *d;
            part.lines.front().amount = amount;
            std::tie(part.recipient, part.recipientAccount) = recipients_.pensionStatus(status);
            add(std::move(part), status);
        }
    }

    void net(const QString& code, const GroupLines& g)
    {
        const auto person = persons_.constFind(code);
        const CalculationLine& k = *g.front();
        const bool measure = constants_.measureRequests;
        const bool second = h_.kind != u"autor"_s;
        // Each line (by EK2) in cents once. The line's net has its
        // deductions taken off already: the person gets the net, each
        // deduction's recipient its deduction. The deductions follow the
        // net's share, as the calculation's journal posts them, summed over
        // the person's lines and rounded once.
        PlannedRequest netRequest = base(g, RequestComponent::Net, {}, schemeAccount(2), {}, person == persons_.constEnd() ? QString() : person->name());
        netRequest.lines.clear();
        double shareOfDeduction = 0, shareOfDeduction2 = 0;
        for (const CalculationLine* l : g) {
            shareOfDeduction += RequestedAmount(*l, RequestComponent::Deduction);
            shareOfDeduction2 += RequestedAmount(*l, RequestComponent::Deduction2);
        }
        const core::Money deduction = measure ? core::Money::fromAmount(shareOfDeduction) : core::Money();
        const core::Money deduction2 = second ? core::Money::fromAmount(shareOfDeduction2) : core::Money();
        for (const auto& [ek2, lines] : SplitLinesBy(g, [](const CalculationLine& l) { return l.ek2; })) {
            const core::Money amount = roundedSum(lines, &CalculationLine::net);
            if (amount > core::Money())
                netRequest.lines.push_back({k.konto, k.pek, k.izf, k.pif, k.sp, k.kontoPlac, ek2, amount});
        }
        const core::Money total = netRequest.amount() + deduction + deduction2;
        if (total <= core::Money())
            return;
        if (person == persons_.constEnd()) {
            left_ << u"Neto lica "_s + code + u" (nije u šifarniku lica po ugovoru): "_s + total.text();
            return;
        }
        netRequest.commitmentEk2 = netRequest.lines.empty() || netRequest.lines.front().ek2.isEmpty()
            ? u"237311"_s
            : netRequest.lines.front().ek2;
        CommitmentUse netCommitment = CommitmentUse::None;
        if (!netRequest.lines.empty()) {
            std::optional<PlannedRequest> d = decide(netRequest);
            if (!d)
                return; // the generation is cancelled
            netCommitment = d->commitment;
            d->recipient = code;
            d->recipientAccount = person->currentAccount;
            d->reference = person->batch;
            d->documentNumber = k.contractNumber;
            d->paymentCode = k.paymentCode;
            add(std::move(*d));
        }
        // Under a new commitment of the net each deduction takes a new
        // commitment of its own, whatever its amount: it is part of the pay
        // committed. Otherwise a deduction is judged on its own amount.
        const auto deductionRequest = [&](RequestComponent component, core::Money amount) {
            const bool first = component == RequestComponent::Deduction;
            PlannedRequest r = base(g, component, amount, {}, first ? QString() : u"237311"_s, person->name());
            std::optional<PlannedRequest> d;
            if (netCommitment == CommitmentUse::New) {
                r.commitment = CommitmentUse::New;
                d = std::move(r);
            } else {
                d = decide(std::move(r));
            }
            if (!d)
                return;
            const auto payeeOf = [this](const QString& payee) { return recipients_.payee(payee); };
            AddressDeductionRequest(*d, *person, k.contractNumber, constants_, payeeOf, schemeAccount(2));
            add(std::move(*d));
        };
        if (deduction > core::Money())
            deductionRequest(RequestComponent::Deduction, deduction);
        if (deduction2 > core::Money())
            deductionRequest(RequestComponent::Deduction2, deduction2);
    }

    shell::TPodaciF& podaci_;
    const CalculationHeader& h_;
    core::Edition edition_;
    const CommitmentChooser& chooser_;
    RequestRecipients recipients_;
    ContractConstants constants_;
    FirmCodes firm_;
    CommitmentOptions options_;
    QHash<int, SchemeRow> scheme_;
    QString prefix_;
    std::vector<GroupLines> groups_;
    QHash<QString, size_t> groupAt_;
    QHash<QString, ContractPerson> persons_;
    std::vector<PlannedRequest> requests_;
    std::vector<requests::GeneratedPayee> payees_;
    QStringList left_;
    bool cancelled_ = false;
};

/// The requests of `kinds` ("" payments against a commitment, "1" without
/// one, "5" commitments) generated from the calculation `h`.
std::vector<schema::KeptDocuments> GeneratedDocuments(const CalculationHeader& h, const QStringList& kinds)
{
    std::vector<schema::KeptDocuments> out;
    for (const QString& n : kinds)
        out.push_back({u"priloggla"_s + n, u"prilogstavke"_s + n, u"RecFin"_s, GeneratedRequestCondition(h)});
    return out;
}

const QStringList kRequestDatasets = {u"MyPrilogGla"_s,    u"MyPrilogStavke"_s,  u"MyPrilogVezaEk"_s,
                                      u"MyPrilogVezaIF"_s, u"MyPrilogGla1"_s,    u"MyPrilogStavke1"_s,
                                      u"MyPrilogVezaEk1"_s, u"MyPrilogVezaIF1"_s, u"MyPrilogGla5"_s,
                                      u"MyPrilogStavke5"_s};

void reopenRequestList(shell::TPodaciF& podaci)
{
    if (db::Dataset* list = podaci.dataset(u"UgZaht"_s); list && list->active()) {
        list->close();
        list->open();
    }
}

bool generatingKind(const QString& kind)
{
    return kind == u"autor"_s || kind == u"delo"_s || kind == u"angazovanje"_s;
}

} // namespace

bool GenerateContractRequests(shell::TPodaciF& podaci, const CalculationRef& ref, const CommitmentChooser& chooser,
                              std::optional<bool> shares)
{
    if (!generatingKind(ref.kind))
        return false;
    if (!CheckContractOperationAllowed(podaci, u"generisanje"_s, ref.record))
        return false;
    // The lines are read and the requests planned (the user may choose their
    // commitments) with no mark held; what they were planned from is read
    // again under the calculation's mark and row lock before the write.
    const std::optional<CalculationHeader> h = ReadCalculationHeader(podaci.budzet, ref, false);
    if (!h)
        return false;
    ui::BusyCursor busy;
    if (const QString refusal = LineOutsideChartRefusal(podaci.budzet, *h); !refusal.isEmpty()) {
        ui::showMessage(refusal);
        return false;
    }
    const std::vector<CalculationLine> lines =
        ReadCalculationLines(podaci.budzet, *h, shares.value_or(true), ref.edition);
    RequestPlanner planner(podaci, *h, ref.edition, chooser);
    planner.group(lines);
    // The budget is checked before the user is asked anything, its lines
    // given back at once: no budget line stays locked while a commitment
    // chooser waits. It is checked again under its locks before the write.
    {
        requests::BudgetLineHold hold(podaci);
        if (!planner.checkBudget())
            return false;
    }
    planner.plan();
    // A cancelled chooser cancels the generation: nothing is written, and
    // the calculation keeps waiting for its requests.
    if (planner.cancelled()) {
        reopenRequestList(podaci);
        return false;
    }
    // A request pays someone, to an account: none is written while one of
    // them would name no recipient, no account or no municipality.
    if (!requests::PayeesComplete(planner.payees())) {
        reopenRequestList(podaci);
        return false;
    }
    // Nor is a calculation marked as requested while part of it is not, or
    // while a request could not be paid off its liability.
    const QStringList refused = MissingSchemeAccounts(h->kind, planner.requests()) + planner.left();
    if (!refused.isEmpty()) {
        ui::showMessage(u"Zahtevi nisu napravljeni:\r\n"_s + refused.join(u"\r\n"_s) + u"\r\nOperacija otkazana."_s);
        reopenRequestList(podaci);
        return false;
    }
    bool written = false;
    if (!planner.requests().empty()) {
        // A refusal found under the mark and the locks is shown once the
        // unit is rolled back and they are given back: no workstation waits
        // for them, nor is refused by them, while the user reads it.
        ui::MessagesAfterUnit messages;
        const CalculationMark mark(podaci, ref.record);
        if (!mark.held())
            return false;
        QString refusal;
        {
            requests::BudgetLineHold hold(podaci);
            if (!planner.checkBudget())
                return false;
            const RequestWriteContext context{podaci, *h, ref.edition, planner.prefix(), planner.firm(),
                                              requests::Today(podaci)};
            WriteRequestsInUnit(context, [&](db::Transaction& unit, RequestWriter& writer) {
                // The calculation's mark stops other workstations' steps, not
                // their line saves: a line saved while the user chose a
                // commitment would leave the requests short of it.
                refusal = GenerationRefusalUnderLock(podaci.budzet, ref, shares.value_or(true), ref.edition, lines);
                if (!refusal.isEmpty())
                    return;
                const bool chosen = std::any_of(planner.requests().begin(), planner.requests().end(),
                                                [](const PlannedRequest& r) {
                                                    return r.commitment == CommitmentUse::Chosen;
                                                });
                WriteGeneratedRequests(podaci.budzet, *h, chosen, [&] {
                    for (PlannedRequest& r : planner.requests())
                        writer.write(r);
                    writer.flush();
                });
                podaci.budzet.exec(u"update ugovorigl set RecFin=1 where Record="_s + db::sql::integer(h->record));
                unit.commit();
                written = true;
            });
        }
        if (!refusal.isEmpty()) {
            ui::showAfterUnit(refusal);
            return false;
        }
        NoteContractChange(podaci, kRequestDatasets, u"insert"_s);
    }
    reopenRequestList(podaci);
    return written;
}

void WriteGeneratedRequests(db::Connection& c, const CalculationHeader& h, bool drawsOnChosenCommitments,
                            const std::function<void()>& write)
{
    // A payment on a commitment the user chose reads that line's drawn
    // amount back to refuse an overdrawing: the payments against a
    // commitment then keep their drawn amounts row by row. Those on the
    // writer's own new commitments read nothing back.
    std::vector<schema::KeptDocuments> documents =
        GeneratedDocuments(h, drawsOnChosenCommitments ? QStringList{u"1"_s, u"5"_s} : QStringList{u""_s, u"1"_s, u"5"_s});
    // The request writer stores every budget code and commitment line in
    // its one form (RequestWriter): its documents need no form step. It
    // adds what its payments draw on their commitment lines, and what its
    // requests without commitment and its commitments count to the
    // balances, as it writes them: they are not read back.
    for (schema::KeptDocuments& d : documents) {
        d.codesInForm = true;
        d.keptByWriter = {schema::kDrawnAmountsTable, schema::kBudgetBalancesTable};
    }
    schema::WriteKeptLater(c, documents, write);
}

void DeleteGeneratedRequests(db::Connection& c, const CalculationHeader& h)
{
    const QString where = u" where "_s + GeneratedRequestCondition(h);
    // The requests go whole: their kept parts are taken away once per kept
    // row, not line by line.
    schema::DeleteKeptLater(c, GeneratedDocuments(h, {u""_s, u"1"_s, u"5"_s}), [&] {
        // Each join starts from the calculation's own headers and reaches
        // their lines by their link: a delete locks every row it reads, and
        // a plan that began with the lines locked other workstations' new
        // lines, which wait meanwhile for the balance rows this unit holds.
        for (const QString& n : {u""_s, u"1"_s}) {
            c.exec(u"delete v from priloggla"_s + n + u" g straight_join prilogstavke"_s + n
                   + u" s on s.RecFin=g.Record straight_join prilogveza"_s + n + u" v on v.RecGla=s.Record"_s + where);
            c.exec(u"delete s from priloggla"_s + n + u" g straight_join prilogstavke"_s + n
                   + u" s on s.RecFin=g.Record"_s + where);
            c.exec(u"delete g from priloggla"_s + n + u" g"_s + where);
        }
        c.exec(u"delete s from priloggla5 g straight_join prilogstavke5 s on s.RecFin=g.Record"_s + where);
        c.exec(u"delete g from priloggla5 g"_s + where);
    });
}

bool DeleteContractRequests(shell::TPodaciF& podaci, const CalculationRef& ref)
{
    if (ref.kind.isEmpty() || ref.record == 0)
        return false;
    if (!CheckContractOperationAllowed(podaci, u"brisanje"_s, ref.record))
        return false;
    if (!ConfirmDeletion())
        return false;
    // The refusals read under the calculation's mark and row wait for them
    // to be given back.
    ui::MessagesAfterUnit messages;
    const CalculationMark mark(podaci, ref.record);
    if (!mark.held())
        return false;
    ui::BusyCursor busy;
    bool paid = false;
    bool deleted = false;
    podaci.budzet.transaction([&](db::Transaction& unit) {
        deleted = paid = false;
        const std::optional<CalculationHeader> h =
            LockFlaggedHeader(podaci.budzet, ref, &CalculationHeader::recFin, NoGeneratedRequestsRefusal());
        if (!h)
            return;
        // No mark is held while the user answers: a payment posted meanwhile
        // keeps its requests (said once the unit is rolled back).
        paid = h->recFin2 != 0;
        if (paid || !OwnRequestsOnly(podaci, *h))
            return;
        DeleteGeneratedRequests(podaci.budzet, *h);
        podaci.budzet.exec(u"update ugovorigl set RecFin=0 where Record="_s + db::sql::integer(h->record));
        unit.commit();
        deleted = true;
    });
    if (paid) {
        ui::showAfterUnit(PaidCalculationDeletionRefusal());
        return false;
    }
    if (!deleted)
        return false;
    NoteContractChange(podaci, kRequestDatasets, u"delete"_s, u"UgZaht"_s);
    return true;
}

} // namespace contracts
