#pragma once

#include "platform/prompt/Prompter.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ui {

/// One prompt as the code under test showed it.
struct Prompt {
    enum class Kind { Message, Input, Password, OpenFile, SaveFile, ChooseFolder, Choice, ModalForm };

    Kind kind = Kind::Message;
    QString caption;             ///< window caption (empty for modal forms)
    QString text;                ///< message text, input or choice prompt, or the form's name
    Buttons buttons = Buttons::Ok; ///< messages only
    Icon icon = Icon::None;        ///< messages only
    QString value;               ///< input default, file or folder start path
    QString filter;              ///< file dialogs only
    QStringList items;           ///< choices only
    int current = 0;             ///< choices only
    bool busyCursor = false;     ///< the hourglass was on when the prompt appeared
};

/// A readable name of a prompt kind ("message box", "input box", ...).
QString promptKindName(Prompt::Kind kind);

/// Thrown by ScriptedPrompter when a prompt appears that the test did not
/// expect (no queued answer, an answer of another kind, or an answer that is
/// not one of the box's buttons). The prompt is recorded before the throw.
class UnexpectedPrompt : public std::runtime_error {
public:
    UnexpectedPrompt(const Prompt& prompt, const QString& reason);

    const Prompt& prompt() const { return prompt_; }
    QString text() const { return prompt_.text; }
    QString caption() const { return prompt_.caption; }
    QString reason() const { return reason_; }

private:
    Prompt prompt_;
    QString reason_;
};

/// The prompter of tests: records every prompt in `prompts` and answers from
/// a queue that the test fills beforehand, first in, first out.
///
/// It installs itself as the program's prompter when constructed and puts
/// the previous one back when destroyed, so a test needs only a local
/// instance:
///
/// @code
///   ui::ScriptedPrompter p;
///   p.expectMessage(ui::Button::Yes);
///   EXPECT_TRUE(shell::PostWithRecovery(dataset));
///   ASSERT_EQ(p.prompts.size(), 1u);
///   EXPECT_EQ(p.prompts[0].caption, "Upozoranje (kod: 1021)");
///   EXPECT_EQ(p.problems(), "");
/// @endcode
///
/// A prompt without a fitting answer throws UnexpectedPrompt, which fails the
/// test unless code under test swallows it; because code may catch broad
/// exception types, every such prompt is also kept in `unexpected`, and
/// problems() reports it together with the answers left unused.
///
/// When a prompter is destroyed it hands itself to the check installed with
/// setFinishCheck; the test library installs one that fails the running test
/// when problems() is not empty, so that a prompt left unanswered or shown
/// unexpectedly fails every test that uses a scripted prompter, at the latest
/// in its fixture's tear-down; reset() runs the same check on the phase it
/// ends. A test that provokes problems on purpose calls dismiss() once it has
/// checked them.
class ScriptedPrompter : public Prompter {
public:
    /// Called with every scripted prompter when it is destroyed.
    using FinishCheck = std::function<void(const ScriptedPrompter&)>;
    /// Installs the check run by every destructor (empty: none) and returns
    /// the previous one.
    static FinishCheck setFinishCheck(FinishCheck check);

    ScriptedPrompter();
    ~ScriptedPrompter() override;
    ScriptedPrompter(const ScriptedPrompter&) = delete;
    ScriptedPrompter& operator=(const ScriptedPrompter&) = delete;

    /// Every prompt shown, in order (unexpected ones included).
    std::vector<Prompt> prompts;
    /// The prompts that found no fitting answer.
    std::vector<Prompt> unexpected;
    /// Every setBusyCursor call, in order.
    std::vector<bool> cursorCalls;

    // Queued answers.
    /// A message box answered with `answer`, which must be one of its buttons.
    void expectMessage(Button answer = Button::Ok);
    /// An input box: the typed text, or nullopt for Cancel.
    void expectInput(std::optional<QString> answer);
    /// A password box: the typed text, or nullopt for Cancel.
    void expectPassword(std::optional<QString> answer);
    /// An open or save file dialog: the chosen path, empty for Cancel.
    void expectFile(const QString& path);
    /// A folder dialog: the chosen folder, empty for Cancel.
    void expectFolder(const QString& folder);
    /// A choice among items: the chosen index, or nullopt for Cancel.
    void expectChoice(std::optional<int> index);
    /// A modal form, answered with `result` in place of the form (the form
    /// is not shown).
    void expectModal(int result);
    /// A modal form that is really run: its show function is called and its
    /// result returned (for tests that drive the form themselves).
    void expectModalRun();

    /// Answers still queued.
    int pendingAnswers() const { return static_cast<int>(queue_.size()); }
    /// Empty when every queued answer was used and no prompt was unexpected;
    /// otherwise a description of what went wrong, for the test's failure.
    std::string problems() const;
    /// Ends a phase of the test: runs the finish check (see setFinishCheck)
    /// on what happened so far, then forgets the queue, the records and the
    /// cursor calls.
    void reset();
    /// Forgets the queue, the records and the cursor calls without the
    /// check: for a test whose point was the problems.
    void dismiss();

    // Prompter
    Button message(const QString& text, const QString& caption, Buttons buttons = Buttons::Ok,
                   Icon icon = Icon::None) override;
    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString& defaultValue = {}) override;
    std::optional<QString> password(const QString& caption, const QString& prompt) override;
    QString openFile(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFile(const QString& caption, const QString& suggestedPath, const QString& filter) override;
    QString chooseFolder(const QString& caption, const QString& folder) override;
    std::optional<int> choose(const QString& caption, const QString& prompt, const QStringList& items,
                              int current = 0) override;
    int modalForm(const QString& formName, const std::function<int()>& show) override;
    void setBusyCursor(bool busy) override;
    bool busyCursor() const override { return busy_; }

private:
    enum class AnswerKind { Message, Input, Password, File, Folder, Choice, Modal, ModalRun };
    struct Answer {
        AnswerKind kind;
        Button button = Button::None;
        std::optional<QString> text;
        std::optional<int> index;
        int result = 0;
    };

    /// Records the prompt and takes the next answer, which must be of `kind`;
    /// throws UnexpectedPrompt otherwise.
    Answer take(Prompt prompt, AnswerKind kind);
    [[noreturn]] void fail(const Prompt& prompt, const QString& reason);

    static inline FinishCheck finishCheck_;
    std::deque<Answer> queue_;
    bool busy_ = false;
    Prompter* previous_ = nullptr;
};

} // namespace ui
