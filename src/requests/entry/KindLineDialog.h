#pragma once

#include "requests/entry/KindLineChecks.h"

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;

namespace db {
class Dataset;
}
namespace shell {
class TPodaciF;
}
namespace ui {
class DbLineEdit;
class TJRDBCheckBoxMySQL;
}

namespace requests {

class CodeListBox;

/// The line dialog of a payment with commitment (kind 2), a transfer (3), a
/// commitment (5), an appropriation change (7) or a quota change (8) in the
/// program-budget edition: one line of the kind's lines dataset, which the
/// opener has put into insert or edit state. "| Snimi" runs the kind's
/// checks (KindLineRefusal) and posts the line; "| Odustani", Escape and
/// closing the window cancel it. Editors the kind lacks stay null.
class TfZahtevi_UnosStavke : public QDialog {
    Q_OBJECT
public:
    /// `existing`: an existing line of kind 7 or 8 keeps its number, account
    /// and source.
    TfZahtevi_UnosStavke(shell::TPodaciF& podaci, int kind, db::Dataset& lines, bool existing,
                         QWidget* parent = nullptr);

    int kind() const { return kind_; }
    /// The window caption the opener gives the kind's dialog.
    static QString captionOf(int kind);

    QLabel* Title = nullptr;
    ui::DbLineEdit* RedniBroj = nullptr;
    ui::DbLineEdit* Opis = nullptr;
    CodeListBox* EK = nullptr;
    CodeListBox* PEK = nullptr;
    CodeListBox* IzF = nullptr;
    CodeListBox* PIF = nullptr;
    CodeListBox* DK = nullptr;
    CodeListBox* IK = nullptr;
    CodeListBox* EK2 = nullptr;
    ui::DbLineEdit* Iznos = nullptr;
    ui::DbLineEdit* DatumPlacanja = nullptr;
    ui::TJRDBCheckBoxMySQL* Obavezaizmirenja = nullptr;
    ui::DbLineEdit* BrojZahteva = nullptr;
    ui::DbLineEdit* PodRB = nullptr;
    ui::DbLineEdit* Plus = nullptr;
    ui::DbLineEdit* Minus = nullptr;
    ui::DbLineEdit* Rez = nullptr;
    ui::DbLineEdit* Mesec = nullptr;
    CodeListBox* FK = nullptr;
    CodeListBox* Program = nullptr;
    CodeListBox* PA = nullptr;
    CodeListBox* SP = nullptr;
    QPushButton* Snimi = nullptr;
    QPushButton* Odustani = nullptr;

    /// What the editors show now.
    KindLineTexts texts() const;

    /// "| Snimi": checks, posts a line being inserted or edited, closes.
    void accept() override;
    /// "| Odustani": cancels a line being inserted or edited, closes.
    void reject() override;

private:
    db::Dataset& lines_;
    int kind_;
};

} // namespace requests
