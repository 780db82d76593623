#include "lab/labwindow.h"

#include <QApplication>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    // The settings go to the user's own ~/.config/zelmar/zelmar-lab.conf.
    QApplication::setOrganizationName(QStringLiteral("zelmar"));
    QApplication::setApplicationName(QStringLiteral("zelmar-lab"));
    QApplication::setApplicationDisplayName(QStringLiteral("Устойчивость: любая степень"));
    QApplication::setDesktopFileName(QStringLiteral("zelmar-lab"));
    lab::LabWindow window;
    window.show();
    return app.exec();
}
