#pragma once

#include "treasury/RequestForms.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace db {
class Dataset;
class QueryDataset;
}
namespace ledger {
class TIzvestajF;
}
namespace requests {
struct RequestPrintJob;
}
namespace shell {
class TGlavnaF;
class TPodaciF;
}
namespace ui {
class DatasetModel;
}

namespace treasury {

/// Page "2" of the report window: one document chosen from a list and
/// printed. The window's caption says which: a request of a kind (the list
/// shows the kind's request headers, the print is its official form) or a
/// posting order of the subsidiary or the general ledger (the list is the
/// page's own query `karGlKnj`). The openers below configure the page; the
/// user searches by number and presses "Ispis".
class TDocumentPage : public QWidget {
    Q_OBJECT
public:
    explicit TDocumentPage(ledger::TIzvestajF& window);
    ~TDocumentPage() override;

    ledger::TIzvestajF& window() const { return window_; }

    QLabel* Label26 = nullptr;     ///< heading "Izveštaj: ..."
    QLabel* Label40 = nullptr;     ///< "Traži:"
    QComboBox* ComboBox4 = nullptr; ///< search items; the index chooses the search
    QLineEdit* Edit13 = nullptr;   ///< search text
    QTableView* DBGrid3 = nullptr; ///< the documents
    QLabel* Label25 = nullptr;     ///< "Naslov:"
    QLineEdit* Edit7 = nullptr;    ///< title of the printout
    QCheckBox* CheckBox14 = nullptr; ///< "Ispis sa rednim brojem", or "Projekat NIP-a" on request pages
    QCheckBox* CheckBox17 = nullptr; ///< "Šifra transakcije"
    QPushButton* BitBtn8 = nullptr;  ///< "Ispis"
    /// The posting orders of one book with their document names; the fourth
    /// line of its SQL is the book condition.
    db::QueryDataset* karGlKnj = nullptr;

    /// The dataset the list shows (the request headers, or karGlKnj).
    db::Dataset* listDataset() const { return list_; }
    /// Shows `dataset` in the list; `columns` (field, width in pixels) in
    /// this order, or every visible field when empty.
    void bindList(db::Dataset* dataset, const QList<std::pair<QString, int>>& columns);
    /// Replaces the search items and selects the first, keeping the search text.
    void setSearchItems(const QStringList& items);

    /// The search text changed: filters the list by the caption's search.
    void Edit13Change();
    /// Another search item: empties the search text, which filters again.
    void ComboBox4Change();
    /// "Ispis": prints the list's current document as the caption says.
    void BitBtn8Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void printRequest(RequestFormPrint print);

    ledger::TIzvestajF& window_;
    db::Dataset* list_ = nullptr;
    ui::DatasetModel* model_ = nullptr;
};

/// Makes page "2" of every report window the document page.
void RegisterDocumentPage();

/// The document page of a report window (created on first use).
TDocumentPage* DocumentPage(ledger::TIzvestajF& window);

/// Opens the report window of the job's caption on the document page and
/// sets it up for the job: for requests the kind's header dataset (the
/// draft module's for drafts) with the job's filter, its lines and further
/// datasets made current, the list, heading, title, search items, columns
/// and the "Projekat NIP-a" box, then the search; for a posting order the
/// subsidiary ledger's orders positioned on the job's number.
TDocumentPage* OpenDocumentPage(shell::TGlavnaF& main, const requests::RequestPrintJob& job);

/// Which posting orders the page lists and where it stands.
struct PostingOrderList {
    QString book;                ///< "Pomocna" or "Glavna"
    std::optional<qint64> order; ///< the posting number to stand on
    QString documentCode;        ///< or the first order of this document code
    QStringList searchItems;     ///< empty: the book's own
    bool tickOptions = false;    ///< "Ispis sa rednim brojem" and "Šifra transakcije" ticked
};

/// The search items of a book's posting-order page: nine for the
/// subsidiary ledger, three for the general ledger.
QStringList PostingOrderSearchItems(const QString& book);

/// Opens the report window of the book's posting orders on the document
/// page: the list of the book's orders positioned as asked, "Ispis sa
/// rednim brojem" shown (and "Šifra transakcije" for the subsidiary
/// ledger), the search items, the heading and the title of the book.
TDocumentPage* OpenPostingOrders(shell::TGlavnaF& main, const PostingOrderList& list);

/// Prints one request on its official form (PrintRequestForm unless
/// replaced).
using RequestFormPrinter = std::function<void(shell::TPodaciF&, QWidget*, const RequestFormJob&)>;
/// Replaces the form printer of the page (empty: PrintRequestForm again);
/// answers the previous one.
RequestFormPrinter SetRequestFormPrinter(RequestFormPrinter printer);

} // namespace treasury
