#pragma once

// The standard edition's checks of the advance page before a commuting
// header, a commuting line or a business-trip, private-car or foreign
// per-diem document is accepted: each reads what the page shows (names
// looked up from codes included) and names the first empty field.

#include <QString>

namespace compensations {

/// What the commuting header shows.
struct StandardHeaderTexts {
    QString number, paymentDate, indirectUserName, functionalName, verifierName, approverName;
    bool forcedCommitment = false, forcedWithoutCommitment = false;
};

/// What a commuting line shows.
struct StandardCommutingItemTexts {
    QString documentNumber;
    QString employee; ///< as shown: " () " when none is chosen
    QString orderNumber, subAccountName, sourceName, paymentAccount, subSourceName, projectName, paymentCode;
};

/// What a business-trip, private-car or foreign per-diem document shows.
struct StandardTripItemTexts {
    QString documentNumber, orderNumber, subAccountName, sourceName, paymentAccount, subSourceName, projectName;
    QString indirectUserName, functionalName, verifierName, approverName;
    QString countryName, currency; ///< read for the foreign per diems only
    QString paymentCode;
};

/// The refusal of the header, empty when it may be saved: the first empty
/// field as "Nije pravilno popunjeno polje <…>.", or both forced choices
/// ticked.
QString StandardHeaderRefusal(const StandardHeaderTexts& t);
/// The refusal of a commuting line; the employee is required only on the
/// commuting page (`commutingPage`).
QString StandardCommutingItemRefusal(const StandardCommutingItemTexts& t, bool commutingPage);
/// The refusal of a document; country and currency only for `foreign`
/// per diems.
QString StandardTripItemRefusal(const StandardTripItemTexts& t, bool foreign);

} // namespace compensations
