#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QPushButton;
class QTableView;

namespace shell {
class TPodaciF;
}

namespace ui {
class DatasetModel;
}

namespace admin {

/// The code-list tables a firm-year takes over from another, in the order
/// they are copied: partners and persons, the two code-list tables, the firm
/// directory, direct and indirect budget users and the predefined lines of
/// collective payment requests.
const QStringList& CopiedCodeListTables();

/// Replaces the code lists of the active firm-year database by those of
/// another firm and year. Rows are copied whole, keys (`Record`) included, so
/// that references between the copied tables (an indirect user's `RecGla`)
/// stay valid.
///
/// The copy refuses the active firm-year as its own source (emptying the
/// target first would lose its lists), asks before it deletes anything, and
/// runs the deletions and the copies in one transaction on the server
/// connection: a failing copy (a table missing in the source) leaves the
/// target's lists as they were.
///
/// @code
///   admin::CopyCodeLists copy(podaci);
///   if (copy.copyFrom(2, 2024)) ...   // kor2god2024 into the active year
/// @endcode
///
/// Messages and the question go through the prompt seam; a database error is
/// shown in the error box and answers false.
class CopyCodeLists {
public:
    explicit CopyCodeLists(shell::TPodaciF& podaci);

    /// Copies the code lists of firm `broj`, year `godina`. True when copied.
    bool copyFrom(int broj, int godina);

private:
    shell::TPodaciF& podaci_;
};

/// The copy window: the firms and years of the catalogue (`qFirIGod`), the
/// hint and the button "Prenos šifarnika", which copies from the selected row.
class TfrmBrenvik_CopySifr : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBrenvik_CopySifr(shell::TPodaciF& podaci, QWidget* parent = nullptr);

    /// "Prenos šifarnika": copies from the current row of `qFirIGod`.
    void copySelected();

    QTableView* DBGrid1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* BitBtn1 = nullptr;

private:
    shell::TPodaciF& podaci_;
    ui::DatasetModel* model_ = nullptr;
};

/// The command "Prenos šifarnika iz jednog korisnika u drugog korisnika":
/// administrators only (others get the refusal of the administrator's
/// menus); reopens `qFirIGod` and shows the window modally as
/// "TfrmBrenvik_CopySifr".
void OpenCopyCodeLists(shell::TPodaciF& podaci);

} // namespace admin
