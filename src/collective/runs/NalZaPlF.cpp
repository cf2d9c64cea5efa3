/*
 * Shows, fills, prints and configures a foreign payment order whose boxes are known by number. The
 * same numbers key the box map, the configuration columns, the defaults and the values of the
 * printed layout, so a number must mean the same box everywhere. As a configuration window, the
 * form loads and saves the row of `devzar_nalzapl_konf`. As an order, it is filled by hand, from
 * the user's defaults or from a chosen per diem calculation, and then printed after its amounts
 * are checked. The menu caption decides which of the two opens.
 */
#include "collective/runs/NalZaPlF.h"
#include "shell/PersonNames.h"

#include "payroll/ForeignPaymentOrderLayout.h"
#include "payroll/IzvZaradeF.h"
#include "platform/core/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/NamedLock.h"
#include "platform/db/SqlLiteral.h"
#include "platform/db/Transaction.h"
#include "platform/prompt/Prompter.h"
#include "platform/report/ReportDataSource.h"
#include "platform/report/ReportLayoutEngine.h"
#include "platform/ui/CenterOnScreen.h"
#include "platform/ui/GuardedCommand.h"
#include "platform/ui/ScrollingPage.h"
#include "shell/DefF.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QAction>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace collective {

using namespace Qt::StringLiterals;

