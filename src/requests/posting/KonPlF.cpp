/*
 * Runs the modal dialog that asks for a posting's date and whether it goes into a new or an
 * existing order, commitment or request. A caller sets ChooserMode and its companion members,
 * shows the extra controls it needs, calls ShowModal and reads the choice from the controls. A
 * change of date or year refills the matching list: DateTimePicker1Change fills ComboBox2 with
 * orders or commitments, DateTimePicker2Change fills ComboBox4 with requests. With the next-year
 * option on, these lists may come from another firm-year database. A failed read empties the list
 * concerned before the error is shown, so that no stale entry can be chosen.
 */
#include "requests/posting/KonPlF.h"

#include "requests/entry/RequestEntryPages.h"
#include "requests/lists/TableWindow.h"

#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/ui/FormButton.h"
#include "requests/data/DraftSession.h"
#include "requests/posting/PostingDialogParts.h"
#include "shell/Numbering.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStringListModel>
#include <QVBoxLayout>

#include <map>
#include <utility>

using namespace Qt::StringLiterals;

namespace requests {

namespace {

// `code` is the document code the day's orders are looked up by; `withRecord` is only handed on to
// ExistingOrderEntries and the callers of DocumentCodeOfMode.
struct ModeCode {
    QString code;
    bool withRecord;
};

// Several modes share a code, as `putZatvPovr` and `putObrZatv` do with 044X3, so a code cannot be
// turned back into its mode. `ugovor` and `obaveza` are not here because DateTimePicker1Change
// handles them by name.
const std::map<QString, ModeCode>& modeCodes()
{
    static const std::map<QString, ModeCode> codes = {
        {u"devzar_pl"_s, {u"056X3"_s, true}},         {u"devzar_obr"_s, {u"055X3"_s, true}},
        {u"putZatvPovr"_s, {u"044X3"_s, true}},       {u"putObrZatv"_s, {u"044X3"_s, true}},
        {u"automobilZatvPovr"_s, {u"045X3"_s, true}}, {u"automobilObrZatv"_s, {u"045X3"_s, true}},
        {u"devizneZatvPovr"_s, {u"049X3"_s, true}},   {u"devizneObrZatv"_s, {u"048X3"_s, true}},
        {u"prevozObr"_s, {u"036X3"_s, true}},         {u"putObr"_s, {u"042X3"_s, true}},
        {u"automobilObr"_s, {u"043X3"_s, true}},      {u"devizneObr"_s, {u"047X3"_s, true}},
        {u"prevoz"_s, {u"039X3"_s, true}},            {u"put"_s, {u"040X3"_s, true}},
        // The payment of a commuting calculation's closing requests.
        {u"prevozZatvPovr"_s, {u"039X3"_s, true}},
        {u"automobil"_s, {u"041X3"_s, true}},         {u"devizne"_s, {u"046X3"_s, true}},
        {u"prilog"_s, {QString(), false}},            {u"avans"_s, {u"014X3"_s, false}},
        {u"ulavans"_s, {u"017X3"_s, false}},          {u"racun"_s, {u"015X3"_s, false}},
        {u"ulracun"_s, {u"016X3"_s, false}},          {u"ucenikObr"_s, {u"030X3"_s, false}},
        {u"studentObr"_s, {u"031X3"_s, false}},       {u"sportistaObr"_s, {u"032X3"_s, false}},
        {u"ucenik"_s, {u"033X3"_s, false}},           {u"student"_s, {u"034X3"_s, false}},
        {u"sportista"_s, {u"035X3"_s, false}},
    };
    return codes;
}

/// A control that only callers show.
template <typename W>
W* hidden(W* w)
{
    // An explicitly hidden child stays hidden when its parent is shown, so it appears only after a
    // call that shows the control itself.
    w->setVisible(false);
    return w;
}

void showError(const db::DbError& e)
{
    ui::prompter().message(e.message(), ui::kApplicationTitle, ui::Buttons::Ok, ui::Icon::Error);
}

} // namespace

TKonPlF::TKonPlF(shell::TPodaciF& podaci, QWidget* parent) : QDialog(parent), podaci_(podaci)
{
    setObjectName(u"KonPlF"_s);
    setWindowTitle(u"Izbor naloga za knjiženje"_s);
    // CustomizeWindowHint drops the default title bar buttons and only the title is asked for
    // again, so the dialog has no close button and is left by its own buttons or the keyboard.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* root = new QVBoxLayout(this);

    auto* dateRow = new QHBoxLayout;
    Label2 = Named(new QLabel(u"Datum placanja:"_s, this), u"Label2"_s);
    DateTimePicker1 = PostingDateEdit(u"DateTimePicker1"_s, Today(podaci), this);
    // Holds the years to choose from; while it is empty, listConnection stays with the active
    // year's database.
    ComboBox6 = hidden(Named(new QComboBox(this), u"ComboBox6"_s));
    dateRow->addWidget(Label2);
    dateRow->addWidget(DateTimePicker1);
    dateRow->addWidget(ComboBox6);
    dateRow->addStretch();
    root->addLayout(dateRow);

    GroupBox1 = Named(new QGroupBox(u"Kreiranje naloga"_s, this), u"GroupBox1"_s);
    auto* g1 = new QHBoxLayout(GroupBox1);
    RadioButton1 = Named(new QRadioButton(u"u novi nalog"_s, GroupBox1), u"RadioButton1"_s);
    RadioButton2 = Named(new QRadioButton(u"u postojeci nalog"_s, GroupBox1), u"RadioButton2"_s);
    ComboBox2 = Named(new QComboBox(GroupBox1), u"ComboBox2"_s);
    ComboBox2->setMinimumContentsLength(18);
    Edit4 = hidden(Named(new QLineEdit(GroupBox1), u"Edit4"_s));
    CheckBox1 = hidden(Named(new QCheckBox(u"u novu stavku"_s, GroupBox1), u"CheckBox1"_s));
    g1->addWidget(RadioButton1);
    g1->addWidget(RadioButton2);
    g1->addWidget(ComboBox2, 1);
    g1->addWidget(Edit4);
    g1->addWidget(CheckBox1);
    root->addWidget(GroupBox1);
    Label6 = hidden(Named(new QLabel(this), u"Label6"_s));
    Label6->setWordWrap(true);
    root->addWidget(Label6);

    auto* extras = new QFormLayout;
    Label1 = hidden(Named(new QLabel(u"Iznos:"_s, this), u"Label1"_s));
    Edit1 = hidden(Named(new QLineEdit(this), u"Edit1"_s));
    ComboBox7 = hidden(Named(new QComboBox(this), u"ComboBox7"_s));
    auto* amountRow = new QHBoxLayout;
    amountRow->addWidget(Edit1);
    amountRow->addWidget(ComboBox7);
    extras->addRow(Label1, amountRow);
    Label4 = hidden(Named(new QLabel(u"Mesec:"_s, this), u"Label4"_s));
    ComboBox3 = hidden(Named(new QComboBox(this), u"ComboBox3"_s));
    // The item's index is the month less one: `mart` has index 2.
    ComboBox3->addItems({u"januar"_s, u"februar"_s, u"mart"_s, u"april"_s, u"maj"_s, u"jun"_s, u"jul"_s,
                         u"avgust"_s, u"septembar"_s, u"oktobar"_s, u"novembar"_s, u"decembar"_s});
    extras->addRow(Label4, ComboBox3);
    root->addLayout(extras);

    Panel1 = hidden(Named(new QFrame(this), u"Panel1"_s));
    auto* p1 = new QHBoxLayout(Panel1);
    Label3 = Named(new QLabel(u"Mesec:"_s, Panel1), u"Label3"_s);
    Edit2 = Named(new QLineEdit(Panel1), u"Edit2"_s);
    CheckBox2 = Named(new QCheckBox(u"Prepis iz prethodnog meseca"_s, Panel1), u"CheckBox2"_s);
    p1->addWidget(Label3);
    p1->addWidget(Edit2);
    p1->addWidget(CheckBox2);
    root->addWidget(Panel1);

    ComboBox1 = hidden(Named(new QComboBox(this), u"ComboBox1"_s));
    ComboBox1->addItems({u"Default Konto 1 - Kontni plan za preduzeca i zadruge"_s,
                         u"Default Konto 2 - Budzetski kontni plan"_s,
                         u"Default Konto 3 - Kontni plan za druga pravna lica"_s, u"Prazan kontni plan"_s});
    root->addWidget(ComboBox1);

    GroupBox2 = Named(new QGroupBox(u"Kreiranje zahteva"_s, this), u"GroupBox2"_s);
    auto* g2 = new QGridLayout(GroupBox2);
    RadioButton3 = Named(new QRadioButton(u"u novi zahtev"_s, GroupBox2), u"RadioButton3"_s);
    RadioButton4 = Named(new QRadioButton(u"u postojeci zahtev"_s, GroupBox2), u"RadioButton4"_s);
    ComboBox4 = Named(new QComboBox(GroupBox2), u"ComboBox4"_s);
    ComboBox5 = hidden(Named(new QComboBox(GroupBox2), u"ComboBox5"_s));
    Edit3 = hidden(Named(new QLineEdit(GroupBox2), u"Edit3"_s));
    Label5 = Named(new QLabel(u"Datum zahteva:"_s, GroupBox2), u"Label5"_s);
    DateTimePicker2 = PostingDateEdit(u"DateTimePicker2"_s, Today(podaci), GroupBox2);
    g2->addWidget(Label5, 0, 0);
    g2->addWidget(DateTimePicker2, 0, 1);
    g2->addWidget(ComboBox5, 0, 2);
    g2->addWidget(RadioButton3, 1, 0);
    g2->addWidget(RadioButton4, 1, 1);
    g2->addWidget(ComboBox4, 1, 2);
    g2->addWidget(Edit3, 1, 3);
    root->addWidget(GroupBox2);
    // Everything below the buttons shows only when a caller enlarges the
    // form; here the request group shows only when a caller shows it.
    GroupBox2->setVisible(false);

    CheckBox3 = hidden(Named(new QCheckBox(this), u"CheckBox3"_s));
    Bevel3 = hidden(Named(new QFrame(this), u"Bevel3"_s));
    root->addWidget(CheckBox3);
    root->addWidget(Bevel3);
    // Fills in BitBtn1 and BitBtn2, so it has to run before the connects below.
    root->addLayout(ui::acceptCancelRow(this, BitBtn1, BitBtn2));

    // The defaults are set before the connects, so that no handler queries the database while the
    // form is being built and the caller has not yet set its mode.
    RadioButton1->setChecked(true);
    RadioButton3->setChecked(true);
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, [this] { DateTimePicker1Change(); });
    connect(ComboBox6, &QComboBox::currentIndexChanged, this, [this] { DateTimePicker1Change(); });
    connect(DateTimePicker2, &QDateEdit::dateChanged, this, [this] { DateTimePicker2Change(); });
    connect(ComboBox5, &QComboBox::currentIndexChanged, this, [this] { DateTimePicker2Change(); });
    // This signal also comes when code refills the list or sets the index, not just when the user
    // chooses. The preview comes first, then the note for the new choice.
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] {
        ComboBox2Change();
        ShowChoiceNote();
    });
    // The two buttons of the group exclude each other, so this one toggles on either choice and
    // RadioButton1 needs no connection of its own.
    connect(RadioButton2, &QRadioButton::toggled, this, [this] { ShowChoiceNote(); });
    connect(ComboBox4, &QComboBox::currentIndexChanged, this, [this] { ComboBox4Change(); });
    connect(BitBtn1, &QPushButton::clicked, this, &TKonPlF::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
}

