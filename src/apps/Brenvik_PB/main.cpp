#include "platform/core/Version.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Softver za direktne budzetske korisnike: Programski budzet (aplikacija verzija: ")
                     + core::FileVersionText() + u')');
    w.show();
    return app.exec();
}
