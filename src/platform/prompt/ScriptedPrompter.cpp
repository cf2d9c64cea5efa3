/*
 * Answers prompts from a queue instead of a user. The expect functions append typed answers; each
 * dialog method packs its arguments into a Prompt and passes it to take(), which records it,
 * compares it with the front of the queue and either removes and returns that answer or throws
 * through fail(). The constructor and destructor swap this object in and out as the installed
 * prompter, and the finish check, shared by all instances, sees the records before they are lost.
 */
#include "platform/prompt/ScriptedPrompter.h"

#include <utility>

namespace ui {

namespace {

QString buttonsName(Buttons b)
{
    switch (b) {
    case Buttons::Ok:
        return QStringLiteral("OK");
    case Buttons::OkCancel:
        return QStringLiteral("OK/Cancel");
    case Buttons::YesNo:
        return QStringLiteral("Yes/No");
    case Buttons::YesNoCancel:
        return QStringLiteral("Yes/No/Cancel");
    }
    return QString();
}

QString buttonName(Button b)
{
    switch (b) {
    case Button::None:
        return QStringLiteral("None");
    case Button::Ok:
        return QStringLiteral("OK");
    case Button::Cancel:
        return QStringLiteral("Cancel");
    case Button::Abort:
        return QStringLiteral("Abort");
    case Button::Retry:
        return QStringLiteral("Retry");
    case Button::Ignore:
        return QStringLiteral("Ignore");
    case Button::Yes:
        return QStringLiteral("Yes");
    case Button::No:
        return QStringLiteral("No");
    }
    return QString();
}

// Abort, Retry, Ignore and None belong to no set here, so queuing one of them for a message box
// ends in UnexpectedPrompt.
bool offers(Buttons buttons, Button b)
{
    switch (buttons) {
    case Buttons::Ok:
        return b == Button::Ok;
    case Buttons::OkCancel:
        return b == Button::Ok || b == Button::Cancel;
    case Buttons::YesNo:
        return b == Button::Yes || b == Button::No;
    case Buttons::YesNoCancel:
        return b == Button::Yes || b == Button::No || b == Button::Cancel;
    }
    return false;
}

// Only message boxes show their buttons, as in: message box [Yes/No] captioned "A" with "B".
QString describe(const Prompt& p)
{
    QString s = promptKindName(p.kind);
    if (p.kind == Prompt::Kind::Message)
        s += QLatin1String(" [") + buttonsName(p.buttons) + u']';
    s += QLatin1String(" captioned \"") + p.caption + QLatin1String("\" with \"") + p.text + u'"';
    return s;
}

} // namespace

QString promptKindName(Prompt::Kind kind)
{
    switch (kind) {
    case Prompt::Kind::Message:
        return QStringLiteral("message box");
    case Prompt::Kind::Input:
        return QStringLiteral("input box");
    case Prompt::Kind::Password:
        return QStringLiteral("password box");
    case Prompt::Kind::OpenFile:
        return QStringLiteral("open-file dialog");
    case Prompt::Kind::SaveFile:
        return QStringLiteral("save-file dialog");
    case Prompt::Kind::ChooseFolder:
        return QStringLiteral("folder dialog");
    case Prompt::Kind::Choice:
        return QStringLiteral("choice dialog");
    case Prompt::Kind::ModalForm:
        return QStringLiteral("modal form");
    }
    return QString();
}

// The base class is initialised before the members, so the text is built from the parameter and
// not from prompt_. The copy keeps the prompt readable after the throwing call's locals are gone.
UnexpectedPrompt::UnexpectedPrompt(const Prompt& prompt, const QString& reason)
    : std::runtime_error((QStringLiteral("unexpected ") + describe(prompt) + QLatin1String(": ") + reason)
                             .toStdString())
    , prompt_(prompt)
    , reason_(reason)
{
}

// The check is static, so a change also affects prompters that already exist. The returned one can
// be passed back to restore it.
ScriptedPrompter::FinishCheck ScriptedPrompter::setFinishCheck(FinishCheck check)
{
    return std::exchange(finishCheck_, std::move(check));
}

ScriptedPrompter::ScriptedPrompter()
{
    previous_ = installPrompter(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
    // Put the previous prompter back only while this one is still the
    // installed one (scripted prompters nest like scopes).
    Prompter* current = installPrompter(previous_);
    // Installing is also how the current prompter is read. If another one was on top, the swap is
    // undone and that one stays installed.
    if (current != this)
        installPrompter(current);
    // Runs in the destructor body, while the queue and records are still intact. The check must
    // not throw: an exception leaving a destructor ends the program.
    if (finishCheck_)
        finishCheck_(*this);
}

void ScriptedPrompter::expectMessage(Button answer)
{
    // Each entry fills only the field its kind uses and leaves the rest neutral. Whether the
    // button fits is decided in take(), when the box is known.
    queue_.push_back({AnswerKind::Message, answer, std::nullopt, std::nullopt, 0});
}

void ScriptedPrompter::expectInput(std::optional<QString> answer)
{
    queue_.push_back({AnswerKind::Input, Button::None, std::move(answer), std::nullopt, 0});
}

void ScriptedPrompter::expectPassword(std::optional<QString> answer)
{
    queue_.push_back({AnswerKind::Password, Button::None, std::move(answer), std::nullopt, 0});
}

void ScriptedPrompter::expectFile(const QString& path)
{
    // Open and save dialogs share this kind, so the queue does not tell them apart; a test that
    // cares looks at the recorded prompt's kind.
    queue_.push_back({AnswerKind::File, Button::None, path, std::nullopt, 0});
}

void ScriptedPrompter::expectFolder(const QString& folder)
{
    queue_.push_back({AnswerKind::Folder, Button::None, folder, std::nullopt, 0});
}

void ScriptedPrompter::expectChoice(std::optional<int> index)
{
    // The range can be checked only in choose(), where the items are known.
    queue_.push_back({AnswerKind::Choice, Button::None, std::nullopt, index, 0});
}

void ScriptedPrompter::expectModal(int result)
{
    queue_.push_back({AnswerKind::Modal, Button::None, std::nullopt, std::nullopt, result});
}

void ScriptedPrompter::expectModalRun()
{
    queue_.push_back({AnswerKind::ModalRun, Button::None, std::nullopt, std::nullopt, 0});
}

std::string ScriptedPrompter::problems() const
{
    QStringList lines;
    for (const Prompt& p : unexpected)
        lines.append(QStringLiteral("unexpected ") + describe(p));
    if (!queue_.empty())
        lines.append(QString::number(queue_.size()) + QStringLiteral(" queued answer(s) not used"));
    return lines.join(u'\n').toStdString();
}

void ScriptedPrompter::reset()
{
    // Must come before dismiss(), which clears what the check looks at.
    if (finishCheck_)
        finishCheck_(*this);
    dismiss();
}

void ScriptedPrompter::dismiss()
{
    // The prompter stays installed and the finish check stays set; only this instance's script,
    // records and hourglass flag start afresh.
    queue_.clear();
    prompts.clear();
    unexpected.clear();
    cursorCalls.clear();
    busy_ = false;
}

void ScriptedPrompter::fail(const Prompt& prompt, const QString& reason)
{
    unexpected.push_back(prompt);
    throw UnexpectedPrompt(prompt, reason);
}

ScriptedPrompter::Answer ScriptedPrompter::take(Prompt prompt, AnswerKind kind)
{
    prompt.busyCursor = busy_;
    // Recorded before any test of the answer, so a prompt that fails is found in both `prompts`
    // and `unexpected`.
    prompts.push_back(prompt);
    if (queue_.empty())
        fail(prompt, QStringLiteral("no answer queued"));
    // Still in the queue while it is being tested: a misfit is not used up, and problems() then
    // reports the unexpected prompt and the unused answer.
    const Answer& next = queue_.front();
    // A form asks for Modal, yet a queued ModalRun fits as well; modalForm() tells them apart by
    // the returned kind.
    const bool fits = next.kind == kind || (kind == AnswerKind::Modal && next.kind == AnswerKind::ModalRun);
    if (!fits)
        fail(prompt, QStringLiteral("the next queued answer is for another kind of prompt"));
    if (kind == AnswerKind::Message && !offers(prompt.buttons, next.button))
        fail(prompt, QStringLiteral("the queued answer %1 is not one of its buttons").arg(buttonName(next.button)));
    // Copied before pop_front(), which destroys the element that `next` refers to.
    Answer a = next;
    queue_.pop_front();
    return a;
}

Button ScriptedPrompter::message(const QString& text, const QString& caption, Buttons buttons, Icon icon)
{
    Prompt p;
    p.kind = Prompt::Kind::Message;
    p.caption = caption;
    p.text = text;
    p.buttons = buttons;
    p.icon = icon;
    return take(p, AnswerKind::Message).button;
}

std::optional<QString> ScriptedPrompter::input(const QString& caption, const QString& prompt,
                                               const QString& defaultValue)
{
    Prompt p;
    p.kind = Prompt::Kind::Input;
    p.caption = caption;
    p.text = prompt;
    p.value = defaultValue;
    // Cancel (nullopt) and an empty typed text remain different results here, unlike in the file
    // and folder dialogs, where empty means cancelled.
    return take(p, AnswerKind::Input).text;
}

std::optional<QString> ScriptedPrompter::password(const QString& caption, const QString& prompt)
{
    Prompt p;
    p.kind = Prompt::Kind::Password;
    p.caption = caption;
    p.text = prompt;
    return take(p, AnswerKind::Password).text;
}

QString ScriptedPrompter::openFile(const QString& caption, const QString& folder, const QString& filter)
{
    Prompt p;
    p.kind = Prompt::Kind::OpenFile;
    p.caption = caption;
    p.value = folder;
    p.filter = filter;
    return take(p, AnswerKind::File).text.value_or(QString());
}

QString ScriptedPrompter::saveFile(const QString& caption, const QString& suggestedPath, const QString& filter)
{
    Prompt p;
    p.kind = Prompt::Kind::SaveFile;
    p.caption = caption;
    p.value = suggestedPath;
    p.filter = filter;
    return take(p, AnswerKind::File).text.value_or(QString());
}

QString ScriptedPrompter::chooseFolder(const QString& caption, const QString& folder)
{
    Prompt p;
    p.kind = Prompt::Kind::ChooseFolder;
    p.caption = caption;
    p.value = folder;
    return take(p, AnswerKind::Folder).text.value_or(QString());
}

std::optional<int> ScriptedPrompter::choose(const QString& caption, const QString& prompt,
                                            const QStringList& items, int current)
{
    Prompt p;
    p.kind = Prompt::Kind::Choice;
    p.caption = caption;
    p.text = prompt;
    p.items = items;
    p.current = current;
    const Answer a = take(p, AnswerKind::Choice);
    // With 3 items, 0 to 2 pass and 3 fails; nullopt skips the test as a cancel. The answer has
    // already left the queue, so a failure here does not also count it as unused.
    if (a.index && (*a.index < 0 || *a.index >= items.size()))
        fail(p, QStringLiteral("the queued choice %1 is not an index of its %2 items")
                    .arg(*a.index)
                    .arg(items.size()));
    return a.index;
}

int ScriptedPrompter::modalForm(const QString& formName, const std::function<int()>& show)
{
    Prompt p;
    p.kind = Prompt::Kind::ModalForm;
    p.text = formName;
    const Answer a = take(p, AnswerKind::Modal);
    // The form runs after its own answer was removed, so prompts it shows take the answers queued
    // behind it. An empty `show` counts as result 0.
    if (a.kind == AnswerKind::ModalRun)
        return show ? show() : 0;
    return a.result;
}

void ScriptedPrompter::setBusyCursor(bool busy)
{
    // Repeated calls with the same value are recorded too, so a test can check the exact sequence.
    cursorCalls.push_back(busy);
    busy_ = busy;
}

} // namespace ui