// An empty answer has two meanings, which `known` tells apart: `prilog` is a known mode without a
// code of its own, while a mode outside the table is unknown. Both pointers may be null.
QString TKonPlF::DocumentCodeOfMode(const QString& mode, bool* withRecord, bool* known)
{
    const auto at = modeCodes().find(mode);
    if (known)
        *known = at != modeCodes().end();
    if (withRecord)
        *withRecord = at != modeCodes().end() && at->second.withRecord;
    return at == modeCodes().end() ? QString() : at->second.code;
}

qint64 TKonPlF::OrderNumberOf(const QString& entry)
{
    // Takes the text before the first space; an empty entry, or one that does not begin with a
    // number, gives 0.
    return entry.section(u' ', 0, 0).toLongLong();
}

qint64 TKonPlF::RecordOf(const QString& entry)
{
    // The marker is two characters long, hence the offset of 2: `12 @345` gives 345. An entry
    // without the marker gives 0, the sign for no record.
    const qsizetype at = entry.indexOf(u" @"_s);
    return at < 0 ? 0 : entry.mid(at + 2).trimmed().toLongLong();
}

// A missing, closed or empty options dataset, a missing field and a null value all count as the
// option being off.
bool TKonPlF::nextYearOption() const
{
    db::Dataset* options = podaci_.MyOpcije;
    if (!options || !options->active() || options->isEmpty())
        return false;
    const db::Field* f = options->findField(u"UlRacNY"_s);
    return f && !f->isNull() && f->asInteger() == 1;
}

