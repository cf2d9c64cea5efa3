#pragma once

#include <QString>

#include <map>
#include <vector>

namespace db {
class Connection;
}

namespace shell {
class TPodaciF;
}

namespace collective {

/// A person offered for the withholding-tax certificate.
struct CertificatePerson {
    QString jmbg;
    QString surname;
    QString firstName;
    QString address; ///< home address and place, as the payees list shows them
};

/// One line of a certificate: a kind of payment of one section.
struct CertificateLine {
    bool employed = false; ///< "Prihodi iz radnog odnosa" (else "van radnog odnosa")
    QString kind;          ///< `StrSifraVrstaPrimanja`
    double gross = 0, relief = 0, taxBase = 0, tax = 0, employeeContributions = 0, employerContributions = 0;
};

/// The persons of the certificate: distinct personal number, surname and
/// first name of the persons under contract and the permanent employees,
/// without those whose surname and first name are both empty, ordered by
/// surname and first name.
std::vector<CertificatePerson> ReadCertificatePersons(db::Connection& year);

/// The person of a personal number as the list offers it (the first with
/// that number); only the number when none has it.
CertificatePerson CertificatePersonOf(db::Connection& year, const QString& jmbg);

/// The certificate lines of one person (`jmbg`), or of every person when
/// `jmbg` is empty, from the individual tax return `ppp_pd`: per person
/// and kind of payment, employment (kinds 6 to 9) before other income
/// (kinds 2 to 4), each read by one grouped statement. Keyed by the
/// personal number.
std::map<QString, std::vector<CertificateLine>> ReadCertificateLines(db::Connection& year, const QString& jmbg = {});

/// The certificate window's choices: the current person and "Ispis za sva
/// lica".
struct CertificateState {
    CertificatePerson person;
    bool allPersons = false;
};

/// "Ispis" of "Potvrda o placenom porezu po odbitku" (program-budget
/// edition): for one person without lines "Odabrano lice nema nijednu
/// stavku."; otherwise the parameter dialog (date, number, signer; cancel
/// ends it), then the preview of the person's certificate, or with "Ispis
/// za sva lica" one certificate per person with lines straight to the
/// printer. Returns the number of certificates laid out.
int PrintWithholdingTaxCertificate(shell::TPodaciF& podaci, const CertificateState& state);

} // namespace collective
