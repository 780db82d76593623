// The hodograph pane on every zoom or pan step: building the figure (sampling D(jw)) and painting
// it into a pane-sized image should both stay well inside one frame. A save (drawn in memory,
// written beside the target, synced, renamed) should stay well under a second.

#include "figures/core/stabilityfigures.h"
#include "figures/render.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

stability::Polynomial stablePolynomial(int degree) {
    // (p + 1)^degree has every crossing of a stable curve.
    std::vector<mpq_class> c{1};
    for (int k = 0; k < degree; ++k) {
        std::vector<mpq_class> next(c.size() + 1);
        for (size_t i = 0; i < c.size(); ++i) {
            next[i] += c[i];
            next[i + 1] += c[i];
        }
        c = next;
    }
    return stability::Polynomial::fromCoefficients(c);
}

void BM_MikhailovFigure(benchmark::State &state) {
    const stability::Polynomial p = stablePolynomial(static_cast<int>(state.range(0)));
    const stability::Analysis a = stability::Analyze(p);
    const bool compressed = state.range(1) != 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(figures::MikhailovFigure(p, a, compressed));
}
BENCHMARK(BM_MikhailovFigure)
    ->Args({6, 0})
    ->Args({6, 1})
    ->Args({40, 0})
    ->Args({40, 1})
    ->Unit(benchmark::kMicrosecond);

void BM_PaintHodograph(benchmark::State &state) {
    const stability::Polynomial p = stablePolynomial(static_cast<int>(state.range(0)));
    const figures::Figure f = figures::MikhailovFigure(p, stability::Analyze(p), true);
    QImage image(900, 700, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&image);
        figures::paintFigure(painter, f, QRectF(0, 0, 900, 700), f.view);
    }
}
BENCHMARK(BM_PaintHodograph)->Arg(6)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_SaveFigure(benchmark::State &state) {
    static const char *const names[] = {"godograf.svg", "godograf.png", "godograf.pdf"};
    const stability::Polynomial p = stablePolynomial(12);
    const figures::Figure f = figures::MikhailovFigure(p, stability::Analyze(p));
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(names[state.range(0)]));
    for (auto _ : state)
        figures::saveFigure(f, f.view, path);
    state.SetLabel(names[state.range(0)]);
}
BENCHMARK(BM_SaveFigure)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    // Texts need fonts, fonts a GUI application; no display is needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