namespace {

/// An edit the configuration keeps: its column and the column's width.
struct ConfigColumn {
    int edit;
    const char* column;
    int width;
};

// This one table drives the select, the insert, the update, the clearing before a load and the
// length limits of the boxes. A new entry therefore needs both a column in the database and a box
// with that number in the constructor.
constexpr ConfigColumn kConfigColumns[] = {
    {488, "strVrstaBroj1", 3},        {489, "strVrstaBroj2", 3},        {442, "strNalogodavac", 100},
    {552, "strNaziv", 255},           {466, "strMaticniBroj", 20},      {443, "strBankaNaziv", 100},
    {467, "strBankaMaticniBroj", 20}, {490, "strNalogBr", 100},         {491, "strUKorist", 100},
    {492, "strUKoristOznaka", 50},    {493, "strKod", 100},             {494, "strKodOznaka1", 20},
    {495, "strKodOznaka2", 20},       {496, "strValutaOznaka", 10},     {498, "strValutaSifra", 20},
    {500, "strSifraOsnova", 10},      {503, "strOpisTransakcije", 200}, {542, "strBrojKreditnePrijave", 50},
    {543, "strGodinaKredita", 10},    {558, "strPosebnaOznaka", 20},
};

/// The amount edits, in box order, with the field name their message gives.
constexpr std::pair<int, const char*> kAmountEdits[] = {
    {497, "Iznos u valuti"},      {504, "Iznos bruto obaveze"},          {510, "Iznos bruto obaveze"},
    {516, "Iznos bruto obaveze"}, {522, "Iznos bruto obaveze"},          {541, "Neto iznos u valuti plaćanja"},
    {550, "Dinarska protivvrednost"},
};

/// The user's default values of the order ("Stavke NP", `f1` to `f11`) by
/// the edit each goes into.
constexpr std::pair<int, int> kDefaultEdits[] = {{442, 1}, {552, 2}, {466, 3}, {443, 4}, {467, 5}, {489, 6},
                                                 {490, 7}, {491, 8}, {493, 9}, {496, 10}, {500, 11}};

// The lock is found by this name, so code that adds the first configuration row has to use the
// same one.
const QString kConfigLock = u"devzar_nalzapl_konf"_s;

// Gives an empty text when no firm is active, when the field does not exist and when it is null,
// so callers need no checks of their own.
QString activeFirmText(const shell::TPodaciF& podaci, const QString& field)
{
    const db::Dataset* firm = podaci.MyAktFirma;
    if (!firm || !firm->active() || firm->isEmpty())
        return {};
    const db::Field* f = firm->findField(field);
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

/// The foreign per diems of the permanent employees, one row per
/// calculation line with its advance and its final amount summed over its
/// cost items in cents: Record, the employee's name, the month, the two
/// amounts, the calculation's number and dates.
struct PerDiemRow {
    qint64 record = 0;
    QString name;
    int month = 0;
    core::Money advance;
    core::Money final;
    // The grid's eight texts in column order; positions 3 and 4 are the two amounts, written once
    // the sums are complete.
    QStringList shown;
};

std::vector<PerDiemRow> perDiemRows(db::Connection& budzet)
{
    // The order by Record keeps the cost items of one calculation next to each other, which the
    // grouping below depends on. The join with the items leaves out a calculation that has none.
    const db::ResultSet rs = budzet.query(
        u"select s.Record, z.Ime, z.Imeoca, z.Prezime, s.BrojObracuna, s.mesec, s.Brojugovora, s.Datum,"
        " s.DatumObracuna, t.Akont * t.KolicinaAkont, t.Iznos * t.KolicinaIznos"
        " from naknadestavke s join zaposleni z on z.Record = s.RecGla and z.Status = 'stalno zaposlen'"
        " join naknadetroskovi t on t.RecGla = s.Record"
        " where s.vrstaNaknade = 'devizne' order by s.BrojObracuna, s.Record, t.record"_s);
    std::vector<PerDiemRow> rows;
    for (const auto& r : rs.rows) {
        const qint64 record = r[0].toLongLong();
        // A change of Record starts a new row; further items of the same calculation only add to
        // its amounts.
        if (rows.empty() || rows.back().record != record) {
            PerDiemRow row;
            row.record = record;
            row.name = shell::NameWithFather(r[3].toString(), r[2].toString(), r[1].toString());
            row.month = r[5].toInt();
            row.shown = {row.name, r[4].toString(), r[5].toString(), QString(), QString(), r[6].toString(),
                         r[7].toDate().toString(u"dd.MM.yyyy"_s), r[8].toDate().toString(u"dd.MM.yyyy"_s)};
            rows.push_back(row);
        }
        // Each item is rounded to cents before it is added, as FillFromPerDiem rounds each
        // statistics line. Two items of 10.004 give 20.00; adding first and rounding later would
        // give 20.01.
        rows.back().advance += core::Money::fromAmount(r[9].toDouble());
        rows.back().final += core::Money::fromAmount(r[10].toDouble());
    }
    for (PerDiemRow& row : rows) {
        row.shown[3] = row.advance.text();
        row.shown[4] = row.final.text();
    }
    return rows;
}

/// The list "Pretraga deviznih dnevnica": the row current when it closes,
/// however it closes.
std::optional<PerDiemRow> choosePerDiem(QWidget* parent, db::Connection& budzet)
{
    // The rows stay in memory in the order shown. The grid is not sortable, so a grid row's index
    // is also the index into this vector.
    const std::vector<PerDiemRow> rows = perDiemRows(budzet);
    QDialog dialog(parent);
    dialog.setObjectName(u"TTabelaF"_s);
    dialog.setWindowTitle(u"Pretraga deviznih dnevnica"_s);
    dialog.setSizeGripEnabled(true);
    auto* layout = new QVBoxLayout(&dialog);
    auto* grid = new QTableWidget(static_cast<int>(rows.size()), 8, &dialog);
    grid->setObjectName(u"DBGrid1"_s);
    grid->setHorizontalHeaderLabels({u"Zaposleni"_s, u"Broj obračuna"_s, u"Mesec"_s, u"Akontacija"_s,
                                     u"Iznos"_s, u"Broj ugovora"_s, u"Datum"_s, u"Datum obračuna"_s});
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->horizontalHeader()->setStretchLastSection(true);
    for (int row = 0; row < static_cast<int>(rows.size()); ++row)
        for (int c = 0; c < 8; ++c)
            grid->setItem(row, c, new QTableWidgetItem(rows[static_cast<size_t>(row)].shown.value(c)));
    // The first row is current from the start, so closing the list without touching it chooses
    // that row.
    if (!rows.empty())
        grid->setCurrentCell(0, 0);
    layout->addWidget(grid);
    QObject::connect(grid, &QTableWidget::cellDoubleClicked, &dialog, &QDialog::accept);
    dialog.resize(800, 500);
    ui::centerOnScreen(&dialog);
    ui::prompter().modalForm(u"TTabelaF"_s, [&dialog] { return dialog.exec(); });
    // The dialog's result is not looked at; the grid can still be asked because the dialog lives
    // until this function returns.
    const int current = grid->currentRow();
    if (rows.empty() || current < 0)
        return std::nullopt;
    return rows[static_cast<size_t>(current)];
}

} // namespace

const QList<int>& PaymentOrderConfigEdits()
{
    // Built on the first call and then kept, in the order of `kConfigColumns`.
    static const QList<int> edits = [] {
        QList<int> e;
        for (const ConfigColumn& c : kConfigColumns)
            e << c.edit;
        return e;
    }();
    return edits;
}

// An empty optional means nothing has been saved yet, which differs from a saved row whose texts
// are all empty.
std::optional<PaymentOrderTexts> LoadPaymentOrderConfig(db::Connection& budzet)
{
    QStringList columns;
    for (const ConfigColumn& c : kConfigColumns)
        columns << QString::fromLatin1(c.column);
    const db::ResultSet rs = budzet.query(u"select "_s + columns.join(u", "_s) + u" from devzar_nalzapl_konf limit 1"_s);
    if (rs.rows.empty())
        return std::nullopt;
    PaymentOrderTexts texts;
    // The select lists its columns in table order, so result column i belongs to entry i. Nulls
    // turn into empty texts.
    for (size_t i = 0; i < std::size(kConfigColumns); ++i)
        texts.insert(kConfigColumns[i].edit, rs.rows[0][i].toString());
    return texts;
}

void SavePaymentOrderConfig(db::Connection& budzet, const PaymentOrderTexts& texts)
{
    QStringList columns, values, assignments;
    // One pass builds the lists for both statements, so insert and update cover the same columns.
    // A box missing from `texts` is saved as empty text.
    for (const ConfigColumn& c : kConfigColumns) {
        const QString column = QString::fromLatin1(c.column);
        const QString v = db::sql::text(texts.value(c.edit));
        columns << column;
        values << v;
        assignments << column + u" = "_s + v;
    }
    db::Transaction t(budzet);
    // Two workstations saving the first configuration at once add one row.
    db::NamedLock::holdForTransaction(budzet, kConfigLock);
    // The count has to come after the lock: counted before it, two workstations could both see 0
    // and both insert.
    if (budzet.scalar(u"select count(*) from devzar_nalzapl_konf"_s).toLongLong() == 0)
        budzet.exec(u"insert into devzar_nalzapl_konf ("_s + columns.join(u", "_s) + u") values ("_s
                    + values.join(u", "_s) + u')');
    else
        // Every row alike, whichever of them a reader takes first.
        budzet.exec(u"update devzar_nalzapl_konf set "_s + assignments.join(u", "_s));
    t.commit();
}

// There are three outcomes: an empty text for a blank box, the amount in its standard form, or no
// value when the text is not an amount.
std::optional<QString> PaymentOrderAmountText(const QString& typed)
{
    QString t = typed.trimmed();
    if (t.isEmpty())
        return QString();
    // Dots are taken as thousands separators: "1.234,50" is parsed as "1234,50". A dot is thus not
    // a decimal mark, and "12.50" is parsed as "1250".
    t.remove(u'.');
    try {
        return core::Money::parse(t).text();
    } catch (const std::invalid_argument&) {
        return std::nullopt;
    }
}

// --- the form ----------------------------------------------------------------------

TNalZaPlF::TNalZaPlF(shell::TPodaciF& podaci, bool configuration, QWidget* parent)
    : QWidget(parent), podaci_(podaci), configuration_(configuration)
{
    setObjectName(u"NalZaPlF"_s);
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    Label25 = new QLabel(u"Devizne dnevnice"_s, this);
    Label25->setObjectName(u"Label25"_s);
    top->addWidget(Label25);
    // Buttons stand in the order of these calls, which puts Button1 last in the row.
    const auto button = [&](const QString& name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        top->addWidget(b);
        return b;
    };
    Button2 = button(u"Button2"_s, u"Akontacija"_s);
    Button3 = button(u"Button3"_s, u"Konačni obračun"_s);
    Button4 = button(u"Button4"_s, u"Predodredjene vrednosti"_s);
    Button1 = button(u"Button1"_s, configuration ? u"Snimi"_s : u"Ispis"_s);
    top->addStretch();
    outer->addLayout(top);

    auto* body = new QWidget(this);
    body->setObjectName(u"NalogPolja"_s);
    auto* boxes = new QVBoxLayout(body);
    const auto group = [&](const QString& title) {
        auto* g = new QGroupBox(title, body);
        auto* grid = new QGridLayout(g);
        boxes->addWidget(g);
        return grid;
    };
    // Every box is captioned with what it holds; the caption names the box
    // for a screen reader too.
    const auto add = [&](QGridLayout* grid, int row, int column, int n, const QString& label) {
        auto* e = new QLineEdit(body);
        e->setObjectName(u"Edit"_s + QString::number(n));
        e->setAccessibleName(label);
        // The map is how the rest of the form reaches a box, by the number that is also in its
        // object name.
        edits_.insert(n, e);
        auto* caption = new QLabel(label, body);
        caption->setBuddy(e);
        // Each logical row takes two grid rows, the caption above its box: row 3 uses grid rows 6
        // and 7.
        grid->addWidget(caption, row * 2, column);
        grid->addWidget(e, row * 2 + 1, column);
        return e;
    };
    QGridLayout* g = group(u"Nalog za plaćanje"_s);
    add(g, 0, 0, 488, u"Obrazac"_s);
    add(g, 0, 1, 489, u"Vrsta"_s);
    g = group(u"1 Nalogodavac"_s);
    add(g, 0, 0, 442, u"Nalogodavac (1)"_s);
    add(g, 1, 0, 552, u"Nalogodavac (2)"_s);
    add(g, 2, 0, 466, u"Matični broj"_s);
    g = group(u"2 Banka"_s);
    add(g, 0, 0, 443, u"Banka"_s);
    add(g, 1, 0, 467, u"Matični broj"_s);
    g = group(u"3 Nalog broj"_s);
    add(g, 0, 0, 490, u"Nalog broj"_s);
    g = group(u"4 U korist"_s);
    add(g, 0, 0, 491, u"U korist"_s);
    add(g, 0, 1, 492, u"Oznaka"_s);
    g = group(u"5 Kod"_s);
    add(g, 0, 0, 493, u"Kod"_s);
    add(g, 0, 1, 494, u"Oznaka 1"_s);
    add(g, 0, 2, 495, u"Oznaka 2"_s);
    g = group(u"6 Valuta i iznos"_s);
    add(g, 0, 0, 496, u"Oznaka valute"_s);
    add(g, 0, 1, 497, u"Iznos u valuti"_s);
    add(g, 0, 2, 498, u"Sa valutom"_s);
    g = group(u"7 Statistika"_s);
    const QString headings[] = {u"Redni broj"_s, u"Šifra osnova"_s, u"Br. ugov.iz kontrrol."_s,
                                u"God. iz kontrol."_s, u"Opis transakcije"_s,
                                u"Iznos bruto obaveze (+) Iznos smanjenja plaćanja (-)"_s};
    // Four lines of six boxes are numbered without gaps from 499 to 522. The amount is the last
    // box of a line: line index 2 gives 499 + 12 + 5 = 516, which `kAmountEdits` lists. Changing
    // the layout here shifts those numbers.
    for (int line = 0; line < 4; ++line)
        for (int c = 0; c < 6; ++c)
            add(g, line, c, 499 + line * 6 + c,
                line == 0 ? headings[c] : headings[c] + u" ("_s + QString::number(line + 1) + u". red)"_s);
    // Placed in the amount column, under the four line amounts.
    add(g, 4, 5, 541, u"Neto iznos u valuti plaćanja"_s);
    g = group(u"8 Kredit"_s);
    add(g, 0, 0, 542, u"Broj kreditne prijave"_s);
    add(g, 0, 1, 543, u"Godina kredita"_s);
    add(g, 0, 2, 558, u"Posebna oznaka"_s);
    g = group(u"9 Svrha plaćanja"_s);
    add(g, 0, 0, 544, u"Opis (svrha plaćanja)"_s);
    add(g, 1, 0, 545, u"Mesto i datum"_s);
    g = group(u"10 Popunjava banka"_s);
    add(g, 0, 0, 546, u"Na teret"_s);
    add(g, 0, 1, 547, u"U korist"_s);
    add(g, 1, 0, 548, u"Na teret"_s);
    add(g, 1, 1, 549, u"U korist"_s);
    g = group(u"11 Dinarska protivvrednost"_s);
    add(g, 0, 0, 550, u"Dinarska protivvrednost"_s);
    g = group(u"12 Mesto i datum"_s);
    add(g, 0, 0, 551, u"Mesto i datum"_s);
    // The page scrolls up and down only: the window opens as wide as its
    // widest box row.
    outer->addWidget(new ui::ScrollingPage(body, this), 1);

    // The configuration window offers only saving, so the commands that fill an order are hidden
    // along with their label.
    if (configuration) {
        Button2->hide();
        Button3->hide();
        Button4->hide();
        Label25->hide();
        // What the configuration keeps fits its columns.
        for (const ConfigColumn& c : kConfigColumns)
            edits_.value(c.edit)->setMaxLength(c.width);
        connect(Button1, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { SavePaymentOrderConfig(); }); });
    } else {
        // Neither the defaults nor a per diem writes box 488, so this preset stays until the user
        // changes it.
        edits_.value(488)->setText(u"70"_s);
        connect(Button1, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { PrintPaymentOrder(); }); });
    }
    connect(Button2, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { FillFromPerDiem(true); }); });
    connect(Button3, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { FillFromPerDiem(false); }); });
    connect(Button4, &QPushButton::clicked, this, [this] { ui::runGuarded([this] { Button4Click(); }); });
}

