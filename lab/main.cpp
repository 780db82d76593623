#include "lab/labwindow.h"
#include "platform/session.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <csignal>

int main(int argc, char **argv) {
    // Past a file-size limit a figure save should fail with its message and keep the old file,
    // not end the program by the signal.
    std::signal(SIGXFSZ, SIG_IGN);
    if (!platform::openSession("zelmar-lab", argc, argv))
        return 1;
    QApplication app(argc, argv);
    // The settings go to the user's own ~/.config/zelmar/zelmar-lab.conf.
    QApplication::setOrganizationName(QStringLiteral("zelmar"));
    QApplication::setApplicationName(QStringLiteral("zelmar-lab"));
    QApplication::setApplicationDisplayName(QStringLiteral("Устойчивость: любая степень"));
    QApplication::setDesktopFileName(QStringLiteral("zelmar-lab"));
    // The program speaks Russian whatever the locale, and so do Qt's own dialogs (file, print)
    // where their translation is installed.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                     QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTexts);
    lab::LabWindow window;
    window.show();
    return app.exec();
}
