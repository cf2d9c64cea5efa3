#pragma once

class QCoreApplication;

namespace ui {

/// Qt's own texts in the program's language (Serbian, Latin script): the
/// buttons of message boxes, the file dialogs, the edit and scroll-bar menus,
/// the menus of the windows inside the main window and the print preview.
/// Qt's translation catalogue in Serbian Latin is loaded too when the system
/// has one (Debian ships none for Serbian); the program's own table takes
/// precedence. Call once, after the application object exists.
void InstallQtTexts(QCoreApplication& app);

/// The Serbian text of one of Qt's texts (context as Qt names it, e.g.
/// "QFileDialog"); empty when the table has none.
const char* SerbianQtText(const char* context, const char* sourceText);

} // namespace ui
