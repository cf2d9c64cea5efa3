/*
 * Builds the advance page's widgets and keeps them reachable by the name of the data field they
 * show. The constructor lays everything out through addEdit and addLookup, which also enter each
 * control in the maps by field and in the list of header or line controls, so that a form can
 * show, bind or switch it later. No data is attached until bind is called, and it may be called
 * again for other datasets; showField and bindField then adjust single fields. The edition, fixed
 * at construction, decides which fields exist and whether a code is typed or chosen from a look-up
 * list.
 */
#include "compensations/AdvancePage.h"

#include "requests/data/RevenueProposal.h"

#include "contracts/UnosAutoriF.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbComboBox.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/FormButton.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/RecordGrid.h"
#include "requests/entry/EntryLookupBox.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace compensations {

namespace {

// The object name is what the panel can be found by, the title what the user reads. The caller
// still has to put the box into a layout.
QGroupBox* advancePanel(const QString& name, const QString& title, QWidget* parent)
{
    auto* g = new QGroupBox(title, parent);
    g->setObjectName(name);
    return g;
}

/// A borderless grid panel of the line named `name` (the form's component
/// name), stored in `panel` and laid into the line's column `column`.
QGridLayout* linePanel(QWidget*& panel, const QString& name, QWidget* line, QVBoxLayout* column)
{
    // The widget belongs to the line, so Qt deletes it with the page; `panel` is only a way to
    // reach it.
    panel = new QWidget(line);
    panel->setObjectName(name);
    column->addWidget(panel);
    // Created on the panel, so the grid's parentWidget() is the panel: addEdit and addLookup take
    // the owner of their controls from there.
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    return grid;
}

} // namespace

// One list serves both editions although their pages differ: DatumDokumenta has an edit only under
// the program budget, and FK only without it. Under the program budget FK is a look-up list of the
// line, which bind attaches to the lines without asking this list.
const QStringList& TFrame11::HeaderFields()
{
    static const QStringList fields{u"BrojObracuna"_s, u"DatumIsplate"_s, u"DatumDokumenta"_s, u"IK"_s,
                                    u"Overava"_s,      u"Odobrava"_s,     u"FK"_s};
    return fields;
}