// Gives a null pointer for a number that has no box.
QLineEdit* TNalZaPlF::edit(int n) const
{
    return edits_.value(n);
}

PaymentOrderTexts TNalZaPlF::texts() const
{
    PaymentOrderTexts t;
    for (auto it = edits_.constBegin(); it != edits_.constEnd(); ++it)
        t.insert(it.key(), it.value()->text());
    return t;
}

bool TNalZaPlF::PrintPaymentOrder()
{
    // Works on a copy of the texts: amounts are put into standard form for the print while the
    // boxes keep what was typed.
    PaymentOrderTexts t = texts();
    // The first amount that cannot be read stops the print with a message naming its field. Blank
    // amounts pass and print empty.
    for (const auto& [n, name] : kAmountEdits) {
        const std::optional<QString> printed = PaymentOrderAmountText(t.value(n));
        if (!printed) {
            ui::showMessage(u"Nije pravilno formatirano polje ["_s + QString::fromUtf8(name)
                            + u"].\r\nOperacija otkazana."_s);
            return false;
        }
        t.insert(n, *printed);
    }
    const QStringList names = payroll::ForeignPaymentOrderValueNames();
    report::MemoryDataSource order(names);
    QVariantList row;
    // The layout's value names are box numbers as text, so each value is found by converting its
    // name; a number without a box prints as an empty text.
    for (const QString& name : names)
        row << t.value(name.toInt());
    order.addRow(row);
    report::PageDocument document;
    {
        // The inner block ends the busy cursor before the preview opens.
        ui::BusyCursor busy;
        document = report::ReportLayoutEngine().run(payroll::TIzvZaradeF().NalPlDev(order));
    }
    payroll::PreviewLayout(document);
    return true;
}

