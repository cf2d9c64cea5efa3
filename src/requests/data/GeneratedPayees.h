#pragma once

// What no generated payment request may lack: its recipient, the
// recipient's account and, for income tax paid by municipality, the
// municipality its reference names. Every request generator (contracts,
// collective runs, commuting, advances, closings, scholarships, foreign pay)
// states whom each of its requests pays, where the user enters that
// recipient and its account, and whose municipality the request names; the
// generation is refused before anything is written when one of them is
// empty.

#include <QString>
#include <QStringList>

#include <vector>

namespace requests {

/// Whom one generated request pays, as its generator states it.
struct GeneratedPayee {
    QString recipient;    ///< the recipient's code (empty: not entered)
    QString account;      ///< the account the request names (empty: none)
    QString role;         ///< what the recipient is ("primalac poreza i doprinosa")
    QString where;        ///< where its code is entered ("„Konstante ...” – „Porezi i doprinosi:”")
    QString accountWhere; ///< where its account is entered
    /// The generator's own refusal of this payee's gap (its code or its
    /// account missing), shown as it stands; empty: the composed lines.
    QString gap = {};
    /// Whose municipality the request's reference names, as the refusal
    /// names him ("Zaposleni [E1]", "Stipendista [S1 Ana Anic]", FirmTaxed()
    /// for the firm's own); empty when the request names none.
    QString taxed = {};
    QString municipality = {}; ///< his municipality's code (empty: not entered)
};

/// SQL: the recipient of the payment request of header alias `alias` as
/// its generator wrote it (`SifraKomitentaGen`, which no window edits):
/// the person, bank, employee or partner whose liability the request pays
/// off. The clerk may send the money elsewhere (`SifraKomitenta`), but the
/// liability the document credited is that recipient's. A request written
/// before requests kept it answers its recipient as it is.
QString GeneratedRecipientSql(const QString& alias);

/// SQL: whether the request or commitment of header alias `alias` was
/// written by a calculation (contract, collective run, scholarship,
/// compensation, invoice payment, foreign pay): it names its document
/// (`VrstaDod`, `RecFinDod`). Such a request is posted only by that
/// calculation's payment posting, which marks it paid and settles the
/// liability its calculation credited; the general posting of one request
/// would post its money a second time.
QString GeneratedRequestSql(const QString& alias);

/// The refusal of the general posting of generated request `number`.
QString GeneratedRequestRefusal(const QString& number);

/// `GeneratedPayee::taxed` of a request naming the firm's municipality.
QString FirmTaxed();

/// The refusal of a request whose reference would name no municipality of
/// `taxed`: "<taxed> nema opštinu stanovanja, pa porez ne može da se
/// plati."; the firm's: "Šifra opštine vezana za korisnika nije unesena.".
QString MissingMunicipalityRefusal(const QString& taxed);

/// The lines naming what the payees lack, each once, in the order met:
/// "Nije unesen <role>: <where>." for a missing code, "<Role> [<code>]
/// nema račun: <accountWhere>." for a missing account. Empty when none
/// lacks anything.
QStringList MissingPayees(const std::vector<GeneratedPayee>& payees);

/// The refusal of a generation whose payees lack something; empty when
/// nothing is missing. The first payee lacking its municipality, or lacking
/// its code or account where it has its generator's own refusal (`gap`), is
/// refused with that text alone; otherwise every missing code and account
/// is named at once.
QString MissingPayeesRefusal(const std::vector<GeneratedPayee>& payees);

/// Shows MissingPayeesRefusal and answers false when something is missing;
/// true otherwise.
bool PayeesComplete(const std::vector<GeneratedPayee>& payees);

} // namespace requests
