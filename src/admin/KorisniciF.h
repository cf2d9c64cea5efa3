#pragma once

#include "shell/AdministratorRole.h"

#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;
class QTableView;

namespace shell {
class TGlavnaF;
class TPodaciF;
struct Session;
}

namespace ui {
class DatasetModel;
}

namespace admin {

using shell::RequireAdministrator;

/// The list of program users (`MyKorisnici`): full name, user name, the
/// displayed password (never the stored one), last login, request prefix,
/// role and the two flags, with "Prava pristupa" opening the prohibitions
/// editor for the current user.
class TKorisniciF : public QWidget {
    Q_OBJECT
public:
    explicit TKorisniciF(shell::TPodaciF& podaci, QWidget* parent = nullptr);

    QTableView* DBGrid1 = nullptr;
    QPushButton* Button1 = nullptr; ///< "Prava pristupa"

private:
    shell::TPodaciF& podaci_;
    ui::DatasetModel* model_ = nullptr;
};

/// The command "Administracija korisnika programa": administrators only;
/// under the hourglass makes `MyKorisnici` current (RefreshIfChanged without
/// a filter) and opens the users editor as the MDI child of that caption.
/// `createEditor` builds the editor; when empty, TKorisniciF.
void OpenUsersAdministration(shell::TPodaciF& podaci, shell::TGlavnaF& window,
                             const std::function<QWidget*()>& createEditor = {});

/// Connects the commands of users and rights, the code-list copy, the
/// script imports and the missing posting numbers to the main window's menu
/// items (found by menu and caption in the edition's policy).
void InstallUsersAndRightsCommands(shell::TPodaciF& podaci, shell::TGlavnaF& window);

} // namespace admin
