/*
 * Runs print jobs through a replaceable backend, by default the system's print queue. The shared
 * Printer holds one job between beginDoc and endDoc, while printImage opens and ends a job of its
 * own. Both get their jobs from printerBackend(), so a backend installed later serves only jobs
 * begun after that.
 */
#include "platform/printer.h"

#include "platform/canvas.h"
#include "platform/core/error.h"

#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace platform {

PrintJob::~PrintJob() = default;
PrinterBackend::~PrinterBackend() = default;

namespace {

// The system's default print queue through Qt's printer.
class SystemPrintJob : public PrintJob {
public:
    explicit SystemPrintJob(const QPrinterInfo &info)
        : m_printer(info, QPrinter::HighResolution)
        , m_canvas(&m_printer) {
        m_printer.setFullPage(true);
        m_printer.setDocName(QString());
    }
    Canvas &canvas() override { return m_canvas; }
    int resolutionX() const override { return m_printer.logicalDpiX(); }
    int resolutionY() const override { return m_printer.logicalDpiY(); }
    void end() override { m_canvas.flush(); }

private:
    // Must stay declared before m_canvas, which is built on its address and has to be destroyed
    // first.
    QPrinter m_printer;
    DeviceCanvas m_canvas;
};

class SystemPrinterBackend : public PrinterBackend {
public:
    std::unique_ptr<PrintJob> beginJob() override {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            throw Error(kNoDefaultPrinterMessage);
        return std::make_unique<SystemPrintJob>(info);
    }
};

std::shared_ptr<PrinterBackend> &installedBackend() {
    static std::shared_ptr<PrinterBackend> backend;
    return backend;
}

} // namespace

PrinterBackend &printerBackend() {
    auto &backend = installedBackend();
    // Null stands for the system's printer, created here on first use and again after a reset to
    // null.
    if (!backend)
        backend = std::make_unique<SystemPrinterBackend>();
    return *backend;
}

void setPrinterBackend(std::shared_ptr<PrinterBackend> backend) {
    installedBackend() = std::move(backend);
}

void Printer::beginDoc() {
    // Drops an unfinished job first, so if beginJob throws, no job is left in progress.
    m_job.reset();
    m_job = printerBackend().beginJob();
}

Canvas &Printer::canvas() {
    if (!m_job)
        throw Error("Printing not in progress");
    return m_job->canvas();
}

void Printer::endDoc() {
    if (!m_job)
        throw Error("Printing not in progress");
    // Taking the job out first leaves the printer idle even if end() throws.
    auto job = std::move(m_job);
    job->end();
}

int Printer::resolutionX() const {
    return m_job ? m_job->resolutionX() : 0;
}
int Printer::resolutionY() const {
    return m_job ? m_job->resolutionY() : 0;
}

Printer &printer() {
    static Printer instance;
    return instance;
}

void printImage(const QImage &image, double screenDpiX, double screenDpiY) {
    auto job = printerBackend().beginJob();
    // An image 300 pixels wide at 96 dpi becomes 300 * 600 / 96 = 1875 pixels on a 600 dpi
    // printer.
    const int w = qRound(image.width() * job->resolutionX() / screenDpiX);
    const int h = qRound(image.height() * job->resolutionY() / screenDpiY);
    job->canvas().drawImage(QRect(0, 0, w, h), image);
    job->end();
}

} // namespace platform
