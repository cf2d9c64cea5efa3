#include "treasury/Commands.h"

#include "platform/ui/GuardedCommand.h"
#include "edition/EditionPolicy.h"
#include "shell/GlavnaF.h"
#include "treasury/RestitucijaF.h"
#include "treasury/TrezorF.h"

using namespace Qt::StringLiterals;

namespace treasury {

void InstallCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;

    // The Treasury exchange: its two windows.
    window.onMenuItem(u"Elektronskizahtevizapreuzimanjeobaveze1"_s,
                      ui::guarded([p, w] { OpenTreasuryExchange(*p, *w, ExportLog::Commitments); }));
    window.onMenuItem(u"Elektronskizahtevizapla1"_s,
                      ui::guarded([p, w] { OpenTreasuryExchange(*p, *w, ExportLog::Payments); }));

    // Restitution (program-budget edition): its datasets and its menu.
    if (window.policy().hasRestitution()) {
        CreateRestitutionDatasets(podaci);
        window.onMenuItem(u"MenuItem384"_s, ui::guarded([p, w] { OpenRestitutionView(*p, *w); }));
        window.onMenuItem(u"Konfiguracija1"_s, ui::guarded([p, w] { OpenRestitutionConfig(*p, *w); }));
        window.onMenuItem(u"IzvozfizickihlicauIsibcsv1"_s, ui::guarded([p] { WriteIsibPersonsFile(*p); }));
    }
}

} // namespace treasury
