/*
 * Builds the settings panel of the XML import inside the dialog and puts it back to a clean state
 * before each use. buildXmlImportPanel creates the widgets and wires the month list to its tick
 * box, so it has to run before prepareXmlImport, which refills and resets those same widgets. The
 * choices stay in the widgets themselves, and HelpPregledMode records that the dialog is in its
 * import mode.
 */
#include "requests/entry/GenerationParamsDialog.h"

#include "platform/db/Connection.h"
#include "shell/PodaciF.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace requests {

void TfrmBrenvik_HelpPregled::buildXmlImportPanel()
{
    Panel9 = new QWidget(this);
    Panel9->setObjectName(u"Panel9"_s);
    auto* p9 = new QFormLayout(Panel9);
    Label9FK = new QLabel(u"Funkcionalna klasifikacija:"_s, Panel9);
    cxLookupComboBox9 = new QComboBox(Panel9);
    cxLookupComboBox9->setObjectName(u"cxLookupComboBox9"_s);
    cxCheckBox5 = new QCheckBox(u"Obriši sve zahteve u aktuelnoj godini"_s, Panel9);
    cxCheckBox5->setObjectName(u"cxCheckBox5"_s);
    cxCheckBox7 = new QCheckBox(u"Obriši sve komitente u aktuelnoj godini"_s, Panel9);
    cxCheckBox7->setObjectName(u"cxCheckBox7"_s);
    cxCheckBox6 = new QCheckBox(u"Obriši zahteve u mesecu"_s, Panel9);
    cxCheckBox6->setObjectName(u"cxCheckBox6"_s);
    cxComboBox1 = new QComboBox(Panel9);
    cxComboBox1->setObjectName(u"cxComboBox1"_s);
    cxComboBox1->addItems({u"januar"_s, u"februar"_s, u"mart"_s, u"april"_s, u"maj"_s, u"jun"_s, u"jul"_s,
                           u"avgust"_s, u"septembar"_s, u"oktobar"_s, u"novembar"_s, u"decembar"_s});
    cxComboBox1->setVisible(false);
    p9->addRow(Label9FK, cxLookupComboBox9);
    p9->addRow(cxCheckBox5);
    p9->addRow(cxCheckBox7);
    p9->addRow(cxCheckBox6, cxComboBox1);
    connect(cxCheckBox6, &QCheckBox::toggled, this, [this](bool ticked) {
        // isHidden is the box's own hidden flag, so the month list stays away when
        // prepareXmlImport has hidden the box for a client.
        cxComboBox1->setVisible(ticked && !cxCheckBox6->isHidden());
    });
}

void TfrmBrenvik_HelpPregled::prepareXmlImport(bool client)
{
    // Read before the clear below, which drops the selection along with the items.
    const QString chosen = lookupKey(cxLookupComboBox9);
    // Every classification of the year: the import filters by the code
    // alone, whichever program the classification stands under.
    cxLookupComboBox9->clear();
    podaci_.budzet.ensureConnected();
    const db::ResultSet codes = podaci_.budzet.query(
        u"select distinct Sifra from sifrarnicistalni where Sifrarnik='Funkcionalne klasifikacije' "
        "and Sifra<>'' order by Sifra"_s);
    for (const auto& row : codes.rows)
        cxLookupComboBox9->addItem(row.at(0).toString(), row.at(0).toString());
    // Qt selects the first item added to an empty combo box, so the selection is taken back here;
    // otherwise a classification nobody chose would filter the import.
    cxLookupComboBox9->setCurrentIndex(-1);
    // A code that is no longer in the list gives -1 from findData, which leaves nothing selected.
    if (!chosen.isEmpty())
        cxLookupComboBox9->setCurrentIndex(cxLookupComboBox9->findData(chosen));
    showOnly(Panel9);
    Label18->setText(u"Uvoz XML fajla - podešavanje"_s);
    HelpPregledMode = u"XML_Uvoz"_s;
    cxComboBox1->setCurrentIndex(-1);
    // The boxes ask for deletions, so a tick from an earlier opening must not carry over.
    for (QCheckBox* box : {cxCheckBox5, cxCheckBox6, cxCheckBox7})
        box->setChecked(false);
    for (QWidget* w : std::initializer_list<QWidget*>{Label9FK, cxLookupComboBox9, cxCheckBox5, cxCheckBox6, cxCheckBox7})
        w->setVisible(!client);
    // Unticking hides the month list through the toggled signal, but a box that was already clear
    // sends none, hence the explicit call.
    cxComboBox1->setVisible(false);
    fitHeight(160);
}

} // namespace requests
