#pragma once

// A page of the document form that only carries a caption, for the tests of
// the page commands' dispatch by caption (the window's own entry page is not
// part of them).

#include "contracts/UnosAutoriF.h"

#include <QWidget>

namespace programtest {

class CaptionOnlyMode : public contracts::DocumentMode {
public:
    QWidget* createPage(contracts::TUnosAutoriF&) override { return new QWidget; }
    void configure(contracts::TUnosAutoriF&) override {}
    void Novi(contracts::TUnosAutoriF&) override {}
    void Obrisi(contracts::TUnosAutoriF&) override {}
};

} // namespace programtest
