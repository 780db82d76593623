#include "stability/frequencysigns.h"

#include "stability/transfer.h"

#include <stdexcept>

namespace stability {

using namespace exact;

namespace {

// The signs of p just left and right of ω: with a root of multiplicity m there, the right sign is
// that of the m-th derivative at ω and the left one that times (-1)^m.
void sides(const ZPoly &p, AlgebraicReal &omega, int &left, int &right) {
    left = right = 0;
    ZPoly q = p;
    for (int m = 0; !q.empty(); ++m) {
        const int s = signAt(q, omega);
        if (s != 0) {
            right = s;
            left = m % 2 == 0 ? s : -s;
            return;
        }
        q = derivative(q);
    }
}

} // namespace

LocalSigns localSigns(const ZPoly &u, const ZPoly &v, AlgebraicReal omega) {
    LocalSigns s;
    sides(u, omega, s.uLeft, s.uRight);
    sides(v, omega, s.vLeft, s.vRight);
    return s;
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