void TNalZaPlF::SavePaymentOrderConfig()
{
    // The qualifier is needed because the member of the same name hides the free function.
    collective::SavePaymentOrderConfig(podaci_.budzet, texts());
}

void TNalZaPlF::LoadPaymentOrderConfig()
{
    // Clearing comes first, so with no saved row the boxes end up empty instead of keeping old
    // texts.
    for (int n : PaymentOrderConfigEdits())
        edits_.value(n)->clear();
    const std::optional<PaymentOrderTexts> saved = collective::LoadPaymentOrderConfig(podaci_.budzet);
    if (!saved)
        return;
    for (auto it = saved->constBegin(); it != saved->constEnd(); ++it)
        edits_.value(it.key())->setText(it.value());
}

// Overwrites the default boxes whatever they hold, with empty text where a default is missing, and
// returns the list so that the caller can take further values from it. `purposeField` names the
// default for box 544 in the form "f14".
QStringList TNalZaPlF::applyDefaults(const QString& purposeField)
{
    const QStringList f = shell::ReadDefaultValues(podaci_, u"Stavke NP"_s).value_or(QStringList());
    // Slots count from 1 and the list from 0: slot 6 is `f.value(5)` and goes to box 489.
    for (const auto& [n, slot] : kDefaultEdits)
        edits_.value(n)->setText(f.value(slot - 1));
    // Dropping the "f" leaves the slot number: "f14" gives 14, read at index 13.
    edits_.value(544)->setText(f.value(purposeField.mid(1).toInt() - 1));
    edits_.value(499)->setText(u"1."_s);
    return f;
}

