#pragma once

#include <QString>

namespace db {
class Connection;
}

namespace treasury {

/// The captions of the two posting-order modes of the document page.
inline const QString kSubsidiaryOrderCaption = QStringLiteral("Nalog za knjizenje pomocne knjige");
inline const QString kGeneralOrderCaption = QStringLiteral("Nalog za knjizenje glavne knjige");

/// Whether a window caption is one of the posting-order captions.
bool IsPostingOrderCaption(const QString& caption);

/// The filter of the request list of the document page (the request
/// headers' filter syntax): the own-documents restriction (`ownCondition`,
/// empty for everyone else) and, while `text` is not empty, the search
/// column of item `item` beginning with `text`: item 1 is the reason text on
/// the appropriation-change and quota-change pages, the order number on the
/// commitment-change page and the recipient's code elsewhere; item 0 and any
/// other the request number. `text` enters only as a literal.
QString RequestSearchFilter(const QString& caption, const QString& ownCondition, int item, const QString& text);

/// The filter of the posting-order list of the document page: the book
/// ("Pomocna" or "Glavna"); while `text` is not empty also item 0 the
/// posting number, item 1 the document number beginning with `text`, items 2
/// to 8 the posting order of the request numbered `text` (JournalOfRequest
/// of the request kind item - 2; posting number 0, no order, when none is
/// found); any other item the posting number.
QString PostingOrderSearchFilter(db::Connection& budzet, const QString& book, int item, const QString& text);

} // namespace treasury
