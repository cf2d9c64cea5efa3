#include "treasury/Commands.h"

#include "requests/RequestPrinting.h"
#include "shell/GlavnaF.h"
#include "treasury/DocumentPage.h"

#include <QPointer>

namespace treasury {

void InstallCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    (void)podaci;

    // The document page of the report window: the request lists' print
    // commands open it.
    RegisterDocumentPage();
    QPointer<shell::TGlavnaF> main(&window);
    requests::SetRequestPrinter([main](const requests::ListContext&, const requests::RequestPrintJob& job) {
        if (main)
            OpenDocumentPage(*main, job);
    });
}

} // namespace treasury
