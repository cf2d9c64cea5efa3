#pragma once

#include <QDate>
#include <QString>
#include <QStringListModel>

namespace db {
class Connection;
}

namespace requests {

/// The payment requests already made for the payments of one invoice and
/// paid on one date, as the request chooser lists them ("<number> @<record>"),
/// in the payments' order. The list is read a page at a time as it is shown
/// (a combo box's popup asks for the next page when scrolled to its end), so
/// that opening the chooser costs the same for the first payment of an
/// invoice and for its thousandth.
class RequestEntryPages : public QStringListModel {
public:
    /// Reads the first page (a failed read throws db::DbError).
    /// `transferRequests`: the payments' requests of kind 1 (`priloggla1`,
    /// `zahtevTabela` 1), else those of `priloggla` (`zahtevTabela` empty).
    /// The payments are read on `c`, the active year's connection; next-year
    /// mode lists the requests of `requestYear` in its `database`: those the
    /// invoice's payments name with that year (`god`; none for the active
    /// year's), never that year's own requests for its own invoice of the
    /// same key. `activeYear` 0: the active year's requests only.
    RequestEntryPages(db::Connection& c, qint64 invoice, const QDate& date, bool transferRequests,
                      QObject* parent = nullptr, const QString& database = {}, int requestYear = 0,
                      int activeYear = 0);

    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    /// Rows read by one page: three screens of the list's popup, which
    /// asks for the next page when scrolled to its end.
    static constexpr int kPageSize = 30;

private:
    /// Appends the next page; a failed read throws db::DbError.
    void readPage();
    /// The rows after payment `after` (those of that payment when `onlyThat`), in the
    /// payments' order: payment record, entry.
    QList<std::pair<qint64, QString>> read(qint64 after, bool onlyThat, int limit) const;

    db::Connection& c_;
    qint64 invoice_;
    QDate date_;
    bool transfer_;
    QString database_;
    int requestYear_;
    int activeYear_;
    qint64 lastPayment_ = 0;
    bool done_ = false;
};

} // namespace requests
