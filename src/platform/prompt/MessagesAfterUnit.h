#pragma once

#include "platform/prompt/Prompter.h"

#include <QString>

#include <vector>

namespace ui {

/// The messages that a command finds while it holds its unit of work or its
/// locks (a refusal read under the lock, a success said before the lock's
/// end), held back until they are given back, and shown then: no message box
/// waits for the user while another workstation waits for the lock
/// (HeldWorkRule.h).
///
/// Declared before the locks and the unit, it ends after them: its
/// destructor shows what it holds, in order, when the command returns or
/// throws. While it lives, showAfterUnit() on the same thread puts a message
/// into it (into the innermost one), also from routines the command calls.
/// One that ends while the workstation still holds work of an enclosing
/// command hands its messages to the enclosing one (a dataset's post inside
/// a command's unit: db::Dataset holds one for each step).
///
/// @code
///   ui::MessagesAfterUnit messages;          // ends last
///   const auto book = requests::LockSubsidiaryBook(c);
///   db::Transaction unit(c);
///   if (h->recFin3 == 0) {
///       ui::showAfterUnit(u"Obracun ovog ugovora nije proknjizen."_s);
///       return false;                       // rolled back, lock given back, then shown
///   }
/// @endcode
///
/// Only messages that ask nothing can wait: a question decides what the
/// unit writes, so it is asked before the unit and read again under its
/// locks. A message that the prompter refuses while the destructor shows it
/// (a test's unexpected prompt) is dropped there: the prompter has recorded
/// it.
class MessagesAfterUnit {
public:
    MessagesAfterUnit();
    ~MessagesAfterUnit();
    MessagesAfterUnit(const MessagesAfterUnit&) = delete;
    MessagesAfterUnit& operator=(const MessagesAfterUnit&) = delete;

    /// Holds back a message box with OK; one already held back is not
    /// held again.
    void add(const QString& text, const QString& caption = kApplicationTitle, Icon icon = Icon::None);
    /// Whether a message waits.
    bool empty() const { return messages_.empty(); }

private:
    struct Message {
        QString text, caption;
        Icon icon;
    };
    std::vector<Message> messages_;
    MessagesAfterUnit* outer_;
};

/// A message box with OK, held back by the innermost MessagesAfterUnit of
/// this thread until its unit and locks are given back; shown at once when
/// there is none.
void showAfterUnit(const QString& text, const QString& caption = kApplicationTitle, Icon icon = Icon::None);

} // namespace ui
