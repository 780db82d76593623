#pragma once

// Functions of doubles whose results are correctly rounded, so that every platform gives the
// same last bit: the C libraries' own (glibc's, WebAssembly's musl) may differ there, and the
// values are shown.

namespace stability {

// sqrt(x^2 + y^2) rounded to the nearest double (to within one unit below the normal range).
double roundedHypot(double x, double y);

// 20 lg x in decibels, for x > 0, and the angle of (x, y) in degrees, (-180, 180]: computed with
// 128 bits and rounded once, so the same double everywhere.
double roundedDecibels(double x);
double roundedDegrees(double y, double x);

} // namespace stability