TFrame11::TFrame11(core::Edition edition, QWidget* parent) : QWidget(parent), edition_(edition)
{
    setObjectName(u"Frame111"_s);
    const bool pb = edition == core::Edition::ProgramBudget;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);

    // The calculation: its number, dates, users and persons, the month.
    auto* head = advancePanel(u"headerPanel"_s, u"Obracun"_s, this);
    // The left pair of a row starts at column 0 and the right one at column 4, because a code with
    // a name and a picker fills four columns: caption, edit, name, button.
    auto* hg = new QGridLayout(head);
    addEdit(hg, 0, 0, u"Broj obracuna:"_s, u"BrojObracuna"_s, true);
    addEdit(hg, 0, 4, u"Datum isplate:"_s, u"DatumIsplate"_s, true);
    if (pb)
        addEdit(hg, 1, 0, u"Datum dokumenta:"_s, u"DatumDokumenta"_s, true);
    else
        addEdit(hg, 1, 0, u"Šifra funkc. klasifikacije:"_s, u"FK"_s, true, true, true);
    // The month is no data field of the page: its label is not entered in labels_, so showField
    // cannot reach it and callers use the public members.
    monthLabel = new QLabel(u"Mesec:"_s, head);
    monthLabel->setObjectName(u"LabelMesec"_s);
    hg->addWidget(monthLabel, 1, 4);
    ComboBox1 = new QComboBox(head);
    ComboBox1->setObjectName(u"ComboBox1"_s);
    ComboBox1->addItems({u"Januar"_s, u"Februar"_s, u"Mart"_s, u"April"_s, u"Maj"_s, u"Jun"_s, u"Jul"_s, u"Avgust"_s,
                         u"Septembar"_s, u"Oktobar"_s, u"Novembar"_s, u"Decembar"_s});
    hg->addWidget(ComboBox1, 1, 5);
    // Controls made without addEdit must be added to the list by hand, or they would not be
    // switched with the header's editing.
    headerControls_ << ComboBox1;
    addEdit(hg, 2, 0, u"Šifra ind. korisnika budžeta:"_s, u"IK"_s, true, true, true);
    addEdit(hg, 3, 0, u"Overava:"_s, u"Overava"_s, true, true, true);
    addEdit(hg, 4, 0, u"Odobrava:"_s, u"Odobrava"_s, true, true, true);
    auto* hb = new QHBoxLayout;
    headerAccept = ui::formButton(u"buttonPrihvati"_s, u"Prihvati"_s, head);
    headerCancel = ui::formButton(u"buttonOdustani"_s, u"Odustani"_s, head);
    BitBtn1 = ui::formButton(u"BitBtn1"_s, u"Prepis Obračuna"_s, head);
    hb->addWidget(headerAccept);
    hb->addWidget(headerCancel);
    hb->addStretch(1);
    hb->addWidget(BitBtn1);
    hg->addLayout(hb, 5, 0, 1, 8);
    // BitBtn1 is left out of the list, so switching the header's controls does not touch it.
    headerControls_ << headerAccept << headerCancel;
    layout->addWidget(head);

    // The line or advance row.
    auto* line = advancePanel(u"linePanel"_s, u"Stavka"_s, this);
    auto* lv = new QVBoxLayout(line);

    {
        QGridLayout* g = linePanel(Panel10, u"Panel10"_s, line, lv);
        auto* l = new QLabel(u"Vrsta naknade:"_s, Panel10);
        g->addWidget(l, 0, 0);
        Vrsta = new ui::DbComboBox(Panel10);
        Vrsta->setObjectName(u"Vrsta"_s);
        Vrsta->addItems({u"dnevnice za sluzbeno putovanje u zemlji"_s, u"troskovi smestaja na sluzbenom putu"_s,
                         u"troskovi prevoza na sluzbenom putu"_s});
        Vrsta->setDataField(u"Vrsta"_s);
        g->addWidget(Vrsta, 0, 1);
        // The combo is made by hand, so its label is registered here, under the lower-case key
        // that label() asks for.
        labels_.insert(u"vrsta"_s, l);
        lineControls_ << Vrsta;
    }

    {
        QGridLayout* g = linePanel(Panel5, u"Panel5"_s, line, lv);
        addEdit(g, 0, 0, u"Red.broj u mes.:"_s, u"BrojDokumenta"_s, false);
        addEdit(g, 0, 4, u"Preth.ispl. iznos:"_s, u"PrethodniIznos"_s, false);
        addEdit(g, 1, 0, u"Ime i prezime:"_s, u"SifraZaposlenog"_s, false, true, true);
        // Only the object name changes; picker() still finds the button by its field. This has to
        // follow addEdit, which creates the button and enters it in pickers_.
        pickers_.value(u"SifraZaposlenog"_s)->setObjectName(u"buttonZaposleni"_s);
    }

    {
        QGridLayout* g = linePanel(Panel1, u"Panel1"_s, line, lv);
        addEdit(g, 0, 0, u"Država:"_s, u"SifraDrzave"_s, false, true, true);
        // The currency has no picker of its own: choosing a country through its picker fills it
        // in.
        addEdit(g, 0, 4, u"Valuta:"_s, u"SifraValute"_s, false);
    }

    {
        QGridLayout* g = linePanel(Panel3, u"Panel3"_s, line, lv);
        // Without name boxes and pickers a pair takes two columns, so the second one starts at
        // column 2.
        addEdit(g, 0, 0, u"Dnevnica:"_s, u"Dnevnica"_s, false);
        addEdit(g, 0, 2, u"Prevoz:"_s, u"Prevoz"_s, false);
        addEdit(g, 1, 0, u"Smeštaj (uz račune):"_s, u"SmestajRacun"_s, false);
        addEdit(g, 1, 2, u"Smeštaj (bez računa):"_s, u"SmestajBezRacuna"_s, false);
    }

    {
        QGridLayout* g = linePanel(Panel4, u"Panel4"_s, line, lv);
        addEdit(g, 0, 0, u"Iznos:"_s, u"Iznos"_s, false);
        addEdit(g, 0, 2, u"Broj dana:"_s, u"kolicina"_s, false);
        ui::DbLineEdit* order = addEdit(g, 0, 4, u"Šifra dok. (naloga):"_s, u"Brojugovora"_s, false);
        order->setPlaceholderText(u"npr. broj putnog naloga"_s);
        order->setToolTip(u"Broj dokumenta po kome se isplaćuje akontacija (putni nalog, rešenje); "
                          "štampa se u zahtevu i nalogu."_s);
        addEdit(g, 1, 0, u"Ukupna vrednost:"_s, u"Akontacija"_s, false);
        addEdit(g, 1, 2, u"Opis transakcije:"_s, u"OpisTransakcije"_s, false);
    }

    {
        QGridLayout* g = linePanel(TripPanel, u"TripPanel"_s, line, lv);
        addEdit(g, 0, 0, u"Odlazak:"_s, u"datumOdl"_s, false);
        addEdit(g, 0, 2, u"Dolazak:"_s, u"datumDol"_s, false);
        // The places with the moments: the closing's "Datum putovanja"
        // shows what the advance was given.
        addEdit(g, 1, 0, u"Mesto odlaska:"_s, u"MestoOdl"_s, false);
        addEdit(g, 1, 2, u"Mesto dolaska:"_s, u"MestoDol"_s, false);
    }

    {
        QGridLayout* g = linePanel(Panel2, u"Panel2"_s, line, lv);
        // The counter moves on with the last control of each grid row, so a pair shares one
        // number. PEK takes row 0, IzF and KontoPlac row 1, PIF row 2, payment code and evidence
        // account row 3, the program row 4. The project then lands in row 6 under the program
        // budget and in row 5 otherwise.
        int row = 0;
        addEdit(g, row++, 0, u"Podsifra ekonomske klasifikacije:"_s, u"PEK"_s, false, true, true);
        addEdit(g, row, 0, u"Sifra izvora finansiranja:"_s, u"IzF"_s, false, true, true);
        ui::DbLineEdit* closing = addEdit(g, row++, 4, u"Konto plaćanja:"_s, u"KontoPlac"_s, false, false, true);
        closing->setPlaceholderText(requests::RevenueAccountPlaceholder());
        closing->setToolTip(requests::RevenueAccountHint());
        addEdit(g, row++, 0, u"Podsifra izvora finansiranja:"_s, u"PIF"_s, false, true, true);
        addLookup(g, row, 0, u"Šifra plaćanja:"_s, u"strPlacanje_Sifra"_s);
        addLookup(g, row++, 4, u"Evidencioni racun:"_s, u"strEvidRacSifra"_s);
        addLookup(g, row++, 0, u"Šifra programa:"_s, u"strProgram_Sifra"_s);
        if (pb) {
            addLookup(g, row, 0, u"Funkc. klasifikacija:"_s, u"FK"_s);
            addLookup(g, row++, 4, u"Programska aktivnost:"_s, u"strPASifra"_s);
            addLookup(g, row++, 0, u"Projekat:"_s, u"SP"_s);
        } else {
            // Here the project is a typed code with a name and a picker, so lookup() answers null
            // for it and lookupLists leaves it out.
            addEdit(g, row++, 0, u"Projekat:"_s, u"SP"_s, false, true, true);
            // The standard edition leaves the evidence account as laid out.
            lineControls_.removeOne(lookups_.value(u"strEvidRacSifra"_s));
        }
    }

    // The cost grid needs a plain column instead of the caption grid linePanel gives, so this
    // panel is built by hand and added to the line below.
    Panel11 = new QWidget(line);
    Panel11->setObjectName(u"Panel11"_s);
    {
        auto* v = new QVBoxLayout(Panel11);
        v->setContentsMargins(0, 0, 0, 0);
        DBGrid1 = ui::recordGrid(u"DBGrid1"_s, Panel11);
        DBGrid1->setMinimumHeight(230);
        v->addWidget(DBGrid1);
    }
    lv->addWidget(Panel11);

    const contracts::LineCommandRow commands = contracts::MakeLineCommandRow(line, u"Obrisi"_s);
    lineButtons = commands.row;
    lineNew = commands.add, lineDelete = commands.remove, lineAccept = commands.accept;
    lineCancel = commands.cancel, lineBack = commands.back;
    // These five follow the line's editing; the costs button and the navigator added below are not
    // in the list.
    for (QPushButton* b : {lineNew, lineDelete, lineAccept, lineCancel, lineBack})
        lineControls_ << b;
    QHBoxLayout* lb = commands.layout;
    // The advance's costs, beside the buttons that save it: always in sight.
    BitBtn2 = ui::formButton(u"BitBtn2"_s, u"Troškovi"_s, lineButtons);
    BitBtn2->setToolTip(u"Troškovi akontacije (dnevnice): novi red dugmetom \"Novi\" u prozoru troškova"_s);
    lb->addSpacing(12);
    lb->addWidget(BitBtn2);
    // The navigator gets a function instead of a dataset: lines_ is still null at this point and
    // changes with each bind, and the function reads the current value when it is asked.
    lineNavigator = new ui::DbNavigator(u"NavigatorChild"_s, lineButtons, [this] { return lines_; }, ui::runGuarded);
    lb->addWidget(lineNavigator);
    lb->addStretch(1);
    lv->addWidget(lineButtons);
    layout->addWidget(line);
    layout->addStretch(1);
}

