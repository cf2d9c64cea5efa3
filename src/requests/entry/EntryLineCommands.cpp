/*
 * Decides whether a request's lines may be added, changed or deleted before a dialog or the
 * dataset touches them. New and edit share one order: header completeness (skipped for kind 4),
 * header save, lock read from the database, then the line dialog, and a step that fails ends the
 * command with false. Edit and delete first need a current line. Delete leaves the header alone
 * and goes through a question instead of a dialog.
 */
#include "requests/entry/EntryLineCommands.h"

#include "edition/EditionPolicy.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "requests/entry/EntryHeaderRules.h"
#include "requests/entry/LineDialogs.h"
#include "shell/MessageCatalogue.h"
#include "shell/PodaciF.h"
#include "shell/PostWithRecovery.h"
#include "shell/Session.h"

using namespace Qt::StringLiterals;

namespace requests {

namespace {

bool editing(const db::Dataset& ds)
{
    return ds.state() == db::Dataset::State::Insert || ds.state() == db::Dataset::State::Edit;
}

void refuseLocked()
{
    shell::ShowCodedMessage(2072, u"Greska"_s, shell::CodedOk);
}

LineDialogRequest dialogRequest(const EntryLineContext& c, bool newLine)
{
    LineDialogRequest r;
    r.kind = c.sources.kind;
    r.draft = c.sources.draft;
    r.newLine = newLine;
    r.header = c.sources.header;
    r.lines = c.sources.lines;
    r.splitIF = c.sources.splitIF;
    r.splitEK = c.sources.splitEK;
    return r;
}

/// Shows the line dialog; a line it left inserted or edited is cancelled,
/// so that the form never keeps a half-entered line.
bool showDialog(const EntryLineContext& c, bool newLine)
{
    const bool saved = ShowLineDialog(*c.podaci, c.parent, dialogRequest(c, newLine));
    db::Dataset& lines = *c.sources.lines;
    // Runs whatever the dialog answered. A dataset in neither insert nor edit state has nothing
    // pending and is left alone.
    if (editing(lines))
        lines.cancel();
    return saved;
}

/// The checks every line command of a kind other than 4 starts with.
bool headerComplete(const EntryLineContext& c)
{
    // The shown text of the document type is passed along because the subtype rule compares that
    // text, not the code in the header.
    const QString missing =
        MissingHeaderFieldExplained(*c.podaci, c.sources.kind, *c.sources.header, c.documentTypeText);
    if (missing.isEmpty())
        return true;
    ui::showMessage(IncompleteHeaderMessage(missing));
    return false;
}

} // namespace

std::optional<bool> SaveHeaderAndReadLock(shell::TPodaciF& podaci, db::Dataset& header, bool alsoEdited)
{
    // With alsoEdited false, a header in edit state is not posted and stays in that state; only
    // its key is read below.
    const bool save = header.state() == db::Dataset::State::Insert
        || (alsoEdited && header.state() == db::Dataset::State::Edit);
    if (save && !shell::PostWithRecovery(header))
        return std::nullopt;
    // Without a key there is no row whose lock could be read, so this ends like a failed save and
    // the callers stop.
    const db::Field* key = header.findField(u"Record"_s);
    if (!key || key->isNull())
        return std::nullopt;
    // Asked of the table rather than the open dataset, whose copy may be older. A null result
    // converts to 0, which counts as unlocked.
    const QVariant locked = podaci.budzet.scalar(u"select zaklj from "_s + header.tableName() + u" where record="_s
                                                 + db::sql::integer(key->asInteger()));
    return locked.toInt() == 1;
}

bool NewRequestLine(const EntryLineContext& c)
{
    db::Dataset& header = *c.sources.header;
    // Tested before the save, so this command never posts a header it has just found incomplete.
    if (c.sources.kind != 4 && !headerComplete(c))
        return false;
    const std::optional<bool> locked = SaveHeaderAndReadLock(*c.podaci, header, false);
    if (!locked)
        return false;
    if (*locked) {
        refuseLocked();
        return false;
    }
    // A new change line of the program-budget edition asks its budget line
    // in the line dialog itself.
    return showDialog(c, true);
}

bool EditRequestLine(const EntryLineContext& c)
{
    db::Dataset& lines = *c.sources.lines;
    if (!lines.active() || lines.isEmpty())
        return false;
    const bool cancellation = c.sources.kind == 4;
    if (!cancellation && !headerComplete(c))
        return false;
    const std::optional<bool> locked = SaveHeaderAndReadLock(*c.podaci, *c.sources.header, true);
    if (!locked)
        return false;
    // For example, a locked request of kind 1 passes here for an administrator, while a locked one
    // of kind 4 is refused for everybody.
    if (*locked && (cancellation || !c.podaci->session().IsAdministrator)) {
        refuseLocked();
        return false;
    }
    return showDialog(c, false);
}

bool DeleteRequestLine(const EntryLineContext& c)
{
    db::Dataset& lines = *c.sources.lines;
    if (!lines.active() || lines.isEmpty()) {
        shell::ShowCodedMessage(2011, u"greska"_s, shell::CodedOk);
        return false;
    }
    // Any answer other than Yes keeps the line.
    if (shell::ShowCodedMessage(1006, u"Upozorenje"_s, shell::CodedYesNo) != static_cast<int>(ui::Button::Yes))
        return false;
    lines.remove();
    return true;
}

} // namespace requests
