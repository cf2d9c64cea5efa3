/*
 * Asks the user through modal Qt dialogs and turns their results into the prompter's own answers.
 * Prompts have their line breaks normalised by displayText(), and file filters go through
 * qtFileFilter(). The file and folder dialogs share `lastFolder_`: startPath() uses it to choose
 * where a dialog opens, and a choice that was not cancelled updates it. A cancelled file dialog
 * answers with an empty path, a cancelled input with nullopt. `busy_` records whether this object
 * has asked for the wait cursor, so that setting and restoring it go in pairs.
 */
#include "platform/ui/QtPrompter.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

#include <algorithm>

namespace ui {

namespace {

QWidget* dialogParent()
{
    // Null while no window of the program is active; the dialog then has no parent.
    return QApplication::activeWindow();
}

/// An input dialog under `caption` asking `prompt`.
void prepareInputDialog(QInputDialog& dialog, const QString& caption, const QString& prompt)
{
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
}

/// Runs the dialog wide enough that its title bar shows the whole caption
/// (the dialog lays itself out once its values are set, hence at the end).
bool execInputDialog(QInputDialog& dialog)
{
    // The title bar's buttons and margins take about as much again as a
    // short caption; the frame's font is the application's.
    const int titleWidth = dialog.fontMetrics().horizontalAdvance(dialog.windowTitle()) + 160;
    // With a caption 300 pixels wide and a size hint of 250, the width becomes 300 + 160 = 460; a
    // wider hint wins.
    dialog.resize(std::max(dialog.sizeHint().width(), titleWidth), dialog.sizeHint().height());
    return dialog.exec() == QDialog::Accepted;
}

QMessageBox::StandardButtons standardButtons(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return QMessageBox::Ok;
    case Buttons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case Buttons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case Buttons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    }
    // Reached only by a value outside the enumerators.
    return QMessageBox::Ok;
}

/// What closing the box without a button (Escape, the window's close button)
/// answers: OK for a box with OK alone, No for Yes/No, Cancel otherwise.
Button closedAnswer(Buttons buttons)
{
    switch (buttons) {
    case Buttons::Ok:
        return Button::Ok;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
        return Button::Cancel;
    case Buttons::YesNo:
        return Button::No;
    }
    return Button::Cancel;
}

Button toButton(QMessageBox::StandardButton b, Buttons buttons)
{
    switch (b) {
    case QMessageBox::Ok:
        return Button::Ok;
    case QMessageBox::Cancel:
        return Button::Cancel;
    case QMessageBox::Yes:
        return Button::Yes;
    case QMessageBox::No:
        return Button::No;
    default:
        // Any other button is answered as if the box had been closed.
        return closedAnswer(buttons);
    }
}

QMessageBox::Icon toQtIcon(Icon icon)
{
    switch (icon) {
    case Icon::None:
        return QMessageBox::NoIcon;
    case Icon::Information:
        return QMessageBox::Information;
    case Icon::Warning:
        return QMessageBox::Warning;
    case Icon::Error:
        return QMessageBox::Critical;
    case Icon::Question:
        return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

} // namespace

QtPrompter::~QtPrompter()
{
    // Override cursors form a stack, so a wait cursor left in place would outlast this object. The
    // application may already be gone at this point, hence the check.
    if (busy_ && QApplication::instance())
        QApplication::restoreOverrideCursor();
}

QString QtPrompter::displayText(const QString& text)
{
    QString out = text;
    // Pairs go first: replacing lone CR before them would turn one CR LF into two breaks.
    out.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    out.replace(u'\r', u'\n');
    return out;
}

QString QtPrompter::qtFileFilter(const QString& filter)
{
    if (!filter.contains(u'|'))
        return filter;
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Parts come in pairs, description then patterns; a last description without patterns gets
    // "*". "Excel|*.xls;*.xlsx|Svi" becomes "Excel (*.xls *.xlsx);;Svi (*)".
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts.at(i).trimmed();
        const QString patterns = i + 1 < parts.size() ? parts.at(i + 1) : QStringLiteral("*");
        QStringList list = patterns.split(u';', Qt::SkipEmptyParts);
        for (QString& p : list)
            p = p.trimmed();
        const QString joined = list.join(u' ');
        // An empty pair, such as "||" at the end leaves, adds no entry.
        if (description.isEmpty() && joined.isEmpty())
            continue;
        // Windows descriptions often repeat the pattern: "Excel (*.xls)".
        if (description.contains(u'(') && description.contains(u')'))
            out.append(description);
        else
            out.append(description + QLatin1String(" (") + joined + u')');
    }
    return out.join(QLatin1String(";;"));
}

Button QtPrompter::message(const QString& text, const QString& caption, Buttons buttons, Icon icon)
{
    QMessageBox box(dialogParent());
    box.setWindowTitle(caption);
    box.setTextFormat(Qt::PlainText);
    box.setText(displayText(text));
    box.setIcon(toQtIcon(icon));
    box.setStandardButtons(standardButtons(buttons));
    // Must agree with closedAnswer(), so that Escape gives the same answer by either path.
    switch (buttons) {
    case Buttons::Ok:
        box.setEscapeButton(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
    case Buttons::YesNoCancel:
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box.setEscapeButton(QMessageBox::No);
        break;
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // Null when the box ended without a button; the answer is then the one Escape gives.
    if (!clicked)
        return closedAnswer(buttons);
    return toButton(box.standardButton(clicked), buttons);
}

std::optional<QString> QtPrompter::input(const QString& caption, const QString& prompt,
                                         const QString& defaultValue)
{
    QInputDialog dialog(dialogParent());
    prepareInputDialog(dialog, caption, displayText(prompt));
    dialog.setTextValue(defaultValue);
    // Nullopt means cancelled; accepting an empty box gives an empty string, so callers can tell
    // the two apart.
    if (!execInputDialog(dialog))
        return std::nullopt;
    return dialog.textValue();
}

std::optional<QString> QtPrompter::password(const QString& caption, const QString& prompt)
{
    QInputDialog dialog(dialogParent());
    prepareInputDialog(dialog, caption, displayText(prompt));
    dialog.setTextEchoMode(QLineEdit::Password);
    if (!execInputDialog(dialog))
        return std::nullopt;
    return dialog.textValue();
}

QString QtPrompter::startPath(const QString& requested, const QString& last)
{
    const QString base = last.isEmpty() ? QDir::homePath() : last;
    if (requested.isEmpty())
        return base;
    const QFileInfo info(requested);
    // A bare name is put into the base folder: "a.xls" with "/data" as `last` gives "/data/a.xls".
    // "sub/a.xls" holds a slash and is returned unchanged.
    if (info.isRelative() && !requested.contains(u'/'))
        return QDir(base).filePath(requested);
    return requested;
}

QString QtPrompter::openFile(const QString& caption, const QString& folder, const QString& filter)
{
    const QString path =
        QFileDialog::getOpenFileName(dialogParent(), caption.isEmpty() ? QStringLiteral("Izbor fajla") : caption,
                                     startPath(folder, lastFolder_), qtFileFilter(filter));
    // The file's folder, not the file, is kept; a cancelled dialog gives an empty path and leaves
    // the old folder.
    if (!path.isEmpty())
        lastFolder_ = QFileInfo(path).absolutePath();
    return path;
}

QString QtPrompter::saveFile(const QString& caption, const QString& suggestedPath, const QString& filter)
{
    const QString path = QFileDialog::getSaveFileName(
        dialogParent(), caption.isEmpty() ? QStringLiteral("Snimanje fajla") : caption,
        startPath(suggestedPath, lastFolder_), qtFileFilter(filter));
    if (!path.isEmpty())
        lastFolder_ = QFileInfo(path).absolutePath();
    return path;
}

QString QtPrompter::chooseFolder(const QString& caption, const QString& folder)
{
    const QString path = QFileDialog::getExistingDirectory(
        dialogParent(), caption.isEmpty() ? QStringLiteral("Izbor foldera") : caption, startPath(folder, lastFolder_));
    // The choice is itself a folder, so it is kept whole.
    if (!path.isEmpty())
        lastFolder_ = path;
    return path;
}

std::optional<int> QtPrompter::choose(const QString& caption, const QString& prompt, const QStringList& items,
                                      int current)
{
    if (items.isEmpty())
        return std::nullopt;
    // A `current` outside the list starts at the first item.
    const int start = current >= 0 && current < items.size() ? current : 0;
    QInputDialog dialog(dialogParent());
    prepareInputDialog(dialog, caption, displayText(prompt));
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    dialog.setTextValue(items.at(start));
    if (!execInputDialog(dialog))
        return std::nullopt;
    // The dialog gives back text, not a position. The first equal item is found, so the items must
    // differ for the index to be certain.
    const qsizetype index = items.indexOf(dialog.textValue());
    if (index < 0)
        return std::nullopt;
    return static_cast<int>(index);
}

int QtPrompter::modalForm(const QString& formName, const std::function<int()>& show)
{
    (void)formName;
    // An empty `show` answers 0 without showing anything.
    return show ? show() : 0;
}

void QtPrompter::setBusyCursor(bool busy)
{
    // Repeated calls with the same value stop here, which keeps this object to one override cursor
    // at most.
    if (busy == busy_)
        return;
    busy_ = busy;
    // The flag is already set, so busyCursor() reports the last request even when there is no
    // QApplication to change a cursor on.
    if (!qobject_cast<QApplication*>(QApplication::instance()))
        return;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

} // namespace ui