// Adds a caption and an edit for `field`, on request with a name box and a picker button, and
// registers them. `header` decides whose editing switches the edit and the button; the name box is
// in neither list.
ui::DbLineEdit* TFrame11::addEdit(QGridLayout* grid, int row, int column, const QString& caption,
                                  const QString& field, bool header, bool named, bool picked)
{
    QWidget* owner = grid->parentWidget();
    ui::DbLineEdit* e = contracts::AddFieldEdit(grid, row, column, caption, field, {}, 0, u"DBEdit_"_s).first;
    // Only the edit is taken from the helper's result, so the caption is fetched back from the
    // cell it was laid into.
    auto* l = qobject_cast<QLabel*>(grid->itemAtPosition(row, column)->widget());
    edits_.insert(field.toLower(), e);
    labels_.insert(field.toLower(), l);
    (header ? headerControls_ : lineControls_) << e;
    // Caption and edit take the first two columns. IK at column 0 gets its name in column 2 and
    // its button in column 3; KontoPlac at column 4 has no name, so its button goes to column 6.
    int next = column + 2;
    if (named) {
        QLineEdit* name = contracts::CodeNameBox(field + u"Naziv"_s, owner);
        grid->addWidget(name, row, next++);
        // Name boxes and pickers are keyed by the field as spelled, unlike edits and labels, so
        // nameBox() and picker() need the exact spelling.
        nameBoxes_.insert(field, name);
    }
    if (picked) {
        QPushButton* b = contracts::CodePickerButton(u"picker_"_s + field, owner);
        grid->addWidget(b, row, next);
        pickers_.insert(field, b);
        // A QHash has no order of its own, so the order of creation is kept separately for
        // pickerFields().
        pickerOrder_ << field;
        (header ? headerControls_ : lineControls_) << b;
    }
    return e;
}

