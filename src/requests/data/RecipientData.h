#pragma once

// How the request entry form fills the recipient of a payment: from the
// recipient list, the banks of persons, the further accounts of partners
// and employees, the reference-number button and the choice among a
// recipient's accounts; and how a recipient and an indirect user exclude
// each other. Every routine writes into the current header, putting a
// browsed header into edit state first; none posts it.

#include "codelists/ClassificationPickers.h"

#include <QString>

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}

namespace requests {

/// The refusals of the recipient buttons.
inline const QString kNoRecipient = QStringLiteral("Nije uneseno polje [Naziv primaoca].\r\nOperacija otkazana.");
inline const QString kBanksOnlyForPersons = QStringLiteral(
    "Banke su povezane samo sa siframa stalno zaposlenih, siframa lica angazovanih po ugovoru ili siframa "
    "stipendista.\r\nOperacija otkazana");
inline const QString kAccountsOnlyForPartners = QStringLiteral(
    "Dodatni racuni su povezani samo sa siframa komitenata, siframa stalno zaposlenih.\r\nOperacija otkazana");

/// Whether a recipient of this status is a person paid through a bank
/// ("stalno zaposlen", "autor", "stipendista").
bool IsPersonRecipient(const QString& status);

/// The recipient `code` chosen in the recipient box (empty: emptied). A
/// chosen recipient empties the indirect user and takes its account (the
/// giro account, unless the header holds one of the partner's further
/// accounts; the current account when it has no giro account), its
/// reference (`Partija`) and its name (for persons the bank's name, " - "
/// and the person's name). An emptied one empties account, reference and
/// name. A code not in the list changes nothing more.
void RecipientChosen(shell::TPodaciF& podaci, db::Dataset& header, const QString& code);

/// The indirect user `code` chosen in its box for a request of `kind`. A
/// chosen user empties the recipient, its account, reference and name; for
/// kinds 3 and 5 the account becomes the indirect user's, its body padded
/// to 13 digits (840-1234-56 -> 840-0000000001234-56), and an emptied user
/// empties the account.
void IndirectUserChosen(shell::TPodaciF& podaci, int kind, db::Dataset& header, const QString& code);

/// "..." of the reference: model "97" and the reference made of the check
/// digits of `BrojDok`, "-" and `BrojDok` ("123" -> "20-123").
void GenerateReference(db::Dataset& header);

/// The button beside the recipient: a recipient from "Popis analitika".
bool RecipientFromAnalytics(shell::TPodaciF& podaci, db::Dataset& header, const codelists::Univer1Picker& picker,
                            const codelists::AnalyticsChoice& last);
/// "..." of the name: the bank of a person recipient.
bool BankOfPersonRecipient(shell::TPodaciF& podaci, db::Dataset& header, const codelists::Univer1Picker& picker);
/// "..." of the account: one of the further accounts of a partner or of an
/// employee.
bool FurtherAccountOfRecipient(shell::TPodaciF& podaci, db::Dataset& header,
                               const codelists::Univer1Picker& picker);
/// The indirect user's picker button (standard edition): a user of the
/// firm's direct user from "Popis indirektnih korisnika", then as if chosen
/// in its box (IndirectUserChosen).
bool PickRequestIndirectUser(shell::TPodaciF& podaci, int kind, db::Dataset& header);
/// Ctrl+I: one of the recipient's giro account, `Racun2` and `Racun3`.
bool ChooseRecipientAccount(shell::TPodaciF& podaci, db::Dataset& header);

} // namespace requests
