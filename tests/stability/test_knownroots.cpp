// Polynomials built from known roots: every count, verdict and root the analysis reports must
// match the construction, and the four criteria must agree with each other.

#include "stability/analysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <sstream>

namespace {

using namespace stability;

using IntPoly = std::vector<mpz_class>; // lowest power first

// Convolution in exact integers, so large products lose nothing: {1, 1} times {2, 1} gives {2, 3,
// 1}. Both operands need at least one coefficient, because the result length is the sum of the
// sizes minus 1.
IntPoly multiply(const IntPoly &a, const IntPoly &b) {
    IntPoly r(a.size() + b.size() - 1, 0);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j)
            r[i + j] += a[i] * b[j];
    return r;
}

struct KnownRoot {
    long re, im; // im > 0 stands for the pair re +- im j
    // For a pair this applies to each of the two roots, so the pair adds twice this number to the
    // degree.
    int multiplicity;
};

// A polynomial together with the answers the analysis must find, all derived from the same root
// list.
struct Construction {
    std::vector<KnownRoot> roots;
    long lead = 1;
    // Counted with multiplicity. A root at the origin is counted in both imaginary and zero.
    int right = 0, imaginary = 0, left = 0, zero = 0;
    IntPoly poly{1};
    std::string description;
};

// A random set of distinct roots (integers, Gaussian pairs, imaginary pairs, zero) with random
// multiplicities, degree at most maxDegree.
Construction randomConstruction(std::mt19937_64 &rng, int maxDegree) {
    auto uniform = [&](long lo, long hi) {
        return std::uniform_int_distribution<long>(lo, hi)(rng);
    };
    Construction c;
    const int target = static_cast<int>(uniform(1, maxDegree));
    int degree = 0;
    std::vector<std::pair<long, long>> used;
    int attempts = 0;
    // Rejected draws add no degree, so the attempt limit ends the loop when nothing more fits. The
    // final degree may then be below target.
    while (degree < target && attempts++ < 100) {
        // Four draws in ten give a real root, three a pair with any real part in its range, two a
        // pair on the axis, one a zero root.
        const long kind = uniform(0, 9);
        long re = 0, im = 0;
        if (kind <= 3) {
            re = uniform(-6, 3); // more left roots than right ones
        } else if (kind <= 6) {
            re = uniform(-4, 2);
            im = uniform(1, 4);
        } else if (kind <= 8) {
            im = uniform(1, 5);
        } // else a zero root
        // A real draw of 0 is thrown away, so zero roots come only from their own kind.
        if (re == 0 && im == 0 && kind <= 3)
            continue;
        // A repeated root would be listed twice with its multiplicity split, and checkRoots would
        // then expect the wrong multiplicity.
        if (std::find(used.begin(), used.end(), std::make_pair(re, im)) != used.end())
            continue;
        const int size = im > 0 ? 2 : 1;
        int multiplicity = uniform(0, 5) == 0 ? static_cast<int>(uniform(2, 3)) : 1;
        // Lowers the multiplicity until the root fits. At degree 17 of 20, a triple pair would
        // reach 23 and a double one 21; a single pair reaches 19 and is taken.
        while (multiplicity > 1 && degree + size * multiplicity > target)
            --multiplicity;
        if (degree + size * multiplicity > target)
            continue;
        used.emplace_back(re, im);
        c.roots.push_back({re, im, multiplicity});
        degree += size * multiplicity;
    }
    // With target 1, for example, a run of pairs could leave the list empty; the root -1 keeps the
    // degree at least 1.
    if (degree == 0)
        c.roots.push_back({-1, 0, 1});
    // One polynomial in eight gets a negative leading coefficient, which exercises the sign
    // handling tested in checkAgreement.
    c.lead = uniform(0, 7) == 0 ? -uniform(1, 3) : uniform(1, 3);
    c.poly = {c.lead};
    std::ostringstream text;
    text << c.lead;
    for (const KnownRoot &r : c.roots) {
        // A pair contributes p^2 - 2re p + (re^2 + im^2), lowest power first: -1 ± 2j gives {5, 2,
        // 1}.
        const IntPoly factor =
            r.im == 0 ? IntPoly{-r.re, 1} : IntPoly{r.re * r.re + r.im * r.im, -2 * r.re, 1};
        for (int m = 0; m < r.multiplicity; ++m)
            c.poly = multiply(c.poly, factor);
        const int count = (r.im == 0 ? 1 : 2) * r.multiplicity;
        (r.re > 0 ? c.right : r.re < 0 ? c.left : c.imaginary) += count;
        if (r.re == 0 && r.im == 0)
            c.zero += r.multiplicity;
        text << " (" << r.re << (r.im ? "±" + std::to_string(r.im) + "j" : "") << ")^"
             << r.multiplicity;
    }
    c.description = text.str();
    return c;
}

