#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

namespace ui {

/// The colour of the captions of the fields a form refuses to save empty
/// (its refusal says "obojena ljubicasto").
inline QColor requiredCaptionColour()
{
    return QColor(128, 0, 128);
}

/// Shows a caption in the colour of required fields.
inline void markRequiredCaption(QWidget* caption)
{
    if (!caption)
        return;
    QPalette p = caption->palette();
    p.setColor(QPalette::WindowText, requiredCaptionColour());
    caption->setPalette(p);
}

} // namespace ui