// `year` counts only when the option is on and ComboBox6 has items; otherwise the active
// connection answers whatever year was asked for. Firm 1 and year 2025 give `Kor1God2025`. The
// other year's connection is the shared one of `podaci_`, not one owned by the dialog.
db::Connection& TKonPlF::listConnection(const QString& year)
{
    if (!nextYearOption() || ComboBox6->count() == 0)
        return podaci_.budzet;
    const shell::Session& s = podaci_.session();
    const QString database = u"Kor"_s + QString::number(s.ActiveFirmNumber) + u"God"_s + year;
    if (!podaci_.ConnectNextYear(s.ServerName, database))
        throw db::DbError(u"Nije moguće povezivanje sa bazom "_s + database + u'.');
    return podaci_.NY;
}

void TKonPlF::DateTimePicker1Change()
{
    // Only the commitment query uses this text; the order lookup takes the QDate itself.
    const QString date = db::sql::text(DateTimePicker1->date().toString(u"yyyy.MM.dd"_s));
    // This mode has no existing orders to offer, so the list is emptied without a query.
    if (ChooserMode == u"ugovor"_s) {
        ShowExistingEntries(RadioButton1, RadioButton2, ComboBox2, {});
        return;
    }
    bool withRecord = false;
    bool known = false;
    // A DocumentCode set by the caller replaces the mode's code but does not make a mode known:
    // outside the table and `obaveza` the method returns and leaves the list as it was.
    const QString modeCode = DocumentCodeOfMode(ChooserMode, &withRecord, &known);
    const QString code = DocumentCode.isEmpty() ? modeCode : DocumentCode;
    if (!known && ChooserMode != u"obaveza"_s)
        return;
    try {
        QStringList entries;
        QList<qint64> records;
        if (ChooserMode == u"obaveza"_s) {
            db::Connection& c = listConnection(ComboBox6->currentText());
            c.ensureConnected();
            // Each commitment of the day once, with the document it was made
            // for and its amount: the number stands first, as the callers
            // read it.
            const db::ResultSet rs = c.query(
                u"select g.brojzahteva, coalesce(max(g.BrojDok), ''), coalesce(max(g.Iznos), 0) from priloggla5 g, "
                "prilogstavke5 s where g.record=s.recfin and s.datpl="_s
                + date + u" group by g.brojzahteva order by g.brojzahteva"_s);
            for (const auto& row : rs.rows)
                entries << CommitmentEntry(row[0].toString(), row[1].toString(),
                                           core::Money::fromAmount(row[2].toDouble()));
        } else {
            // Only `avans` and `racun` can read another year's orders, and InvoicePaymentYear
            // names that year. ComboBox6 must merely have items here; its selection is read for
            // commitments alone.
            QString year = QString::number(podaci_.session().ActiveYear);
            if ((ChooserMode == u"avans"_s || ChooserMode == u"racun"_s) && !InvoicePaymentYear.isEmpty())
                year = InvoicePaymentYear;
            db::Connection& c = ChooserMode == u"avans"_s || ChooserMode == u"racun"_s ? listConnection(year)
                                                                                     : podaci_.budzet;
            c.ensureConnected();
            entries = ExistingOrderEntries(c, DateTimePicker1->date(), code, withRecord, &records);
        }
        // The day's order of an invoice is proposed; a request's posting
        // makes its own order, and a document its own commitment (the
        // caller proposes the one its document already has).
        static const QStringList proposing{u"avans"_s, u"racun"_s, u"ulavans"_s, u"ulracun"_s, u"SPOAvans"_s,
                                           u"SPORacun"_s};
        // The last argument asks for an entry to be proposed. `records` stays empty for
        // commitments, so the loop below gives their items no data.
        ShowExistingEntries(RadioButton1, RadioButton2, ComboBox2, entries, proposing.contains(ChooserMode));
        // Each order's record goes with its entry: a caller reads it from
        // the item, not from the entry's text.
        for (int i = 0; i < records.size() && i < ComboBox2->count(); ++i)
            ComboBox2->setItemData(i, records[i]);
    } catch (const db::DbError& e) {
        // No entry of another date or year stays to be chosen.
        ShowExistingEntries(RadioButton1, RadioButton2, ComboBox2, {});
        showError(e);
    }
    // Reached after a failed read as well, so that the note fits the emptied list and not the
    // former choice.
    ShowChoiceNote();
}

