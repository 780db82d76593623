#include "stability/frequencysigns.h"

#include "stability/transfer.h"

#include <stdexcept>

namespace stability {

using namespace exact;

LocalSigns localSigns(const ZPoly &u, const ZPoly &v, AlgebraicReal omega) {
    struct Part {
        const ZPoly *poly;
        bool root = false;
        Sturm sturm{ZPoly{1}};
    };
    Part parts[2] = {{&u}, {&v}};
    for (Part &part : parts) {
        if (part.poly->empty())
            continue;
        part.root = signAt(*part.poly, omega) == 0;
        part.sturm = Sturm(squareFreePart(primitive(*part.poly)));
    }
    mpq_class delta = 1;
    long bits = 8;
    while (true) {
        mpq_class a, b;
        if (omega.isRational()) {
            a = omega.lo - delta;
            b = omega.lo + delta;
            delta /= 2;
        } else {
            a = omega.lo;
            b = omega.hi;
        }
        bool isolated = true;
        for (const Part &part : parts)
            if (!part.poly->empty())
                isolated = isolated && part.sturm.countIn(a, b) == (part.root ? 1 : 0) &&
                           exact::signAt(*part.poly, a) != 0 && exact::signAt(*part.poly, b) != 0;
        if (isolated) {
            LocalSigns s;
            if (!u.empty()) {
                s.uLeft = exact::signAt(u, a);
                s.uRight = exact::signAt(u, b);
            }
            if (!v.empty()) {
                s.vLeft = exact::signAt(v, a);
                s.vRight = exact::signAt(v, b);
            }
            return s;
        }
        if (!omega.isRational()) {
            refine(omega, bits);
            bits *= 2;
        }
    }
}

int directionClass(int su, int sv) {
    if (sv == 0)
        return su >= 0 ? 0 : 4;
    if (su == 0)
        return sv > 0 ? 2 : 6;
    if (sv > 0)
        return su > 0 ? 1 : 3;
    return su < 0 ? 5 : 7;
}

int liftDirection(int direction, int nominal, int reach) {
    for (int e = nominal - reach; e <= nominal + reach; ++e)
        if ((((e - direction) % 8) + 8) % 8 == 0)
            return e;
    throw std::logic_error("liftDirection: the curve's direction does not fit its arc");
}

int rootMultiplicity(const ZPoly &p, AlgebraicReal &a) {
    const std::vector<ZPoly> factors = squareFreeFactors(p);
    for (std::size_t i = 0; i < factors.size(); ++i)
        if (degree(factors[i]) >= 1 && signAt(factors[i], a) == 0)
            return static_cast<int>(i) + 1;
    return 0;
}

} // namespace stability
