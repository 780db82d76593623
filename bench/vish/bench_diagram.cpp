// The cost of one drawing pass of the diagram.
//   NaivePass         the pass computed with e^(y ln x) at every power and out-of-line checked
//                     operations throughout: the baseline the program must beat fivefold.
//   CurveCalls        the 14,000 DiscriminantCurveB calls of one pass, as the pass makes them.
//   ArithmeticPass    the program's whole pass into a sink that draws nothing.
//   WindowPass        one whole DrawDiagram on the diagram window's canvas, offscreen, with the
//                     painter closed and the picture handed to the window as the event loop does
//                     after each pass.

#include "platform/application.h"
#include "vish/core/diagrampass.h"
#include "vish/core/vishmath.h"
#include "vish/vishnegrad.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using platform::Number;
namespace fp = platform::fp;

// The naive pass's checked operations: the program's own behind a call each, so the baseline keeps
// its cost now that the program's are inline; noipa (GCC) also stops clones for constant operands.
#if defined(__GNUC__) && !defined(__clang__)
#define NAIVE_OUT_OF_LINE __attribute__((noinline, noipa))
#else
#define NAIVE_OUT_OF_LINE __attribute__((noinline))
#endif
namespace naive {
NAIVE_OUT_OF_LINE Number add(Number a, Number b) {
    return platform::fp::add(a, b);
}
NAIVE_OUT_OF_LINE Number sub(Number a, Number b) {
    return platform::fp::sub(a, b);
}
NAIVE_OUT_OF_LINE Number mul(Number a, Number b) {
    return platform::fp::mul(a, b);
}
NAIVE_OUT_OF_LINE Number div(Number a, Number b) {
    return platform::fp::div(a, b);
}
NAIVE_OUT_OF_LINE double toDouble(Number x) {
    return platform::fp::toDouble(x);
}
using platform::fp::exp;
using platform::fp::log;
} // namespace naive

double naiveSignedPower(double x, double y) {
    const double m = std::fabs(x);
    const double r = naive::toDouble(naive::exp(naive::mul(y, naive::log(m))));
    return x < 0 ? -r : r;
}

double naiveDiscriminantCurveB(double A) {
    if (!(A > 3))
        return 100;
    double B = A;
    for (int k = 1; k <= 250; ++k) {
        const Number sum = naive::add(naiveSignedPower(B, 3), naiveSignedPower(A, 3));
        const double ab = naive::toDouble(naive::mul(A, B));
        const Number numerator =
            naive::add(naive::sub(naive::mul(4, sum), naiveSignedPower(ab, 2)), 27);
        const double N = naive::toDouble(naive::div(numerator, naive::mul(18, A)));
        if (std::fabs(naive::sub(N, B)) <= 1e-9L)
            return B;
        B = naive::toDouble(naive::div(naive::add(B, N), 2));
    }
    return B;
}

struct NullSink {
    void line(std::uint16_t xa, std::uint16_t ya, std::uint16_t xb, std::uint16_t yb) {
        benchmark::DoNotOptimize(xa);
        benchmark::DoNotOptimize(ya);
        benchmark::DoNotOptimize(xb);
        benchmark::DoNotOptimize(yb);
    }
    void dot(std::uint8_t r, double a, double b) {
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(a);
        benchmark::DoNotOptimize(b);
    }
};

// vish::DiagramPass step for step, with the naive powers.
void naivePass(NullSink &sink, const vish::DiagramPoint *points, std::int32_t pointCount) {
    using namespace vish;
    sink.line(X0, Y0, X0, Y1);
    sink.line(X0, Y0, X1, Y0);
    sink.line(X0, Y1, X1, Y1);
    sink.line(X1, Y0, X1, Y1);
    for (std::int32_t i = 1; i <= NX; ++i) {
        const std::uint16_t x = MapX(i);
        sink.line(x, Y0, x, Y1);
    }
    for (std::int32_t j = 1; j <= NY; ++j) {
        const std::uint16_t y = MapY(j);
        sink.line(X0, y, X1, y);
    }
    const std::uint16_t samples = static_cast<std::uint16_t>(NX * 1000);
    for (std::int32_t i = 1; i <= samples; ++i) {
        const double t = naive::toDouble(Number(i) / 1000);
        sink.dot(1, t, naive::toDouble(naive::div(1, t)));
        sink.dot(1, naive::toDouble(naive::div(1, t)), t);
        if (t < 3) {
            const Number aux =
                naive::div(naive::add(naive::mul(2, naiveSignedPower(t, 3)), 27), naive::mul(9, t));
            sink.dot(1, t, naive::toDouble(aux));
        }
        sink.dot(1, t, naiveDiscriminantCurveB(t));
        sink.dot(1, naiveDiscriminantCurveB(t), t);
    }
    for (std::int32_t k = 0; k < pointCount; ++k)
        sink.dot(5, points[k].A, points[k].B);
}

const vish::DiagramPoint kPoints[] = {{3, 3}, {1, 1}, {4, 0.5}, {2, 2.5}};

void NaivePass(benchmark::State &state) {
    NullSink sink;
    for (auto _ : state)
        naivePass(sink, kPoints, 4);
}
BENCHMARK(NaivePass)->Unit(benchmark::kMillisecond);

void CurveCalls(benchmark::State &state) {
    for (auto _ : state) {
        for (std::int32_t i = 1; i <= 7000; ++i) {
            const double t = fp::toDouble(Number(i) / 1000);
            benchmark::DoNotOptimize(vish::DiscriminantCurveB(t));
            benchmark::DoNotOptimize(vish::DiscriminantCurveB(t));
        }
    }
}
BENCHMARK(CurveCalls)->Unit(benchmark::kMillisecond);

void ArithmeticPass(benchmark::State &state) {
    NullSink sink;
    for (auto _ : state)
        vish::DiagramPass(sink, kPoints, 4);
}
BENCHMARK(ArithmeticPass)->Unit(benchmark::kMillisecond);

void WindowPass(benchmark::State &state) {
    TVishnegrad_Form form;
    form.show();
    QApplication::processEvents(); // the activation's own pass
    form.ResetPoints();
    for (const vish::DiagramPoint &p : kPoints)
        form.AddPoint(p.A, p.B);
    for (auto _ : state) {
        form.DrawDiagram();
        QApplication::processEvents();
    }
}
BENCHMARK(WindowPass)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qtApp(argc, argv);
    platform::Application app(argc, argv, QStringLiteral("zelmar"));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
