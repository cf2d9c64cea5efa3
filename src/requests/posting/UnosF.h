#pragma once

#include "codelists/ClassificationPickers.h"
#include "requests/lists/ListContext.h"

#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QTableView;

namespace ui {
class DatasetModel;
class DbLineEdit;
}

namespace requests {

/// The account-assignment window of a locked request of kinds 1 to 3
/// ("Kontiranje - ... - prikaz transakcija"): the request's header with its
/// payment details (editable, saved on closing) and its lines; a double
/// click on a line assigns its accounts (SrPlF.h), Ctrl+Del removes a
/// line's assignment, F5 concludes the request's assignment.
class TUnosF : public QWidget {
    Q_OBJECT
public:
    /// Bound to the list's header, line and split datasets.
    explicit TUnosF(const ListContext& list, QWidget* parent = nullptr);

    int RequestKind = 0;
    int ViewMode = 2;

    /// The caption of the window for a kind.
    static QString captionOf(int kind);

    /// Shows the rows of the kind (kind 3 has no recipient, account,
    /// document, reference or payment codes).
    void ConfigureForKind();
    /// "Zakljucan nalog" always, "Iskontiran nalog" once the request is assigned.
    void ShowStateMarks();
    /// Certifier, approver and payment date are all filled in.
    bool HeaderComplete() const;

    /// Double click on a line; false when nothing was opened.
    void assignCurrentLine();
    /// Ctrl+Del.
    void removeAssignment();
    /// F5 ("Zakljucavanje / kontiranje zahteva").
    void conclude();
    /// F12.
    void refreshLines();
    /// Ctrl+E: pending edits cancelled, the window closed.
    void cancelEdits();
    /// The closing rules: false keeps the window open.
    bool mayClose();

    /// The chart-of-accounts picker the line dialog uses (set by the opener).
    std::function<QString()> pickEconomicAccount;

    /// A code-list picker (set by the opener): caption, list dataset, search
    /// columns and mode; answers code, value 2 to 4 and name, or nullopt.
    struct Pick {
        QString code, value2, value3, value4, name;
    };
    std::function<std::optional<Pick>(const QString& caption, const QString& list, const QStringList& columns,
                                      const QString& mode)>
        pick;
    /// The header pickers: recipient, certifier, approver, payment code
    /// and payment purpose.
    void pickRecipient();
    void pickSigner(const QString& field);
    void pickPaymentCode(const QString& field);
    /// Ctrl+I: one of the recipient's three accounts.
    void chooseRecipientAccount();
    /// The model-97 reference of the document number.
    void model97Reference();
    /// "Edituj stavku" (kind 1): refused with 2072 for a locked request,
    /// otherwise the lines, editable, in the table window (TableWindow.h).
    void editLinesAsTable();
    QAction* EditujStavku = nullptr;
    /// Ctrl+H (kind 2): the commitment history of the current line.
    void showCommitmentHistory();
    /// Ctrl+O: the lines' saved sort order, chosen in the sort dialog.
    void chooseSortOrder();
    /// A click on a grid title: the lines sorted by that column, its title bold.
    void sortByColumn(int column);
    /// The index of the column the lines were last sorted by with a title
    /// click, shared by every window of this class; -1 before the first.
    static int LastSortedColumn;

    /// The code-list picker of the recipient's further accounts and bank
    /// (set by the opener).
    codelists::Univer1Picker univer1;
    /// The second and third buttons beside the account: a further account
    /// of a partner or employee, the bank of a person.
    void pickFurtherAccount();
    void pickBank();

    /// The name shown while the mouse is over the payment code or purpose.
    ui::DbLineEdit* hoverName = nullptr;

    QLabel* zakljucanMark = nullptr;
    QLabel* iskontiranMark = nullptr;
    QTableView* DBGrid1 = nullptr;
    ui::DbLineEdit* edit(const QString& field) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void closeWindow();
    /// The header in edit state (unless it is being inserted or edited).
    db::Dataset& editHeader();
    void pickerButton(const QString& name, const QString& field, const std::function<void()>& run);
    qint64 headerRecord() const;

    ListContext list_;
    ui::DatasetModel* model_ = nullptr;
    QList<ui::DbLineEdit*> edits_;
    QList<QWidget*> recipientRows_;
    QList<QWidget*> paymentRows_;
};

} // namespace requests
