#include "ledger/IzvestajF.h"

#include "shell/GlavnaF.h"

#include <QHBoxLayout>
#include <QMap>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace ledger {

namespace {

QMap<QString, ReportBuilder>& builders()
{
    static QMap<QString, ReportBuilder> map;
    return map;
}

QMap<QString, ReportPageFactory>& pageFactories()
{
    static QMap<QString, ReportPageFactory> map;
    return map;
}

} // namespace

void RegisterReportBuilder(const QString& caption, ReportBuilder builder)
{
    builders().insert(caption, std::move(builder));
}

ReportBuilder FindReportBuilder(const QString& caption)
{
    return builders().value(caption);
}

void RegisterReportPage(const QString& name, ReportPageFactory factory)
{
    pageFactories().insert(name, std::move(factory));
}

TIzvestajF::TIzvestajF(shell::TPodaciF& podaci, shell::TGlavnaF* main, const QString& caption, QWidget* parent)
    : QWidget(parent), podaci_(&podaci), main_(main), caption_(caption)
{
    setObjectName(u"IzvestajF"_s);
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    notebook_ = new QStackedWidget(this);
    notebook_->setObjectName(u"Notebook1"_s);
    layout->addWidget(notebook_, 1);
    auto* buttons = new QHBoxLayout;
    back_ = new QPushButton(u"Povratak"_s, this);
    back_->setObjectName(u"BitBtn6"_s);
    excel_ = new QPushButton(u"Excel"_s, this);
    excel_->setObjectName(u"Button4"_s);
    excel_->hide();
    buttons->addStretch(1);
    buttons->addWidget(excel_);
    buttons->addWidget(back_);
    layout->addLayout(buttons);
    connect(back_, &QPushButton::clicked, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->close();
        else
            close();
    });
}

TIzvestajF::~TIzvestajF() = default;

TIzvestajF* TIzvestajF::Open(shell::TGlavnaF& main, const QString& caption)
{
    QMdiSubWindow* sub = main.OpenMdiChild(caption, [&main, caption]() -> QWidget* {
        return new TIzvestajF(*main.podaci(), &main, caption);
    });
    return sub ? qobject_cast<TIzvestajF*>(sub->widget()) : nullptr;
}

QWidget* TIzvestajF::page(const QString& name)
{
    for (int i = 0; i < notebook_->count(); ++i)
        if (notebook_->widget(i)->objectName() == name)
            return notebook_->widget(i);
    const ReportPageFactory factory = pageFactories().value(name);
    if (!factory)
        return nullptr;
    QWidget* created = factory(*this);
    if (!created)
        return nullptr;
    created->setObjectName(name);
    notebook_->addWidget(created);
    return created;
}

void TIzvestajF::showPage(const QString& name)
{
    if (QWidget* w = page(name)) {
        notebook_->setCurrentWidget(w);
        currentPage_ = name;
    }
}

} // namespace ledger