void TKonPlF::DateTimePicker2Change()
{
    // `bpo` also goes into RequestEntryPages to tell the two kinds of invoice apart; with neither
    // kind ComboBox4 is left alone.
    const bool bpo = ChooserMode == u"BPORacun"_s || ChooserMode == u"BPOAvans"_s;
    const bool spo = ChooserMode == u"SPORacun"_s || ChooserMode == u"SPOAvans"_s;
    try {
        const shell::Session& s = podaci_.session();
        QString database;
        int year = 0;
        if (nextYearOption() && !ComboBox5->currentText().isEmpty()) {
            database = u"Kor"_s + QString::number(s.ActiveFirmNumber) + u"God"_s + ComboBox5->currentText();
            // The call is made for its answer: a database that cannot be reached stops the refill
            // here. The list itself is read over `budzet`, which gets the other database by name.
            if (!podaci_.ConnectNextYear(s.ServerName, database))
                throw db::DbError(u"Nije moguće povezivanje sa bazom "_s + database + u'.');
            year = ComboBox5->currentText().toInt();
        }
        if (!bpo && !spo)
            return;
        podaci_.budzet.ensureConnected();
        // The list is read a page at a time as it is shown: an invoice paid
        // in many parts lists many requests. The invoice and its payments
        // are the active year's; the requests they name may be another's.
        ComboBox4->setModel(new RequestEntryPages(podaci_.budzet, InvoiceKey, DateTimePicker2->date(), bpo, ComboBox4,
                                                  database, year, year != 0 ? s.ActiveYear : 0));
        // Without requests for this invoice and date the choice of an existing one is disabled.
        const bool existing = ComboBox4->count() > 0;
        RadioButton4->setEnabled(existing);
        ComboBox4->setEnabled(existing);
        RadioButton3->setEnabled(true);
        // A new request is proposed again after each refill, even when there are existing ones, so
        // adding to one is always a deliberate choice.
        RadioButton3->setChecked(true);
        if (existing)
            ComboBox4->setCurrentIndex(0);
    } catch (const db::DbError& e) {
        // No request of another invoice or date stays to be chosen.
        if (bpo || spo) {
            // QComboBox deletes a replaced model whose parent it is, so giving the model ComboBox4
            // as parent keeps old lists from piling up.
            ComboBox4->setModel(new QStringListModel(ComboBox4));
            RadioButton4->setEnabled(false);
            ComboBox4->setEnabled(false);
            RadioButton3->setChecked(true);
        }
        showError(e);
    }
}

