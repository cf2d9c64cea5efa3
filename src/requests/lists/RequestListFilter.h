#pragma once

#include <QString>
#include <QStringList>

namespace requests {

/// The search of a request list: the item of its chooser and the two texts
/// typed (the second only for the ranges).
struct RequestListSearch {
    enum Item { Number = 0, NumberRange = 1, AmountEquals = 2, AmountRange = 3, Recipient = 4 };
    int item = Number;
    QString text1;
    QString text2;
};

/// The items of the search chooser, in this order: "Broj zahteva",
/// "Broj zahteva >", "Ukupan iznos =", "Ukupan iznos >", "Sifra primaoca".
const QStringList& RequestListSearchItems();

/// The restriction of a user who sees only his own documents:
/// "(SifraPriprema = '<user>')"; empty for everyone else.
QString OwnDocumentsCondition(bool ownDocumentsOnly, int userId);

/// The header filter of a request list (in the dataset's filter syntax):
/// the own-documents restriction, then the view's condition chosen by the
/// first words of the caption and "svi nalozi" (entry lists: all or the
/// unlocked requests; "Kontiranje": the locked, or the locked and not yet
/// assigned; "Knjizenje" and "Odobrenje": the locked and assigned, or those
/// not yet paid or approved), then the search: a number or a recipient's
/// code from its beginning, an amount equal to the one typed, or a number or
/// amount strictly between the bounds typed (either may be left empty).
///
/// Typed texts enter only as literals of the filter syntax, so nothing typed
/// changes what the filter means; a number typed for a request-number range
/// is written with the six digits of the stored numbers. A text that is no
/// amount makes a filter the dataset refuses (the list then drops the search).
QString RequestListFilter(const QString& caption, bool allRequests, const QString& ownCondition,
                          const RequestListSearch& search);

} // namespace requests
