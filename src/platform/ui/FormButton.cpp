#include "platform/ui/FormButton.h"

#include <QPushButton>

namespace ui {

QPushButton* formButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace ui
