#pragma once

// The default printer. The real backend prints on the system's default print queue; tests install
// a backend whose pages they can inspect.

#include <QImage>

#include <memory>

namespace platform {

class Canvas;
class Form;

inline constexpr const char *kNoDefaultPrinterMessage =
    "There is no default printer currently selected";

class PrintJob {
public:
    virtual ~PrintJob();
    // The page canvas, in printer pixels.
    virtual Canvas &canvas() = 0;
    virtual int resolutionX() const = 0;
    virtual int resolutionY() const = 0;
    // Sends the page to the printer.
    virtual void end() = 0;
};

class PrinterBackend {
public:
    virtual ~PrinterBackend();
    // Begins one job with its first page open; throws kNoDefaultPrinterMessage without a printer.
    virtual std::unique_ptr<PrintJob> beginJob() = 0;
};

PrinterBackend &printerBackend();
// Set through the machine (platform/machine.h); null restores the system's printer.
void setPrinterBackend(std::shared_ptr<PrinterBackend> backend);

// The printer as the classic toolkit offers it: begin a job, draw on its canvas, end it.
class Printer {
public:
    void beginDoc();
    Canvas &canvas();
    void endDoc();
    bool printing() const { return m_job != nullptr; }
    int resolutionX() const;
    int resolutionY() const;

private:
    std::unique_ptr<PrintJob> m_job;
};

Printer &printer();

// One job holding an image at the page's top-left corner, scaled by the printer's resolution over
// the screen's (screenDpi), so that it prints at its size on the screen.
void printImage(const QImage &image, double screenDpiX, double screenDpiY);

} // namespace platform
