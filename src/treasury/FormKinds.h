#pragma once

#include "platform/core/Edition.h"
#include "platform/report/PageDocument.h"
#include "treasury/FormRequest.h"
#include "treasury/FormSheet.h"
#include "treasury/RequestForms.h"

#include <QString>

#include <vector>

namespace treasury::forms {

/// What a layout of a form needs besides the request: the print and its
/// settings, the edition and the announced sheet count.
struct FormContext {
    const FormRequest& request;
    const RequestFormJob& job;
    core::Edition edition;
    int sheets = 1;
    bool draft = false;
    bool nip = false;
};

// The layouts, by layout form.
report::PageDocument LayOutTransfer(const FormContext& form);
report::PageDocument LayOutCancellation(const FormContext& form);
report::PageDocument LayOutCommitment(const FormContext& form);
report::PageDocument LayOutCommitmentChange(const FormContext& form);
report::PageDocument LayOutAppropriationChange(const FormContext& form);
report::PageDocument LayOutQuotaChange(const FormContext& form);
report::PageDocument LayOutPaymentWithoutCommitment(const FormContext& form);
report::PageDocument LayOutPaymentWithCommitment(const FormContext& form);
report::PageDocument LayOutTreasuryCommitment(const FormContext& form);
report::PageDocument LayOutTreasuryPayment(const FormContext& form);

// Parts shared by the layouts.
inline const QString kUserFills = QStringLiteral("(popuwava direktni korisnik buxeta)");
inline const QString kMinistry = QStringLiteral("Ministarstvo  finansija");
inline const QString kMinistryAndEconomy = QStringLiteral("Ministarstvo  finansija i ekonomije");
inline const QString kDraftSuffix = QStringLiteral(" / PRIVREMENI ZAHTEV");
/// The declaration of the request forms, in two lines.
inline const QString kDeclaration1 = QStringLiteral(
    "Ovim putem potvr|ujem da su po mom saznawu ovi podaci i prate}a dokumentacija istinito i ta~no prikazani, da "
    "je tro{ak na teret navedenih {ifara odgovaraju}i, da su nabavka i obaveza pla}awa u skladu sa");
inline const QString kDeclaration2 = QStringLiteral(
    "odgovaraju}im odredbama Zakona o javnim nabavkama, Zakona o buxetskom sistemu i Stru~nog uputstva o radu "
    "trezora koje donosi ministarstvo finansija i ekonomije, kao i da sam lice ovla{}eno za potpisivawe ovog "
    "obrasca.");

/// The total width of a line table.
double TableWidth(const std::vector<Column>& columns);
/// The right edge of the first amount column of a line table.
double AmountRight(const std::vector<Column>& columns);
/// Section heading in bold with its note in italics; returns the height.
double Section(Canvas& c, double y, const QString& section, const QString& note = kUserFills);
/// "Naziv direktnog korisnika buxeta" with the user's name.
double UserName(Canvas& c, double y, const FormRecord& header);
/// The user's code in 5 boxes and the request number in 6 boxes.
double CodeAndNumber(Canvas& c, double y, const FormRecord& header);
/// A date in 8 boxes from `x`: day, "/", month, "/", year; returns the width.
double DateBoxes(Canvas& c, double x, double y, const QDate& date);
/// The declaration in two lines of small print.
double Declaration(Canvas& c, double y, double width, const QString& first = kDeclaration1,
                   const QString& second = kDeclaration2);
/// "UKUPNO:" with `sum`, right-aligned under the amount column that ends
/// at `right`.
double TotalRow(Canvas& c, double y, double right, double amountWidth, const QString& sum);

/// The title of a sheet: with " / PRIVREMENI ZAHTEV" for a draft.
QString TitleOf(const FormContext& form, const QString& stored);
/// The title of a continuation sheet: the kind's title with
/// " - DOPUNSKI LIST", or for a draft the draft's title of the first sheet.
QString ContinuationTitleOf(const FormContext& form, const QString& stored);
/// The codes of a budget line from the indirect user to the project, in
/// their boxes; `firstSheetEconomic`: the economic classification by the
/// rule of the first sheet of the payment request without a commitment.
std::vector<Column> LineCodes(bool firstSheetEconomic = false);
/// The project code in six boxes by the project rule.
Column ProjectColumn();

/// The first sheet, then the continuation sheet when the request has more
/// lines than the first sheet holds, as one document.
report::PageDocument Compose(const FormContext& form, const Sheet& first, const Sheet* continuation);

} // namespace treasury::forms
