#pragma once

// Exact arithmetic in Q(α) for one real algebraic number α, for the counts at a boundary of a
// parameter that is not rational. Elements are rational polynomials in α reduced modulo α's
// polynomial. That polynomial need not be irreducible: when an element shares a factor with it,
// the factor holding α (decided by the signs at the ends of α's isolating interval) replaces it,
// so a zero test is exact and the field only ever shrinks towards the minimal polynomial. Signs of
// nonzero elements come from a centred interval evaluation on α's interval, narrowed until it
// decides.

#include "stability/algebraic.h"
#include "stability/counts.h"
#include "stability/zpoly.h"

#include <map>
#include <utility>
#include <vector>

namespace stability::exact {

class AlgebraicField {
public:
    // Ascending powers of α, degree below the modulus (an element made elsewhere is reduced on
    // use).
    using Element = QPoly;
    // Ascending powers of the variable.
    using Poly = std::vector<Element>;

    explicit AlgebraicField(const AlgebraicReal &alpha);

    // α with the polynomial as far as it has shrunk and the interval as far as it was narrowed.
    const AlgebraicReal &alpha() const { return m_alpha; }
    int modulusDegree() const { return degree(m_alpha.poly); }

    // p(α) for a polynomial with rational coefficients.
    Element at(const QPoly &p) const;
    Element add(const Element &a, const Element &b) const;
    Element subtract(const Element &a, const Element &b) const;
    Element multiply(const Element &a, const Element &b) const;
    Element negate(Element a) const;
    // a(α) != 0.
    Element inverse(const Element &a);

    bool isZero(const Element &a);
    int sign(const Element &a);

    // Polynomials over the field: the zero polynomial is empty, no zero leading coefficient.
    void trim(Poly &p);
    Poly remainder(Poly a, const Poly &b);
    Poly quotient(Poly a, const Poly &b); // b divides a
    Poly gcd(Poly a, Poly b);             // monic
    Poly derivative(const Poly &p) const;
    int signAt(const Poly &p, const mpq_class &x);
    int signAtInfinity(const Poly &p, bool positive);

private:
    Element reduce(Element a) const;
    void setModulus(ZPoly modulus);
    // Halves α's interval, or narrows it to 2^-bits relative; α may turn out rational.
    void bisect();
    void refineAlpha(long bits);

    AlgebraicReal m_alpha;
    QPoly m_monic; // m_alpha.poly divided by its leading coefficient
};

// The counts of exactCounts for a polynomial with coefficients in the field (ascending, nonzero).
Counts fieldCounts(AlgebraicField &field, AlgebraicField::Poly d);

// The real roots of the norms found so far, for the conjugate values of one parameter, which
// share them; keyed by the modulus and the polynomial.
struct NormRoots {
    std::map<std::pair<ZPoly, std::vector<QPoly>>, std::vector<AlgebraicReal>> roots;
};

// The positive ω with d(jω) = 0, each once, ascending, for d as above: exact algebraic numbers,
// found through the norm of the imaginary-axis factor over the field.
std::vector<AlgebraicReal> fieldAxisFrequencies(AlgebraicField &field,
                                                const AlgebraicField::Poly &d,
                                                NormRoots *cache = nullptr);
// The ω > 0 with xPoly(-ω^2) = 0 for a square-free xPoly over the field, ascending.
std::vector<AlgebraicReal> axisFrequencies(AlgebraicField &field, const AlgebraicField::Poly &xPoly,
                                           NormRoots *cache = nullptr);

} // namespace stability::exact
