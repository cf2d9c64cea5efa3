#pragma once

#include "platform/db/Dataset.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QPushButton;
class QTableView;
class QWidget;

namespace edition {
class Policy;
}
namespace shell {
class TPodaciF;
}
namespace ui {
class DatasetModel;
}

namespace invoices {

/// How consuming an advance invoice ended.
enum class Consumption {
    Done,      ///< the advance is closed into the invoice, the totals are new
    NotPaid,   ///< a payment of the advance is not posted as paid; nothing changed
    NotOpen,   ///< the advance or the invoice is gone, or the advance is closed already; nothing changed
    Carried,   ///< the next year holds its copy, which is closed there; nothing changed
    PaidTwice, ///< the invoice's own payments with the advances' would pay it past its total; nothing changed
};

/// Closes the open advance invoice `advance` into the final invoice
/// `invoice` (`zaklj` 1, `RecGla` the invoice) and brings the invoice's
/// advance totals (`AvansneUplate`, `AvUpl2`) and remainders
/// (`PlacenoOstatak`, `PlacOst2`) up to date, all in one transaction: a
/// crash leaves either both or neither. It runs under the payment locks of
/// the advance and of the invoice (in the order their payments take them),
/// and the advance's row is read "for update" first, so two workstations
/// cannot close one advance into two invoices, nor pay either meanwhile.
/// Refused without a change when a payment of the advance is not paid (an
/// advance without payments passes), when the advance was carried into the
/// next year, or when the invoice has payments of its own and these with
/// the payments of its advances would come to more than its total: the
/// goods would be paid twice. An advance larger than an invoice without
/// payments of its own closes (the supplier owes the difference, which the
/// invoice shows as a negative remainder). The refusal's text (with its
/// amounts) goes to `refusal` when given, to be shown once the locks are
/// released. Throws db::DbError.
Consumption ConsumeAdvance(shell::TPodaciF& podaci, qint64 invoice, qint64 advance, QString* refusal = nullptr);

/// Releases the advance invoice `advance` from the final invoice `invoice`
/// (`zaklj` 0, `RecGla` NULL) and brings the invoice's totals up to date,
/// in one transaction. False (nothing changed) when the advance is not
/// closed into that invoice. Throws db::DbError.
bool ReleaseAdvance(shell::TPodaciF& podaci, qint64 invoice, qint64 advance);

/// The advance invoices closed into the current invoice of `UlRacun`, shown
/// modally in a list 840 pixels wide ("Prikaz racuna za date avanse vezanih
/// za izabrani racun"; modal form "TTabelaF" of the prompt seam).
void ShowLinkedAdvances(shell::TPodaciF& podaci, QWidget* parent);

/// The advance invoices consumed by the current final invoice of `UlRacun`
/// (the data module's list `Avansi`), the invoice's amounts per VAT rate and
/// its differences from the consumed advances. "Novi" adds a paid, open
/// advance invoice of the invoice's supplier, "Obriši" releases the one
/// selected; neither asks. The invoice's values come from `UlRacun`; the
/// dialog reads and changes nothing else.
///
/// @code
///   invoices::TRateF dialog(podaci, window.policy(), form);
///   ui::prompter().modalForm(u"TRateF"_s, [&] { return dialog.exec(); });
/// @endcode
class TRateF : public QDialog {
    Q_OBJECT
public:
    TRateF(shell::TPodaciF& podaci, const edition::Policy& policy, QWidget* parent = nullptr);
    ~TRateF() override;

    /// The consumed advances shown (the data module's `Avansi`, or the
    /// dialog's own list of them while the data module has none).
    db::Dataset* advances() const { return advances_.data(); }

    QTableView* DBGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr; ///< "Novi"
    QPushButton* BitBtn2 = nullptr; ///< "Obriši"
    QPushButton* BitBtn3 = nullptr; ///< "Povratak"

    void BitBtn1Click();
    void BitBtn2Click();

private:
    void build();
    void reopenAdvances();
    /// The forms' rows after `advance` was closed into the invoice or released.
    void afterChange(qint64 advance);
    qint64 invoiceRecord() const;
    /// The open advances of a supplier (`NezakljAv`), open.
    db::QueryDataset* openAdvancesOf(const QString& supplier);

    shell::TPodaciF& podaci_;
    const edition::Policy& policy_;
    QPointer<db::Dataset> invoice_;
    QPointer<db::Dataset> advances_;
    std::unique_ptr<db::QueryDataset> ownAdvances_;
    std::unique_ptr<db::QueryDataset> ownOpenAdvances_;
    ui::DatasetModel* model_ = nullptr;
};

} // namespace invoices
