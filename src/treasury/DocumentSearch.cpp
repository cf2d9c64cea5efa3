/*
 * Builds the filter texts for the two kinds of list on the document page; applying them is left to
 * the page. Both builders put a standing restriction first and add the search only while there is
 * text. The posting-order builder may also ask the database, through JournalOfRequest.
 */
#include "treasury/DocumentSearch.h"

#include "ledger/JournalSearch.h"
#include "platform/db/FilterParser.h"

using namespace Qt::StringLiterals;

namespace treasury {

bool IsPostingOrderCaption(const QString& caption)
{
    return caption == kSubsidiaryOrderCaption || caption == kGeneralOrderCaption;
}

QString RequestSearchFilter(const QString& caption, const QString& ownCondition, int item, const QString& text)
{
    if (text.isEmpty())
        return ownCondition;
    QString field = u"BrojZahteva"_s;
    // Item 1 is the one item whose column depends on the caption.
    if (item == 1) {
        if (caption == u"Zahtev za promenu u aproprijaciji"_s || caption == u"Zahtev za promenu kvote"_s)
            field = u"OpisRazloga"_s;
        else if (caption == u"Zahtev za promenu preuzete obaveze"_s)
            field = u"BrojNaloga"_s;
        else
            field = u"SifraKomitenta"_s;
    }
    // The star makes it a prefix search: item 0 with text 12 looks for BrojZahteva like 12*.
    const QString search = u'(' + field + u" like "_s + db::filterText(text + u'*') + u')';
    return ownCondition.isEmpty() ? search : ownCondition + u" and "_s + search;
}

QString PostingOrderSearchFilter(db::Connection& budzet, const QString& book, int item, const QString& text)
{
    const QString bookCondition = u"VrstaKnjige="_s + db::filterText(book);
    if (text.isEmpty())
        return bookCondition;
    // Items 2 to 8 become kinds 0 to 6, so item 4 asks for kind 2.
    if (item >= 2 && item <= 8) {
        const qint64 order = ledger::JournalOfRequest(budzet, item - 2, text);
        return bookCondition + u" and (Brojknjizenja = "_s + db::filterText(QString::number(order)) + u')';
    }
    const QString field = item == 1 ? u"Broj"_s : u"Brojknjizenja"_s;
    return bookCondition + u" and ("_s + field + u" like "_s + db::filterText(text + u'*') + u')';
}

} // namespace treasury
