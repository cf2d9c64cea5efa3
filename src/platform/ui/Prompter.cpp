#include "platform/ui/Prompter.h"

#include "platform/ui/QtPrompter.h"

namespace ui {

namespace {

Prompter* installed = nullptr;

} // namespace

Prompter& prompter()
{
    if (installed)
        return *installed;
    // Nothing installed yet: the program's dialogs. Created on first use so
    // that a program that never shows a prompt needs no QApplication for it.
    static QtPrompter fallback;
    return fallback;
}

Prompter* installPrompter(Prompter* p)
{
    Prompter* previous = installed;
    installed = p;
    return previous;
}

void showMessage(const QString& text)
{
    prompter().message(text, kApplicationTitle, Buttons::Ok, Icon::None);
}

} // namespace ui