// The box spans two columns, where a typed code would have its edit and name.
void TFrame11::addLookup(QGridLayout* grid, int row, int column, const QString& caption, const QString& field)
{
    auto* l = new QLabel(caption, grid->parentWidget());
    grid->addWidget(l, row, column);
    auto* box = new requests::EntryLookupBox(grid->parentWidget());
    box->setObjectName(u"lookup_"_s + field);
    grid->addWidget(box, row, column + 1, 1, 2);
    // The key keeps its spelling because bind passes it on as the field name the box is bound to.
    lookups_.insert(field, box);
    labels_.insert(field.toLower(), l);
    lineControls_ << box;
}

QList<std::pair<QString, QString>> TFrame11::lookupLists() const
{
    static const QList<std::pair<QString, QString>> lists = {
        {u"strPlacanje_Sifra"_s, u"SifPl_LookUp"_s},  {u"strEvidRacSifra"_s, u"EvidencioniRacuni_LookUp"_s},
        {u"strProgram_Sifra"_s, u"MySifrePrograma_LookUp"_s}, {u"FK"_s, u"FK_LookUp"_s},
        {u"strPASifra"_s, u"tabPB_PA_LookUp"_s},       {u"SP"_s, u"SP_LookUp"_s}};
    // Only lists whose box was built are returned, in the fixed order above: all six under the
    // program budget, the first three in the standard edition.
    QList<std::pair<QString, QString>> out;
    for (const auto& l : lists)
        if (lookups_.contains(l.first))
            out << l;
    return out;
}

