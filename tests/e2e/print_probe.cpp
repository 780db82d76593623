// What Qt offers zelmar on this display and print queue, for the print test to measure pages
// against: the screen's logical dots per inch, and the default printer opened as zelmar opens it
// (high resolution) with the resolution its pages are drawn in.
//
// Prints "screen <dpi x> <dpi y>" and then "printer <name> <dpi x> <dpi y>" or "printer none".

#include <QGuiApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

#include <cstdio>

int main(int argc, char **argv) {
    QGuiApplication app(argc, argv);
    const QScreen *screen = QGuiApplication::primaryScreen();
    std::printf("screen %g %g\n", screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY());
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        std::printf("printer none\n");
        return 0;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    std::printf("printer %s %d %d\n", info.printerName().toUtf8().constData(),
                printer.logicalDpiX(), printer.logicalDpiY());
    return 0;
}
