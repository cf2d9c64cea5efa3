#pragma once

// The line commands of the request entry form: a new line (Ins), the
// current line (double click) and its deletion (Ctrl+Del). They decide
// whether the request may take a line and which line dialog gets it; the
// line dialogs and the line datasets do the rest.

#include "requests/entry/RequestEntry.h"

#include <optional>

class QWidget;

namespace edition {
class Policy;
}

namespace requests {

/// What a line command works on: the request of the entry form, the form
/// as the dialogs' parent, and what its document-type box shows.
struct EntryLineContext {
    shell::TPodaciF* podaci = nullptr;
    const edition::Policy* policy = nullptr;
    QWidget* parent = nullptr;
    EntrySources sources;
    QString documentTypeText;
};

/// Saves the header before a line command: a header being inserted, and
/// when `alsoEdited` one being edited too. Then reads from the database
/// whether the request is locked (another workstation may have locked it).
/// nullopt when the save failed (PostWithRecovery reported it).
std::optional<bool> SaveHeaderAndReadLock(shell::TPodaciF& podaci, db::Dataset& header, bool alsoEdited);

/// Ins: a new line in the kind's line dialog. Cancellations (kind 4) skip
/// the header's completeness; the other kinds refuse an incomplete header.
/// A locked request is refused (2072). In the program-budget edition a new
/// line of kinds 7 and 8 first asks for its program classification and is
/// inserted with it before the dialog opens. A line the dialog left
/// unsaved is cancelled. Answers whether a line was saved.
bool NewRequestLine(const EntryLineContext& c);

/// Double click: the current line in the kind's line dialog. As a new line,
/// but the header is saved also when edited, and a locked request opens its
/// line for an administrator (never for a cancellation).
bool EditRequestLine(const EntryLineContext& c);

/// Ctrl+Del: deletes the current line after question 1006; a request
/// without lines gives 2011. The line dataset's rules refuse a locked line.
bool DeleteRequestLine(const EntryLineContext& c);

} // namespace requests
