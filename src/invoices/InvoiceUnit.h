#pragma once

#include <memory>

namespace db {
class Transaction;
}
namespace shell {
class TPodaciF;
}

namespace invoices {

/// One unit of work over the invoice datasets: while it lives, the posts of
/// the document datasets and the balance routines of FaktDM.h do not commit
/// on their own, so a payment, its document's remainders and the advance
/// totals of a final invoice land together; commit() settles them, the
/// destructor rolls back what was not committed. Units nest: an inner unit
/// joins the outer one and only the outermost commits.
///
/// @code
///   invoices::InvoiceUnit unit(podaci);
///   advances.edit(); advances.field("zaklj").setValue(1); advances.post();
///   invoices::RecomputeInvoiceAdvanceTotals(podaci);
///   unit.commit();
/// @endcode
///
/// Throws db::DbError when the transaction cannot be begun or committed.
class InvoiceUnit {
public:
    explicit InvoiceUnit(shell::TPodaciF& podaci);
    ~InvoiceUnit();
    InvoiceUnit(const InvoiceUnit&) = delete;
    InvoiceUnit& operator=(const InvoiceUnit&) = delete;

    void commit();

    /// True while a unit of this data module is open.
    static bool isOpen(shell::TPodaciF& podaci);

private:
    shell::TPodaciF& podaci_;
    std::unique_ptr<db::Transaction> transaction_; ///< only the outermost unit has one
    bool counted_ = true;
};

} // namespace invoices
