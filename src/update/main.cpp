// The update program: one form that lays both editions and their data files
// down in a folder the user picks.

#include "update/UpdateForm.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Update"));
    QApplication::setApplicationDisplayName(QStringLiteral("Update"));
    update::TfrmUpdate frmUpdate(QApplication::applicationFilePath());
    frmUpdate.exec();
    return 0;
}