// Reverses the order, since IntPoly starts at the lowest power and fromCoefficients takes the
// highest first.
Polynomial toPolynomial(const IntPoly &p) {
    std::vector<mpq_class> coefficients;
    for (auto it = p.rbegin(); it != p.rend(); ++it)
        coefficients.emplace_back(*it);
    return Polynomial::fromCoefficients(coefficients);
}

int polynomialCount() {
    // atoi gives 0 for text that is not a number, and max raises that to 1, so at least one
    // polynomial is tested.
    if (const char *text = std::getenv("ZELMAR_KNOWN_ROOTS_COUNT"))
        return std::max(1, std::atoi(text));
    return 10000;
}

void checkRoots(const Construction &c, const Analysis &a) {
    std::size_t expected = 0;
    for (const KnownRoot &r : c.roots) {
        for (const long im : r.im == 0 ? std::vector<long>{0} : std::vector<long>{r.im, -r.im}) {
            ++expected;
            const double magnitude = std::hypot(double(r.re), double(im));
            // A reported root matches when the true one lies within its own error bound, so this
            // also tests that the bound is honest.
            auto found = std::find_if(a.roots.begin(), a.roots.end(), [&](const Root &x) {
                return std::hypot(x.re - r.re, x.im - im) <= std::max(x.errorBound, 1e-300);
            });
            // ASSERT leaves this function at once, which keeps the lines below from dereferencing
            // end().
            ASSERT_NE(found, a.roots.end()) << "root " << r.re << " " << im;
            EXPECT_EQ(found->multiplicity, r.multiplicity) << "root " << r.re << " " << im;
            // Roots on an axis are reported exactly on it.
            if (r.re == 0) {
                EXPECT_EQ(found->re, 0.0) << "root " << r.re << " " << im;
            }
            if (im == 0) {
                EXPECT_EQ(found->im, 0.0) << "root " << r.re << " " << im;
            }
            // The bound is relative to the root's size; for a root at the origin it must therefore
            // be 0.
            EXPECT_LE(found->errorBound, 1e-12 * magnitude) << "root " << r.re << " " << im;
        }
    }
    // Distinct roots are counted here, not multiplicities, so spurious extra roots are caught too.
    EXPECT_EQ(a.roots.size(), expected);
}

