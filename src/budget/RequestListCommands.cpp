/*
 * Walks a fixed table once and gives each menu item a handler that opens the request list with the
 * caption stored beside the item; after that the handlers run on their own, with the copies they
 * took during the loop.
 */
#include "budget/RequestListCommands.h"

#include "platform/ui/GuardedCommand.h"
#include "requests/lists/RequestListOpen.h"
#include "shell/GlavnaF.h"

namespace budget {

using namespace Qt::StringLiterals;

namespace {

// Apart from naming the window, the caption is, together with draftMenu, all that tells
// OpenRequestList which list is wanted, so two entries must differ in one of the two to open
// different lists.
struct ListItem {
    const char16_t* item;
    const char16_t* caption;
    // An entry that leaves this out gets false; just the two "temp" entries set it.
    bool draftMenu = false;
};

// The menu items and the captions of the lists they open.
constexpr ListItem kItems[] = {
    {u"Prilog11", u"Tabelarni pregled - zahtev za placanje bez preuzete obaveze"},
    {u"Prilog221", u"Tabelarni pregled - zahtev za placanje sa preuzetom obavezom"},
    {u"Prilog31", u"Tabelarni pregled - zahtev za transfer sredstava"},
    {u"Prilog41", u"Tabelarni pregled - otkazivanje zahteva za placanje i transfer sredstava"},
    {u"Prilog12", u"Kontiranje - zahtev za placanje bez preuzete obaveze (tabelarni prikaz)"},
    {u"Prilog21", u"Kontiranje - zahtev za placanje sa preuzetom obavezom (tabelarni prikaz)"},
    {u"objectPrilog21TMenuItem1", u"Kontiranje - zahtev za transfer sredstava (tabelarni prikaz)"},
    {u"Prilog13", u"Knjizenje - zahtev za placanje bez preuzete obaveze (tabelarni prikaz)"},
    {u"Prilog22", u"Knjizenje - zahtev za placanje sa preuzetom obavezom (tabelarni prikaz)"},
    {u"Prilog33", u"Knjizenje - zahtev za transfer sredstava (tabelarni prikaz)"},
    {u"MenuItem6", u"Tabelarni pregled - zahtev za preuzimanje obaveze"},
    {u"Zahtevzapromenupreuzeteobaveze1", u"Tabelarni pregled - zahtev za promenu preuzete obaveze"},
    {u"MenuItem52", u"Tabelarni pregled - zahtev za promenu u aproprijaciji"},
    {u"Zahtevzapromenuuaproprijaciji1", u"Odobrenje - zahtev za promenu u aproprijaciji (tabelarni prikaz)"},
    {u"MenuItem318", u"Tabelarni pregled - zahtev za promenu kvote"},
    {u"Zahtevzapromenukvote1", u"Odobrenje - zahtev za promenu kvote (tabelarni prikaz)"},
    {u"Zahtevzapreuzimanjeobavezeprivremenizahtevi1", u"Tabelarni pregled - zahtev za preuzimanje obaveze - temp",
     true},
    {u"Zahtevzaplacanjesapreuzetomobavezomprivremenizahtevi1",
     u"Tabelarni pregled - zahtev za placanje sa preuzetom obavezom - temp", true},
};

} // namespace

void InstallRequestListCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    // The handlers run long after this call has returned, so they carry copied pointers; both
    // objects must live as long as the menu can be used.
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    for (const ListItem& i : kItems) {
        // Copied on every turn: the handler of Prilog11 keeps its own caption and false, whatever
        // the later entries hold.
        const QString caption = QString::fromUtf16(i.caption);
        const bool draftMenu = i.draftMenu;
        window.onMenuItem(QString::fromUtf16(i.item),
                          ui::guarded([p, w, caption, draftMenu] { requests::OpenRequestList(*p, *w, caption, draftMenu); }));
    }
}

} // namespace budget
