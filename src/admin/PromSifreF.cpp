/*
 * Asks for the current password and a new one typed twice, and hands both back as plain text
 * without checking the current one. AskPasswordChange() sets the user's name, runs the dialog and
 * reads the edits while the dialog still exists.
 */
#include "admin/PromSifreF.h"

#include "platform/ui/FormButton.h"
#include "platform/prompt/Prompter.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace admin {

TPromSifreF::TPromSifreF(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("PromSifreF"));
    setWindowTitle(QStringLiteral("Promena sifre"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    Edit1 = edit("Edit1");
    Edit1->setReadOnly(true);
    Edit2 = edit("Edit2");
    Edit2->setToolTip(QStringLiteral("Provera trenutne sifre (ujedno i provera identiteta)"));
    Edit3 = edit("Edit3");
    Edit4 = edit("Edit4");
    for (QLineEdit* e : {Edit3, Edit4})
        e->setToolTip(QStringLiteral("Novu sifru je potrebno uneti 2 puta, radi izbegavanja slovnih gresaka"));
    // Dots, as the login shows them.
    for (QLineEdit* e : {Edit2, Edit3, Edit4})
        e->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("Korisničko ime:"), Edit1);
    form->addRow(QStringLiteral("Trenutna šifra:"), Edit2);
    form->addRow(QStringLiteral("Nova šifra:"), Edit3);
    form->addRow(QStringLiteral("Potvrda nove šifre:"), Edit4);
    layout->addLayout(form);

    // The row supplies both button pointers, which are null until then, so the connections have to
    // follow it.
    layout->addLayout(ui::acceptCancelRow(this, BitBtn1, BitBtn2));

    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // QDialog closes with Cancel on Esc by itself.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { reject(); });
}

QString TPromSifreF::currentPassword() const
{
    return Edit2->text();
}

QString TPromSifreF::newPassword() const
{
    return Edit3->text();
}

// The comparison is exact, including case and spaces, and two empty edits count as equal. On a
// difference the dialog stays open with the typed text kept.
void TPromSifreF::BitBtn1Click()
{
    if (Edit3->text() == Edit4->text())
        accept();
}

// Clearing happens on showing, not on closing, so the typed text can still be read after exec()
// returns. Edit1 is left out because the caller fills it beforehand.
void TPromSifreF::showEvent(QShowEvent* event)
{
    for (QLineEdit* e : {Edit2, Edit3, Edit4})
        e->clear();
    QDialog::showEvent(event);
    Edit2->setFocus();
}

std::optional<shell::PasswordChange> AskPasswordChange(const QString& userName)
{
    TPromSifreF dialog(QApplication::activeWindow());
    dialog.Edit1->setText(userName);
    if (ui::prompter().modalForm(QStringLiteral("TPromSifreF"), [&dialog] { return dialog.exec(); })
        != QDialog::Accepted)
        return std::nullopt;
    return shell::PasswordChange{dialog.currentPassword(), dialog.newPassword()};
}

} // namespace admin
