#include "platform/prompt/HeldWorkRule.h"

#include <QtGlobal>

#include <mutex>
#include <utility>

namespace ui {

namespace {

struct HeldWorkHooks {
    std::mutex mutex;
    HeldWorkReport report;
    HeldPromptHandler handler;
};

HeldWorkHooks& heldWorkHooks()
{
    // Never destroyed: a connection may end after the static objects.
    static auto* hooks = new HeldWorkHooks;
    return *hooks;
}

thread_local HeldPromptExemption* innermostExemption = nullptr;

/// The program's handler: the fault goes to the log and the dialog shows,
/// since what it says may be the only word the user gets of a refusal; a
/// debug build stops here.
void logHeldPrompt(const QString& prompt, const QString& held)
{
    qCritical("A prompt waits for the user while this process holds work that other workstations may wait "
              "for.\nPrompt: %s\nHeld:\n%s",
              qUtf8Printable(prompt), qUtf8Printable(held));
    Q_ASSERT_X(false, "ui::checkNothingHeld", "a prompt while a lock or an open transaction is held");
}

} // namespace

HeldWorkReport setHeldWorkReport(HeldWorkReport report)
{
    HeldWorkHooks& hooks = heldWorkHooks();
    const std::lock_guard<std::mutex> guard(hooks.mutex);
    return std::exchange(hooks.report, std::move(report));
}

HeldPromptHandler setHeldPromptHandler(HeldPromptHandler handler)
{
    HeldWorkHooks& hooks = heldWorkHooks();
    const std::lock_guard<std::mutex> guard(hooks.mutex);
    return std::exchange(hooks.handler, std::move(handler));
}

QString heldWork()
{
    if (innermostExemption)
        return QString();
    HeldWorkReport report;
    {
        HeldWorkHooks& hooks = heldWorkHooks();
        const std::lock_guard<std::mutex> guard(hooks.mutex);
        report = hooks.report;
    }
    return report ? report() : QString();
}

void checkNothingHeld(const QString& prompt)
{
    const QString held = heldWork();
    if (held.isEmpty())
        return;
    HeldPromptHandler handler;
    {
        HeldWorkHooks& hooks = heldWorkHooks();
        const std::lock_guard<std::mutex> guard(hooks.mutex);
        handler = hooks.handler;
    }
    if (handler)
        handler(prompt, held);
    else
        logHeldPrompt(prompt, held);
}

HeldPromptExemption::HeldPromptExemption(QString name)
    : name_(std::move(name))
    , outer_(std::exchange(innermostExemption, this))
{
}

HeldPromptExemption::~HeldPromptExemption()
{
    innermostExemption = outer_;
}

} // namespace ui
