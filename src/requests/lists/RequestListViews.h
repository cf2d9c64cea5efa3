#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace requests {

/// Which state columns a request list shows and hides when it opens. The
/// fields belong to the data module, so the visibility lasts until another
/// list changes it; a column a set does not name keeps its visibility.
enum class ListColumns {
    Unchanged,     ///< the cancellation list: as the fields are
    Entry,         ///< status and validity (header and lines) shown; assignment and payment hidden
    EntryHeader,   ///< status and the header's validity shown; approval hidden (kinds 5 to 8, draft commitments)
    Assignment,    ///< assignment (header and lines) shown; status, payment and validity hidden
    Posting,       ///< payment shown; status, the header's assignment and validity hidden
    Approval,      ///< approval shown; status and the header's validity hidden
};

/// The popup items a list shows or hides besides those every list has.
struct ListPopup {
    bool clone = false;            ///< "Klon" shown
    bool cloneSeparator = false;   ///< the separator before "Klon" shown
    bool hidePostingOrders = false;///< both posting-order prints hidden
    bool hidePaymentOrder = false; ///< the payment posting-order print hidden
    bool hideOrderSeparator = false; ///< the separator before the posting-order prints hidden
    bool draftTransfer = false;    ///< marking and transfer of drafts shown
};

/// One view of the request list window: its caption (the window's
/// identity), the kind and view its commands act on, the lists it closes
/// when it opens, its state columns, its name column and popup items.
struct RequestListView {
    QString caption;
    int kind = 0;
    bool draft = false;
    int view = 1;                ///< 1 entry, 2 account assignment, 3 posting or approval
    QStringList closes;          ///< captions of the lists of the same kind it replaces
    ListColumns columns = ListColumns::Unchanged;
    QString nameField;           ///< the recipient's or reason column; empty: none
    int nameWidth = 0;           ///< its width in characters
    ListPopup popup;             ///< what every opener shows
    ListPopup draftMenuPopup;    ///< what the draft module's opener shows instead
};

/// The 21 request lists, in the order of the menus.
const std::vector<RequestListView>& RequestListViews();
/// The view captioned exactly `caption`; null when none.
const RequestListView* FindRequestListView(const QString& caption);

/// The caption of the entry form for a new request of `kind` ("Zahtev za
/// transfer sredstava - prikaz transakcija"); empty for kind 2, whose
/// requests are made from commitments.
QString EntryCaptionOfKind(int kind);

} // namespace requests
