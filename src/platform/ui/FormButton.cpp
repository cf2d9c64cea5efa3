/*
 * Creates named push buttons for forms, dialogs and code-list editors. recordButtons() builds on
 * formButton(), which turns auto-default off, while acceptCancelRow() uses it only when Enter is
 * not to answer the dialog.
 */
#include "platform/ui/FormButton.h"

#include "platform/ui/DatasetButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace ui {

QPushButton* formButton(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

QHBoxLayout* acceptCancelRow(QWidget* owner, QPushButton*& accept, QPushButton*& cancel, const AnswerButtons& names)
{
    // Has no parent yet: the caller owns the row until it is added to a layout.
    auto* row = new QHBoxLayout;
    const QString acceptName = QString::fromLatin1(names.accept);
    const QString cancelName = QString::fromLatin1(names.cancel);
    if (names.enterAccepts) {
        accept = new QPushButton(QStringLiteral("Prihvati"), owner);
        accept->setObjectName(acceptName);
        accept->setDefault(true);
        cancel = new QPushButton(QStringLiteral("Odustani"), owner);
        cancel->setObjectName(cancelName);
    } else {
        accept = formButton(acceptName, QStringLiteral("Prihvati"), owner);
        cancel = formButton(cancelName, QStringLiteral("Odustani"), owner);
    }
    // The stretch goes first and takes the spare width, which pushes both buttons to the right.
    row->addStretch();
    row->addWidget(accept);
    row->addWidget(cancel);
    return row;
}

void recordButtons(QWidget* parent, QHBoxLayout* bar, const std::array<QPushButton**, 7>& slots,
                   const std::function<db::Dataset*()>& list)
{
    // `names`, `captions` and `slots` are read by one index, so their orders must agree; index 6
    // is BitBtn8, as no BitBtn7 is made.
    static const char* const names[] = {"BitBtn1", "BitBtn2", "BitBtn3", "BitBtn4", "BitBtn5", "BitBtn6", "BitBtn8"};
    static const QString captions[] = {QStringLiteral("Novi"),     QStringLiteral("Izmeni"),
                                       QStringLiteral("Prihvati"), QStringLiteral("Obriši"),
                                       QStringLiteral("Odustani"), QStringLiteral("Povratak"),
                                       QStringLiteral("Prenos")};
    for (size_t i = 0; i < slots.size(); ++i) {
        QPushButton* button = formButton(QString::fromLatin1(names[i]), captions[i], parent);
        bar->addWidget(button);
        *slots[i] = button;
    }
    (*slots.back())->setVisible(false);
    // Needs the loop above to have stored the buttons: slots 1, 2 and 4 are "Izmeni", "Prihvati"
    // and "Odustani".
    enableWhile(*slots[1], DatasetNeed::Row, list);
    enableWhile(*slots[2], DatasetNeed::Edit, list);
    enableWhile(*slots[4], DatasetNeed::Edit, list);
}

} // namespace ui
