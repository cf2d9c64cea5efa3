// The pickers of the foreign-currency pay page: each shows its code list
// and writes the code chosen into the calculation or its current line.

#include "codelists/ClassificationPickers.h"
#include "codelists/CodeListCommands.h"
#include "codelists/EditorWiring.h"
#include "edition/EditionPolicy.h"
#include "payroll/ForeignPayWindow.h"
#include "platform/db/CurrentFieldText.h"
#include "platform/db/Dataset.h"
#include "platform/prompt/Prompter.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"

namespace payroll {

using namespace Qt::StringLiterals;
using contracts::TUnosAutoriF;

namespace {

/// A list picked from: title, dataset, mode and filter, and the field written.
struct ForeignPayPickList {
    // Serves both as the key Pick searches by and as the field that receives the chosen code, so
    // it must be unique in the table.
    const char16_t* field;
    const char16_t* caption;
    const char16_t* dataset;
    const char16_t* mode;
    const char16_t* filter;
};

// The strFK row is reached only in the standard edition, because Pick handles that field earlier
// otherwise. The two rows for authorised persons open the same list and differ only in the field
// written.
constexpr ForeignPayPickList kForeignPayPickLists[] = {
    {u"strFK", u"Popis funkcionalnih klasifikacija", u"MyFunkcKlas", u"FK u stavke",
     u"Sifrarnik='Funkcionalne klasifikacije'"},
    {u"strOveravaSifra", u"popis ovlascenih lica", u"OvlLica", u"ovllica u unos", u"Sifrarnik='Ovlascena lica'"},
    {u"strOdobravaSifra", u"popis ovlascenih lica", u"OvlLica", u"ovllica u unos", u"Sifrarnik='Ovlascena lica'"},
    {u"strSP", u"Popis sifri projekata", u"MySifreprojekta", u"SP u stavke", u"Sifrarnik='Sifre projekta'"},
    {u"strSifraPlacanja", u"Popis sifri placanja", u"SifrePlacanja", u"sifreplacanja u unos",
     u"Sifrarnik='Sifre placanja'"},
    {u"strSvrhaPlacanja", u"Popis svrha placanja", u"SvrhePlacanja", u"svrheplacanja u unos",
     u"Sifrarnik='Svrhe placanja'"},
};

} // namespace

// Fields that need a two-level list, preparation or a value from the line are handled first, each
// ending in a return; the rest are looked up in the table. A field found in neither place does
// nothing.
void ForeignPayMode::Pick(TUnosAutoriF& form, const QString& field)
{
    shell::TPodaciF& podaci = form.podaci();
    // Header fields are written to the calculation's row, the others to its current line; with
    // that dataset missing or closed, no list opens.
    db::Dataset* target = TfraBK_DevZarStavke::OnHeader(field) ? form.goreS() : form.UniverDS();
    if (!target || !target->active())
        return;
    codelists::ClassificationPickers pickers(podaci);
    codelists::WireClassificationPickers(pickers, podaci, form.mainWindow().policy());
    if (field == u"strIK"_s) {
        pickers.pickMasterDetail(*target, u"Popis indirektnih korisnika"_s, u"IndirKor u stavke"_s, field, {});
        return;
    }
    if (field == u"strFK"_s && !standard_) {
        // The program budget keeps its classifications under their programs:
        // the list shows both, and says where a classification is added.
        pickers.pickMasterDetail(*target, u"Popis funkcionalnih klasifikacija"_s, u"FK u stavke"_s, field, {});
        return;
    }
    if (field == u"strPIF"_s) {
        // Unlike the other two-level picks, this one also names strIzF, where they pass an empty
        // field.
        pickers.pickMasterDetail(*target, u"Popis podsifri izvora finansiranja"_s, u"PIF u stavke"_s, field,
                                 u"strIzF"_s);
        return;
    }
    if (field == u"strZap_Sifra"_s) {
        {
            // The inner braces end the busy cursor before the list opens, so it covers only the
            // preparation of the employees.
            ui::BusyCursor busy;
            codelists::EnsurePermanentEmployees(podaci);
        }
        codelists::Univer1PickRequest r;
        r.caption = u"Stalno zaposleni"_s;
        r.page = u"5"_s;
        r.dataset = u"ZaposleniStal"_s;
        r.searchColumns = {u"Sifra"_s, u"Ime"_s, u"Prezime"_s, u"TekuciRacun"_s};
        r.selectedColumn = 2;
        r.pickMode = u"zap u stavke"_s;
        // The employee display is brought up to date only after a pick that succeeded; a cancelled
        // one leaves it alone.
        if (pickers.pickSingle(*target, r, u"status='stalno zaposlen'"_s, field))
            showEmployee(form);
        return;
    }
    if (field == u"strKonto7"_s) {
        // The revenue accounts of the line's source of financing.
        pickers.PickRevenueAccount(*target, field, db::currentFieldText(target, u"strIzF"_s));
        return;
    }
    for (const ForeignPayPickList& l : kForeignPayPickLists) {
        // For example, strSP passes over the first three rows and opens MySifreprojekta, filtered
        // to Sifrarnik='Sifre projekta'; the chosen code goes back into strSP.
        if (field != QStringView(l.field))
            continue;
        pickers.pickSingle(*target,
                           codelists::CodeListPickRequest(QString::fromUtf16(l.caption), QString::fromUtf16(l.dataset),
                                                          QString::fromUtf16(l.mode)),
                           QString::fromUtf16(l.filter), field);
        return;
    }
}

} // namespace payroll
