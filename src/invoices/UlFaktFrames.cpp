// The two frames of the invoice form: the document's header (TFrame5) and
// the payments (TFrame6).

#include "invoices/UlFaktF.h"
#include "requests/data/RevenueProposal.h"

#include "edition/EditionPolicy.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/DbCheckBox.h"
#include "platform/ui/DbLineEdit.h"
#include "platform/ui/FormButton.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/RecordGrid.h"
#include "requests/entry/EntryLookupBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace invoices {

namespace {

// The VAT amounts take what the invoice states; they open only when both the
// firm and the supplier are VAT payers, and this says where each is marked.
const QString kVatClosedHint =
    u"PDV se unosi samo kada su i firma i dobavljač obveznici PDV-a: za firmu se to označava u meniju "
    "\"Servis programa\" → \"Administracija direktnih korisnika i poslovnih godina\" (\"Obveznik PDV-a\"), za "
    "dobavljača u \"Pomocni sifarnici\" → \"Imenik pravnih lica\" (\"Obveznik PDV-a\")."_s;

// A right-aligned label, so the text ends next to the box it names. It is a child of `parent`, and
// Qt deletes it with that parent.
QLabel* caption(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

// Builds the small "..." button that stands beside a code. The click is not connected here or in
// the frames' constructors; the object name and the stored pointer are what a caller can connect
// by.
QToolButton* pickerButton(const QString& name, const QString& hint, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(u"..."_s);
    b->setToolTip(hint);
    return b;
}

// The field's name travels with the box in its dataField property. markMissing picks the boxes to
// colour by it and TFrame6::bind reads it back to bind them, so the property's name must stay the
// same in all three places. The box is not bound yet.
requests::EntryLookupBox* newLookup(const QString& name, const QString& field, QWidget* parent)
{
    auto* box = new requests::EntryLookupBox(parent);
    box->setObjectName(name);
    box->setProperty("dataField", field);
    // The width comes from 20 characters instead of the longest item, so a long name in a list
    // cannot stretch the grid's column.
    box->setMinimumContentsLength(20);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

} // namespace

// Makes an edit without entering it in a frame's edits_, so neither bind's loop nor markMissing
// knows of it unless the caller inserts it. addEdit is the variant that does register.
ui::DbLineEdit* FieldEdit(const QString& name, const QString& field, bool readOnly, QWidget* parent)
{
    auto* e = new ui::DbLineEdit(parent);
    e->setObjectName(name);
    e->setDataField(field);
    if (readOnly) {
        e->setFieldReadOnly(true);
        e->setReadOnly(true);
    }
    return e;
}

// The edit is registered under its field in lower case, whatever its object name: DatumDPO is
// stored as "datumdpo" although the widget is called DBEdit8. One field can have one entry; a
// second edit for the same field would take the first one's place, and bind would then pass the
// first by.
ui::DbLineEdit* FieldFrame::addEdit(const QString& field, bool readOnly, const QString& name)
{
    ui::DbLineEdit* e = FieldEdit(name.isEmpty() ? field : name, field, readOnly, this);
    edits_.insert(field.toLower(), e);
    return e;
}

// Finds the edit in any letter case and gives null when the frame has no edit for the field.
// TFrame6 keeps the posting's edits under a prefix, so its posting date is asked for as
// "knj.Datum".
ui::DbLineEdit* FieldFrame::edit(const QString& field) const
{
    return edits_.value(field.toLower());
}

// Takes the complete list of missing fields on each call: a box that is marked and no longer
// listed is cleared, so an empty list clears all marks. The edits' keys are in lower case and the
// look-up boxes' fields are as written, so the names are compared without regard to case.
void FieldFrame::markMissing(const QStringList& fields)
{
    // The edits and the look-up boxes, by the field each shows.
    QList<std::pair<QWidget*, QString>> boxes;
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it)
        boxes.append({it.value(), it.key()});
    // The search goes through nested widgets too, which is how the look-up box inside the real
    // estate group is reached. A combo box without the dataField property is left out.
    for (QComboBox* box : findChildren<QComboBox*>())
        if (const QVariant field = box->property("dataField"); field.isValid())
            boxes.append({box, field.toString()});
    for (const auto& [box, field] : boxes) {
        const bool missing = fields.contains(field, Qt::CaseInsensitive);
        // A property never set reads as false, so a box that was never marked and is not missing
        // keeps its style sheet untouched, and a marked one is not styled again.
        if (missing == box->property("missingMarked").toBool())
            continue;
        box->setProperty("missingMarked", missing);
        box->setStyleSheet(missing ? u"background-color: #FFD5D5;"_s : QString());
    }
}

// --- TFrame5 -----------------------------------------------------------------------------

TFrame5::TFrame5(QWidget* parent) : FieldFrame(parent)
{
    // The constructor only builds, names and places the boxes. They show no record until bind
    // gives them the documents.
    setObjectName(u"Frame51"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* g = new QGridLayout;
    layout->addLayout(g);

    // Boxes made through this are in edits_, so bind and markMissing cover a new one without
    // further code.
    const auto add = [this](const QString& field, bool readOnly = false, const QString& name = {}) {
        return addEdit(field, readOnly, name);
    };

    // The grid has six columns, used as three pairs of caption and box; wider boxes span several.
    // The row is advanced by hand, so a new line needs its own increment before it.
    int row = 0;
    g->addWidget(caption(u"Broj računa:"_s, this), row, 0);
    ui::DbLineEdit* number = add(u"BrojRacuna"_s);
    number->setStyleSheet(u"background-color: #e8e8e8"_s);
    g->addWidget(number, row, 1);
    g->addWidget(caption(u"Broj promene:"_s, this), row, 2);
    g->addWidget(add(u"BrojPromene"_s, true), row, 3);
    g->addWidget(caption(u"Vezni broj:"_s, this), row, 4);
    g->addWidget(add(u"VezBroj"_s), row, 5);

    ++row;
    g->addWidget(caption(u"Datum knjiženja:"_s, this), row, 0);
    g->addWidget(add(u"DatumKnj"_s), row, 1);
    g->addWidget(caption(u"Datum prijema:"_s, this), row, 2);
    g->addWidget(add(u"DatumPrijema"_s), row, 3);
    g->addWidget(caption(u"Datum izdavanja:"_s, this), row, 4);
    g->addWidget(add(u"DatumIzdavanja"_s), row, 5);
    ++row;
    Label8 = caption(u"Datum DPO:"_s, this);
    Label8->setObjectName(u"Label8"_s);
    g->addWidget(Label8, row, 0);
    // The object name differs from the field here: findChild needs DBEdit8, while edit() needs
    // DatumDPO.
    g->addWidget(add(u"DatumDPO"_s, false, u"DBEdit8"_s), row, 1);
    g->addWidget(caption(u"Datum PDV:"_s, this), row, 2);
    g->addWidget(add(u"DatumPDV"_s), row, 3);

    ++row;
    g->addWidget(caption(u"Vrsta ulaznog prometa:"_s, this), row, 0);
    VrstaUlPr = newLookup(u"VrstaUlPr"_s, u"VrstaUlPr"_s, this);
    VrstaUlPr->setMaxVisibleItems(25);
    g->addWidget(VrstaUlPr, row, 1, 1, 5);
    ++row;
    g->addWidget(caption(u"Namena:"_s, this), row, 0);
    Namena = newLookup(u"Namena"_s, u"Namena"_s, this);
    g->addWidget(Namena, row, 1, 1, 3);
    // OS starts hidden but has columns 4 and 5 to itself, because Namena ends at column 3. It can
    // be shown without moving anything, and bind binds it in either state.
    OS = newLookup(u"OS"_s, u"OS"_s, this);
    OS->hide();
    g->addWidget(OS, row, 4, 1, 2);

    ++row;
    g->addWidget(caption(u"Dobavljač:"_s, this), row, 0);
    auto* supplier = new QHBoxLayout;
    supplier->addWidget(add(u"SifraPartnera"_s));
    SpeedButton1 = pickerButton(u"SpeedButton1"_s, u"Izbor dobavljača"_s, this);
    supplier->addWidget(SpeedButton1);
    // The stretch gives the spare width to the supplier's name and leaves the code and its button
    // at their own size.
    supplier->addWidget(add(u"DobNaziv"_s, true), 2);
    g->addLayout(supplier, row, 1, 1, 5);
    ++row;
    g->addWidget(add(u"DobAdr"_s, true), row, 1, 1, 5);
    ++row;
    g->addWidget(caption(u"Poreski broj:"_s, this), row, 0);
    g->addWidget(add(u"DobPIB"_s, true), row, 1);
    // Shows the supplier's VAT mark and cannot be changed here. A check box is not in edits_, so
    // bind has to set its source separately.
    ObveznikPDV = new ui::TJRDBCheckBoxMySQL(this);
    ObveznikPDV->setObjectName(u"ObveznikPDV"_s);
    ObveznikPDV->setText(u"Obveznik PDV-a"_s);
    ObveznikPDV->setDataField(u"ObveznikPDV"_s);
    ObveznikPDV->setReadOnly(true);
    g->addWidget(ObveznikPDV, row, 2, 1, 2);

    ++row;
    g->addWidget(caption(u"Račun dobavljača:"_s, this), row, 0);
    auto* accounts = new QHBoxLayout;
    accounts->addWidget(add(u"RacunDob"_s, true));
    SpeedButton3 = pickerButton(u"SpeedButton3"_s, u"Izbor računa dobavljača"_s, this);
    accounts->addWidget(SpeedButton3);
    g->addLayout(accounts, row, 1, 1, 2);
    g->addWidget(caption(u"Naš račun:"_s, this), row, 3);
    auto* own = new QHBoxLayout;
    own->addWidget(add(u"Rac"_s));
    SpeedButton4 = pickerButton(u"SpeedButton4"_s, u"Izbor našeg računa"_s, this);
    own->addWidget(SpeedButton4);
    g->addLayout(own, row, 4, 1, 2);

    ++row;
    auto* reference = new QHBoxLayout;
    // Built by hand and not with pickerButton because it carries the text "Poziv:" and stands in
    // the caption column in place of a label.
    SpeedButton5 = new QToolButton(this);
    SpeedButton5->setObjectName(u"SpeedButton5"_s);
    SpeedButton5->setText(u"Poziv:"_s);
    SpeedButton5->setToolTip(u"Poziv na broj po modelu 97"_s);
    g->addWidget(SpeedButton5, row, 0, Qt::AlignRight);
    ui::DbLineEdit* model = add(u"Modul"_s);
    model->setMaximumWidth(40);
    reference->addWidget(model);
    reference->addWidget(add(u"Poziv"_s), 1);
    g->addLayout(reference, row, 1, 1, 2);
    g->addWidget(caption(u"Broj dokumenta:"_s, this), row, 3);
    g->addWidget(add(u"BrojDok"_s), row, 4, 1, 2);
    ++row;
    g->addWidget(caption(u"Opis:"_s, this), row, 0);
    g->addWidget(add(u"Opis"_s), row, 1, 1, 5);

    ++row;
    g->addWidget(caption(u"Ukupan iznos za uplatu:"_s, this), row, 0);
    // On a dataset with InstallVatRules, a total typed here recalculates the rounding and the net
    // amount, but only once some base or VAT amount is filled. Before that the net stays as typed.
    g->addWidget(add(u"IznosSaPDV"_s), row, 1);
    g->addWidget(caption(u"Neto iznos (bez PDV-a):"_s, this), row, 2);
    // The same rules set this to the total less the VAT columns: a total of 1200.00 with 200.00 of
    // deductible VAT gives 1000.00. Typing a net amount recalculates nothing else, as they put no
    // rule on this column.
    g->addWidget(add(u"IznosBezPDV"_s), row, 3);
    LabelAvansi = caption(u"Avansi:"_s, this);
    LabelAvansi->setObjectName(u"LabelAvansi"_s);
    g->addWidget(LabelAvansi, row, 4);
    SpeedButton2 = pickerButton(u"SpeedButton2"_s, u"Avansi konačnog računa"_s, this);
    g->addWidget(SpeedButton2, row, 5, Qt::AlignLeft);

    // The VAT per rate.
    auto* vat = new QGroupBox(u"PDV"_s, this);
    vat->setObjectName(u"PanelPDV"_s);
    auto* v = new QGridLayout(vat);
    // The headings start in column 1 because column 0 holds the rows' captions. The fields of each
    // rate below must keep this order, since their position alone decides the column.
    const QStringList columns = {u"Odbitak"_s, u"Bez odbitka"_s, u"Osnovica odbitak"_s, u"Osnovica bez odb"_s};
    for (int c = 0; c < columns.size(); ++c)
        v->addWidget(new QLabel(columns[c], vat), 0, c + 1, Qt::AlignCenter);
    struct Rate {
        QString caption;
        QStringList fields; // in the columns' order; empty: no edit
    };
    // The exempt row has a base and no VAT boxes, and VatRows likewise has no entry for row 3.
    // Some names differ in case from those in VatRows (bezodb1 and bezOdb1); edit() finds either
    // spelling.
    const std::vector<Rate> rates = {
        {u"Opšta stopa:"_s, {u"odb1"_s, u"bezodb1"_s, u"OsnovicaOdb1"_s, u"OsnovicaBezOdb1"_s}},
        {u"Posebna stopa:"_s, {u"odb2"_s, u"bezodb2"_s, u"OsnovicaOdb2"_s, u"OsnovicaBezOdb2"_s}},
        {u"Osl poreza (0%):"_s, {QString(), QString(), u"Osnovica3"_s, QString()}},
        {u"Nadoknada:"_s, {u"odb4"_s, u"bezodb4"_s, u"OsnovicaOdb4"_s, u"OsnovicaBezOdb4"_s}},
    };
    // Row 0 holds the headings, so rate r goes in row r + 1: r = 3 and c = 2 put OsnovicaOdb4 in
    // row 4, column 3. The totals are fixed in row 5, so a fifth rate would need them moved down.
    for (size_t r = 0; r < rates.size(); ++r) {
        v->addWidget(caption(rates[r].caption, vat), int(r) + 1, 0);
        for (int c = 0; c < rates[r].fields.size(); ++c) {
            if (rates[r].fields[c].isEmpty())
                continue;
            // Under InstallVatRules the two sides of a rate row fill each other. At a rate of 20,
            // a VAT of 200.00 gives a base of 1000.00, and a base of 1000.00 typed while its VAT
            // is empty gives 200.00.
            ui::DbLineEdit* e = add(rates[r].fields[c]);
            // add makes the edit a child of the frame. It belongs to the group box, so that hiding
            // or disabling the group takes it along.
            e->setParent(vat);
            // vatEdits gathers the boxes of the whole panel, the total and the rounding included,
            // so that they can be handled together. A new VAT box has to be added to it as well.
            vatEdits << e;
            v->addWidget(e, int(r) + 1, c + 1);
        }
    }
    v->addWidget(caption(u"Ukupno PDV:"_s, vat), 5, 0);
    // updateVatTotal fills this with the deductible and non-deductible VAT of the rows in VatRows:
    // 20.00 in odb1 and 10.00 in bezodb2 give 30.00.
    ui::DbLineEdit* total = add(u"IznosPDV"_s);
    total->setParent(vat);
    vatEdits << total;
    v->addWidget(total, 5, 1);
    v->addWidget(caption(u"Zaokruzenje:"_s, vat), 5, 2);
    // The rounding is what the total leaves after all bases and VAT: 1200.05 less 1000.00 and
    // 200.00 gives 0.05. It is negative when the parts exceed the total.
    ui::DbLineEdit* rounding = add(u"zaokr"_s);
    rounding->setParent(vat);
    vatEdits << rounding;
    v->addWidget(rounding, 5, 3);
    // The hint is built hidden and spans the panel's five columns below the totals; word wrap
    // keeps its long text from widening the form.
    LabelPDVZatvoren = new QLabel(kVatClosedHint, vat);
    LabelPDVZatvoren->setObjectName(u"LabelPDVZatvoren"_s);
    LabelPDVZatvoren->setWordWrap(true);
    LabelPDVZatvoren->setVisible(false);
    v->addWidget(LabelPDVZatvoren, 6, 0, 1, 5);
    layout->addWidget(vat);
    layout->addStretch(1);
}

// Gives each widget its source by kind: the edits through edits_, the look-up boxes and the check
// box one by one. A new edit is covered by the loop, but a new look-up box needs its own line
// here.
void TFrame5::bind(db::Dataset* documents)
{
    for (ui::DbLineEdit* e : std::as_const(edits_))
        e->setDataSource(documents);
    // The field named here must be the one passed to newLookup: binding goes by this name, while
    // markMissing goes by the stored property.
    VrstaUlPr->bind(documents, u"VrstaUlPr"_s);
    Namena->bind(documents, u"Namena"_s);
    OS->bind(documents, u"OS"_s);
    ObveznikPDV->setDataSource(documents);
}

// --- TFrame6 -----------------------------------------------------------------------------

QToolButton* TFrame6::addSpeed(int n, const QString& hint)
{
    // The number is both the end of the object name and the key in speed_, so it must be unique in
    // the frame; a repeated one would push the earlier button out of speed_.
    QToolButton* b = pickerButton(u"SpeedButton"_s + QString::number(n), hint, this);
    speed_.insert(n, b);
    return b;
}

TFrame6::TFrame6(const edition::Policy& policy, QWidget* parent) : FieldFrame(parent)
{
    // The edition's policy is read once, while the frame is built. A change between list boxes and
    // typed codes therefore needs a new frame.
    setObjectName(u"Frame61"_s);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    auto* g = new QGridLayout;
    layout->addLayout(g);

    const auto add = [this](const QString& field, bool readOnly = false, const QString& name = {}) {
        return addEdit(field, readOnly, name);
    };
    // Registers the box by its field in lower case, for bind and for the method of the same name,
    // which this lambda hides inside the constructor.
    const auto lookup = [this](const QString& name, const QString& field) {
        requests::EntryLookupBox* box = newLookup(name, field, this);
        lookups_.insert(field.toLower(), box);
        return box;
    };
    // A code with its picker and its name.
    const auto coded = [&](int row, const QString& text, const QString& field, const QString& name, int button,
                           const QString& hint) {
        g->addWidget(caption(text, this), row, 0);
        auto* h = new QHBoxLayout;
        ui::DbLineEdit* code = add(field);
        code->setMaximumWidth(90);
        h->addWidget(code);
        // A button number of 0 means no picker. Without a name box, a stretch takes the spare
        // width and keeps the code at the left.
        if (button)
            h->addWidget(addSpeed(button, hint));
        if (!name.isEmpty())
            h->addWidget(add(name, true), 1);
        else
            h->addStretch(1);
        g->addLayout(h, row, 1, 1, 3);
        return h;
    };

    int row = 0;
    g->addWidget(caption(u"Datum:"_s, this), row, 0);
    g->addWidget(add(u"Datum"_s), row, 1);
    g->addWidget(caption(u"Iznos:"_s, this), row, 2);
    g->addWidget(add(u"IznosSaPDV"_s), row, 3);
    ++row;
    coded(row++, u"Šifra indirektnog korisnika budžeta:"_s, u"IK"_s, u"IKNaziv"_s, 2,
          u"Izbor indirektnog korisnika"_s);
    // Passed without picker and name, because this line has more than coded can lay out: the name,
    // Konto0 and button 17 are appended to the layout it returns.
    QHBoxLayout* account = coded(row++, u"Šifra ekonomske klasifikacije:"_s, u"EK"_s, QString(), 0, QString());
    EKNaziv = add(u"EKNaziv"_s, true);
    EKNaziv->setFixedWidth(203);
    account->addWidget(EKNaziv);
    Konto0 = add(u"Konto0"_s);
    Konto0->setMaximumWidth(90);
    // Konto0 and its picker, button 17, start hidden separately, so code that shows one has to
    // show the other. Konto0 is in edits_ and is bound even while hidden.
    Konto0->hide();
    account->addWidget(Konto0);
    account->addWidget(addSpeed(17, u"Izbor konta klase 0"_s));
    speed_.value(17)->hide();
    account->addStretch(1);
    coded(row++, u"Podšifra ekonomske klasifikacije:"_s, u"PEK"_s, u"PEKNaziv"_s, 8,
          u"Izbor podšifre ekonomske klasifikacije"_s);
    coded(row++, u"Šifra izvora finansiranja:"_s, u"IzF"_s, u"IzFNaziv"_s, 1, u"Izbor izvora finansiranja"_s);
    coded(row++, u"Podšifra izvora finansiranja:"_s, u"PIF"_s, u"PIFNaziv"_s, 9,
          u"Izbor podšifre izvora finansiranja"_s);
    // coded returns the line's layout, so the date can be put at its end. The row is advanced
    // afterwards, as a separate step.
    coded(row, u"Overava:"_s, u"Overava"_s, u"overavaIme"_s, 7, u"Izbor ovlašćenog lica"_s)
        ->addWidget(add(u"overavaDatum"_s));
    ++row;
    coded(row, u"Odobrava:"_s, u"Odobrava"_s, u"odobravaIme"_s, 4, u"Izbor ovlašćenog lica"_s)
        ->addWidget(add(u"odobravaDatum"_s));
    ++row;
    g->addWidget(caption(u"Priprema:"_s, this), row, 0);
    auto* prep = new QHBoxLayout;
    prep->addWidget(add(u"Priprema"_s), 1);
    prep->addWidget(add(u"PripremaDatum"_s));
    g->addLayout(prep, row++, 1, 1, 3);
    coded(row++, u"Konto zatvaranja:"_s, u"KontoZatv"_s, QString(), 11, u"Izbor konta zatvaranja"_s);
    // Read straight from the map, so the key has to be in lower case. The width set below replaces
    // the limit of 90 from coded, which could cut the placeholder; it is measured once, with the
    // font the box has now.
    if (ui::DbLineEdit* closing = edits_.value(u"kontozatv"_s)) {
        closing->setPlaceholderText(requests::RevenueAccountPlaceholder());
        closing->setToolTip(requests::RevenueAccountHint());
        // The box is as wide as its hint.
        closing->setMaximumWidth(closing->fontMetrics().horizontalAdvance(closing->placeholderText()) + 16);
    }
    coded(row++, u"Mesto troška:"_s, u"MestoTroska"_s, u"MTNaziv"_s, 12, u"Izbor mesta troška"_s);

    // The second column: the lists.
    int r2 = 0;
    // The second column counts its own rows in the same grid, from 0 in columns 4 and 5. The two
    // counters are independent, but lines with the same number share one height.
    const auto listRow = [&](const QString& text, requests::EntryLookupBox* box) {
        g->addWidget(caption(text, this), r2, 4);
        g->addWidget(box, r2++, 5);
    };
    // The counterpart of coded for the second column. The object names are passed separately
    // because they differ from the fields: FK is shown by DBEdit6.
    const auto plainRow = [&](const QString& text, const QString& field, const QString& codeName, int picker,
                              const QString& hint, const QString& nameField, const QString& nameName) {
        g->addWidget(caption(text, this), r2, 4);
        auto* h = new QHBoxLayout;
        ui::DbLineEdit* code = add(field, false, codeName);
        code->setMaximumWidth(90);
        h->addWidget(code);
        h->addWidget(addSpeed(picker, hint));
        h->addWidget(add(nameField, true, nameName), 1);
        g->addLayout(h, r2++, 5);
    };
    listRow(u"Šifra plaćanja:"_s, lookup(u"cxDBLookupComboBox2"_s, u"strPlac_Sifra"_s));
    listRow(u"Šifra programa:"_s, lookup(u"cxDBLookupComboBox11"_s, u"strProgram_Sifra"_s));
    g->addWidget(caption(u"Svrha:"_s, this), r2, 4);
    g->addWidget(add(u"strSvrha"_s), r2++, 5);
    listRow(u"Evidencioni račun:"_s, lookup(u"cxDBLookupComboBox8"_s, u"strEvidRacSifra"_s));
    // The branch decides where FK and SP are found: with a program budget they are look-up boxes
    // and edit() gives null for them, otherwise they are edits and lookup() gives null. Buttons 3
    // and 10, and the boxes for strPASifra and strStariProjekatSifra, exist in one branch only, so
    // callers must allow for null.
    if (policy.isProgramBudget()) {
        // The lists follow the program chosen; an empty one says where its
        // rows are entered.
        requests::EntryLookupBox* classes = lookup(u"cxDBLookupComboBox6"_s, u"FK"_s);
        classes->setEmptyHint(u"(nema – Popis funkcionalnih klasifikacija)"_s,
                              u"Funkcionalne klasifikacije izabranog programa. Klasifikacija se dodaje programu u "
                              "Šifarnici → Sifarnici → Popis funkcionalnih klasifikacija (program gore, pa „Novi”)."_s);
        listRow(u"Funkcionalna klasifikacija:"_s, classes);
        requests::EntryLookupBox* activities = lookup(u"cxDBLookupComboBox5"_s, u"strPASifra"_s);
        activities->setEmptyHint(u"(nema – Programske aktivnosti)"_s,
                                 u"Programske aktivnosti izabrane klasifikacije. Aktivnost se dodaje u Šifarnici → "
                                 "Sifarnici → Programske aktivnosti, pod klasifikacijom svog programa."_s);
        listRow(u"Programska aktivnost:"_s, activities);
        listRow(u"Projekat:"_s, lookup(u"cxDBLookupComboBox4"_s, u"SP"_s));
        listRow(u"Stari projekat:"_s, lookup(u"cxDBLookupComboBox7"_s, u"strStariProjekatSifra"_s));
    } else {
        // Typed codes with their pickers.
        plainRow(u"Šifra funkcionalne klasifikacije:"_s, u"FK"_s, u"DBEdit6"_s, 3,
                 u"Izbor funkcionalne klasifikacije"_s, u"FKNaziv"_s, u"DBEdit15"_s);
        plainRow(u"Šifra projekta:"_s, u"SP"_s, u"DBEdit25"_s, 10, u"Izbor projekta"_s, u"SPNaziv"_s, u"DBEdit26"_s);
    }
    // The two check boxes are in neither edits_ nor lookups_: bind sets their source by name, and
    // markMissing does not colour them.
    forsOb = new ui::TJRDBCheckBoxMySQL(this);
    forsOb->setObjectName(u"forsOb"_s);
    forsOb->setText(u"forsirana obaveza"_s);
    forsOb->setDataField(u"forsOb"_s);
    forsBezOb = new ui::TJRDBCheckBoxMySQL(this);
    forsBezOb->setObjectName(u"forsBezOb"_s);
    forsBezOb->setText(u"forsirano bez obaveze"_s);
    forsBezOb->setDataField(u"forsBezOb"_s);
    auto* forced = new QHBoxLayout;
    forced->addWidget(forsOb);
    forced->addWidget(forsBezOb);
    g->addLayout(forced, r2++, 5);

    auto* estate = new QGroupBox(u"Nepokretnosti"_s, this);
    estate->setObjectName(u"GroupBox1"_s);
    auto* eg = new QGridLayout(estate);
    eg->addWidget(caption(u"Vrsta nepokretnosti:"_s, estate), 0, 0);
    requests::EntryLookupBox* kind = lookup(u"cxDBLookupComboBox1"_s, u"strNepokr_Sifra"_s);
    kind->setParent(estate);
    eg->addWidget(kind, 0, 1, 1, 3);
    eg->addWidget(caption(u"za period od"_s, estate), 1, 0);
    ui::DbLineEdit* from = add(u"datNepokr_PeriodOd"_s);
    from->setParent(estate);
    eg->addWidget(from, 1, 1);
    eg->addWidget(caption(u"do"_s, estate), 1, 2);
    ui::DbLineEdit* to = add(u"datNepokr_PeriodDo"_s);
    to->setParent(estate);
    eg->addWidget(to, 1, 3);
    // The group spans three grid rows, so r2 must move on by the same three. With a program budget
    // it fills rows 9 to 11 and the next line is 12; otherwise it fills rows 7 to 9 and the next
    // is 10.
    g->addWidget(estate, r2, 4, 3, 2);
    r2 += 3;

    g->addWidget(caption(u"Ostatak za plaćanje:"_s, this), r2, 4);
    // Made with FieldEdit and kept out of edits_ on purpose: the value belongs to the document,
    // and bind's loop would tie it to the payments. The same holds for AvansneUplate.
    PlacenoOstatak = FieldEdit(u"PlacenoOstatak"_s, u"PlacenoOstatak"_s, true, this);
    g->addWidget(PlacenoOstatak, r2++, 5);
    LabelAvansneUplate = caption(u"Avansne uplate:"_s, this);
    LabelAvansneUplate->setObjectName(u"LabelAvansneUplate"_s);
    g->addWidget(LabelAvansneUplate, r2, 4);
    auto* advances = new QHBoxLayout;
    AvansneUplate = FieldEdit(u"AvansneUplate"_s, u"AvansneUplate"_s, true, this);
    advances->addWidget(AvansneUplate, 1);
    advances->addWidget(addSpeed(6, u"Računi za date avanse vezani za račun"_s));
    g->addLayout(advances, r2++, 5);

    // The commands.
    auto* commands = new QHBoxLayout;
    BitBtn1 = ui::formButton(u"BitBtn1"_s, u"Novi"_s, this);
    BitBtn4 = ui::formButton(u"BitBtn4"_s, u"Obriši"_s, this);
    BitBtn2 = ui::formButton(u"BitBtn2"_s, u"Prihvati"_s, this);
    BitBtn3 = ui::formButton(u"BitBtn3"_s, u"Odustani"_s, this);
    BitBtn5 = ui::formButton(u"BitBtn5"_s, u"Generisanje zahteva"_s, this);
    BitBtn6 = ui::formButton(u"BitBtn6"_s, u"Brisanje zahteva"_s, this);
    BitBtn7 = ui::formButton(u"BitBtn7"_s, u"Knjizenje zahteva"_s, this);
    BitBtn8 = ui::formButton(u"BitBtn8"_s, u"Otknjizavanje zahteva"_s, this);
    // The order in this list is the order on screen, so the delete button stands second although
    // it is BitBtn4.
    for (QPushButton* b : {BitBtn1, BitBtn4, BitBtn2, BitBtn3, BitBtn5, BitBtn6, BitBtn7, BitBtn8})
        commands->addWidget(b);
    commands->addStretch(1);
    layout->addLayout(commands);

    auto* lower = new QHBoxLayout;
    dbgrid1 = ui::recordGrid(u"dbgrid1"_s, this, {.greySelection = true});
    // With this policy a right click shows the actions added to the grid itself, with no menu code
    // of its own. DBGrid2 works the same way.
    dbgrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    lower->addWidget(dbgrid1, 3);
    auto* side = new QVBoxLayout;
    auto* links = new QGroupBox(this);
    links->setObjectName(u"Panel1"_s);
    auto* lg = new QGridLayout(links);
    lg->addWidget(new QLabel(u"Rucno vezivanje"_s, links), 0, 0);
    lg->addWidget(addSpeed(13, u"Ručno vezivanje plaćanja za zahtev"_s), 0, 1);
    lg->addWidget(addSpeed(14, u"Ručno vezivanje plaćanja za nalog za knjiženje"_s), 0, 2);
    lg->addWidget(new QLabel(u"Rucno brisanje"_s, links), 1, 0);
    lg->addWidget(addSpeed(15, u"Ručno brisanje veze sa zahtevom"_s), 1, 1);
    lg->addWidget(addSpeed(16, u"Ručno brisanje veze sa nalogom za knjiženje"_s), 1, 2);
    for (int n = 13; n <= 16; ++n)
        speed_.value(n)->setParent(links);
    side->addWidget(links);
    auto* order = new QGroupBox(u"Nalog za knjiženje plaćanja"_s, this);
    order->setObjectName(u"GroupBox2"_s);
    auto* og = new QGridLayout(order);
    const QList<std::pair<QString, QString>> orderFields = {
        {u"Datum:"_s, u"Datum"_s}, {u"Broj knjiženja:"_s, u"BrojKnjizenja"_s}, {u"Broj prom.:"_s, u"Broj"_s}};
    int orow = 0;
    for (const auto& [text, field] : orderFields) {
        og->addWidget(caption(text, order), orow, 0);
        ui::DbLineEdit* e = FieldEdit(u"Knj"_s + field, field, true, order);
        // The posting and the payment both have a field Datum. The prefix keeps them apart as
        // "knj.datum" and "datum"; without it this insert would replace the payment's date box,
        // which would then never be bound. bind also tells the posting's edits by it.
        edits_.insert(u"knj."_s + field.toLower(), e);
        og->addWidget(e, orow++, 1);
    }
    side->addWidget(order);
    lower->addLayout(side, 1);
    layout->addLayout(lower, 1);
    DBGrid2 = ui::recordGrid(u"DBGrid2"_s, this, {.greySelection = true});
    DBGrid2->setContextMenuPolicy(Qt::ActionsContextMenu);
    layout->addWidget(DBGrid2, 1);
}

// Three datasets feed the frame: the payments most of the boxes and dbgrid1, the postings the
// "knj." edits and DBGrid2, and the documents the remainder and the advances.
void TFrame6::bind(db::Dataset* payments, db::Dataset* documents, db::Dataset* postings)
{
    for (auto it = edits_.cbegin(); it != edits_.cend(); ++it) {
        if (it.key().startsWith(u"knj."_s))
            it.value()->setDataSource(postings);
        else
            it.value()->setDataSource(payments);
    }
    PlacenoOstatak->setDataSource(documents);
    AvansneUplate->setDataSource(documents);
    // The field is read from the box's property because the key in lookups_ is in lower case,
    // while the property keeps the name as written.
    for (requests::EntryLookupBox* box : std::as_const(lookups_))
        box->bind(payments, box->property("dataField").toString());
    forsOb->setDataSource(payments);
    forsBezOb->setDataSource(payments);

    // The model and the connection are members passed by reference, so a later bind replaces what
    // the earlier one made for the same grid.
    showDataset(dbgrid1, paymentModel, paymentSelection_, payments);
    showDataset(DBGrid2, postingModel, postingSelection_, postings);
}

// Can be called again for the same grid; a null dataset leaves the grid empty and `model` null.
// `model` must be null before the first call, since whatever it points to is deleted.
void TFrame6::showDataset(QTableView* grid, ui::DatasetModel*& model, QMetaObject::Connection& selection,
                          db::Dataset* dataset)
{
    // The old parts are taken down in order: first the selection's connection, then the grid's
    // hold on the model, then the model. So neither the grid nor the connection is still using the
    // model when it is deleted. On the first call there is nothing to cut, and disconnecting an
    // empty connection does nothing.
    QObject::disconnect(selection);
    grid->setModel(nullptr);
    delete model;
    // Cleared before the early return, so that a call without a dataset does not leave the member
    // pointing to a deleted model.
    model = nullptr;
    if (!dataset)
        return;
    model = new ui::DatasetModel(dataset, grid);
    ui::showRecords(grid, model, ui::runGuarded);
    // The connection is kept so that the next call can cut it before it deletes this model.
    selection = ui::keepSelectionOnRecord(grid, model);
}

// Finds a look-up box by its field in any letter case, not by its object name; null when the field
// has no such box.
requests::EntryLookupBox* TFrame6::lookup(const QString& field) const
{
    return lookups_.value(field.toLower());
}

} // namespace invoices
