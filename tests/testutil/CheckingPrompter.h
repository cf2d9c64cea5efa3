#pragma once

// A scripted prompter that runs a check each time a message box is shown,
// before it is answered: for the tests that a message waits for the user
// with no lock held that another workstation would wait for.

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/prompt/ScriptedPrompter.h"

#include <functional>
#include <utility>

namespace testutil {

class CheckingPrompter : public ui::ScriptedPrompter {
public:
    explicit CheckingPrompter(std::function<void()> check) : check_(std::move(check)) {}

    ui::Button message(const QString& text, const QString& caption, ui::Buttons buttons, ui::Icon icon) override
    {
        ++checked;
        check_();
        return ScriptedPrompter::message(text, caption, buttons, icon);
    }

    /// How many messages the check ran for.
    int checked = 0;

private:
    std::function<void()> check_;
};

/// True when `other` (a connection in autocommit) can lock the rows `where`
/// of `table` at once: no other session holds them.
inline bool RowsFree(db::Connection& other, const QString& table, const QString& where)
{
    try {
        other.query(QStringLiteral("select 1 from ") + table + QStringLiteral(" where ") + where
                    + QStringLiteral(" for update nowait"));
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

} // namespace testutil
