/*
 * Turns what is entered in a journal search into a dataset filter, and fills the lists offered for
 * it. One table of request kinds supplies the captions of the subsidiary ledger, the match on a
 * chosen caption and the numbered kinds of a direct lookup. A request number is searched for in
 * the journal lines and resolved to a posting number, which the filter then compares with the
 * header.
 */
#include "ledger/JournalSearch.h"

#include "ledger/Journals.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/SqlLiteral.h"
#include "shell/PodaciF.h"

#include <QComboBox>

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

/// The request-number kinds: the line's `prilog`, and the first digit of
/// its account with a debit not 0 (none: any line).
struct RequestKind {
    QString caption;
    int prilog;
    QString accountClass;
};

const std::vector<RequestKind>& requestKinds()
{
    // An entry's position is the number callers pass to JournalOfRequest, so reordering changes
    // what they find: 2 means `prilog` 2 with account class 4.
    static const std::vector<RequestKind> kinds = {
        {u"Broj zahteva - OB"_s, 5, {}},
        {u"Broj zahteva - OB SPO"_s, 2, u"1"_s},
        {u"Broj zahteva - Pl SPO"_s, 2, u"4"_s},
        {u"Broj zahteva - OB BPO"_s, 1, u"1"_s},
        {u"Broj zahteva - Pl BPO"_s, 1, u"4"_s},
        {u"Broj zahteva - OB Transferi"_s, 3, u"1"_s},
        {u"Broj zahteva - Pl Transferi"_s, 3, u"4"_s},
    };
    return kinds;
}

/// The text as a whole number; 0 when it is none.
qint64 wholeNumber(const QString& text)
{
    bool ok = false;
    const qint64 n = text.trimmed().toLongLong(&ok);
    // " 12 " gives 12; "12a", or a number too large for 64 bits, gives 0.
    return ok ? n : 0;
}

qint64 journalOfRequest(db::Connection& budzet, const RequestKind& kind, const QString& request)
{
    QString sql = u"select g.brojknjizenja from finglava g, finstavke s where g.record=s.recgla and s.prilog="_s
        + db::sql::integer(kind.prilog) + u" and s.prilogbr="_s + db::sql::text(request.trimmed());
    // Account class 4 adds SifraKonta like '4%' and Dug<>0, so a line with only a credit does not
    // match.
    if (!kind.accountClass.isEmpty())
        sql += u" and s.SifraKonta like "_s + db::sql::text(kind.accountClass + u'%') + u" and s.Dug<>0"_s;
    const QVariant v = budzet.scalar(sql + u" limit 1"_s);
    return v.isNull() ? 0 : v.toLongLong();
}

} // namespace

qint64 JournalOfRequest(db::Connection& budzet, int requestKind, const QString& request)
{
    if (requestKind < 0 || requestKind >= static_cast<int>(requestKinds().size()))
        return 0;
    return journalOfRequest(budzet, requestKinds()[static_cast<size_t>(requestKind)], request);
}

QStringList JournalSearchKinds(const QString& book)
{
    QStringList kinds{u"Broj knji."_s, u"Broj dok."_s};
    if (book == kSubsidiaryBook)
        for (const RequestKind& k : requestKinds())
            kinds << k.caption;
    kinds << kSearchByJournalKind;
    return kinds;
}

QString JournalFilter(db::Connection& budzet, const JournalSearch& search)
{
    QString filter = u"VrstaKnjige="_s + db::sql::text(search.book);
    // Codes are letters and digits; anything else cannot be one.
    QString code;
    // This also keeps quotes and wildcards out of the pattern below: "1*'" becomes "1", and an
    // empty code leaves just '*'.
    for (QChar c : search.kindCode)
        if (c.isLetterOrNumber())
            code += c;
    filter += u" and (sifraDokumenta like '"_s + code + u"*')"_s;
    // For a search by journal kind the code condition is already the whole search, so the text is
    // ignored.
    if (search.text.trimmed().isEmpty() || search.searchKind == kSearchByJournalKind)
        return filter;
    if (search.searchKind == u"Broj knji."_s)
        return filter + u" and BrojKnjizenja="_s + QString::number(wholeNumber(search.text));
    if (search.searchKind == u"Broj dok."_s)
        return filter + u" and Broj="_s + QString::number(wholeNumber(search.text));
    for (const RequestKind& k : requestKinds())
        if (k.caption == search.searchKind)
            return filter + u" and BrojKnjizenja="_s + QString::number(journalOfRequest(budzet, k, search.text));
    return filter;
}

QString JournalKindCode(const QString& entry)
{
    return entry.section(u' ', 0, 0);
}

void FillJournalKindCombo(shell::TPodaciF& podaci, QComboBox& combo, const QString& code, int index)
{
    combo.clear();
    combo.addItem(QString());
    db::Dataset* kinds = podaci.dataset(u"MyGlKnjDok"_s);
    int chosen = 0;
    if (kinds) {
        podaci.RefreshIfChanged(*kinds, u"Sifrarnik='Dokument glavna knjige'"_s);
        // The walk moves the dataset's current row, so its position is kept and put back, with the
        // controls disabled meanwhile.
        const db::Dataset::Bookmark here = kinds->bookmark();
        kinds->disableControls();
        for (kinds->first(); !kinds->eof(); kinds->next()) {
            const QString sifra = kinds->field(u"Sifra"_s).asString();
            combo.addItem(sifra + u' ' + kinds->field(u"Naziv"_s).asString());
            // The empty entry holds index 0, so the first document is 1; of several rows with the
            // same code the last is selected.
            if (!code.isNull() && sifra == code)
                chosen = combo.count() - 1;
        }
        kinds->gotoBookmark(here);
        kinds->enableControls();
    }
    // A remembered index can lie past the end of a list that has become shorter; the empty entry
    // is chosen then.
    if (code.isNull())
        chosen = index >= 0 && index < combo.count() ? index : 0;
    combo.setCurrentIndex(chosen);
}

} // namespace ledger
