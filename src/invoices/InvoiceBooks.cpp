/*
 * Prints the books and supplier balances of incoming and advance invoices, and opens the report
 * window set up for each of them. The static table kBooks drives both: a menu caption selects a
 * row, which settles the source table, the layout and the grouping. OpenInvoiceBook prepares the
 * period and, for grouped books, the list to choose from. When the report is run, the builder
 * registered under the caption passes the request to LayOutInvoiceBook, which reads the rows and
 * lets TIzvFaktF define the pages. RegisterInvoiceBookBuilders has to run before a book can be
 * printed this way.
 */
#include "invoices/InvoiceBooks.h"

#include "invoices/SupplierQueries.h"
#include "invoices/VatRules.h"
#include "ledger/FinReport.h"
#include "ledger/IzvestajF.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/FilterParser.h"
#include "platform/db/SqlLiteral.h"
#include "platform/prompt/Prompter.h"
#include "platform/report/ReportLayoutEngine.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/RecordGrid.h"
#include "shell/GlavnaF.h"
#include "shell/PodaciF.h"
#include "shell/Session.h"

#include <QDateEdit>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>

#include <map>

using namespace Qt::StringLiterals;

namespace invoices {

namespace {

using core::Money;

// Book lists all documents of the period, Group those of one chosen code, Unpaid those with a
// remainder, and Balances one line per supplier.
enum class Layout { Book, Group, Unpaid, Balances };
// What a grouped book is chosen by. In kBooks it is None for every layout except Layout::Group,
// and LayOutInvoiceBook relies on Group rows having one of the other values.
enum class Group { None, Kind, Purpose, Supplier };

// One book. The caption is the key under which it is opened, registered and looked up; the title
// is only printed, so the two cannot be swapped.
struct BookDef {
    const char16_t* caption;
    const char16_t* menuItem;
    const char16_t* title; ///< the caption written with diacritics
    bool advances;
    Layout layout;
    Group group;
};

// Menu item names do not tell which book they open: Knjigaracunazadateavansepovrstiulaznogprometa1
// and Knjiganezatvorenihracunazadateavanse2 both belong to books of incoming invoices. Keep the
// pairs as written and go by the `advances` column.
const BookDef kBooks[] = {
    {u"Knjiga racuna za date avanse", u"knjigaracunazadateavanse1", u"Knjiga računa za date avanse", true,
     Layout::Book, Group::None},
    {u"Knjiga racuna za date avanse po vrsti ulaznog prometa", u"Knjigaracunazadateavansepovrstiulaznepromene1",
     u"Knjiga računa za date avanse po vrsti ulaznog prometa", true, Layout::Group, Group::Kind},
    {u"Knjiga racuna za date avanse po nameni", u"Knjigaracunazadateavanseponameni1",
     u"Knjiga računa za date avanse po nameni", true, Layout::Group, Group::Purpose},
    {u"Knjiga racuna za date avanse po dobavljacima", u"Knjigaracunazadateavansepodobavljacima1",
     u"Knjiga računa za date avanse po dobavljačima", true, Layout::Group, Group::Supplier},
    {u"Knjiga ulaznih racuna", u"Knjigaulaznihracuna1", u"Knjiga ulaznih računa", false, Layout::Book, Group::None},
    {u"Knjiga ulaznih racuna po vrsti ulaznog prometa", u"Knjigaracunazadateavansepovrstiulaznogprometa1",
     u"Knjiga ulaznih računa po vrsti ulaznog prometa", false, Layout::Group, Group::Kind},
    {u"Knjiga ulaznih racuna po nameni", u"Knjigaulaznihracunaponameni1", u"Knjiga ulaznih računa po nameni", false,
     Layout::Group, Group::Purpose},
    {u"Knjiga ulaznih racuna po dobavljacima", u"Knjigaulaznihracunapodobavljacima1",
     u"Knjiga ulaznih računa po dobavljačima", false, Layout::Group, Group::Supplier},
    {u"Salda dobavljaca po racunima za date avanse", u"Saldadobavljaca1",
     u"Salda dobavljača po računima za date avanse", true, Layout::Balances, Group::None},
    {u"Salda dobavljaca po ulaznim racunima", u"Saldadobavljacapoulaynimracunima1",
     u"Salda dobavljača po ulaznim računima", false, Layout::Balances, Group::None},
    {u"Knjiga nezatvorenih racuna za date avanse", u"Knjiganezatvorenihracunazadateavanse1",
     u"Knjiga nezatvorenih računa za date avanse", true, Layout::Unpaid, Group::None},
    {u"Knjiga nezatvorenih ulaznih racuna", u"Knjiganezatvorenihracunazadateavanse2",
     u"Knjiga nezatvorenih ulaznih računa", false, Layout::Unpaid, Group::None},
};

// The comparison is exact, including case. Null means the caption is not one of these books, and
// both callers then give up without a result.
const BookDef* bookOf(const QString& caption)
{
    for (const BookDef& b : kBooks)
        if (caption == QString::fromUtf16(b.caption))
            return &b;
    return nullptr;
}

struct Partner {
    QString name;
    QString address;
    QString taxNumber;
};

/// The partner list by code (the first row of a code counts).
QHash<QString, Partner> partners(db::Connection& c)
{
    QHash<QString, Partner> out;
    for (const auto& r : c.query(u"select sifra, naziv, kucnaadresa, pib from zaposleni where status='komitent' "
                                 "order by record"_s)
                             .rows)
        if (!out.contains(r[0].toString()))
            out.insert(r[0].toString(), {r[1].toString(), r[2].toString(), r[3].toString()});
    return out;
}

QString periodCondition(const QDate& from, const QDate& to)
{
    // Selects by date of issue, not of receipt, and SQL `between` includes both end days. The
    // statement using it must give the document table the alias d.
    return u"d.datumizdavanja between "_s + db::sql::date(from) + u" and "_s + db::sql::date(to);
}

/// The list a book of one group chooses from, and the column of its code.
struct Choice {
    QString dataset;
    QString key;
    QStringList columns;
    QString prompt;
};

Choice choiceOf(const BookDef& b)
{
    switch (b.group) {
    case Group::Kind:
        return {u"UlPromet"_s, u"Sifra"_s, {u"Sifra"_s, u"Naziv"_s}, u"Izaberite vrstu ulaznog prometa"_s};
    case Group::Purpose:
        return {u"Namene"_s, u"Sifra"_s, {u"Sifra"_s, u"Naziv"_s}, u"Izaberite vrstu namene"_s};
    case Group::Supplier:
        // The grid shows KomNaz while the code is taken from sifrapartnera, so key and visible
        // column differ here. Advances and invoices each have their own supplier list.
        return {b.advances ? u"DobAv"_s : u"DobRac"_s, u"sifrapartnera"_s, {u"KomNaz"_s}, u"Izaberite dobavljaca"_s};
    case Group::None:
        break;
    }
    // The empty dataset name tells OpenInvoiceBook to hide the list and its prompt.
    return {};
}

/// The code list of incoming-turnover kinds or purposes: the data module's,
/// or a table on `zaposleni` of that status when it has none.
db::Dataset& codeList(shell::TPodaciF& podaci, const QString& name)
{
    if (db::Dataset* ds = podaci.dataset(name))
        return *ds;
    auto& ds = podaci.createDataset<db::TableDataset>(podaci.budzet, name, u"zaposleni"_s);
    // The list name doubles as the status value, so the list Namene holds the rows with Status
    // 'Namene'. LayOutInvoiceBook looks the names up under the same statuses.
    ds.setFilter(u"Status="_s + db::filterText(name));
    return ds;
}

QDate today(shell::TPodaciF& podaci)
{
    return podaci.clock ? podaci.clock().date() : QDate::currentDate();
}

} // namespace

const std::vector<InvoiceBook>& InvoiceBooks()
{
    static const std::vector<InvoiceBook> books = [] {
        std::vector<InvoiceBook> out;
        for (const BookDef& b : kBooks)
            out.push_back({QString::fromUtf16(b.caption), QString::fromUtf16(b.menuItem)});
        return out;
    }();
    return books;
}

// Reads the documents first and their payments second, then joins them in memory by record number.
// The condition goes into both statements as SQL text and must refer to the document table as d.
std::vector<BookDocument> ReadBookDocuments(db::Connection& c, const QString& table, const QString& paymentKind,
                                            const QString& condition)
{
    const QString from = u" from "_s + db::sql::identifier(table) + u" d where "_s + condition;
    std::vector<BookDocument> documents;
    QHash<qint64, size_t> byRecord;
    const QHash<QString, Partner> names = partners(c);
    const db::ResultSet rs = c.query(
        u"select d.record, d.brojracuna, d.datumprijema, d.datumizdavanja, d.sifrapartnera, d.vrstaulpr, d.pdv, "
        "d.iznossapdv, d.iznospdv, d.osnovica3, d.osnovicabezodb1, d.bezodb1, d.osnovicabezodb2, d.bezodb2, "
        "d.osnovicabezodb4, d.bezodb4, d.osnovicaodb1, d.odb1, d.osnovicaodb2, d.odb2, d.osnovicaodb4, d.odb4"_s
        + from + u" order by d.record"_s);
    documents.reserve(rs.rows.size());
    for (const auto& r : rs.rows) {
        BookDocument d;
        d.record = r[0].toLongLong();
        d.number = r[1].toLongLong();
        d.received = r[2].toDate();
        d.issued = r[3].toDate();
        const QString code = r[4].toString();
        const Partner p = names.value(code);
        // For a code not in the partner list, names.value gives an empty Partner, and trimming
        // leaves just the code.
        d.supplier = (code + u' ' + p.name).trimmed();
        d.address = p.address;
        d.taxNumber = p.taxNumber;
        d.kind = r[5].toString();
        d.vatPayer = r[6].toInt() != 0;
        // Must stay in the order of the select list from its eighth column on: entry 0 takes r[7]
        // (iznossapdv) and entry 14 takes r[21] (odb4). A column added or moved in the statement
        // has to be matched here.
        Money* amounts[] = {&d.total,         &d.vat,          &d.exempt,        &d.baseNoDeduct1, &d.vatNoDeduct1,
                            &d.baseNoDeduct2, &d.vatNoDeduct2, &d.baseNoDeduct4, &d.vatNoDeduct4,  &d.baseDeduct1,
                            &d.vatDeduct1,    &d.baseDeduct2,  &d.vatDeduct2,    &d.baseDeduct4,   &d.vatDeduct4};
        for (size_t i = 0; i < std::size(amounts); ++i)
            *amounts[i] = ledger::MoneyOf(r[7 + static_cast<int>(i)]);
        // Stores the position the document is about to take, which is the size before push_back.
        // An index, unlike a pointer, stays right if the vector moves its elements.
        byRecord.insert(d.record, documents.size());
        documents.push_back(std::move(d));
    }
    if (documents.empty())
        return documents;
    // The paid payments of every document of the book, in one read.
    const db::ResultSet payments = c.query(
        u"select p.recgla, p.datum, p.iznossapdv, p.zahtevbroj, p.finbroj, p.zahtevtabela from ulplacanja p, "_s
        + db::sql::identifier(table) + u" d where p.recgla=d.record and p.placen=1 and p.vrsta="_s
        + db::sql::text(paymentKind) + u" and "_s + condition + u" order by p.recgla, p.datum, p.record"_s);
    for (const auto& r : payments.rows) {
        const auto it = byRecord.constFind(r[0].toLongLong());
        // A payment whose document was not in the first result is skipped, not given a document of
        // its own.
        if (it == byRecord.cend())
            continue;
        documents[*it].payments.push_back({r[1].toDate(), ledger::MoneyOf(r[2]), r[3].toString(),
                                           r[5].toString() == u"1"_s, r[4].toLongLong()});
    }
    return documents;
}

// Adds up amounts and unpaid rests per supplier code over the period. The std::map also sorts the
// result by code as text, so code "10" comes before "9".
std::vector<SupplierBalance> ReadSupplierBalances(db::Connection& c, const QString& table, const QDate& from,
                                                  const QDate& to)
{
    const QHash<QString, Partner> names = partners(c);
    std::map<QString, std::pair<Money, Money>> sums; // invoiced, unpaid rest
    const db::ResultSet rs = c.query(u"select d.sifrapartnera, d.iznossapdv, d.placost2 from "_s
                                     + db::sql::identifier(table) + u" d where "_s + periodCondition(from, to));
    for (const auto& r : rs.rows) {
        auto& s = sums[r[0].toString()];
        s.first += ledger::MoneyOf(r[1]);
        s.second += ledger::MoneyOf(r[2]);
    }
    std::vector<SupplierBalance> out;
    for (const auto& [code, s] : sums) {
        // Decided on the invoiced total alone: a supplier with documents of 500 and -500 is left
        // out.
        if (s.first.isZero())
            continue;
        // The last value is the paid part: 1200 invoiced with 200 unpaid gives 1000.
        out.push_back({(code + u' ' + names.value(code).name).trimmed(), s.first, s.first - s.second});
    }
    return out;
}

// Turns a report request into finished pages; an unknown caption gives no document. The title
// comes from the table, the period from the request's two date values.
std::optional<report::PageDocument> LayOutInvoiceBook(shell::TPodaciF& podaci, const ledger::ReportRequest& request)
{
    const BookDef* b = bookOf(request.caption);
    if (!b)
        return std::nullopt;
    const QString table = b->advances ? u"ulavansi"_s : u"ulracuni"_s;
    const QString kind = b->advances ? u"avans"_s : u"racun"_s;
    TIzvFaktF form(codelists::ActiveFirmFrame(podaci));
    form.ReportTitle = QString::fromUtf16(b->title);
    form.From = ledger::RequestDate(request, u"DateTimePicker1"_s);
    form.To = ledger::RequestDate(request, u"DateTimePicker2"_s);
    QString condition = periodCondition(form.From, form.To);
    // The rates the period's documents were taxed at, from the year's list.
    const auto rateOver = [&](int row, const QString& before) {
        const auto text = [](std::optional<double> r) { return r ? QString::number(*r) + u'%' : QString(); };
        const QString first = text(VatRateOn(podaci.budzet, row, form.From)),
                      last = text(VatRateOn(podaci.budzet, row, form.To));
        if (first.isEmpty() || last.isEmpty())
            return before;
        return first == last ? last : first + u'/' + last;
    };
    form.GeneralRate = rateOver(1, form.GeneralRate);
    form.SpecialRate = rateOver(2, form.SpecialRate);
    report::ReportDefinition def;
    switch (b->layout) {
    case Layout::Balances:
        // Takes the dates and not `condition`, since ReadSupplierBalances builds the same period
        // condition itself.
        def = form.SaldaKupDobMavo(ReadSupplierBalances(podaci.budzet, table, form.From, form.To));
        break;
    case Layout::Book:
        def = form.KnjigaUlAvansa(ReadBookDocuments(podaci.budzet, table, kind, condition));
        break;
    case Layout::Unpaid:
        // Unpaid means a remainder other than zero, so negative remainders are listed too. The
        // group caption and value are empty because this book has no group.
        def = form.UlPrometi(ReadBookDocuments(podaci.budzet, table, kind, condition + u" and d.placost2<>0"_s), {},
                             {});
        break;
    case Layout::Group: {
        const QVariant code = request.values.value(u"DBGrid8"_s);
        // For each grouping: the document column to filter on, the status under which zaposleni
        // keeps the names, and the heading to print.
        static const struct {
            Group group;
            const char16_t* column;
            const char16_t* status;
            const char16_t* caption;
        } groups[] = {{Group::Kind, u"vrstaulpr", u"UlPromet", u"Vrsta ulaznog prometa:"},
                      {Group::Purpose, u"namena", u"Namene", u"Namena:"},
                      {Group::Supplier, u"sifrapartnera", u"komitent", u"Dobavljač:"}};
        for (const auto& g : groups) {
            if (g.group != b->group)
                continue;
            // Narrows the period condition to the chosen code, so the documents and their payments
            // are both restricted by it.
            condition += u" and d."_s + QString::fromUtf16(g.column) + u'=' + db::sql::value(code);
            const QString name = podaci.budzet
                                     .scalar(u"select naziv from zaposleni where status="_s
                                             + db::sql::text(QString::fromUtf16(g.status))
                                             + u" and sifra="_s + db::sql::value(code) + u" limit 1"_s)
                                     .toString();
            // The heading joins code and name, for example "7 Oprema"; without a name, trimming
            // leaves the code alone.
            def = form.UlPrometi(ReadBookDocuments(podaci.budzet, table, kind, condition),
                                 QString::fromUtf16(g.caption), (code.toString() + u' ' + name).trimmed());
        }
        break;
    }
    }
    return report::ReportLayoutEngine().run(def);
}

void RegisterInvoiceBookBuilders()
{
    // All captions get the same builder, which captures nothing and lets LayOutInvoiceBook find
    // the book again from the caption in the request.
    for (const BookDef& b : kBooks)
        ledger::RegisterReportBuilder(QString::fromUtf16(b.caption),
                                      [](shell::TPodaciF& podaci, const ledger::ReportRequest& request) {
                                          ledger::PrintReport(request,
                                                              [&] { return LayOutInvoiceBook(podaci, request); });
                                      });
}

// Opens the report window and fits it to one book. It returns null for an unknown caption or when
// the window does not open; controls that are missing from the window are passed over.
ledger::TIzvestajF* OpenInvoiceBook(shell::TPodaciF& podaci, shell::TGlavnaF& window, const QString& caption)
{
    const BookDef* b = bookOf(caption);
    if (!b)
        return nullptr;
    ui::BusyCursor busy;
    ledger::TIzvestajF* f = ledger::TIzvestajF::Open(window, caption);
    if (!f)
        return nullptr;
    f->showPage(u"4"_s);
    // The period starts on 1 January of the active year and ends today by the data module's clock.
    if (auto* d = f->control<QDateEdit>(u"DateTimePicker1"_s))
        d->setDate(QDate(podaci.session().ActiveYear, 1, 1));
    if (auto* d = f->control<QDateEdit>(u"DateTimePicker2"_s))
        d->setDate(today(podaci));
    if (auto* l = f->control<QLabel>(u"Label1"_s))
        l->setText(u"Izveštaj: "_s + caption);
    // The books print their own title.
    if (auto* e = f->control<QLineEdit>(u"Edit4"_s)) {
        e->hide();
        // The label is found by its text among the widgets beside the edit field, so changing the
        // wording "Naslov:" in the form would leave it visible.
        for (QLabel* l : e->parentWidget()->findChildren<QLabel*>())
            if (l->text() == u"Naslov:"_s)
                l->hide();
    }
    auto* prompt = f->control<QLabel>(u"Label11"_s);
    auto* grid = f->control<QTableView>(u"DBGrid8"_s);
    const Choice choice = choiceOf(*b);
    if (prompt)
        prompt->setVisible(!choice.dataset.isEmpty());
    if (!grid)
        return f;
    grid->setVisible(!choice.dataset.isEmpty());
    if (choice.dataset.isEmpty())
        return f;
    if (prompt)
        prompt->setText(choice.prompt);
    db::Dataset* list = nullptr;
    if (b->group == Group::Supplier) {
        if (db::Dataset* all = podaci.dataset(u"MyImeFirme"_s))
            podaci.RefreshIfChanged(*all, u"status='komitent'"_s);
        EnsureSupplierQueries(podaci);
        list = podaci.dataset(choice.dataset);
        // Closing and reopening runs the query again, so suppliers whose documents were entered
        // since the last opening show up.
        list->close();
        list->open();
    } else {
        list = &codeList(podaci, choice.dataset);
        podaci.RefreshIfChanged(*list, u"Status="_s + db::filterText(choice.dataset));
    }
    // The page's list shows the choice of this window.
    auto* current = qobject_cast<ui::DatasetModel*>(grid->model());
    // A model already showing this list is kept. Otherwise a new one is made with the grid as
    // parent, and the old one is released through deleteLater, since it would otherwise pile up
    // until its own parent is destroyed.
    if (!current || current->dataset() != list) {
        auto* model = new ui::DatasetModel(list, grid);
        ui::showRecords(grid, model);
        ui::showOnlyColumns(grid, model, choice.columns);
        ui::keepSelectionOnRecord(grid, model);
        if (current)
            current->deleteLater();
    }
    // Names the column that holds the code, which need not be the one shown: the supplier grid
    // displays KomNaz but is keyed by sifrapartnera. It is set even when the existing model was
    // kept.
    grid->setProperty("keyField", choice.key);
    return f;
}

} // namespace invoices
