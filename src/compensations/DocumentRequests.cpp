/*
 * Turns the advance of a per-employee document into payment requests and commitments, and marks
 * the document with their numbers. `planOf` reads everything the requests depend on into a
 * `DocumentPlan`, `requestsOf` builds the requests from it in memory, and
 * `GenerateDocumentRequests` checks the document, budget and payees before anything is written.
 * The plan is then read again inside the writing unit and must equal the first one, so what was
 * checked is what gets written. Deletion is handed over to `DeleteSourceRequests`.
 */
#include "compensations/CompensationRequestRows.h"
#include "shell/PersonNames.h"
#include "compensations/CompensationRequests.h"
#include "compensations/ConstantsCheck.h"

#include "contracts/ContractRequestGeneration.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/MessagesAfterUnit.h"
#include "platform/prompt/Prompter.h"
#include "requests/data/BudgetChecks.h"
#include "requests/lists/CommandRows.h"
#include "requests/data/DraftSession.h"
#include "shell/PodaciF.h"
#include "schema/CommitmentLines.h"

#include <functional>
#include <vector>

using namespace Qt::StringLiterals;

namespace compensations {

namespace {

/// The texts of an advance's requests.
RequestTexts textsOf(const QString& kind, qint64 number)
{
    return CompensationRequestTexts(kind, number, RequestStage::Advance);
}

/// A cost item paid by its category: its amount in dinars and the
/// category's account.
struct CategoryItem {
    core::Money amount;
    QString account;
    // Needed by the comparison of whole plans, which compares the item lists too.
    bool operator==(const CategoryItem&) const = default;
};

/// What a document's requests are made of.
struct DocumentPlan {
    core::Money advance, difference; ///< `Akontacija`, `KursnaRazlikaAkont`
    QString konto, paymentCode;
    RequestCodes codes;
    QString employee, contract, employeeAccount, partija, employeeName, employeeBank;
    bool hasBank = false;
    // The number of all the document's cost rows, whether or not their category is paid by
    // category.
    int items = 0;
    std::vector<CategoryItem> categories;
    QString refusal;
    // Compares every member, so whatever `planOf` adds to the plan is automatically covered by the
    // check for changes before writing.
    bool operator==(const DocumentPlan&) const = default;
};

// Only reads, so it can run twice: once for the checks and once inside the unit. Both calls must
// pass the same `byCategory`, or the plans would differ without any change to the document.
DocumentPlan planOf(db::Connection& c, qint64 record, bool byCategory)
{
    DocumentPlan p;
    const QString key = db::sql::integer(record);
    // Left joins keep the document's row even when its account or employee is missing; the null in
    // `k.Konto` or `z.Sifra` then tells which. The columns are read by position below, so a new
    // one belongs at the end or the indexes must move with it.
    const db::ResultSet rs = c.query(
        u"select s.Akontacija, coalesce(s.KursnaRazlikaAkont, 0), s.Konto, s.PEK, s.IzF, s.PIF, s.SP, s.KontoPlac, "
        "coalesce(s.strProgram_Sifra, ''), s.FK, coalesce(s.strPASifra, ''), coalesce(s.strPlacanje_Sifra, ''), "
        "s.SifraZaposlenog, s.Brojugovora, k.Konto, z.Sifra, coalesce(z.Tekuciracun, ''), coalesce(z.Partija, ''), "_s
        + shell::NameWithFatherSql(u"z.Prezime"_s, u"z.Imeoca"_s, u"z.Ime"_s)
        + u", b.Naziv, "
        "(select count(*) from naknadetroskovi t where t.RecGla=s.Record) "
        "from naknadestavke s left join konta k on k.Konto=s.Konto "
        "left join zaposleni z on z.Sifra=s.SifraZaposlenog and z.Status='stalno zaposlen' "
        "left join zaposleni b on b.Sifra=z.SifraBanke and b.Status='Banke' where s.Record="_s
        + key);
    // The default plan has no cost items, which makes the caller refuse it.
    if (rs.empty())
        return p;
    const auto& r = rs.rows.front();
    p.advance = core::Money::fromAmount(r[0].toDouble());
    p.difference = core::Money::fromAmount(r[1].toDouble());
    p.konto = r[2].toString();
    // Filled by position: the order must follow the members of `RequestCodes`, not the order of
    // the columns in the query.
    p.codes = {r[3].toString(), r[4].toString(), r[5].toString(), r[6].toString(), r[7].toString(),
               r[8].toString(), r[9].toString(), r[10].toString()};
    p.paymentCode = r[11].toString();
    p.employee = r[12].toString(), p.contract = r[13].toString();
    p.employeeAccount = r[16].toString(), p.partija = r[17].toString(), p.employeeName = r[18].toString();
    p.hasBank = !r[19].isNull();
    p.employeeBank = r[19].toString();
    p.items = r[20].toInt();
    // The account is tested first, so when the employee is missing as well only the account is
    // reported.
    if (r[14].isNull())
        p.refusal = u"Konto ["_s + p.konto + u"] naknade ne postoji u kontnom planu.\r\nOperacija otkazana."_s;
    else if (r[15].isNull())
        p.refusal = u"Zaposleni sa šifrom ["_s + p.employee
                    + u"] ne postoji među stalno zaposlenima.\r\nOperacija otkazana."_s;
    // Leaving `categories` empty is what sends the standard edition down the route of one advance
    // and one difference.
    if (!byCategory)
        return p;
    // The join keeps only items whose category is paid by category. The amount is the advance
    // times its rate, so 100 at a rate of 117.5 becomes 11750 dinars. The fixed order matters,
    // because the two reads of the plan are compared item by item.
    for (const auto& t :
         c.query(u"select t.Akont, t.Kurs1Akont, coalesce(k.konto1, '') from naknadetroskovi t join zaposleni k on "
                 "k.Sifra=t.SifraNaknade and k.Status='NaknadeKategorije' and k.blnUplVrsta=1 where t.RecGla="_s
                 + key + u" order by t.record"_s)
             .rows)
        p.categories.push_back(
            {core::Money::fromAmount(t[0].toDouble() * t[1].toDouble()), t[2].toString()});
    return p;
}

/// Builds the requests of a document, in the order they are written; the
/// first one or two are the advance's and the difference's (`advance`,
/// `difference`: their indexes, -1 for none).
struct DocumentRequests {
    std::vector<contracts::PlannedRequest> requests;
    // Indexes rather than pointers, since the vector may move its elements as it grows, and the
    // numbers are looked up only after writing.
    int advance = -1, difference = -1;
};

/// A request of the document's employee of `amount` on `account`, paid on
/// his current account until ToEmployee or ToBank says more.
contracts::PlannedRequest documentRequest(const DocumentPlan& p, const QString& account, core::Money amount)
{
    // Passing false leaves the bank details out for now; a later `ToEmployee` or `ToBank` fills in
    // the payee.
    contracts::PlannedRequest r = CompensationRequest(p.codes, account, {{account, amount}});
    ToEmployee(r, {p.employee, p.employeeAccount, false});
    return r;
}

/// The document's employee on his current account.
PaidEmployee employeeOf(const DocumentPlan& p)
{
    // Without a bank the joined text would start with the bare dash, so `hasBank` goes along to
    // tell the two cases apart.
    return {p.employee, p.employeeAccount, p.hasBank, p.employeeBank + u" - "_s + p.employeeName, p.partija,
            p.contract};
}

DocumentRequests requestsOf(db::Connection& c, const DocumentPlan& p, const QString& kind, qint64 number,
                            const RequestConstants& k, const contracts::CommitmentOptions& commitments,
                            bool standard)
{
    DocumentRequests out;
    const bool foreign = kind == u"devizne"_s;
    // Once there is one such item, the document's own advance and difference are not used at all.
    if (!p.categories.empty()) {
        // Every item of a category paid by category has a commitment of its
        // own, whatever the limit, and is paid to the employee.
        const RequestTexts t = textsOf(u"devizne"_s, number);
        for (const CategoryItem& item : p.categories) {
            // An item of zero or less gets neither a commitment nor a request.
            if (!(item.amount > core::Money()))
                continue;
            contracts::PlannedRequest r = documentRequest(p, item.account, item.amount);
            r.commitment = contracts::CommitmentUse::New;
            r.paymentCode = foreign && !standard ? u"286"_s : u"241"_s;
            r.longText = t.longText;
            r.lineText = t.shortText;
            ToEmployee(r, employeeOf(p));
            // Overwritten on each turn, so it ends at the last request: amounts of 100, 0 and 50
            // give two requests, and `advance` is 1.
            out.advance = static_cast<int>(out.requests.size());
            out.requests.push_back(r);
        }
        return out;
    }
    // The sum decides whether there is anything to request. A negative difference lowers it: an
    // advance of 500 with a difference of -20 gives 480, yet the advance is still requested in
    // full and the difference not at all.
    const core::Money total = p.advance + p.difference;
    if (!(total > core::Money()))
        return out;
    const RequestTexts t = textsOf(kind, number);
    const QString differenceText = t.differenceText.isEmpty() ? t.shortText : t.differenceText;
    // The sum is also what is held against the limit, and the answer applies to both parts. With a
    // limit of 10000, an advance of 9800 and a difference of 300 each get a commitment, although
    // neither exceeds it alone.
    const bool committed = commitments.commits(total);
    contracts::PlannedRequest advance = documentRequest(p, p.konto, p.advance);
    advance.longText = t.longText;
    advance.lineText = t.shortText;
    if (committed) {
        advance.commitment = contracts::CommitmentUse::New;
        advance.commitmentEk2 = standard ? QString() : u"291221"_s;
        advance.paymentCode = foreign && !standard ? u"286"_s : u"241"_s;
        if (foreign) {
            ToBank(advance, p.employee, ForeignBank(c, k.advanceBank, p.employeeName), k.foreignRef);
            // `ToBank` is not given the contract number, so it is set here; on the employee's
            // route it travels inside `PaidEmployee`.
            advance.documentNumber = p.contract;
        } else {
            ToEmployee(advance, employeeOf(p));
        }
    } else if (foreign) {
        ToBank(advance, p.employee, ForeignBank(c, k.advanceBank, p.employeeName), k.foreignRef);
    } else {
        ToEmployee(advance, employeeOf(p));
    }
    // The advance may be zero while the difference is not; `advance` then stays -1 and the
    // difference takes index 0.
    if (advance.amount() > core::Money()) {
        out.advance = 0;
        out.requests.push_back(advance);
    }
    // The constant `differenceAddition` holds back the difference only when there is no
    // commitment.
    if (p.difference.isZero() || (!committed && !k.differenceAddition.isZero()))
        return out;
    // Starts out as paid to the employee; only a foreign per diem is redirected to a bank further
    // down.
    contracts::PlannedRequest difference = documentRequest(p, p.konto, p.difference);
    difference.longText = t.longText;
    difference.lineText = differenceText;
    if (committed) {
        difference.commitment = contracts::CommitmentUse::New;
        difference.commitmentEk2 = advance.commitmentEk2;
        difference.commitmentText = t.shortText;
        // Here the payment code comes from the document, unlike the advance's fixed one.
        difference.paymentCode = p.paymentCode;
        difference.documentNumber = p.contract;
    }
    // The difference has its own bank and reference among the constants, separate from the
    // advance's.
    if (foreign)
        ToBank(difference, p.employee, ForeignBank(c, k.differenceBank, p.employeeName), k.differenceRef);
    // A negative difference passes the zero test above and is dropped here.
    if (difference.amount() > core::Money()) {
        out.difference = static_cast<int>(out.requests.size());
        out.requests.push_back(difference);
    }
    return out;
}

// Keeps out commuting calculations, which have their own generator.
bool documentKind(const QString& kind)
{
    return kind == u"put"_s || kind == u"automobil"_s || kind == u"devizne"_s;
}

} // namespace

bool GenerateDocumentRequests(shell::TPodaciF& podaci, qint64 record)
{
    db::Connection& c = podaci.budzet;
    c.ensureConnected();
    const core::Edition edition = requests::BudgetEdition(podaci);
    const bool standard = edition == core::Edition::Standard;
    // This first read takes no locks; it serves the early refusals, and its findings are confirmed
    // again inside the unit.
    const std::optional<RequestSource> source = ReadDocumentSource(c, record, false);
    // The one refusal here without a message: the record is gone or is not a per-employee
    // document.
    if (!source || !documentKind(source->header.kind))
        return false;
    if (source->header.recFin != 0) {
        ui::showMessage(RequestsExistRefusal());
        return false;
    }
    ui::BusyCursor busy;
    // The standard edition has no payment by category.
    const DocumentPlan plan = planOf(c, record, !standard);
    if (!plan.refusal.isEmpty()) {
        ui::showMessage(plan.refusal);
        return false;
    }
    if (plan.items == 0) {
        ui::showMessage(u"Naknada nema nijedan trošak.\r\nOperacija otkazana!"_s);
        return false;
    }
    const contracts::CalculationHeader& h = source->header;
    // The payment books the advance on its categories' accounts: no request
    // is written that it could not book.
    if (const QString refusal = CostCategoryAccountRefusal(podaci, h.kind, record); !refusal.isEmpty()) {
        ui::showMessage(refusal);
        return false;
    }
    // Taken before the budget is checked and kept until the function returns, so the check and the
    // writing fall under the same hold.
    requests::BudgetLineHold hold(podaci);
    db::ResultSet budget;
    // The cells are read by position, so both branches must keep the same order. Every category
    // item is a row of its own with its own account, and all of them must fit before the first is
    // written.
    if (!plan.categories.empty()) {
        for (const CategoryItem& item : plan.categories)
            budget.rows.push_back(
                {item.amount.toDouble(), item.account, plan.codes.izf, plan.codes.fk, plan.codes.program,
                 plan.codes.activity, plan.codes.sp});
    } else if (plan.advance + plan.difference > core::Money()) {
        budget.rows.push_back({(plan.advance + plan.difference).toDouble(), plan.konto, plan.codes.izf,
                               plan.codes.fk, plan.codes.program, plan.codes.activity, plan.codes.sp});
    }
    if (!requests::GroupsFitBudget(podaci, budget, h.date))
        return false;

    const RequestConstants constants = ReadRequestConstants(c, source->month);
    // Nothing is stored yet: the requests are built in memory so that their payees can be checked
    // first.
    DocumentRequests planned =
        requestsOf(c, plan, h.kind, h.number, constants, contracts::ReadCommitmentOptions(podaci), standard);
    // Foreign per diems without categories are paid to the banks of the
    // constants; everything else to the employee's current account.
    const bool toBanks = plan.categories.empty() && h.kind == u"devizne"_s;
    std::vector<requests::GeneratedPayee> payees;
    if (!toBanks && !planned.requests.empty())
        payees.push_back(EmployeePayee(plan.employee, plan.employeeAccount));
    // Only banks that will really be paid are checked, so a missing bank for the difference does
    // not stop a document without one.
    if (toBanks && planned.advance >= 0)
        payees.push_back(ConstantBankPayee(c, constants.advanceBank, u"Banka (Neto) - akontacija:"_s));
    if (toBanks && planned.difference >= 0)
        payees.push_back(ConstantBankPayee(c, constants.differenceBank, u"Banka (Kurs razlika) - akont:"_s));
    if (!requests::PayeesComplete(payees))
        return false;
    const QDate today = requests::Today(podaci);
    // The standard edition dates both by today; the others use the document's date and the
    // calculation's date.
    const contracts::RequestWriteContext context = RequestContextOf(
        podaci, *source, edition, standard ? today : source->documentDate, standard ? today : h.date);
    // Set only after the commit, so each early return inside the unit leaves it false and the
    // function answers no.
    bool written = false;
    contracts::WriteRequestsInUnit(context, [&](db::Transaction& unit, contracts::RequestWriter& writer) {
        // Refusals read under the locks wait for the budget lines' hold to end.
        const std::optional<RequestSource> locked = ReadDocumentSource(c, record, true);
        // Someone else may have generated the requests or deleted the document since the first
        // read; without this second look it could be requested twice.
        if (!locked || locked->header.recFin != 0) {
            ui::showAfterUnit(locked ? RequestsExistRefusal() : DeletedCompensationRefusal());
            return;
        }
        // The budget and payees were checked against the first plan. If the advance was 5000 then
        // and is 7000 now, writing would go past what was checked, so the user has to start again.
        if (planOf(c, record, !standard) != plan) {
            ui::showAfterUnit(u"Naknada je izmenjena u međuvremenu. Pokrenite generisanje ponovo.\r\n"
                            "Operacija otkazana."_s);
            return;
        }
        // Taken by reference, because `numberOf` afterwards reads `writtenNumber` from these same
        // elements.
        for (contracts::PlannedRequest& r : planned.requests)
            writer.write(r);
        writer.flush();
        // An index of -1 gives an empty number, which is how an absent advance or difference is
        // stored.
        const auto numberOf = [&planned](int index) {
            return index < 0 ? QString() : planned.requests[static_cast<size_t>(index)].writtenNumber;
        };
        const QString advance = numberOf(planned.advance);
        // The line number is stored only together with an advance number. `RecFin` is set in the
        // same unit as the requests, so neither can be saved without the other.
        c.exec(u"update naknadestavke set RecFin=1, BrojZahteva="_s + db::sql::text(advance) + u", RBZahtev="_s
               + db::sql::text(advance.isEmpty() ? QString() : schema::CommitmentLineText(1))
               + u", BrojZahtevaKRAkont="_s + db::sql::text(numberOf(planned.difference)) + u" where Record="_s
               + db::sql::integer(record));
        unit.commit();
        written = true;
    });
    if (!written)
        return false;
    // Reached only after a successful commit, so a refused attempt leaves no note of a change.
    NoteCompensationRequestChange(podaci, u"insert"_s);
    return true;
}

bool DeleteDocumentRequests(shell::TPodaciF& podaci, qint64 record, const std::function<bool()>& confirm)
{
    // The source kind tells the shared deletion that `record` is a per-employee document and not a
    // commuting calculation.
    return DeleteSourceRequests(podaci, record, confirm, RequestSourceKind::Document);
}

} // namespace compensations
