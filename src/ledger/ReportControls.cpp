/*
 * Looks controls up in a report window by component name and changes their visibility, text or
 * lookup choice, leaving the window as it is for a name it lacks; a separate helper works out the
 * end day to propose.
 */
#include "ledger/ReportControls.h"

#include "ledger/IzvestajF.h"
#include "requests/entry/CodeListBox.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>

namespace ledger {

void ShowControls(TIzvestajF& window, const QStringList& names, bool visible)
{
    for (const QString& n : names)
        if (auto* w = window.control<QWidget>(n))
            w->setVisible(visible);
}

void SetControlText(TIzvestajF& window, const QString& name, const QString& text)
{
    if (auto* l = window.control<QLabel>(name))
        l->setText(text);
    else if (auto* e = window.control<QLineEdit>(name))
        e->setText(text);
    else if (auto* b = window.control<QAbstractButton>(name))
        b->setText(text);
}

void EmptyLookups(TIzvestajF& window, const QStringList& names)
{
    for (const QString& n : names)
        if (auto* b = window.control<requests::CodeListBox>(n))
            b->empty();
}

// With today in 2025, activeYear 2026 gives 31 December 2026, while 2025 or 2024 gives today.
QDate ProposedLastDay(const QDate& today, int activeYear)
{
    return activeYear > today.year() ? QDate(activeYear, 12, 31) : today;
}

} // namespace ledger
