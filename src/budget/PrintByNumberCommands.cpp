/*
 * Gives each menu item of the table a handler that fills a requests::ListContext for the item's
 * request kind and passes it to requests::PrintRequest.
 */
#include "budget/PrintByNumberCommands.h"

#include "platform/ui/GuardedCommand.h"
#include "requests/lists/ListCommands.h"
#include "requests/data/RequestKinds.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"

namespace budget {

using namespace Qt::StringLiterals;

namespace {

// The menu items and the request kinds whose document page they open.
constexpr std::pair<const char16_t*, int> kItems[] = {
    {u"Prilog14", 2},        {u"Prilog42", 4}, {u"MenuItem212", 5}, {u"Zahtevzapromenupreuzeteobaveze2", 6},
    {u"MenuItem277", 7},     {u"MenuItem343", 8},
};

} // namespace

void InstallPrintByNumberCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    // The handlers outlive this call, so they hold plain pointers to both objects, which must live
    // for as long as the menu items can be clicked.
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    for (const auto& [item, kind] : kItems) {
        const int k = kind;
        window.onMenuItem(QString::fromUtf16(item), ui::guarded([p, w, k] {
                              requests::ListContext list;
                              list.podaci = p;
                              list.window = w;
                              list.parent = w;
                              list.kind = k;
                              // The header dataset is looked up at the click, not at installation,
                              // so the items can be connected before it exists.
                              list.header = p->dataset(requests::Kind(k).headerDataset);
                              requests::PrintRequest(list);
                          }));
    }
}

} // namespace budget
