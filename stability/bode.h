#pragma once

// The logarithmic characteristics: ЛАЧХ L(ω) = 20 lg |W(jω)| and ЛФЧХ φ(ω), the phase continued
// without jumps of 360° from its branch at ω -> 0 (-90°·ν, and -180° more for a negative
// low-frequency gain), and the asymptotic ЛАЧХ: the low-frequency asymptote
// 20 lg |k| - 20ν lg ω and a slope change of ±20 dB/decade per real root and ±40 per complex
// pair at its corner frequency, numerator and denominator of W in lowest terms.

#include "stability/transfer.h"

#include <string>
#include <vector>

namespace stability {

struct BodeCorner {
    // |r| of the root r: exact for a real root; for a complex pair the rational midpoint of the
    // proven enclosure (exact = false).
    AlgebraicReal omega;
    bool exact = true;
    Enclosure omegaEnclosure;
    int slopeChange = 0; // dB per decade: +20·m (numerator) or -20·m (denominator), 40 for a pair
    int multiplicity = 1;
    bool numerator = false;
    bool complexPair = false;
    double damping = 1; // ζ = -Re r / |r| (negative for a root on the right)
    std::string factor; // "p + 2", "p^2 + 0.4p + 4", "p - 1"
};

struct BodeResult {
    mpq_class gain;                          // k = lim p^ν W(p) at p -> 0
    int astatism = 0;                        // ν: poles minus zeros at zero
    double lowGainDb = 0;                    // 20 lg |k|
    int lowSlope = 0;                        // -20ν dB per decade
    std::vector<BodeCorner> corners;         // ascending ω; equal frequencies kept apart
    double omegaLow = 0.01, omegaHigh = 100; // the decades shown
    double phaseAtZero = 0;                  // the branch of φ at ω -> 0, degrees
};

BodeResult bode(const TransferFunction &w);

struct BodePoint {
    double omega = 0;
    double magnitudeDb = 0;
    double phaseDeg = 0;
};
// L and φ at `count` frequencies spaced evenly in lg ω over the shown decades (plus `extra`
// frequencies, each where it falls), ascending.
std::vector<BodePoint> bodeSamples(const TransferFunction &w, const BodeResult &b, int count,
                                   const std::vector<double> &extra = {});
// The point at one frequency.
BodePoint bodeAt(const TransferFunction &w, const BodeResult &b, double omega);
// The asymptotic ЛАЧХ at ω.
double asymptoticDb(const BodeResult &b, double omega);

} // namespace stability
