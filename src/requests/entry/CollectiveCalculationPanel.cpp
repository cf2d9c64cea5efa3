// The collective-calculation panel of the generation parameters dialog
// (`Panel5`) and the checks of its three modes.

#include "requests/entry/GenerationParamsDialog.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"
#include "shell/PodaciF.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace requests {

// Panel5 is the Qt parent of the labels and combo boxes, which are therefore deleted with it. The
// panel starts hidden and cxLookupComboBox2 starts without entries.
void TfrmBrenvik_HelpPregled::buildCollectivePanel()
{
    Panel5 = new QWidget(this);
    Panel5->setObjectName(u"Panel5"_s);
    auto* grid = new QGridLayout(Panel5);
    Label6 = new QLabel(u"Vrsta naknade troškova:"_s, Panel5);
    cxLookupComboBox2 = new QComboBox(Panel5);
    cxLookupComboBox2->setObjectName(u"cxLookupComboBox2"_s);
    Label7 = new QLabel(u"Datum obracuna:"_s, Panel5);
    cxDateEdit2 = newDateEdit(Panel5);
    Label24 = new QLabel(u"Mesec:"_s, Panel5);
    cxComboBox2 = new QComboBox(Panel5);
    cxComboBox2->addItems({u"Januar"_s, u"Februar"_s, u"Mart"_s, u"April"_s, u"Maj"_s, u"Jun"_s, u"Jul"_s,
                           u"Avgust"_s, u"Septembar"_s, u"Oktobar"_s, u"Novembar"_s, u"Decembar"_s});
    // addItems on an empty combo box selects the first entry. Resetting the index to -1 leaves
    // currentText empty, which is how collectiveRefusal recognises that no month was picked;
    // without it January would pass as chosen.
    cxComboBox2->setCurrentIndex(-1);
    Label35 = new QLabel(u"Datum isplate:"_s, Panel5);
    cxDateEdit9 = newDateEdit(Panel5);
    grid->addWidget(Label6, 0, 0);
    grid->addWidget(cxLookupComboBox2, 0, 1);
    grid->addWidget(Label7, 1, 0);
    grid->addWidget(cxDateEdit2, 1, 1);
    grid->addWidget(Label24, 2, 0);
    grid->addWidget(cxComboBox2, 2, 1);
    grid->addWidget(Label35, 3, 0);
    grid->addWidget(cxDateEdit9, 3, 1);
    // The month row is hidden on its own as well as through the panel, so showing Panel5 does not
    // bring it up; it needs its own setVisible(true).
    Label24->setVisible(false);
    cxComboBox2->setVisible(false);
    Panel5->setVisible(false);
}

// Returns an empty string when the kind may be used. It expects a chosen kind, which
// collectiveRefusal has checked before the call.
QString TfrmBrenvik_HelpPregled::contractKindRefusal(const QString& status, const QString& personColumn) const
{
    using db::sql::text;
    const QString kind = lookupKey(cxLookupComboBox2);
    db::Connection& budzet = podaci_.budzet;
    const db::ResultSet chosen = budzet.query(u"select curUgVrste_Iznos, strUgVrste_BrUgovora from zaposleni where Sifra="_s
                                              + text(kind) + u" and status="_s + text(status));
    // A kind without a row, or with a NULL amount, counts as amount 0, and a missing row also
    // gives an empty number. Both cases therefore lead to the stricter checks of the persons.
    const double amount = chosen.empty() ? 0 : chosen.rows[0][0].toDouble();
    const QString number = chosen.empty() ? QString() : chosen.rows[0][1].toString().trimmed();
    // The column name is one of the two the modes give, never input.
    const QString persons = u"select count(*) from zaposleni where status='autor' and "_s + personColumn + u'='
        + text(kind);
    // A kind without an amount takes each person's own; one without a
    // contract number, each person's.
    if (amount == 0
        && budzet.scalar(persons + u" and ((curUgVrste_Iznos is null) or (curUgVrste_Iznos=0))"_s).toLongLong() > 0)
        return u"Proverite da li ste svakom licu uneli iznos."_s;
    // A number on the kind settles the matter. With amount 500 and no number, the amount check is
    // skipped, but one 'autor' row of this kind without strUgVrste_BrUg is enough to refuse.
    if (!number.isEmpty())
        return {};
    if (budzet.scalar(persons + u" and ((strUgVrste_BrUg is null) or (strUgVrste_BrUg=''))"_s).toLongLong() > 0)
        return u"Proverite da li ste svakom licu uneli broj ugovora."_s;
    return {};
}

// Tests run in the order selection, month, database, so contractKindRefusal is not queried with an
// empty key. Stimulacije needs just a selection, and a mode other than the three is accepted
// without checks.
QString TfrmBrenvik_HelpPregled::collectiveRefusal() const
{
    if (HelpPregledMode == u"Stimulacije"_s) {
        if (lookupKey(cxLookupComboBox2).isEmpty())
            return u"Nije izabrana vrsta."_s;
    } else if (HelpPregledMode == u"VrstaUgovora"_s) {
        if (lookupKey(cxLookupComboBox2).isEmpty())
            return u"Nije izabrana vrsta ugovora."_s;
        return contractKindRefusal(u"UgVrste"_s, u"strUgVrste_Sifra"_s);
    } else if (HelpPregledMode == u"Plate"_s) {
        if (lookupKey(cxLookupComboBox2).isEmpty())
            return u"Nije izabrana vrsta ugovora."_s;
        if (cxComboBox2->currentText().isEmpty())
            return u"Nije izabran mesec."_s;
        return contractKindRefusal(u"PlateKonf"_s, u"strPlate_Sifra"_s);
    }
    return {};
}

} // namespace requests
