/*
 * Builds a label, a field chooser and a text box in one margin-free row on the given panel and
 * hands back the pointers, which the panel's children outlive the returned struct to serve.
 */
#include "platform/ui/SearchBar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace ui {

SearchBar AddSearchBar(QWidget* panel)
{
    SearchBar bar;
    bar.row = new QHBoxLayout(panel);
    bar.row->setContentsMargins(0, 0, 0, 0);
    bar.row->addWidget(new QLabel(u"Trazi:"_s, panel));
    bar.comboFilter = new QComboBox(panel);
    bar.comboFilter->setObjectName(u"comboFilter"_s);
    bar.comboFilter->setToolTip(u"Polje po kojem se pretrazuje baza podataka"_s);
    bar.row->addWidget(bar.comboFilter);
    bar.editFilter = new QLineEdit(panel);
    bar.editFilter->setObjectName(u"editFilter"_s);
    // Stretch 1 against 0 for the others gives the text box the spare width.
    bar.row->addWidget(bar.editFilter, 1);
    return bar;
}

} // namespace ui
