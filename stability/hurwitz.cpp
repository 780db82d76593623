#include "stability/hurwitz.h"

#include "stability/elimination.h"

namespace stability::exact {

namespace {

mpz_class power(const mpz_class &base, int exponent) {
    mpz_class r;
    mpz_pow_ui(r.get_mpz_t(), base.get_mpz_t(), static_cast<unsigned long>(exponent));
    return r;
}

// Fraction-free elimination without pivoting leaves each leading minor on the diagonal. Where a
// minor is zero it steps over a block instead: the smallest r for which the next r x r block has
// a nonzero determinant, each entry below then updated by Sylvester's identity,
// det [[B, c], [r, s]] = det(B) s - r adj(B) c, divided by the last nonzero minor to the r-th.
std::vector<mpz_class> leadingMinors(std::vector<std::vector<mpz_class>> m) {
    const int n = static_cast<int>(m.size());
    std::vector<mpz_class> minors(n, 0);
    mpz_class prev = 1;
    int k = 0;
    while (k < n) {
        int r = 0;
        mpz_class blockDet;
        for (int size = 1; k + size <= n; ++size) {
            std::vector<std::vector<mpz_class>> block(size);
            for (int i = 0; i < size; ++i)
                block[i].assign(m[k + i].begin() + k, m[k + i].begin() + k + size);
            blockDet = determinant(std::move(block));
            mpz_class minor = blockDet;
            if (size > 1)
                mpz_divexact(minor.get_mpz_t(), minor.get_mpz_t(),
                             power(prev, size - 1).get_mpz_t());
            minors[k + size - 1] = minor;
            if (minor != 0) {
                r = size;
                break;
            }
        }
        if (r == 0)
            break; // every later minor is zero
        const int next = k + r;
        const mpz_class divisor = power(prev, r);
        if (r == 1) {
            for (int i = next; i < n; ++i)
                for (int j = next; j < n; ++j) {
                    m[i][j] = m[i][j] * m[k][k] - m[i][k] * m[k][j];
                    mpz_divexact(m[i][j].get_mpz_t(), m[i][j].get_mpz_t(), divisor.get_mpz_t());
                }
        } else {
            // Fraction-free elimination of the block's r columns, pivoting among the block's own
            // rows only (that just flips the sign), leaves the bordered determinants below.
            std::vector<int> rows;
            for (int i = k; i < n; ++i)
                rows.push_back(i);
            int sign = 1;
            mpz_class local = 1;
            for (int t = 0; t < r; ++t) {
                int q = t;
                while (m[rows[q]][k + t] == 0)
                    ++q; // det(B) != 0 guarantees a pivot among the block rows
                if (q != t) {
                    std::swap(rows[q], rows[t]);
                    sign = -sign;
                }
                const std::vector<mpz_class> &pivotRow = m[rows[t]];
                for (std::size_t u = t + 1; u < rows.size(); ++u) {
                    std::vector<mpz_class> &row = m[rows[u]];
                    for (int j = k + t + 1; j < n; ++j) {
                        row[j] = row[j] * pivotRow[k + t] - row[k + t] * pivotRow[j];
                        mpz_divexact(row[j].get_mpz_t(), row[j].get_mpz_t(), local.get_mpz_t());
                    }
                }
                local = pivotRow[k + t];
            }
            // The lower rows never moved: rows[u] == k + u for u >= r.
            for (int i = next; i < n; ++i)
                for (int j = next; j < n; ++j) {
                    if (sign < 0)
                        m[i][j] = -m[i][j];
                    mpz_divexact(m[i][j].get_mpz_t(), m[i][j].get_mpz_t(), divisor.get_mpz_t());
                }
        }
        prev = minors[next - 1];
        k = next;
    }
    return minors;
}

} // namespace

HurwitzResult hurwitz(const Polynomial &p) {
    return hurwitz(p, integerTable(p));
}

HurwitzResult hurwitz(const Polynomial &p, const IntegerTable &table) {
    const int n = p.degree();
    HurwitzResult a;
    auto coefficient = [&](int k) { return (k < 0 || k > n) ? mpq_class(0) : p.coefficients[k]; };
    a.matrix.assign(n, std::vector<mpq_class>(n));
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            if (const int k = 2 * j - i + 1; k >= 0 && k <= n)
                a.matrix[i][j] = p.coefficients[k];
    const mpz_class &common = table.scale;
    std::vector<mpz_class> minors;
    if (!table.minors.empty()) {
        minors = table.minors;
    } else {
        std::vector<std::vector<mpz_class>> scaled(n, std::vector<mpz_class>(n));
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const mpq_class s = coefficient(2 * j - i + 1) * common;
                scaled[i][j] = s.get_num();
            }
        minors = leadingMinors(scaled);
    }
    mpz_class power = 1;
    for (int k = 0; k < n; ++k) {
        power *= common;
        mpq_class m(minors[k], power);
        m.canonicalize();
        a.minors.push_back(std::move(m));
    }
    return a;
}

} // namespace stability::exact