// The number must stand first with a space after it, since CommitmentNumberOf cuts there. Number
// 000123 and document 45 give `000123  dok. 45, ` and then the amount; a blank document leaves its
// part out.
QString TKonPlF::CommitmentEntry(const QString& number, const QString& document, core::Money amount)
{
    return number + u"  "_s + (document.trimmed().isEmpty() ? QString() : u"dok. "_s + document.trimmed() + u", "_s)
        + amount.text();
}

QString TKonPlF::CommitmentNumberOf(const QString& entry)
{
    // Stays text, unlike OrderNumberOf, so leading zeros survive: 000123 does not become 123.
    return entry.section(u' ', 0, 0);
}

bool TKonPlF::ChooseCommitment(const QString& number)
{
    for (int i = 0; i < ComboBox2->count(); ++i)
        if (CommitmentNumberOf(ComboBox2->itemText(i)) == number) {
            // A change of index runs ComboBox2Change and so opens the preview, unless
            // SuppressPreviewOnce was set before. When nothing matches, the list and the radio
            // buttons are left as they were.
            ComboBox2->setCurrentIndex(i);
            RadioButton2->setChecked(true);
            return true;
        }
    return false;
}

void TKonPlF::ComboBox2Change()
{
    const QString number = CommitmentNumberOf(ComboBox2->currentText());
    // The exchange stands first so that the flag is used up by this change whatever the mode;
    // behind the other tests it could stay set and swallow a later preview.
    if (std::exchange(SuppressPreviewOnce, false) || ChooserMode != u"obaveza"_s || number.isEmpty())
        return;
    // The chosen commitment's lines, from the year the list was read in.
    try {
        db::Connection& c = listConnection(ComboBox6->currentText());
        c.ensureConnected();
        // The dataset ends with this block, so the preview may use it only while ShowTableWindow
        // runs.
        db::QueryDataset lines(c, u"obZaht"_s,
                               {u"select s.rednibroj,s.ek,s.iznos,s.datumplacanja, s.ik, s.fk,s.pek,s.izf,s.pif,s.sp"_s,
                                u"from prilogstavke5 s, priloggla5 g"_s, u"where g.record=s.recfin"_s,
                                u"and g.brojzahteva="_s + db::sql::text(number)});
        {
            // The inner block gives the cursor back before the window opens; otherwise the user
            // would look through the lines under a busy cursor.
            ui::BusyCursor busy;
            lines.open();
        }
        TableWindowRequest preview;
        preview.caption = u"Prikaz zahteva za preuzimanje obaveze broj ["_s + number + u']';
        preview.dataset = &lines;
        ShowTableWindow(podaci_, this, preview);
    } catch (const db::DbError& e) {
        showError(e);
    }
}