void TNalZaPlF::Button4Click()
{
    applyDefaults(u"f14"_s);
}

// Later steps overwrite earlier ones, so their order matters: clear, apply the defaults, then set
// the firm, the bank and the amounts of the calculation. Returns false, with all boxes untouched,
// when no calculation was chosen.
bool TNalZaPlF::FillFromPerDiem(bool advance)
{
    db::Connection& budzet = podaci_.budzet;
    const std::optional<PerDiemRow> chosen = choosePerDiem(this, budzet);
    if (!chosen)
        return false;
    ui::BusyCursor busy;
    // Every box the calculation fills starts empty, the four statistics
    // lines too: nothing of an earlier order stays on this one.
    for (int n : {442, 552, 466, 443, 467, 490, 491, 493, 496, 503, 544, 546, 547, 548, 549})
        edits_.value(n)->clear();
    // Covers the 24 statistics boxes, 4 lines of 6. Lines beyond the calculation's items stay
    // empty.
    for (int n = 499; n <= 522; ++n)
        edits_.value(n)->clear();
    // An advance takes its purpose text from f15, a final calculation from f14.
    const QStringList f = applyDefaults(advance ? u"f15"_s : u"f14"_s);
    // Must follow the defaults, which put their own slot 6 into this box.
    edits_.value(489)->setText(advance ? u"5"_s : u"1"_s);
    // Replaces the default payer name with the name found for the active firm's code; if none is
    // found the box becomes empty.
    edits_.value(552)->setText(
        budzet.scalar(u"select Naziv from mydirkorisnici where Sifra = "_s + db::sql::text(activeFirmText(podaci_, u"SifraDir"_s))
                      + u" order by Record limit 1"_s)
            .toString());

    // The bank of the month's compensation constants; without one the
    // defaults stay.
    const QString bankColumn = advance ? u"Racun5"_s : u"Racun8"_s;
    const db::ResultSet bank = budzet.query(
        u"select b.Naziv, b.MaticniBroj from sifrarnici k join zaposleni b on b.Status = 'Banke' and b.Sifra = k."_s
        + bankColumn + u" where k.Sifrarnik = 'Konstante' and k.konstante = 'naknade' and k.Mesec = "_s
        + db::sql::integer(chosen->month) + u" order by k.Record, b.Record limit 1"_s);
    if (!bank.rows.empty()) {
        // The bank's name goes into two boxes, the bank group and the code group.
        edits_.value(443)->setText(bank.rows[0][0].toString());
        edits_.value(493)->setText(bank.rows[0][0].toString());
        edits_.value(467)->setText(bank.rows[0][1].toString());
    }

    const core::Money amount = advance ? chosen->advance : chosen->final;
    edits_.value(491)->setText(chosen->name);
    edits_.value(497)->setText(amount.text());
    // Takes the same products in the same item order as the list of calculations, so with up to
    // four items the lines add up to the total.
    const db::ResultSet items = budzet.query(
        (advance ? u"select Akont * KolicinaAkont from naknadetroskovi where RecGla = "_s
                 : u"select Iznos * KolicinaIznos from naknadetroskovi where RecGla = "_s)
        + db::sql::integer(chosen->record) + u" order by record"_s);
    // Index 12 is default f13, for an advance; index 11 is f12, for a final calculation.
    const QString description = f.value(advance ? 12 : 11);
    // The form has four statistics lines; further items are in the total.
    for (int line = 0; line < 4 && line < static_cast<int>(items.rows.size()); ++line) {
        // The first box of the line. For the third item this is 511: the number goes to 511, the
        // basis code (default f11) to 512, the description to 515 and the amount to 516, while 513
        // and 514 stay empty.
        const int first = 499 + line * 6;
        edits_.value(first)->setText(QString::number(line + 1) + u'.');
        edits_.value(first + 1)->setText(f.value(10));
        edits_.value(first + 4)->setText(description);
        edits_.value(first + 5)->setText(core::Money::fromAmount(items.rows[static_cast<size_t>(line)][0].toDouble()).text());
    }
    // The same total as in box 497, summed over all items: with six items it is larger than the
    // four lines shown above it when the last two are positive.
    edits_.value(541)->setText(amount.text());
    // A clock set on the data module replaces the system time, which lets the date on the order be
    // controlled.
    const QDate today = (podaci_.clock ? podaci_.clock() : QDateTime::currentDateTime()).date();
    edits_.value(545)->setText(activeFirmText(podaci_, u"MestoSedista"_s) + u", "_s + today.toString(u"dd.MM.yyyy"_s));
    return true;
}

