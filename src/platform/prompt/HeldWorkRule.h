#pragma once

#include <QString>

#include <functional>

namespace ui {

// No prompt waits for the user while this workstation holds something another
// workstation may wait for.
//
// A message box, a question, an input box, a file dialog or a modal form
// stays open for as long as the user takes. While it is open, whatever the
// program holds on the server stays held: the row locks and the writes of
// an open transaction, and the named locks that serialise a number series, a
// budget line or a posting. Another workstation that needs them waits, and
// after its lock-wait timeout is refused. So a command reads and checks what
// it can before its unit of work, asks its questions then, and reads again
// under its locks; a refusal found inside the unit is shown once the unit is
// rolled back and the locks are given back (ui::MessagesAfterUnit).
//
// The seam enforces it: before every dialog, ui::prompter() asks the report
// installed here what the workstation holds (the database layer installs it
// with its first connection, see db::HeldWork) and hands a prompt that comes while
// something is held to the handler. The program's handler (the default) logs
// the fault and lets the dialog show, since the user must still read what
// it says; a debug build stops at an assertion. The tests' handler fails the
// running test.
//
// A mark that refuses the other workstations' steps on what it names (a
// calculation whose requests or postings a command is writing) is held in
// this sense too: no one waits for it, but a box left open under it would
// keep everyone else out of that calculation. Marks that only say their owner
// is there (a record being edited, a user logged in) are not: no one waits
// for them, and nothing is refused by them.

/// Answers what the workstation holds, one line per holder; empty when nothing.
using HeldWorkReport = std::function<QString()>;
/// Installs the report (empty: none) and returns the previous one.
HeldWorkReport setHeldWorkReport(HeldWorkReport report);

/// What the workstation holds now, as the installed report says; empty when
/// nothing is held, no report is installed, or an exemption is in force.
QString heldWork();

/// Called with the prompt (its kind and text) and what is held, when a
/// prompt comes while something is held.
using HeldPromptHandler = std::function<void(const QString& prompt, const QString& held)>;
/// Installs the handler (empty: the program's default) and returns the
/// previous one.
HeldPromptHandler setHeldPromptHandler(HeldPromptHandler handler);

/// Checks the rule for a prompt about to be shown (`prompt` names it for the
/// report): hands it to the handler when something is held.
void checkNothingHeld(const QString& prompt);

/// An exemption from the rule for as long as the object lives, on this
/// thread: for a prompt that truly cannot come before or after the work that
/// holds the lock. Each one is named for the place and the reason, and
/// listed in docs/decisions/platform.md; grep for it to review them all.
///
/// @code
///   ui::HeldPromptExemption exemption(u"restore: the server's own password"_s);
///   ... the prompt ...
/// @endcode
class HeldPromptExemption {
public:
    explicit HeldPromptExemption(QString name);
    ~HeldPromptExemption();
    HeldPromptExemption(const HeldPromptExemption&) = delete;
    HeldPromptExemption& operator=(const HeldPromptExemption&) = delete;

    const QString& name() const { return name_; }

private:
    QString name_;
    HeldPromptExemption* outer_;
};

} // namespace ui