bool TKonPlF::CheckNewRequestNumber()
{
    // Mode 1 checks Edit4 against `priloggla5`, mode 2 checks Edit3 against `priloggla`. Other
    // modes have no field to check, and an empty field passes as no number entered.
    QLineEdit* edit = NumberCheckMode == 1 ? Edit4 : NumberCheckMode == 2 ? Edit3 : nullptr;
    if (!edit || edit->text().isEmpty())
        return true;
    const QString number = edit->text();
    if (number.size() != 6) {
        ui::showMessage(u"Dužina broja zahteva mora biti 6 karaktera.\r\nOperacija otkazana."_s);
        return false;
    }
    // Length and digits are tested before the database is asked: 000123 goes on to the lookup,
    // while 12345 and 12a456 end here with a message.
    for (const QChar c : number)
        if (!shell::IsDigitChar(c)) {
            ui::showMessage(
                u"Broj zahteva ne sme u sebi da sadrži karaktere koji nisu brojevi.\r\nOperacija otkazana."_s);
            return false;
        }
    const QString table = NumberCheckMode == 1 ? u"priloggla5"_s : u"priloggla"_s;
    podaci_.budzet.ensureConnected();
    if (podaci_.budzet.scalar(u"select count(*) from "_s + table + u" where brojzahteva="_s + db::sql::text(number))
            .toLongLong()
        > 0) {
        ui::showMessage(u"Uneseni broj zahteva za plaćanje već postoji.\r\nOperacija otkazana."_s);
        return false;
    }
    return true;
}

