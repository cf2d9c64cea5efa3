#include "platform/ui/FormButton.h"

#include <QDialog>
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

QHBoxLayout* acceptCancelRow(QDialog* dialog, QPushButton*& accept, QPushButton*& cancel)
{
    auto* row = new QHBoxLayout;
    accept = new QPushButton(QStringLiteral("Prihvati"), dialog);
    accept->setObjectName(QStringLiteral("BitBtn1"));
    accept->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Odustani"), dialog);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    row->addStretch();
    row->addWidget(accept);
    row->addWidget(cancel);
    return row;
}

void recordButtons(QWidget* parent, QHBoxLayout* bar, const std::array<QPushButton**, 7>& slots)
{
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
}

} // namespace ui
