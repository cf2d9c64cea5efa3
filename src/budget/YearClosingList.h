#pragma once

#include "platform/core/Edition.h"

#include <QString>

class QWidget;

namespace shell {
class TPodaciF;
}

namespace budget {

class TTabelaF;

/// What a year-closing list window works on: the journal's document code
/// ("101X3", "102X3", "103X3" or "110X3") and book ("Pomocna" or "Glavna").
struct ClosingList {
    QString code;
    QString book;
    QString caption;
    bool byProgramOffered = false; ///< the box "po programskim aktivnostima" shown
};

/// What the list window of `list` does, said above its buttons: the journal
/// "Kreiraj" makes, what it closes and where it stands among the closings,
/// and what the other buttons do.
QString ClosingListHint(const ClosingList& list);

/// Opens the list of the lines of the closing journal as a modal window
/// (517 x 500) with "Kreiraj", "Obriši", "Ispis" and "Povratak", what it
/// does said above them (ClosingListHint).
void OpenYearClosingList(shell::TPodaciF& podaci, QWidget* parent, core::Edition edition, const ClosingList& list);

/// "Kreiraj": writes the journal of the window's code and book (the creator
/// that keeps the program classification when the box is ticked); on success
/// refreshes the book's journals and the list and says so.
void CreateClosingJournal(TTabelaF& form);
/// "Ispis": opens the report window's posting orders of the window's book
/// on the closing journal, and closes the window (a window without a code
/// only closes).
void PrintClosingJournal(TTabelaF& form);
/// "Obriši": deletes the journal, refused while the book's next closing
/// journal exists.
void DeleteClosingJournal(TTabelaF& form);

} // namespace budget
