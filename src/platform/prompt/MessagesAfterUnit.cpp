#include "platform/prompt/MessagesAfterUnit.h"

#include "platform/prompt/HeldWorkRule.h"

#include <exception>
#include <utility>

namespace ui {

namespace {

thread_local MessagesAfterUnit* innermostMessages = nullptr;

} // namespace

MessagesAfterUnit::MessagesAfterUnit()
    : outer_(std::exchange(innermostMessages, this))
{
}

MessagesAfterUnit::~MessagesAfterUnit()
{
    innermostMessages = outer_;
    // Still inside an enclosing command's unit or locks: they wait for its end.
    if (outer_ && !messages_.empty() && !heldWork().isEmpty()) {
        outer_->messages_.insert(outer_->messages_.end(), messages_.begin(), messages_.end());
        return;
    }
    for (const Message& m : messages_) {
        try {
            prompter().message(m.text, m.caption, Buttons::Ok, m.icon);
        } catch (const std::exception&) {
            // Refused by the prompter, which has recorded it; nothing leaves
            // a destructor.
        }
    }
}

void MessagesAfterUnit::add(const QString& text, const QString& caption, Icon icon)
{
    // A unit taken again after a deadlock says again what it said the first
    // time: the user reads it once.
    for (const Message& m : messages_)
        if (m.text == text && m.caption == caption && m.icon == icon)
            return;
    messages_.push_back({text, caption, icon});
}

void showAfterUnit(const QString& text, const QString& caption, Icon icon)
{
    if (innermostMessages)
        innermostMessages->add(text, caption, icon);
    else
        prompter().message(text, caption, Buttons::Ok, icon);
}

} // namespace ui
