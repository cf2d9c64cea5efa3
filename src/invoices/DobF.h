#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;

namespace db {
class Dataset;
}
namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace invoices {

/// The supplier overview: the suppliers with invoices (or advance
/// invoices), the documents of the chosen supplier, the payments of the
/// chosen document with their request and posting numbers and, for
/// invoices, the advance invoices closed into it with their payments, and
/// the totals of the chosen document. Read-only.
class TDobF : public QWidget {
    Q_OBJECT
public:
    TDobF(shell::TPodaciF& podaci, QWidget* parent = nullptr);

    /// Binds the form to the invoices or the advance invoices and reads
    /// every query it shows again.
    void configure(bool advances);
    bool advances() const { return advances_; }

    /// The shown value beside a total's caption ("Ostatak plaćanja:").
    QString total(const QString& caption) const;
    /// The supplier query the form shows.
    db::Dataset* suppliers() const { return suppliers_; }

    /// `Edit13Change`: the suppliers whose code (or, with "Naziv firme"
    /// chosen, name) begins with the typed text.
    void searchChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showTotals();
    void bind(QTableView* grid, db::Dataset* dataset, const QStringList& columns);

    shell::TPodaciF& podaci_;
    bool advances_ = false;
    db::Dataset* suppliers_ = nullptr;
    db::Dataset* documents_ = nullptr;
    QTableView* supplierGrid_ = nullptr;
    QTableView* documentGrid_ = nullptr;
    QTableView* paymentGrid_ = nullptr;
    QTableView* advanceGrid_ = nullptr;
    QTableView* advancePaymentGrid_ = nullptr;
    QTabWidget* documentPage_ = nullptr;
    QTabWidget* paymentPage_ = nullptr;
    QWidget* advancePanel_ = nullptr;
    QWidget* advancePaidPanel_ = nullptr;
    QComboBox* fieldCombo_ = nullptr;
    QLineEdit* search_ = nullptr;
    QLabel* totalCaption_ = nullptr;
    QLabel* kind_ = nullptr;
    struct Total {
        QLabel* caption;
        QLabel* value;
        QString field;
    };
    std::vector<Total> totals_;
};

/// "Pregled prometa po ulaznim racunima i vezanim avansima" (`advances`
/// false) and "Pregled prometa po avansima": opens the overview, or brings
/// it forward, with fresh data.
TDobF* OpenSupplierOverview(shell::TPodaciF& podaci, shell::TGlavnaF& window, bool advances);

} // namespace invoices
