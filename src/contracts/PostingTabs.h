#pragma once

#include <QWidget>

class QPushButton;
class QTableView;

namespace db {
class Dataset;
}
namespace ui {
class DatasetModel;
class DbLineEdit;
}

namespace contracts {

// The two tabs of the document form that show what was made from the
// current calculation. Plain widgets: the mode binds the data module's
// lists (ContractPostingLists.h), and the generation, posting and printing
// are connected to their signals by the subsystems that build them (the
// contract requests and postings; until then the buttons are on the
// program's list of what is not built yet).

/// "Zahtevi i knjizenja" (`Frame71`): the requests generated from the
/// calculation with "Generisanje zahteva na osnovu ugovora" and "Brisanje
/// zahteva"; the lines of its payment's posting orders, the selected order's
/// "Datum:", "Broj knjiženja:", "Broj prom.:", and "Knjizenje placanja
/// ugovora", "Otknjizavanje placanja ugovora". A double click on a request
/// or its menu item "Ispis zahteva" asks for the request's print; the
/// payment grid's "Ispis naloga za knjizenje" for its order's.
class TFrame7 : public QWidget {
    Q_OBJECT
public:
    explicit TFrame7(QWidget* parent = nullptr);

    /// Shows `requests` (`UgZaht`) and `payments` (`ugKnj`); null leaves a grid empty.
    void bind(db::Dataset* requests, db::Dataset* payments);
    /// The lists bound last (null when none).
    db::Dataset* requests() const;
    db::Dataset* payments() const;

    QTableView* DBGrid1 = nullptr; ///< the requests
    QTableView* DBGrid2 = nullptr; ///< the payment's posting lines
    QPushButton* BitBtnGenerisanje = nullptr;
    QPushButton* BitBtnBrisanje = nullptr;
    QPushButton* BitBtn7 = nullptr; ///< "Knjizenje placanja ugovora"
    QPushButton* BitBtn8 = nullptr; ///< "Otknjizavanje placanja ugovora"

Q_SIGNALS:
    void generateRequestsClicked();
    void deleteRequestsClicked();
    void postPaymentClicked();
    void unpostPaymentClicked();
    void printRequestRequested();
    void printPaymentOrderRequested();

private:
    ui::DatasetModel* requests_ = nullptr;
    ui::DatasetModel* payments_ = nullptr;
    QList<ui::DbLineEdit*> paymentFields_;
};

/// "Obracun ugovora": the lines of the calculation's own posting order
/// (`KnjUgObr`), its "Datum:", "Broj knjiženja:", "Broj prom.:", and
/// "Knjiženje ugovora", "Otknjižavanje ugovora"; a double click or the
/// grid's "Ispis naloga za knjizenje" asks for the order's print.
class TCalculationPostingPage : public QWidget {
    Q_OBJECT
public:
    explicit TCalculationPostingPage(QWidget* parent = nullptr);

    void bind(db::Dataset* postings);
    /// The list bound last (null when none).
    db::Dataset* postings() const;

    QTableView* DBGrid2 = nullptr;
    QPushButton* BitBtnKnjizenje = nullptr;
    QPushButton* BitBtnOtknjizavanje = nullptr;

Q_SIGNALS:
    void postCalculationClicked();
    void unpostCalculationClicked();
    void printCalculationOrderRequested();

private:
    ui::DatasetModel* postings_ = nullptr;
    QList<ui::DbLineEdit*> fields_;
};

} // namespace contracts