// --- the commands ------------------------------------------------------------------

TNalZaPlF* OpenPaymentOrderForm(shell::TPodaciF& podaci, shell::TGlavnaF& window, const QString& caption)
{
    ui::BusyCursor busy;
    // The caption alone selects the mode; any text other than the configuration caption opens an
    // order to fill.
    const bool configuration = caption == kPaymentOrderConfigCaption;
    QMdiSubWindow* sub = window.OpenMdiChild(caption, u"TNalZaPlF"_s,
                                             [&] { return new TNalZaPlF(podaci, configuration); });
    // Null when no window was opened or when it holds some other widget; in both cases nothing is
    // loaded or moved.
    auto* form = sub ? qobject_cast<TNalZaPlF*>(sub->widget()) : nullptr;
    if (!form)
        return nullptr;
    // Loading is separate from construction: the constructor only builds the boxes, and the saved
    // texts are put in here.
    if (configuration)
        form->LoadPaymentOrderConfig();
    sub->move(0, 0);
    // Keeps the width the window opened with and fixes only the height.
    sub->resize(sub->width(), 800);
    return form;
}

void InstallPaymentOrderCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window)
{
    // The menu handlers keep these pointers, so the data module and the main window must outlive
    // the handlers.
    shell::TPodaciF* p = &podaci;
    shell::TGlavnaF* w = &window;
    const std::pair<QString, QString> items[] = {{u"Nalogzaplacanje1"_s, kPaymentOrderCaption},
                                                 {u"Nalogzaplacanjekonfiguracija1"_s, kPaymentOrderConfigCaption}};
    // A menu item that the window does not have is skipped. The caption is copied into the handler
    // because `items` is gone when this function returns.
    for (const auto& [name, caption] : items)
        if (window.menuItem(name))
            window.onMenuItem(name, ui::guarded([p, w, c = caption] { OpenPaymentOrderForm(*p, *w, c); }));
}

} // namespace collective
