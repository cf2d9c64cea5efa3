#pragma once

#include "requests/lists/ListContext.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

namespace requests {

/// What a print command of a request list hands over to the report
/// window's page for printing one document of a list: the window's caption
/// (its print button chooses the printed layout by it) and how the page is
/// set up.
struct RequestPrintJob {
    enum class What { Requests, PostingOrder };
    What what = What::Requests;
    QString caption;              ///< the report window's caption
    // Requests.
    QString headerDataset;        ///< component names, in the drafts' module when `drafts`
    QString lineDataset;
    bool drafts = false;
    QStringList furtherDatasets;  ///< "MyPrilogVezaEk3" ...; opened without a filter
    QString headerFilter;         ///< "SifraPriprema = '7'" for own documents only, else empty
    QString heading;              ///< `Label26`
    QString title;                ///< `Edit7`
    QStringList searchItems;      ///< `ComboBox4`, the first selected
    QList<std::pair<QString, int>> columns; ///< grid columns: field, width in pixels
    bool wide = false;            ///< window 532, grid 516, print button at 432
    bool nipBox = false;          ///< `CheckBox14` "Projekat NIP-a" shown
    // Posting orders.
    qint64 postingOrder = 0;      ///< `brojknjizenja` of the subsidiary ledger's order
};

/// Hands a print job to the report window; installed by the program at
/// start-up by the subsystem that owns the report window.
using RequestPrinter = std::function<void(const ListContext& list, const RequestPrintJob& job)>;
/// Installs the printer (empty: none); answers the previous one.
RequestPrinter SetRequestPrinter(RequestPrinter printer);

/// The message of the print commands while no printer is installed.
inline const QString kPrintingNotAvailable =
    QStringLiteral("Ispis obrazaca zahteva i naloga za knjiženje još nije dostupan u ovoj verziji programa.");

/// The job of printing the subsidiary ledger's posting order `order`
/// (its `brojknjizenja`).
RequestPrintJob PostingOrderPrintJob(qint64 order);

/// Hands a job to the installed printer (the message kPrintingNotAvailable
/// while there is none).
void HandPrintJob(const ListContext& list, const RequestPrintJob& job);

/// The option `blnObrasciTrezor` of the options row: true only when it is 1
/// (empty or closed counts as not 1).
bool TreasuryLayoutsOption(shell::TPodaciF& podaci);

/// F10 "Ispis zahteva" of a list: its job, by the list's kind and header
/// table; nullopt in a list where the command does nothing. `trezorForms`
/// is the option `blnObrasciTrezor`.
std::optional<RequestPrintJob> RequestsPrintJob(const ListContext& list, bool trezorForms);

/// The number of the posting order a request was posted in, from its
/// `FinBroj`: kinds 1 to 3 keep the commitment order and the payment order
/// separated by a comma, kind 5 its one order. nullopt where the command
/// does nothing (empty field, a commitment order without a comma, another
/// kind).
std::optional<qint64> PostingOrderOf(const QString& finBroj, int kind, bool commitmentOrder);

} // namespace requests
