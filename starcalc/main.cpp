/*
 * Opens the session before the application object exists and ends with exit code 1 if that fails;
 * otherwise sets the icon, creates the window into Form1 and runs the application until it ends.
 */
#include "platform/application.h"
#include "platform/session.h"
#include "starcalc/unit1.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char **argv) {
    if (!platform::openSession("starcalc", argc, argv))
        return 1;
    platform::Application app(argc, argv, QStringLiteral("starcalc"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/starcalc.png")));
    Form1 = app.createForm<TForm1>();
    app.run();
    return 0;
}
