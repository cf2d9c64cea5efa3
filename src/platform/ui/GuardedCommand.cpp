/*
 * Runs window commands in a try block, so that db::Abort stays silent and other standard
 * exceptions end as a message.
 */
#include "platform/ui/GuardedCommand.h"

#include "platform/db/DbError.h"
#include "platform/prompt/Prompter.h"

#include <QString>

#include <exception>

namespace ui {

void runGuarded(const std::function<void()>& command)
{
    try {
        command();
    } catch (const db::Abort&) {
    } catch (const std::exception& e) {
        // Comes first, so that the message is not shown under a wait cursor.
        prompter().setBusyCursor(false);
        showMessage(QString::fromUtf8(e.what()));
    }
}

std::function<void()> guarded(std::function<void()> command)
{
    return [command = std::move(command)] { runGuarded(command); };
}

} // namespace ui
