#pragma once

#include "collective/reports/PppPersonSums.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>
#include <vector>

namespace shell {
class TPodaciF;
}

namespace collective {

/// A PPP file that cannot be written as asked (a name that would split its
/// row); the text is the user's message.
class PppFileError : public std::runtime_error {
public:
    explicit PppFileError(const QString& message) : std::runtime_error(message.toStdString()) {}
};

/// The payer and year at the head of a PPP file.
struct PppFileHeader {
    QString pib;
    QString registrationNumber; ///< `MaticniBroj` of the firm
    int year = 0;
};

/// "Deo3.csv" outside employment, "Deo2.csv" in employment.
QString PppCsvFileName(PppIncomeRelation relation);

/// The bytes of a PPP file (code page 1250, CRLF, every field followed by
/// ";"): the header "PIB;;MB;year;count;total;" and one line per person
/// "JMBG;first name;surname;taxable;tax;pension;health;unemployment;". Each
/// amount is taken with four decimals and rounded to whole dinars, halves to
/// even. A person whose taxable income, tax, pension and health together
/// round to 0 is left out; the count and total cover the lines written.
/// A ";" or a line break in a personal number or name throws PppFileError
/// naming the person: it would split the row.
QByteArray BuildPppCsv(const PppFileHeader& header, const std::vector<PppPerson>& persons);

/// "CSV fajl" of the PPP form for a basis: reads the part's persons, asks
/// where to save (proposing the part's file name; the dialog asks before an
/// existing file is replaced) and writes the file whole under a temporary
/// name, then renames it. A basis that chooses no part does nothing; a
/// cancelled dialog writes nothing; a refused name is shown and nothing is
/// written. Returns the path written, or empty.
QString WritePppCsvForBasis(shell::TPodaciF& podaci, core::Edition edition, const QString& basisCode);

} // namespace collective

namespace collective {

/// "Ispis" of the PPP form for a basis: the layout `PPP` of the part the
/// basis chooses over its persons, previewed. A basis that chooses no part
/// does nothing. Returns whether a form was laid out.
bool PrintPppFormForBasis(shell::TPodaciF& podaci, core::Edition edition, const QString& basisCode);

} // namespace collective
