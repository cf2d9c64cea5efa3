// The pickers of the collective foreign-currency pay form: each shows its
// code list and puts the code chosen, with its name, into the form's edits.

#include "collective/runs/ForeignPayCollectiveWindow.h"

#include "codelists/ClassificationPickers.h"
#include "codelists/EditorWiring.h"
#include "edition/EditionPolicy.h"
#include "shell/PodaciF.h"

#include <QLineEdit>

namespace collective {

using namespace Qt::StringLiterals;

namespace {

/// A single list: its title, dataset, mode and filter.
struct CollectiveSingleList {
    // The name pick() compares with the button it was called for.
    const char16_t* button;
    const char16_t* caption;
    const char16_t* dataset;
    const char16_t* mode;
    const char16_t* filter;
};

// The rows say which list to open, not where its choice goes: the edit comes from the chain of
// names in pick(). A new button therefore needs an entry in both places, since pick() returns
// before it reads this table when it knows no edit for the name. SpeedButton2 and SpeedButton4
// share one list and differ just in that edit.
constexpr CollectiveSingleList kCollectiveSingleLists[] = {
    {u"SpeedButton2", u"popis ovlascenih lica", u"OvlLica", u"ovllica u unos", u"Sifrarnik='Ovlascena lica'"},
    {u"SpeedButton4", u"popis ovlascenih lica", u"OvlLica", u"ovllica u unos", u"Sifrarnik='Ovlascena lica'"},
    {u"SpeedButton3", u"Popis funkcionalnih klasifikacija", u"MyFunkcKlas", u"FK u stavke",
     u"Sifrarnik='Funkcionalne klasifikacije'"},
    {u"SpeedButton6", u"Popis sifri projekata", u"MySifreprojekta", u"SP u stavke", u"Sifrarnik='Sifre projekta'"},
    {u"SpeedButton7", u"Popis sifri placanja", u"SifrePlacanja", u"sifreplacanja u unos",
     u"Sifrarnik='Sifre placanja'"},
};

} // namespace

void TfrmBrenvik_DevZarZbirniObrac::setCode(QLineEdit* codeEdit, const QString& code, const QString& name)
{
    // setText also works on these edits although they are read-only to the user.
    codeEdit->setText(code);
    // The pairs come from names_, filled in the form's constructor; an edit without a pair gets
    // its code alone.
    if (QLineEdit* n = nameOf(codeEdit))
        n->setText(name);
}

void TfrmBrenvik_DevZarZbirniObrac::pick(const QString& button)
{
    codelists::ClassificationPickers pickers(podaci_);
    const edition::Policy policy(edition_);
    codelists::WireClassificationPickers(pickers, podaci_, policy);
    if (button == u"SpeedButton1"_s) {
        // Leaving the list gives an empty result, so the code and name from an earlier choice
        // stay.
        if (const auto p = pickers.chooseMasterDetail(u"Popis indirektnih korisnika"_s, u"IndirKor u stavke"_s))
            setCode(cxTextEdit1, p->code, p->name);
        return;
    }
    if (button == u"SpeedButton5"_s) {
        // The source's sub-codes, the list standing on the source chosen before.
        if (const auto p = pickers.chooseMasterDetail(u"Popis podsifri izvora finansiranja"_s, u"PIF u stavke"_s,
                                                      cxTextEdit9->text().trimmed())) {
            // Source and sub-source are written from the same choice, so the sub-code shown
            // belongs to the source beside it.
            setCode(cxTextEdit9, p->masterCode, p->masterName);
            setCode(cxTextEdit11, p->code, p->name);
        }
        return;
    }
    // A name outside this chain gives null and ends the call without opening a list.
    QLineEdit* target = button == u"SpeedButton2"_s   ? cxTextEdit5
                        : button == u"SpeedButton4"_s ? cxTextEdit7
                        : button == u"SpeedButton3"_s ? cxTextEdit3
                        : button == u"SpeedButton6"_s ? cxTextEdit13
                        : button == u"SpeedButton7"_s ? cxTextEdit15
                        : button == u"SpeedButton8"_s ? cxTextEdit17
                                                      : nullptr;
    if (!target)
        return;
    if (button == u"SpeedButton8"_s) {
        // The source already chosen is handed to the account list, so the source is best picked
        // first. The account's name comes back in value2, as it does for the single lists below.
        if (const auto p = pickers.chooseRevenueAccount(cxTextEdit9->text()))
            setCode(target, p->code, p->value2);
        return;
    }
    for (const CollectiveSingleList& l : kCollectiveSingleLists) {
        if (button != QStringView(l.button))
            continue;
        const auto p = pickers.chooseSingle(
            codelists::CodeListPickRequest(QString::fromUtf16(l.caption), QString::fromUtf16(l.dataset),
                                  QString::fromUtf16(l.mode)),
            QString::fromUtf16(l.filter));
        if (p)
            setCode(target, p->code, p->value2);
        return;
    }
}

} // namespace collective
