#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>

#include <vector>

namespace shell {
class TPodaciF;
}

namespace ledger {

/// The account scheme `TShemaF` (caption "Shema"): the expense-closing pairs
/// of an account (`kontazatv`, kind "2") and one level further the pairs of
/// each paired account, drawn from fresh queries of the firm-year database
/// whenever the window paints, so it always shows the current pairings.
/// Opened modally by the chart of accounts' command "Shema (vezana za
/// kontni plan)", Ctrl+S (ShowAccountScheme, which InstallAccountScheme
/// gives the code-list editors).
///
/// @code
///   ledger::TShemaF scheme(podaci);
///   scheme.ShemaAccount = "5111"; scheme.ShemaAccountName = "Plate";
///   scheme.exec();
/// @endcode
///
/// Ownership: keeps a reference to the data module, which must outlive it.
class TShemaF : public QDialog {
    Q_OBJECT
public:
    explicit TShemaF(shell::TPodaciF& podaci, QWidget* parent = nullptr);

    QString ShemaAccount;
    QString ShemaAccountName;

    /// One element of the drawing: a text at its place (its short line, red,
    /// to the left of it unless `heading`).
    struct Label {
        QPoint at;
        QString text;
        bool heading = false;
    };
    /// What the window draws now; nothing unless the caption is "Shema".
    /// Throws db::DbError when the pairings cannot be read.
    std::vector<Label> drawing() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    shell::TPodaciF& podaci_;
};

/// Ctrl+S of the chart of accounts: the scheme of `account` shown modally
/// through the prompt seam ("TShemaF").
void ShowAccountScheme(shell::TPodaciF& podaci, const QString& account, const QString& name);

/// Gives the code-list editors of `podaci` the scheme as their Ctrl+S.
void InstallAccountScheme(shell::TPodaciF& podaci);

} // namespace ledger