void TKonPlF::BitBtn1Click()
{
    // A refused number leaves the dialog open with its entries, so the user can correct it or
    // cancel.
    if (CheckNewRequestNumber())
        accept();
}

void TKonPlF::ShowChoiceNote()
{
    QString note;
    // The callback is optional. Without one, or when it fails on the database, the text stays
    // empty and the label is hidden.
    if (ChoiceNote) {
        try {
            note = ChoiceNote();
        } catch (const db::DbError&) {
            // Nothing is said before the choice; what the command does is
            // weighed again when it runs.
        }
    }
    Label6->setText(note);
    Label6->setVisible(!note.isEmpty());
}

int TKonPlF::ShowModal()
{
    // Callers use this instead of exec(), so that the dialog runs through the prompter like the
    // messages do; the result of exec() is what the prompter is given to hand back.
    return ui::prompter().modalForm(u"TKonPlF"_s, [this] { return exec(); });
}

void TKonPlF::showEvent(QShowEvent* event)
{
    // Each showing puts the date back to today, so a date set before ShowModal survives only in
    // mode `nakn`. The list is refilled by this only when the date really changes; setting the
    // same date emits no signal.
    if (DateKeepMode != u"nakn"_s)
        DateTimePicker1->setDate(Today(podaci_));
    // Callers show or hide controls before opening, so the size is fitted here and not in the
    // constructor.
    adjustSize();
    QDialog::showEvent(event);
}

void FillTargetYears(shell::TPodaciF& podaci, QComboBox& years)
{
    const shell::Session& s = podaci.session();
    // Upper case, because the names are raised before comparing. For firm 1 the stem `KOR1GOD`
    // keeps out `KOR12GOD2025`, and the four-digit pattern keeps out names with anything else
    // after the stem.
    const QString stem = u"KOR"_s + QString::number(s.ActiveFirmNumber) + u"GOD"_s;
    podaci.budzet.ensureConnected();
    const db::ResultSet rs = podaci.budzet.query(u"show databases"_s);
    int newest = 0;
    static const QRegularExpression year(u"^\\d{4}$"_s);
    for (const auto& r : rs.rows) {
        const QString name = r[0].toString().toUpper();
        if (!name.startsWith(stem) || !year.match(name.mid(stem.size())).hasMatch())
            continue;
        newest = std::max(newest, name.right(4).toInt());
    }
    // Clearing the box and adding the first item change its index, so a box already connected to a
    // handler runs it here.
    years.clear();
    // The list runs without gaps from the active year to the newest database found: 2024 and 2026
    // also give 2025, whether or not that database exists. When the newest lies before the active
    // year, the list stays empty.
    for (int y = s.ActiveYear; newest >= s.ActiveYear && y <= newest; ++y)
        years.addItem(QString::number(y));
    if (years.count() > 0)
        years.setCurrentIndex(0);
}

} // namespace requests