void checkAgreement(const Construction &c, const Analysis &a) {
    const int n = a.degree;
    EXPECT_EQ(a.right, c.right);
    EXPECT_EQ(a.imaginary, c.imaginary);
    EXPECT_EQ(a.left, c.left);
    EXPECT_EQ(a.zeroRoots, c.zero);
    EXPECT_EQ(a.stable, c.right == 0 && c.imaginary == 0);
    // A repeated root on the imaginary axis gives terms that grow with time, so the system is
    // unstable and not merely on the boundary.
    const bool multipleOnAxis = std::any_of(c.roots.begin(), c.roots.end(), [](const KnownRoot &r) {
        return r.re == 0 && r.multiplicity > 1;
    });
    const Verdict verdict = c.right > 0 || multipleOnAxis ? Verdict::Unstable
                            : c.imaginary > 0             ? Verdict::Boundary
                                                          : Verdict::Stable;
    EXPECT_EQ(a.verdict, verdict);
    EXPECT_EQ(a.negated, c.lead < 0);
    EXPECT_EQ(a.leadNote.empty(), c.lead > 0);
    if (multipleOnAxis) {
        EXPECT_NE(a.reason.find("среди них кратные"), std::string::npos) << a.reason;
    }

    // Hurwitz, of -D where a0 < 0: every leading minor positive exactly when stable.
    bool minorsPositive = true;
    for (int k = 0; k < n; ++k)
        minorsPositive = minorsPositive && a.hurwitzMinors[k] > 0;
    EXPECT_EQ(minorsPositive, a.stable);

    // Routh: a regular table with one sign in its first column exactly when stable, and the
    // table's own count wherever it claims to decide.
    const bool oneSign =
        std::all_of(a.routh.firstColumnSigns.begin(), a.routh.firstColumnSigns.end(),
                    [&](int s) { return s == a.routh.firstColumnSigns[0]; });
    EXPECT_EQ(a.routh.special.empty() && oneSign, a.stable);
    // The first sign is expected to be positive for a negative leading coefficient as well.
    EXPECT_EQ(a.routh.firstColumnSigns[0], 1);
    EXPECT_EQ(a.routh.signChanges == 0 && a.routh.decisive && a.routh.imaginary == 0, a.stable);
    if (a.routh.decisive) {
        EXPECT_EQ(a.routh.right, c.right);
        EXPECT_EQ(a.routh.imaginary, c.imaginary);
    } else {
        EXPECT_FALSE(a.routh.note.empty());
    }
    const bool epsilonUsed =
        std::any_of(a.routh.special.begin(), a.routh.special.end(),
                    [](const RouthSpecial &s) { return s.kind == RouthSpecial::Kind::Epsilon; });
    if (!epsilonUsed) {
        EXPECT_TRUE(a.routh.decisive) << "the zero-row method alone must count right";
    }

    // Mikhailov: n counter-clockwise quarter-turns through 1, 2, 3, 4, 1, ... exactly when stable
    // (half a turn further on for a0 < 0).
    EXPECT_EQ(a.mikhailovQuarterTurns, c.left - c.right);
    // For degree 3 this is 1, 2, 3 with a positive leading coefficient and 3, 4, 1 with a negative
    // one.
    std::vector<int> stableOrder;
    for (int k = 0; k < n; ++k)
        stableOrder.push_back((k + (c.lead < 0 ? 2 : 0)) % 4 + 1);
    EXPECT_EQ(a.mikhailovQuadrants == stableOrder && a.mikhailovQuarterTurns == n, a.stable);

    // Roots: all in the open left half-plane exactly when stable.
    const bool allLeft = std::all_of(a.roots.begin(), a.roots.end(),
                                     [](const Root &r) { return r.re + r.errorBound < 0; });
    // The error bound is added to the real part, so a root counts as left only if its whole error
    // disc is.
    EXPECT_EQ(allLeft, a.stable);
}

TEST(KnownRoots, countsVerdictsAndRootsMatchTheConstruction) {
    // The fixed seed repeats the same sequence on each run, but uniform_int_distribution is not
    // specified bit for bit, so another standard library may build other polynomials.
    std::mt19937_64 rng(20261224);
    const int count = polynomialCount();
    for (int i = 0; i < count; ++i) {
        const Construction c = randomConstruction(rng, 20);
        SCOPED_TRACE(c.description);
        const Analysis a = Analyze(toPolynomial(c.poly));
        checkAgreement(c, a);
        checkRoots(c, a);
        // Stops at the first polynomial that fails; the trace above gives its roots and leading
        // coefficient.
        if (HasFailure())
            break;
    }
}

} // namespace
