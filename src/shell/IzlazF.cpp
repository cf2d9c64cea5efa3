/*
 * Asks how to leave the program and reports the choice as the dialog's result code, running the
 * login again first when that is chosen.
 */
#include "shell/IzlazF.h"

#include "platform/prompt/Prompter.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

TIzlazF::TIzlazF(QWidget* parent, std::function<void()> returnToLogin)
    : QDialog(parent), returnToLogin_(std::move(returnToLogin))
{
    setObjectName(QStringLiteral("IzlazF"));
    setWindowTitle(QStringLiteral("Brenvik-1"));
    // Customised hints with only a title leave out the close button, so the user answers through
    // the buttons or Escape.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    auto make = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumWidth(260);
        layout->addWidget(b);
        return b;
    };
    BitBtn1 = make("BitBtn1", QStringLiteral("Povratak u program"));
    BitBtn2 = make("BitBtn2", QStringLiteral("Povratak na identifikaciju"));
    BitBtn3 = make("BitBtn3", QStringLiteral("Izlaz iz programa"));
    BitBtn3->setDefault(true);
    BitBtn3->setFocus();
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(static_cast<int>(ui::Button::Cancel)); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { done(static_cast<int>(ui::Button::Yes)); });
    // The login runs while this dialog is still open; No is returned afterwards, whatever the
    // callback did or if none was given.
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        if (returnToLogin_)
            returnToLogin_();
        done(static_cast<int>(ui::Button::No));
    });
}

// The inherited reject() would end with code 0, which is not the Cancel value callers compare
// with.
void TIzlazF::reject()
{
    done(static_cast<int>(ui::Button::Cancel));
}

} // namespace shell
