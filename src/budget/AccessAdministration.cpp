/*
 * Opens the single window for editing access to modules and menus, and sets it up on its first
 * opening only. After the administrator check, the form's own catalogue opens the data, then the
 * fields are labelled, the grid bound and the module list filled, in that order. Later calls reuse
 * the form and only restore its caption, place and size.
 */
#include "budget/AccessAdministration.h"

#include "admin/ComponentCatalogue.h"
#include "budget/TabelaF.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/GuardedCommand.h"
#include "shell/AdministratorRole.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"

#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QSignalBlocker>

namespace budget {

using namespace Qt::StringLiterals;

void OpenAccessAdministration(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    if (!shell::RequireAdministrator(podaci.session()))
        return;
    ui::BusyCursor busy;
    const QString caption = u"Administracija pristupa modulima i menijima"_s;
    QMdiSubWindow* child = window.OpenMdiChild(caption, [&podaci] { return new TTabelaF(podaci); });
    auto* form = child ? qobject_cast<TTabelaF*>(child->widget()) : nullptr;
    if (!form)
        return;
    form->setWindowTitle(caption);
    form->BaseCaption = caption;
    // The catalogue doubles as the mark of a finished set-up: a form that has one keeps its
    // labels, binding and chosen module.
    if (!form->Catalogue) {
        form->Catalogue = std::make_unique<admin::ComponentCatalogue>(podaci);
        form->Catalogue->open();
        db::Dataset* q = podaci.QAdminPristup;
        const std::pair<const char*, const char*> labels[]
            = {{"Modul", "Modul"}, {"Caption", "Naslov"}, {"Tip", "Vrsta"}, {"Name", "Naziv komponente"}, {"broj", "Broj"}};
        for (const auto& [name, label] : labels) {
            if (db::Field* f = q->findField(QString::fromLatin1(name)))
                f->setDisplayLabel(QString::fromUtf8(label));
        }
        if (db::Field* f = q->findField(u"Record"_s))
            f->visible = false;
        form->setDataSource(q, true);
        {
            // Refilling the combo would otherwise emit index changes for half-built contents. The
            // inner braces end the silence before the controls are shown.
            const QSignalBlocker quiet(form->ComboBox1);
            form->ComboBox1->clear();
            form->ComboBox1->addItems(form->Catalogue->modules());
            form->ComboBox1->setCurrentIndex(0);
        }
        form->Panel2->show();
        form->ComboBox1->show();
        form->EditButtons->show();
    }
    child->move(0, 0);
    child->resize(787, 530);
}

} // namespace budget
