/*
 * Gathers the gaps a form check finds and turns them into one refusal message, shown once at the
 * end.
 */
#include "platform/prompt/FieldGaps.h"

#include "platform/prompt/Prompter.h"

using namespace Qt::StringLiterals;

namespace ui {

void FieldGaps::field(const QString& caption, const QStringList& marked)
{
    rule(u"Nije pravilno popunjeno polje <"_s + caption + u">."_s, marked);
}

void FieldGaps::rule(const QString& line, const QStringList& marked)
{
    lines << line;
    fields += marked;
}

QString FieldGaps::text() const
{
    return lines.isEmpty() ? QString() : lines.join(u"\r\n"_s) + u"\r\nOperacija otkazana."_s;
}

bool FieldGaps::refuse(QStringList* marked) const
{
    // Filled before the early return, so a check without gaps clears the marks of an earlier one,
    // provided no fields were added.
    if (marked)
        *marked = fields;
    if (lines.isEmpty())
        return true;
    prompter().setBusyCursor(false);
    showMessage(text());
    return false;
}

} // namespace ui
