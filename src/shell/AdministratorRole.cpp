/*
 * Decides by the session's administrator flag alone; a refusal costs the user one message.
 */
#include "shell/AdministratorRole.h"

#include "platform/prompt/Prompter.h"
#include "shell/Session.h"

namespace shell {

bool RequireAdministrator(const Session& session)
{
    if (session.IsAdministrator)
        return true;
    ui::showMessage(kAdministratorOnly);
    return false;
}

} // namespace shell
