#pragma once

// What the request generation and the postings of a contract calculation
// read: the calculation's header and lines, its persons, the contract
// constants, the options and the active firm. Everything is read from the
// database on the connection given, not from the rows on screen.

#include "platform/core/Edition.h"
#include "platform/core/Money.h"

#include <QDate>
#include <QHash>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace db {
class Connection;
}
namespace shell {
class TPodaciF;
}

namespace contracts {

/// The calculation a command acts on: the header's key, the contract kind
/// of the window ("autor", "delo", "angazovanje", "plate", "stimulacije")
/// and the code chosen in the window's side list (the work-contract
/// sub-kind, or the salary-principle or bonus configuration; empty for the
/// other kinds). `evidenceAccount` is `strEvidRacSifra` of the line the
/// window stands on (the postings copy it).
struct CalculationRef {
    qint64 record = 0;
    QString kind;
    QString subKind;
    QString evidenceAccount;
    core::Edition edition = core::Edition::ProgramBudget;
};

/// The current calculation of the data module's `UgovoriGlTable`, of
/// `kind` (empty: the session's contract kind), the current code of
/// `UgVrste` (work contracts), `tabPlateKonf` or `tabStimulacijaKonf`, and
/// the current line's evidence account. Record 0 when there is no current
/// calculation.
CalculationRef CurrentCalculation(shell::TPodaciF& podaci, core::Edition edition, const QString& kind = {});

/// A calculation header as stored.
struct CalculationHeader {
    qint64 record = 0;
    qint64 number = 0; ///< `BrojObracuna`
    QString kind, subKind;
    QDate date;        ///< `DatumIsplate`
    QDate paymentDate; ///< `dtDatumPlacanja`
    QString ik, fk, approver, verifier;
    int recFin = 0, recFin2 = 0, recFin3 = 0;
};

/// Reads the header of `ref` on `c`; with `forUpdate` its row stays locked
/// until the transaction ends, so that two workstations acting on one
/// calculation take turns. Nothing when it is gone. Throws db::DbError.
std::optional<CalculationHeader> ReadCalculationHeader(db::Connection& c, const CalculationRef& ref,
                                                       bool forUpdate);

/// Whether the sub-kind code selects the calculation's lines and documents:
/// work contracts by their sub-kind, salary-principle and bonus
/// calculations by their configuration.
bool SubKindSelects(const QString& kind);

/// The condition on the headers `g` of one calculation: its kind, its
/// number and, for work contracts, its sub-kind.
QString CalculationCondition(const CalculationHeader& h);

/// One calculation line with its amounts, each share already applied where
/// the caller asked for it (share / 100; a null share counts as 100).
struct CalculationLine {
    QString konto, pek, izf, pif, sp, kontoPlac;
    QString paymentCode, purpose, program, fk, activity, ek2;
    QString person, contractNumber, evidenceAccount;
    double net = 0, pension = 0, incomeTax = 0, fund = 0, health = 0, servicesTax = 0;
    double deduction = 0, deduction2 = 0; ///< without a share
    double netShare = 1; ///< `NetoProc` / 100 when shares apply, else 1
    // salary-principle columns (shares never apply)
    double unemploymentEmployee = 0, pensionEmployer = 0, healthEmployer = 0, unemploymentEmployer = 0;
    bool operator==(const CalculationLine&) const = default;
};

/// The lines of the calculation, in the order of their keys. `applyShares`: multiply each
/// amount by its share column. The standard edition keeps no functional
/// classification, program activity or EK2 on lines: `fk` is the
/// header's, `activity` and `ek2` are empty.
std::vector<CalculationLine> ReadCalculationLines(db::Connection& c, const CalculationHeader& h, bool applyShares,
                                                  core::Edition edition);

/// The refusal of a calculation one of whose lines has an account that is
/// not in the chart of accounts (`konta`; also none at all): "Konto [X]
/// lica [0001] ne postoji u kontnom planu." with "Operacija otkazana.", the
/// first such line named; empty when every line's account is there. Its
/// requests or its journal would leave that line's money out.
QString LineOutsideChartRefusal(db::Connection& c, const CalculationHeader& h);

/// Calculation lines as a command groups them.
using CalculationLines = std::vector<const CalculationLine*>;

/// The lines split by a text of each (`keyOf`), the parts in the order
/// their first line comes.
std::vector<std::pair<QString, CalculationLines>> SplitLinesBy(
    const CalculationLines& lines, const std::function<QString(const CalculationLine&)>& keyOf);

/// A person under contract (`zaposleni` with status "autor").
struct ContractPerson {
    QString code, firstName, lastName, currentAccount, batch, jmbg, pensionStatus, municipality;
    QString name() const;
};

/// The persons of the codes given with the status given, by code (the
/// first row of a code).
QHash<QString, ContractPerson> ReadContractPersons(db::Connection& c, const QStringList& codes,
                                                   const QString& status = QStringLiteral("autor"));
/// The names (ContractPerson::name()) and pension statuses of the persons
/// of calculation `h`'s lines, as ReadContractPersons() finds them: `at`
/// gives each code its place in `names` and `statuses` (an empty text for a
/// code without a person of status `status`).
void ReadCalculationPersonNames(db::Connection& c, const CalculationHeader& h, const QString& status,
                                const QHash<QString, int>& at, QStringList& names, QStringList& statuses);

/// The contract constants (`KonstAutori`) the requests use.
struct ContractConstants {
    QString taxRecipient;    ///< `Racun1`
    QString healthRecipient; ///< `Racun7`, else `Racun1`
    bool measureRequests = false; ///< `blnMV`
    QString measureRecipient, measure2Recipient, measure2Reference;
    bool applyShares = false; ///< `Auto` 1: the line percentages apply to the requests
};
ContractConstants ReadContractConstants(db::Connection& c);

/// The account (`ZiroRacun`) and payment code (`strSifraPlac_Sifra`) of the
/// recipient `code` (the first "primaoc" row of `zaposleni` of the code);
/// empty texts when there is none.
std::pair<QString, QString> ReadPayee(db::Connection& c, const QString& code);

/// The active firm's codes.
struct FirmCodes {
    QString directUser; ///< `SifraDir`
    QString municipality; ///< `SifraOpstine`
    QString taxNumber; ///< `PIB`
};
FirmCodes ReadFirmCodes(shell::TPodaciF& podaci);

/// The reference of a municipality for the firm: the check digits of the
/// municipality code followed by the firm's tax number, "-", the code, "-",
/// the tax number.
QString MunicipalityReference(const QString& municipality, const QString& taxNumber);

/// `GranicaObaveza` and `POJedinstven` of the options.
struct CommitmentOptions {
    core::Money threshold;
    bool chooseCommitment = false;

