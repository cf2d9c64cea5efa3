/*
 * Builds the small styled labels and the title strip used by the plan windows. Commands are labels
 * holding a link: activating it runs the given function through the guarded runner, so callers
 * pass plain functions.
 */
#include "budget/PlanWidgets.h"

#include "platform/ui/GuardedCommand.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace budget {

QLabel* textCommand(const QString& name, const QString& text, QWidget* parent, std::function<void()> command)
{
    // The text is escaped because the label reads it as HTML. The colour stands in the anchor
    // since links do not take the label's own text colour.
    auto* l = new QLabel(u"<a href=\"#\" style=\"color:white; text-decoration:none\">"_s + text.toHtmlEscaped()
                             + u"</a>"_s,
                         parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::RichText);
    l->setCursor(Qt::PointingHandCursor);
    // The label owns the command, so whatever the command captures must live as long as the label.
    QObject::connect(l, &QLabel::linkActivated, l, [command = std::move(command)] { ui::runGuarded(command); });
    return l;
}

QWidget* titleStrip(QWidget* parent, QLabel*& title, QHBoxLayout*& layout)
{
    auto* strip = new QWidget(parent);
    strip->setObjectName(u"PanelTitle"_s);
    strip->setAutoFillBackground(true);
    strip->setStyleSheet(u"#PanelTitle { background-color: #2f5f8f; } QLabel { color: white; font-weight: bold; }"_s);
    layout = new QHBoxLayout(strip);
    layout->setContentsMargins(8, 4, 8, 4);
    title = new QLabel(strip);
    layout->addWidget(title);
    // Widgets added to the layout later come after this stretch, at the right edge.
    layout->addStretch();
    return strip;
}

QLabel* newItemRow(const QString& name, const QString& text, QWidget* parent, std::function<void()> command)
{
    auto* l = new QLabel(u"<a href=\"#\">"_s + text.toHtmlEscaped() + u"</a>"_s, parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::RichText);
    l->setCursor(Qt::PointingHandCursor);
    l->setStyleSheet(u"QLabel { background-color: #f4f4f4; padding: 3px; }"_s);
    QObject::connect(l, &QLabel::linkActivated, l, [command = std::move(command)] { ui::runGuarded(command); });
    return l;
}

} // namespace budget
