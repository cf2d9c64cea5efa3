/*
 * Borrows a shared dialog to type one document's trip: the dialog is switched to its trip panels
 * and bound to the document, then run modally, and its answer decides between saving and
 * cancelling. A local guard undoes the changes to the dialog on every way out, exceptions
 * included, because the dialog outlives the call.
 */
#include "compensations/TripDialog.h"

#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "shell/FilterDialogs.h"
#include "shell/PodaciF.h"
#include "shell/PostWithRecovery.h"
#include "shell/Session.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace compensations {

bool EditDocumentTrip(shell::TPodaciF& podaci, shell::TOdDoF& dialog, db::Dataset& document)
{
    return EditDocumentTrip(podaci, dialog, document, podaci.session().CompensationKind);
}

bool EditDocumentTrip(shell::TPodaciF&, shell::TOdDoF& dialog, db::Dataset& document, const QString& kind)
{
    const QString caption = dialog.windowTitle();
    const auto kindBefore = dialog.compensationKind;
    dialog.Panel1->setVisible(false);
    dialog.Panel13->setVisible(true);
    dialog.Panel3->setVisible(kind == u"automobil"_s);
    dialog.setWindowTitle(u"Datum putovanja"_s);
    dialog.setChildS(&document);
    // Replaces the dialog's own source of the kind until the guard puts kindBefore back.
    dialog.compensationKind = [kind] { return kind; };
    dialog.DialogMode = u"nakn"_s;
    // Given back as it was, whatever happens below.
    struct Restore {
        shell::TOdDoF& d;
        QString caption;
        std::function<QString()> kind;
        ~Restore()
        {
            d.DialogMode.clear();
            d.setChildS(nullptr);
            d.compensationKind = kind;
            d.Panel1->setVisible(true);
            d.Panel13->setVisible(false);
            d.Panel3->setVisible(false);
            d.setWindowTitle(caption);
        }
    } restore{dialog, caption, kindBefore};

    // A document already in insert or edit keeps the values entered so far.
    if (document.state() == db::Dataset::State::Browse)
        document.edit();
    const int answer = ui::prompter().modalForm(u"TOdDoF"_s, [&dialog] { return dialog.exec(); });
    if (answer == QDialog::Accepted && shell::PostWithRecovery(document))
        return true;
    // After a refused save the document can still be in edit; in Browse there is nothing to
    // cancel.
    if (document.state() != db::Dataset::State::Browse)
        document.cancel();
    return false;
}

} // namespace compensations