    /// Whether `amount` is requested under a commitment: above the limit,
    /// where its account is kept under commitments (`underCommitments`, for
    /// the generators that ask).
    bool commits(core::Money amount, bool underCommitments = true) const
    {
        return underCommitments && threshold < amount;
    }
};
CommitmentOptions ReadCommitmentOptions(shell::TPodaciF& podaci);

/// The accounts of a posting scheme (`knjizenja` rows of one kind) by
/// `Broj`: the debit account (or the credit one when it is empty) and the
/// credit account.
struct SchemeRow {
    QString debit, credit;
};
QHash<int, SchemeRow> ReadPostingScheme(db::Connection& c, const QString& schemeKind);

/// The posting scheme kind of a contract kind ("001X3" ...).
QString SchemeKindOf(const QString& kind);

/// The date as the request and ledger rows store it.
QString SqlDate(const QDate& d);

/// The change notes of the data module's datasets named, kind 1 (datasets
/// the data module does not have are skipped), a refresh of the
/// calculation list keeping its position and, when open, the window's
/// `view` of what changed closed and opened again.
void NoteContractChange(shell::TPodaciF& podaci, const QStringList& datasets, const QString& operation,
                        const QString& view = {});

/// Question 1006 ("Upozorenje"): true for Yes.
bool ConfirmDeletion();

/// The header of `ref` locked in the open transaction of `c`; nothing when
/// it is gone, or after `refusal` when its `flag` is 0 (the step to undo
/// was not done, or another workstation undid it meanwhile). The refusal is
/// shown once the caller's unit and locks are given back
/// (ui::showAfterUnit): the caller holds a ui::MessagesAfterUnit.
std::optional<CalculationHeader> LockFlaggedHeader(db::Connection& c, const CalculationRef& ref,
                                                   int CalculationHeader::*flag, const QString& refusal);

/// The refusal when a user who may work only on own documents meets
/// requests that another user prepared.
QString OthersRequestsRefusal();

/// Whether a user restricted to own documents may act on the requests of
/// the calculation: false, after the refusal, when one of them was prepared
/// by another user. The refusal waits for the end of the caller's unit
/// (ui::showAfterUnit).
bool OwnRequestsOnly(shell::TPodaciF& podaci, const CalculationHeader& h);

/// The condition on request headers `g` generated from the calculation.
QString GeneratedRequestCondition(const CalculationHeader& h);

} // namespace contracts