// The key is lowered as in addEdit, so the caller's spelling does not matter.
ui::DbLineEdit* TFrame11::edit(const QString& field) const
{
    return edits_.value(field.toLower());
}

// A field may have an edit, a look-up list or neither, depending on the edition; what is absent is
// skipped, so callers need not ask which edition runs.
void TFrame11::showField(const QString& field, bool shown)
{
    if (QLabel* l = label(field))
        l->setVisible(shown);
    if (ui::DbLineEdit* e = edit(field))
        e->setVisible(shown);
    if (requests::EntryLookupBox* b = lookup(field))
        b->setVisible(shown);
    if (field.compare(u"Vrsta"_s, Qt::CaseInsensitive) == 0)
        Vrsta->setVisible(shown);
    // The keys keep their spelling, so they are compared one by one to ignore case.
    for (auto it = nameBoxes_.cbegin(); it != nameBoxes_.cend(); ++it)
        if (it.key().compare(field, Qt::CaseInsensitive) == 0)
            it.value()->setVisible(shown);
    for (auto it = pickers_.cbegin(); it != pickers_.cend(); ++it)
        if (it.key().compare(field, Qt::CaseInsensitive) == 0)
            it.value()->setVisible(shown);
}

// Touches typed fields only, and lasts until the next bind, which sets the source of every edit
// again.
void TFrame11::bindField(const QString& field, db::Dataset* dataset)
{
    if (ui::DbLineEdit* e = edit(field))
        e->setDataSource(dataset);
}

db::Dataset* TFrame11::boundTo(const QString& field) const
{
    if (ui::DbLineEdit* e = edit(field))
        return e->dataSource();
    if (requests::EntryLookupBox* b = lookup(field))
        return b->dataSource();
    return nullptr;
}

// Replaces all earlier bindings, including those made by bindField, so single exceptions must be
// set after it.
void TFrame11::bind(db::Dataset* header, db::Dataset* lines, db::Dataset* costs)
{
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it) {
        bool onHeader = false;
        // The keys of edits_ are lower case, so the header's names are lowered for the comparison:
        // "BrojObracuna" matches "brojobracuna".
        for (const QString& f : HeaderFields())
            onHeader = onHeader || f.toLower() == it.key();
        it.value()->setDataSource(onHeader ? header : lines);
    }
    Vrsta->setDataSource(lines);
    for (auto it = lookups_.cbegin(); it != lookups_.cend(); ++it)
        it.value()->bind(lines, it.key());
    lines_ = lines;
    // The model of the previous binding is a child of the grid and would otherwise pile up there
    // until the page is destroyed.
    if (costs_ && costs_->parent() == DBGrid1)
        delete costs_;
    // Cleared before the branch, so no pointer to the deleted model remains when there are no
    // costs.
    costs_ = nullptr;
    if (costs) {
        costs_ = new ui::DatasetModel(costs, DBGrid1);
        ui::showRecords(DBGrid1, costs_, ui::runGuarded);
    } else {
        DBGrid1->setModel(nullptr);
    }
}

} // namespace compensations
