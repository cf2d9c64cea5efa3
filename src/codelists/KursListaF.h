#pragma once

#include "codelists/Currencies.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class QToolButton;
class QWidget;

namespace shell {
class TPodaciF;
}
namespace ui {
class DatasetModel;
class DbLineEdit;
} // namespace ui

namespace codelists {

/// The exchange-rate form: the rates of the kind and currency chosen in its
/// two grids, as an editor (opened from the menu) and as a picker of one
/// rate (the compensation forms). The widgets only show state and forward
/// their commands to KursLista, which holds what the form does.
class TKursListaF : public QDialog {
    Q_OBJECT
public:
    explicit TKursListaF(shell::TPodaciF& podaci, QWidget* parent = nullptr);
    ~TKursListaF() override;

    KursLista& logic() { return logic_; }

    /// Makes the form a picker: the mode "kurs u naknade" and "Prenos" shown.
    void setTransferMode(const QString& mode);

    // Results of "Prenos".
    QString ChosenKey() const { return logic_.ChosenKey; }
    double ChosenAmount1() const { return logic_.ChosenAmount1; }

    // The form's components, named as the form names them.
    QWidget* Panel1 = nullptr; ///< the button panel
    QPushButton* BitBtn1 = nullptr; ///< "Novi"
    QPushButton* BitBtn2 = nullptr; ///< "Izmeni"
    QPushButton* BitBtn3 = nullptr; ///< "Prihvati"
    QPushButton* BitBtn4 = nullptr; ///< "Obriši"
    QPushButton* BitBtn5 = nullptr; ///< "Odustani"
    QPushButton* BitBtn6 = nullptr; ///< "Povratak"
    QPushButton* BitBtn8 = nullptr; ///< "Prenos" (picker only)
    QWidget* DBNavigator1 = nullptr;
    QTableView* DBGrid1 = nullptr; ///< currencies (KomNaz)
    QWidget* Panel3 = nullptr;     ///< the panel of the kinds
    QTableView* DBGrid2 = nullptr; ///< kinds of rate (KomNaz)
    QTabWidget* PageControl1 = nullptr;
    QTableView* DBGrid3 = nullptr; ///< rates (Datum, Kurs), read-only
    ui::DbLineEdit* DBEdit1 = nullptr; ///< Datum
    ui::DbLineEdit* DBEdit2 = nullptr; ///< Kurs

public Q_SLOTS:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QTableView* makeGrid(const QString& name, db::Dataset* dataset, const QStringList& columns, QWidget* parent);
    void syncControls();
    void gridDoubleClicked();

    shell::TPodaciF& podaci_;
    KursLista logic_;
};

} // namespace codelists
