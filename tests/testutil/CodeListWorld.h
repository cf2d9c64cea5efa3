#pragma once

// The world of the code-list form tests: the data module's world with Ana
// logged in on firm 1, her data module holding the code-list datasets, and
// the application the forms need.

#include "codelists/CodeLists.h"
#include "testutil/PodaciWorld.h"
#include "testutil/WidgetApp.h"

namespace codelisttest {

class CodeListWorld : public podacitest::PodaciWorld {
protected:
    void SetUp() override
    {
        testutil::widgetApp();
        PodaciWorld::SetUp();
        w = &login(1, QStringLiteral("ana"), QStringLiteral("Ana Anic"));
        codelists::CreateCodeListDatasets(**w);
    }

    podacitest::Workstation* w = nullptr;
};

} // namespace codelisttest
