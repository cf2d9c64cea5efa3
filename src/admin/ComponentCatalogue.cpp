#include "admin/ComponentCatalogue.h"

#include "platform/db/DbError.h"
#include "platform/db/FilterParser.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/RecordGrid.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "admin/SqlTools.h"
#include "admin/KorisniciF.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace admin {

ComponentCatalogue::ComponentCatalogue(shell::TPodaciF& podaci) : podaci_(podaci) {}

void ComponentCatalogue::open()
{
    db::Dataset* q = podaci_.QAdminPristup;
    if (!q->active())
        q->open();
    podaci_.konfig.ensureConnected();
    modules_.clear();
    const db::ResultSet rs = podaci_.konfig.query(QStringLiteral("select distinct modul from kompon"));
    for (const auto& row : rs.rows)
        modules_ << row.at(0).toString();
    setModule(modules_.value(0));
}

void ComponentCatalogue::setModule(const QString& module)
{
    module_ = module;
    db::Dataset* q = podaci_.QAdminPristup;
    q->disableControls();
    try {
        q->setFilter(QStringLiteral("(Modul = ") + db::filterText(module) + u')');
        q->first();
    } catch (...) {
        q->enableControls();
        throw;
    }
    q->enableControls();
}

void ComponentCatalogue::insert()
{
    db::Dataset* q = podaci_.QAdminPristup;
    q->insert();
    q->field(QStringLiteral("Modul")).setValue(module_);
    // The new row's number follows the module's last one, now that the row
    // names its module.
    if (q->afterInsert)
        q->afterInsert(*q);
}

// --- the window ----------------------------------------------------------------------------------

TAdminPristupF::TAdminPristupF(shell::TPodaciF& podaci, QWidget* parent)
    : QWidget(parent), podaci_(podaci), work_(podaci)
{
    setObjectName(QStringLiteral("AdminPristupF"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("Panel1"));
    auto* topLayout = new QHBoxLayout(top);
    ComboBox1 = new QComboBox(top);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    topLayout->addWidget(ComboBox1, 1);
    layout->addWidget(top);

    db::Dataset* q = podaci_.QAdminPristup;
    RunShowingDbErrors([this] { work_.open(); });
    if (db::Field* f = q->findField(QStringLiteral("Record")))
        f->visible = false;
    DBGrid1 = ui::recordGrid(QStringLiteral("DBGrid1"), this);
    model_ = new ui::DatasetModel(q, this);
    ui::showRecords(DBGrid1, model_);
    layout->addWidget(DBGrid1, 1);

    auto* edits = new QFormLayout;
    for (const char* name : {"Caption", "Tip", "Name", "broj"}) {
        auto* e = new ui::DbLineEdit(this);
        e->setObjectName(QStringLiteral("DBEdit") + QString::fromLatin1(name));
        e->setDataSource(q);
        e->setDataField(QString::fromLatin1(name));
        edits->addRow(QString::fromLatin1(name) + u':', e);
    }
    layout->addLayout(edits);

    auto* navigator = new QHBoxLayout;
    const auto button = [this, navigator](const QString& text, std::function<void()> action) {
        auto* b = new QPushButton(text, this);
        navigator->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, action = std::move(action)] { RunShowingDbErrors(action); });
    };
    button(QStringLiteral("Novi"), [this] { work_.insert(); });
    button(QStringLiteral("Izmeni"), [q] { q->edit(); });
    button(QStringLiteral("Snimi"), [q] { q->post(); });
    button(QStringLiteral("Odustani"), [q] { q->cancel(); });
    button(QStringLiteral("Obriši"), [q] { q->remove(); });
    navigator->addStretch(1);
    layout->addLayout(navigator);

    ComboBox1->addItems(work_.modules());
    connect(ComboBox1, &QComboBox::currentTextChanged, this,
            [this](const QString& module) { RunShowingDbErrors([this, module] { work_.setModule(module); }); });
}

void OpenComponentCatalogue(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    if (!RequireAdministrator(podaci.session()))
        return;
    ui::BusyCursor busy;
    QMdiSubWindow* child = window.OpenMdiChild(QStringLiteral("Administracija pristupa modulima i menijima"),
                                               [&] { return new TAdminPristupF(podaci); });
    if (child) {
        child->move(0, 0);
        child->resize(787, 530);
    }
}

} // namespace admin
