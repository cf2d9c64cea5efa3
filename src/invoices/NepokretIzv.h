#pragma once

#include "invoices/IzvFaktF.h"
#include "platform/report/PageDocument.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableView;

namespace db {
class Connection;
}
namespace shell {
class TGlavnaF;
class TPodaciF;
}

namespace invoices {

/// The filters of the real-estate balances; an empty text or an invalid
/// date is a filter not set.
struct RealEstateFilter {
    QString supplier;   ///< partner code
    QString account;    ///< beginning of the economic account
    QString kind;       ///< kind of real estate
    QString realEstate; ///< real-estate code
    QString city;       ///< city code
    QDate periodFrom, periodTo;
    bool byPaymentDate = false;
    QDate paidFrom, paidTo;
};

/// The statement of the real-estate balances: the paid payments of
/// invoices tied to a piece of real estate, each filter on a line of its
/// own (supplier on line 8, real estate 10, kind 12, city 14, account 15,
/// covered period 16, payment date 17, counted from 1; empty when not set).
/// Every value is an escaped literal; the account is a `like` on its
/// beginning with `%` and `_` taken literally.
QStringList RealEstateQuery(const RealEstateFilter& filter);

/// The rows of RealEstateQuery.
std::vector<RealEstatePayment> ReadRealEstatePayments(db::Connection& connection, const RealEstateFilter& filter);

/// "Salda dobavljaca po ulaznim racunima (nepokretnosti)": the suppliers of
/// incoming invoices and the filters of the report; "| Ispis" previews it,
/// "| Povratak" closes the form.
class TfrmBrenvik_NepokretIzv : public QWidget {
    Q_OBJECT
public:
    TfrmBrenvik_NepokretIzv(shell::TPodaciF& podaci, QWidget* parent = nullptr);

    /// Fills the lookups and the supplier list again.
    void refresh();
    /// The filters as the controls set them.
    RealEstateFilter filter() const;
    /// "| Ispis": builds and previews the report.
    void print();
    /// The document of the last preview.
    const report::PageDocument& lastPreview() const { return lastPreview_; }

private:
    void fillLookup(QComboBox* box, const QString& dataset, const QString& filter);
    void showPaymentDates();

    shell::TPodaciF& podaci_;
    QTableView* suppliers_ = nullptr;
    QCheckBox* bySupplier_ = nullptr;
    QLineEdit* account_ = nullptr;
    QComboBox* kind_ = nullptr;
    QComboBox* realEstate_ = nullptr;
    QComboBox* city_ = nullptr;
    QDateEdit* periodFrom_ = nullptr;
    QDateEdit* periodTo_ = nullptr;
    QCheckBox* byPaymentDate_ = nullptr;
    QDateEdit* paidFrom_ = nullptr;
    QDateEdit* paidTo_ = nullptr;
    std::vector<QWidget*> paymentDateControls_;
    report::PageDocument lastPreview_;
};

/// Opens the form (or brings it forward) with fresh lists.
TfrmBrenvik_NepokretIzv* OpenRealEstateBalances(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace invoices
