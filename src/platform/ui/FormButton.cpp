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

} // namespace ui
