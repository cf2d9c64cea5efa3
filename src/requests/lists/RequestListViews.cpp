/*
 * Keeps one fixed table that describes the request lists and looks rows up in it by window
 * caption. The caption is the key throughout: callers hand it to the lookup, and a row names the
 * lists it closes by the same strings, which is why captions used in more than one row are shared
 * constants. Rows hold only data, so what a list shows is decided here and carried out by the code
 * that opens it. The captions of the entry forms come from a separate mapping of the kind number.
 */
#include "requests/lists/RequestListViews.h"

namespace requests {

using namespace Qt::StringLiterals;

namespace {

// The three lists of one kind of payment or transfer share a header dataset
// and its filter: each closes the other two.
const QString kEntry1 = u"Tabelarni pregled - zahtev za placanje bez preuzete obaveze"_s;
const QString kAssign1 = u"Kontiranje - zahtev za placanje bez preuzete obaveze (tabelarni prikaz)"_s;
const QString kPost1 = u"Knjizenje - zahtev za placanje bez preuzete obaveze (tabelarni prikaz)"_s;
const QString kEntry2 = u"Tabelarni pregled - zahtev za placanje sa preuzetom obavezom"_s;
const QString kAssign2 = u"Kontiranje - zahtev za placanje sa preuzetom obavezom (tabelarni prikaz)"_s;
const QString kPost2 = u"Knjizenje - zahtev za placanje sa preuzetom obavezom (tabelarni prikaz)"_s;
const QString kEntry3 = u"Tabelarni pregled - zahtev za transfer sredstava"_s;
const QString kAssign3 = u"Kontiranje - zahtev za transfer sredstava (tabelarni prikaz)"_s;
const QString kPost3 = u"Knjizenje - zahtev za transfer sredstava (tabelarni prikaz)"_s;
// From kind 5 on a kind has two lists instead of three: there is no account assignment, and
// approval takes the place of posting as view 3. Kind 4 and the drafts have no constant because no
// other row names them.
const QString kEntry5 = u"Tabelarni pregled - zahtev za preuzimanje obaveze"_s;
const QString kApprove5 = u"Odobrenje - zahtev za preuzimanje obaveze (tabelarni prikaz)"_s;
const QString kEntry6 = u"Tabelarni pregled - zahtev za promenu preuzete obaveze"_s;
const QString kApprove6 = u"Odobrenje - zahtev za promenu preuzete obaveze (tabelarni prikaz)"_s;
const QString kEntry7 = u"Tabelarni pregled - zahtev za promenu u aproprijaciji"_s;
const QString kApprove7 = u"Odobrenje - zahtev za promenu u aproprijaciji (tabelarni prikaz)"_s;
const QString kEntry8 = u"Tabelarni pregled - zahtev za promenu kvote"_s;
const QString kApprove8 = u"Odobrenje - zahtev za promenu kvote (tabelarni prikaz)"_s;

// A member left out of these initialisers is false, so this set asks for nothing and the others
// state just their differences from it.
constexpr ListPopup kNoChange{};
constexpr ListPopup kCloneWithSeparator{.clone = true, .cloneSeparator = true};
constexpr ListPopup kCloneOnly{.clone = true};
constexpr ListPopup kNoPostingOrders{.hidePostingOrders = true};
constexpr ListPopup kNoPaymentOrder{.hidePaymentOrder = true};
// This set also serves the draft list of kind 5. The next one differs from it only in leaving out
// "Klon" and its separator.
constexpr ListPopup kDraftOfPayments{
    .clone = true, .cloneSeparator = true, .hidePostingOrders = true, .hideOrderSeparator = true, .draftTransfer = true};
constexpr ListPopup kDraftOfPaymentsWithCommitment{
    .hidePostingOrders = true, .hideOrderSeparator = true, .draftTransfer = true};

} // namespace

// The table is built on the first call and stays unchanged until the program ends, so row pointers
// taken from it remain valid.
const std::vector<RequestListView>& RequestListViews()
{
    using C = ListColumns;
    // The values follow the member order of RequestListView, so a member inserted in the middle of
    // that struct shifts every row. In the kAssign2 row the first 2 is the kind, false means no
    // draft, the second 2 is the view, and 54 is the width of the name column. Closing is mutual:
    // a list named in a row names that row's list in turn.
    static const std::vector<RequestListView> views = {
        {kEntry1, 1, false, 1, {kAssign1, kPost1}, C::Entry, u"KomNazKomitent"_s, 37, kCloneWithSeparator, {}},
        {kAssign1, 1, false, 2, {kEntry1, kPost1}, C::Assignment, u"KomNazKomitent"_s, 42, kNoChange, {}},
        {kPost1, 1, false, 3, {kEntry1, kAssign1}, C::Posting, u"KomNazKomitent"_s, 42, kNoChange, {}},
        {kEntry2, 2, false, 1, {kAssign2, kPost2}, C::Entry, u"KomNazKomitent"_s, 44, kNoChange, {}},
        {kAssign2, 2, false, 2, {kEntry2, kPost2}, C::Assignment, u"KomNazKomitent"_s, 54, kNoChange, {}},
        {kPost2, 2, false, 3, {kEntry2, kAssign2}, C::Posting, u"KomNazKomitent"_s, 54, kNoChange, {}},
        {kEntry3, 3, false, 1, {kAssign3, kPost3}, C::Entry, u"KomNazKor"_s, 37, kCloneWithSeparator, {}},
        {kAssign3, 3, false, 2, {kEntry3, kPost3}, C::Assignment, u"KomNazKor"_s, 41, kNoChange, {}},
        {kPost3, 3, false, 3, {kEntry3, kAssign3}, C::Posting, u"KomNazKor"_s, 41, kNoChange, {}},
        {u"Tabelarni pregled - otkazivanje zahteva za placanje i transfer sredstava"_s, 4, false, 1, {},
         C::Unchanged, {}, 0, kNoChange, {}},
        {kEntry5, 5, false, 1, {kApprove5}, C::EntryHeader, u"KomNazKomitent"_s, 40, kCloneOnly, {}},
        {kApprove5, 5, false, 3, {kEntry5}, C::Approval, u"KomNazKomitent"_s, 55, kNoChange, {}},
        {kEntry6, 6, false, 1, {kApprove6}, C::EntryHeader, u"KomNazKomitent"_s, 50, kNoChange, {}},
        {kApprove6, 6, false, 3, {kEntry6}, C::Approval, u"KomNazKomitent"_s, 55, kNoChange, {}},
        {kEntry7, 7, false, 1, {kApprove7}, C::EntryHeader, u"OpisRazloga"_s, 50, kNoPostingOrders, {}},
        {kApprove7, 7, false, 3, {kEntry7}, C::Approval, u"OpisRazloga"_s, 56, kNoPaymentOrder, {}},
        {kEntry8, 8, false, 1, {kApprove8}, C::EntryHeader, u"OpisRazloga"_s, 47, kNoPostingOrders, {}},
        {kApprove8, 8, false, 3, {kEntry8}, C::Approval, u"OpisRazloga"_s, 53, kNoPaymentOrder, {}},
        {u"Tabelarni pregled - zahtev za placanje bez preuzete obaveze - temp"_s, 1, true, 1, {}, C::Entry,
         u"KomNazKomitent"_s, 37, kNoChange, kDraftOfPayments},
        {u"Tabelarni pregled - zahtev za placanje sa preuzetom obavezom - temp"_s, 2, true, 1, {}, C::Entry,
         u"KomNazKomitent"_s, 37, kNoChange, kDraftOfPaymentsWithCommitment},
        {u"Tabelarni pregled - zahtev za preuzimanje obaveze - temp"_s, 5, true, 1, {}, C::EntryHeader,
         u"KomNazKomitent"_s, 50, kNoChange, kDraftOfPayments},
    };
    return views;
}

// The caption must match in full, because a draft's caption begins with the whole caption of the
// regular list and differs only by " - temp". The answer points into the shared table and must not
// be deleted.
const RequestListView* FindRequestListView(const QString& caption)
{
    for (const RequestListView& v : RequestListViews())
        if (v.caption == caption)
            return &v;
    return nullptr;
}

QString EntryCaptionOfKind(int kind)
{
    switch (kind) {
    case 1:
        return u"Zahtev za placanje bez preuzete obaveze - prikaz transakcija"_s;
    case 3:
        return u"Zahtev za transfer sredstava - prikaz transakcija"_s;
    case 4:
        return u"Otkazivanje zahteva za placanje i transfer sredstava - prikaz transakcija"_s;
    case 5:
        return u"Zahtev za preuzimanje obaveze - prikaz transakcija"_s;
    case 6:
        return u"Zahtev za promenu preuzete obaveze - prikaz transakcija"_s;
    case 7:
        return u"Zahtev za promenu u aproprijaciji - prikaz transakcija"_s;
    case 8:
        return u"Zahtev za promenu kvote - prikaz transakcija"_s;
    // Kind 2 and numbers outside 1 to 8 both end here, so an empty answer does not tell them
    // apart.
    default:
        return {};
    }
}

} // namespace requests
