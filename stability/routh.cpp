#include "stability/routh.h"

#include "stability/zpoly.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <tuple>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace stability::exact {

namespace {

#if defined(__SIZEOF_INT128__) && GMP_NUMB_BITS == 64
#define ZELMAR_FAST_DECIMAL 1
__extension__ using Wide = unsigned __int128;
#else
#define ZELMAR_FAST_DECIMAL 0
#endif

// Scratch limbs only ever grow: a resize down and up again would clear them each time.
void grow(std::vector<mp_limb_t> &limbs, std::size_t size) {
    if (limbs.size() < size)
        limbs.resize(size);
}

// Decimal texts of the table's integers, which cost more than the table itself. Up to
// kFastChunks chunks of 19 digits, |x| / 10^(19m) is taken once as a fixed-point fraction
// (a product with a stored reciprocal) and each chunk then comes from one multiplication by
// 10^19, where GMP divides by 10^19 once per chunk; larger numbers are left to GMP.
class DecimalWriter {
public:
    DecimalWriter()
        : m_reciprocals(reciprocals()) {}

    // Room for numbers of up to `limbs` limbs, so that no text grows the buffers.
    void reserve(std::size_t limbs) { grow(m_product, 2 * limbs + 2); }

    // The digits of |x|.
    void appendAbs(std::string &out, mpz_srcptr x) {
#if ZELMAR_FAST_DECIMAL
        const std::size_t size = mpz_size(x);
        if (size == 0 || (size == 1 && mpz_getlimbn(x, 0) < kChunk)) {
            appendSmall(out, size == 0 ? 0 : mpz_getlimbn(x, 0));
            return;
        }
        const std::size_t m = (mpz_sizeinbase(x, 10) + kChunkDigits - 1) / kChunkDigits;
        if (m <= kFastChunks) {
            appendChunks(out, x, size, m);
            return;
        }
#endif
        m_text.resize(mpz_sizeinbase(x, 10) + 2);
        mpz_get_str(m_text.data(), 10, x);
        out.append(m_text.data() + (m_text[0] == '-'));
    }

    void append(std::string &out, const mpz_class &x) {
        if (x < 0)
            out += '-';
        appendAbs(out, x.get_mpz_t());
    }

private:
    static constexpr std::size_t kChunkDigits = 19, kFastChunks = 64;
    [[maybe_unused]] static constexpr std::uint64_t kChunk = 10000000000000000000ULL;

#if ZELMAR_FAST_DECIMAL
    // fraction = floor(|x| * R / 2^(64m)) + 1 with R = ceil(2^(64(2m+1)) / 10^(19m)): within
    // 10^(-19m) above |x| / 10^(19m) in units of 2^(-64(m+1)), close enough for every chunk.
    void appendChunks(std::string &out, mpz_srcptr x, std::size_t size, std::size_t m) {
        const std::vector<mp_limb_t> &r = m_reciprocals[m];
        grow(m_product, size + r.size());
        mpn_mul(m_product.data(), r.data(), static_cast<mp_size_t>(r.size()), mpz_limbs_read(x),
                static_cast<mp_size_t>(size));
        std::size_t limbs = m + 1;
        mp_limb_t *fraction = m_product.data() + m;
        addOne(fraction, limbs);
        // The first chunk apart for its leading zeros, then the string grown once. The digit
        // count may be one too high, and the first chunk then all zeros.
        char first[kChunkDigits];
        writeChunk(first, nextChunk(fraction, limbs));
        std::size_t from = 0;
        while (from < kChunkDigits && first[from] == '0')
            ++from;
        const std::size_t at = out.size();
        out.resize(at + (kChunkDigits - from) + kChunkDigits * (m - 1));
        char *p = out.data() + at;
        std::memcpy(p, first + from, kChunkDigits - from);
        p += kChunkDigits - from;
        for (std::size_t i = 1; i < m; ++i, p += kChunkDigits)
            writeChunk(p, nextChunk(fraction, limbs));
    }

    static void addOne(mp_limb_t *p, std::size_t n) {
        for (std::size_t i = 0; i < n && ++p[i] == 0; ++i) {
        }
    }

    // The integer part of fraction * 10^19. Each chunk needs one limb less: the lowest goes,
    // rounded up, which keeps the fraction above the true one and within the margin.
    static std::uint64_t nextChunk(mp_limb_t *&fraction, std::size_t &limbs) {
        std::uint64_t carry = 0;
        std::size_t i = 0;
        for (; i + 1 < limbs; i += 2) {
            const Wide t0 = static_cast<Wide>(fraction[i]) * kChunk + carry;
            const Wide t1 = static_cast<Wide>(fraction[i + 1]) * kChunk;
            fraction[i] = static_cast<mp_limb_t>(t0);
            const Wide u1 = t1 + static_cast<std::uint64_t>(t0 >> 64);
            fraction[i + 1] = static_cast<mp_limb_t>(u1);
            carry = static_cast<std::uint64_t>(u1 >> 64);
        }
        if (i < limbs) {
            const Wide t = static_cast<Wide>(fraction[i]) * kChunk + carry;
            fraction[i] = static_cast<mp_limb_t>(t);
            carry = static_cast<std::uint64_t>(t >> 64);
        }
        if (limbs > 1) {
            ++fraction;
            --limbs;
            addOne(fraction, limbs);
        }
        return carry;
    }
#endif

    static const std::vector<std::vector<mp_limb_t>> &reciprocals() {
        static const std::vector<std::vector<mp_limb_t>> table = [] {
            std::vector<std::vector<mp_limb_t>> t(kFastChunks + 1);
            mpz_class power, top, q;
            for (std::size_t m = 1; m <= kFastChunks; ++m) {
                mpz_ui_pow_ui(power.get_mpz_t(), 10, 19 * m);
                mpz_ui_pow_ui(top.get_mpz_t(), 2, 64 * (2 * m + 1));
                mpz_cdiv_q(q.get_mpz_t(), top.get_mpz_t(), power.get_mpz_t());
                const mp_limb_t *limbs = mpz_limbs_read(q.get_mpz_t());
                t[m].assign(limbs, limbs + mpz_size(q.get_mpz_t()));
            }
            return t;
        }();
        return table;
    }

    static constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324"
                                     "25262728293031323334353637383940414243444546474849"
                                     "50515253545556575859606162636465666768697071727374"
                                     "75767778798081828384858687888990919293949596979899";

    static void twoDigits(char *p, std::uint32_t v) {
        std::memcpy(p, kPairs + 2 * v, 2);
    }

    // Eight digits of v < 10^8 at p. y / 2^48 is v / 10^6 less than 10^(-6) too high, so each
    // multiplication of its fraction by 100 brings up the next two digits exactly.
    static void eightDigits(char *p, std::uint32_t v) {
        constexpr int kShift = 48;
        constexpr std::uint64_t kMask = (std::uint64_t{1} << kShift) - 1;
        std::uint64_t y = v * ((std::uint64_t{1} << kShift) / 1000000 + 1);
        for (int i = 0; i < 8; i += 2) {
            twoDigits(p + i, static_cast<std::uint32_t>(y >> kShift));
            y = (y & kMask) * 100;
        }
    }

    // The 19 digits of chunk < 10^19 at p, leading zeros included.
    static void writeChunk(char *p, std::uint64_t chunk) {
        constexpr std::uint64_t kEight = 100000000;
        const std::uint64_t top = chunk / (kEight * kEight), rest = chunk - top * kEight * kEight;
        const std::uint64_t high = rest / kEight;
        p[0] = static_cast<char>('0' + top / 100);
        twoDigits(p + 1, static_cast<std::uint32_t>(top % 100));
#ifdef __SSE2__
        const __m128i digits =
            _mm_packus_epi16(eightDigitLanes(static_cast<std::uint32_t>(high)),
                             eightDigitLanes(static_cast<std::uint32_t>(rest - high * kEight)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(p + 3),
                         _mm_add_epi8(digits, _mm_set1_epi8('0')));
#else
        eightDigits(p + 3, static_cast<std::uint32_t>(high));
        eightDigits(p + 11, static_cast<std::uint32_t>(rest - high * kEight));
#endif
    }

#ifdef __SSE2__
    // The eight digits of v < 10^8 as 16-bit lanes, the highest first: both halves of four
    // digits x in four lanes each, divided there by 1000, 100, 10 and 1 as 4x * c / 2^(16+s)
    // (the quotients are exact for x < 10^4), then each quotient less ten times the one before.
    static __m128i eightDigitLanes(std::uint32_t v) {
        const __m128i value = _mm_cvtsi32_si128(static_cast<int>(v));
        const __m128i high =
            _mm_srli_epi64(_mm_mul_epu32(value, _mm_set1_epi32(static_cast<int>(0xd1b71759u))), 45);
        const __m128i low = _mm_sub_epi32(value, _mm_mul_epu32(high, _mm_set1_epi32(10000)));
        const __m128i both = _mm_slli_epi64(_mm_unpacklo_epi16(high, low), 2);
        const __m128i pairs = _mm_unpacklo_epi16(both, both);
        const __m128i spread = _mm_unpacklo_epi32(pairs, pairs);
        const __m128i divided = _mm_mulhi_epu16(
            _mm_mulhi_epu16(spread,
                            _mm_setr_epi16(8389, 5243, 13108, -32768, 8389, 5243, 13108, -32768)),
            _mm_setr_epi16(1 << 7, 1 << 11, 1 << 13, -32768, 1 << 7, 1 << 11, 1 << 13, -32768));
        return _mm_sub_epi16(divided,
                             _mm_slli_epi64(_mm_mullo_epi16(divided, _mm_set1_epi16(10)), 16));
    }
#endif

    static void appendSmall(std::string &out, std::uint64_t v) {
        char buffer[kChunkDigits];
        writeChunk(buffer, v);
        std::size_t from = 0;
        while (from + 1 < kChunkDigits && buffer[from] == '0')
            ++from;
        out.append(buffer + from, buffer + kChunkDigits);
    }

    const std::vector<std::vector<mp_limb_t>> &m_reciprocals;
    std::vector<mp_limb_t> m_product;
    std::vector<char> m_text;
};

// An entry in lowest terms, num/den, polynomials in ε with integer coefficients, lowest power
// first; den's highest coefficient positive. Only the texts need it.
struct RatFunc {
    ZPoly num, den{1};
    bool isZero() const { return num.empty(); }
    bool isConstant() const { return degree(num) <= 0 && degree(den) == 0; }
};

mpz_class content(const ZPoly &p) {
    mpz_class g = 0;
    for (const mpz_class &c : p)
        mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), c.get_mpz_t());
    return g;
}

// The integer gcd of the coefficients of both, from den's (mostly small) side, ending at 1.
mpz_class commonContent(const ZPoly &num, const mpz_class &denContent) {
    mpz_class g = denContent;
    for (const mpz_class &c : num) {
        if (g == 1)
            break;
        mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), c.get_mpz_t());
    }
    return g;
}

// denContent: that of den where the caller has it (a row shares its den), else 0.
RatFunc lowestTerms(ZPoly num, ZPoly den, mpz_class denContent = 0) {
    if (num.empty())
        return {};
    if (degree(num) > 0 && degree(den) > 0 && !coprimeModular(num, den)) {
        denContent = 0;
        const mpz_class cn = content(num), cd = content(den);
        ZPoly pn = primitive(num), pd = primitive(den), qn, qd;
        gcdWithCofactors(pn, pd, qn, qd);
        for (mpz_class &x : qn)
            x *= cn;
        for (mpz_class &x : qd)
            x *= cd;
        num = std::move(qn);
        den = std::move(qd);
    }
    if (denContent == 0)
        denContent = content(den);
    mpz_class c = commonContent(num, denContent);
    if (den.back() < 0)
        c = -c;
    if (c != 1) {
        for (mpz_class &x : num)
            mpz_divexact(x.get_mpz_t(), x.get_mpz_t(), c.get_mpz_t());
        for (mpz_class &x : den)
            mpz_divexact(x.get_mpz_t(), x.get_mpz_t(), c.get_mpz_t());
    }
    return {std::move(num), std::move(den)};
}

int termCount(const ZPoly &p) {
    return static_cast<int>(
        std::count_if(p.begin(), p.end(), [](const mpz_class &c) { return c != 0; }));
}

void appendEpsilonPoly(std::string &out, const ZPoly &p, DecimalWriter &writer) {
    bool first = true;
    for (int k = degree(p); k >= 0; --k) {
        const int s = sgn(p[k]);
        if (s == 0)
            continue;
        if (first)
            out += s < 0 ? "-" : "";
        else
            out += s < 0 ? " - " : " + ";
        first = false;
        if (k == 0 || mpz_cmpabs_ui(p[k].get_mpz_t(), 1) != 0)
            writer.appendAbs(out, p[k].get_mpz_t());
        if (k >= 1)
            out += "ε";
        if (k >= 2)
            out.append("^").append(std::to_string(k));
    }
}

// The denominators of a row's entries mostly are the row's scale itself: their texts are kept.
struct DenominatorTexts {
    std::vector<std::pair<ZPoly, std::string>> texts;
    const std::string &operator()(const ZPoly &den, DecimalWriter &writer) {
        for (const auto &[p, s] : texts)
            if (p == den)
                return s;
        std::string s;
        appendEpsilonPoly(s, den, writer);
        if (termCount(den) != 1 || (degree(den) > 0 && den.back() != 1))
            s = "(" + s + ")";
        return texts.emplace_back(den, std::move(s)).second;
    }
};

std::string text(const RatFunc &f, DecimalWriter &writer, DenominatorTexts &dens) {
    if (f.isZero())
        return "0";
    if (f.isConstant())
        return ExactText(mpq_class(f.num[0], f.den[0]));
    std::string out;
    if (f.den.size() == 1 && f.den[0] == 1) {
        appendEpsilonPoly(out, f.num, writer);
        return out;
    }
    const bool sum = termCount(f.num) > 1;
    if (sum)
        out += '(';
    appendEpsilonPoly(out, f.num, writer);
    if (sum)
        out += ')';
    out += '/';
    out += dens(f.den, writer);
    return out;
}

std::string powerText(int k) {
    return k == 0   ? std::string()
           : k == 1 ? std::string("p")
                    : std::string("p^").append(std::to_string(k));
}

// The auxiliary polynomial from a row whose entries stand at powers top, top-2, ...
std::string auxiliaryText(const std::vector<RatFunc> &row, int top, DecimalWriter &writer) {
    DenominatorTexts dens;
    std::string out;
    for (std::size_t j = 0; j < row.size(); ++j) {
        const RatFunc &c = row[j];
        if (c.isZero())
            continue;
        const int power = top - 2 * static_cast<int>(j);
        std::string factor;
        bool negative = false;
        if (c.isConstant()) {
            mpq_class q(c.num[0], c.den[0]);
            negative = q < 0;
            if (power == 0 || abs(q) != 1) {
                factor = ExactText(abs(q));
                if (power > 0 && q.get_den() != 1)
                    factor += " ";
            }
        } else {
            factor = "(" + text(c, writer, dens) + ")";
        }
        factor += powerText(power);
        if (out.empty())
            out += negative ? "-" : "";
        else
            out += negative ? " - " : " + ";
        out += factor;
    }
    return out;
}

int lowestSign(const ZPoly &p) {
    for (const mpz_class &c : p)
        if (c != 0)
            return sgn(c);
    return 0;
}

// A row of the table as polynomials in ε: entry j is entries[j] / scale.
struct Row {
    std::vector<ZPoly> entries;
    ZPoly scale{1};
};

ZPoly crossTerm(const ZPoly &a, const ZPoly &b, const ZPoly &c, const ZPoly &d) {
    ZPoly r = multiply(a, b);
    const ZPoly s = multiply(c, d);
    if (r.size() < s.size())
        r.resize(s.size(), 0);
    for (std::size_t k = 0; k < s.size(); ++k)
        r[k] -= s[k];
    trim(r);
    return r;
}

// p at a fixed point modulo a prime: a check of a quotient that costs nothing next to it.
std::uint64_t residue(const ZPoly &p) {
    constexpr std::uint64_t prime = 2147483647, point = 1234567;
    std::uint64_t r = 0;
    for (std::size_t k = p.size(); k-- > 0;)
        r = (r * point + mpz_fdiv_ui(p[k].get_mpz_t(), prime)) % prime;
    return r;
}

// p / h where the identity makes it exact: the quotient from the top terms alone, its exactness
// confirmed modulo a prime (a failure leaves the row undivided, never wrong).
bool exactQuotient(const ZPoly &p, const ZPoly &h, std::uint64_t rh, ZPoly &q) {
    constexpr std::uint64_t prime = 2147483647;
    if (p.empty()) {
        q.clear();
        return true;
    }
    const int dh = degree(h), dq = degree(p) - dh;
    if (dq < 0)
        return false;
    ZPoly r(p.begin() + dh, p.end()); // r[i] stands for p[i + dh]
    q.assign(dq + 1, 0);
    for (int k = dq; k >= 0; --k) {
        if (!mpz_divisible_p(r[k].get_mpz_t(), h.back().get_mpz_t()))
            return false;
        mpz_divexact(q[k].get_mpz_t(), r[k].get_mpz_t(), h.back().get_mpz_t());
        for (int j = std::max(0, dh - k); j < dh; ++j)
            mpz_submul(r[k - dh + j].get_mpz_t(), q[k].get_mpz_t(), h[j].get_mpz_t());
    }
    trim(q);
    return residue(q) * rh % prime == residue(p);
}

// Exact division of every entry and the scale by h, or false (and nothing changed) where one
// does not divide.
bool divideRow(Row &row, const ZPoly &h) {
    if (degree(h) == 0 && abs(h[0]) == 1) {
        // Values are the same either way; the sign keeps the rows the minors.
        if (h[0] < 0) {
            for (mpz_class &x : row.scale)
                x = -x;
            for (ZPoly &e : row.entries)
                for (mpz_class &x : e)
                    x = -x;
        }
        return true;
    }
    const std::uint64_t rh = residue(h);
    std::vector<ZPoly> quotients(row.entries.size());
    ZPoly scale;
    if (!exactQuotient(row.scale, h, rh, scale))
        return false;
    for (std::size_t j = 0; j < row.entries.size(); ++j)
        if (!exactQuotient(row.entries[j], h, rh, quotients[j]))
            return false;
    row.entries = std::move(quotients);
    row.scale = std::move(scale);
    return true;
}

// The common integer factor and power of ε of a row, which no later exact division expects.
void removeContent(Row &row) {
    mpz_class g = content(row.scale);
    int low = lowestIndex(row.scale);
    for (const ZPoly &e : row.entries) {
        if (e.empty())
            continue;
        mpz_gcd(g.get_mpz_t(), g.get_mpz_t(), content(e).get_mpz_t());
        low = std::min(low, lowestIndex(e));
    }
    for (ZPoly *p : {&row.scale}) {
        *p = shiftDown(*p, low);
        for (mpz_class &x : *p)
            mpz_divexact(x.get_mpz_t(), x.get_mpz_t(), g.get_mpz_t());
    }
    for (ZPoly &e : row.entries) {
        if (e.empty())
            continue;
        e = shiftDown(e, low);
        for (mpz_class &x : e)
            mpz_divexact(x.get_mpz_t(), x.get_mpz_t(), g.get_mpz_t());
    }
}

// The ε entries grow in degree and size from row to row; their multiplications cost about their
// size times their degree.
void chargeEpsilonWork(const Row &row, long &work) {
    long bits = bitCount(row.scale);
    int d = degree(row.scale);
    for (const ZPoly &e : row.entries) {
        bits += bitCount(e);
        d = std::max(d, degree(e));
    }
    if (d <= 0)
        return;
    work += bits * (d + 1);
    if (work > kMaxEpsilonWork)
        throw TooLargeError("Таблица Рауса с ε слишком громоздка для точного расчёта: выражения "
                            "от ε превысили " +
                            std::to_string(kMaxEpsilonWork) +
                            " двоичных разрядов (с учётом степени ε). Уменьшите разброс "
                            "коэффициентов");
}

// The table with its special rows, as polynomials in ε. Fraction-free: from the last restart (a
// row replaced by ε or by the auxiliary derivative, or row 1) on, the row three up divides each
// new row's cross terms exactly (Sylvester's identity), so the rows grow only as minors do.
RouthTable specialTable(const Polynomial &p, IntegerTable &start) {
    const int n = p.degree();
    RouthTable t;
    std::vector<Row> rows(n + 1);
    for (int k = 0; k <= 1; ++k)
        for (const mpz_class &c : start.rows[k])
            rows[k].entries.push_back(c == 0 ? ZPoly{} : ZPoly{c});
    auto entry = [&](int k, std::size_t j) -> const ZPoly & {
        static const ZPoly zero;
        return j < rows[k].entries.size() ? rows[k].entries[j] : zero;
    };
    int firstZeroRow = -1, restart = 1;
    long epsilonWork = 0;
    bool fractionFree = true;
    DecimalWriter writer;
    for (int k = 1; k <= n; ++k) {
        Row &row = rows[k];
        if (k >= 2) {
            const Row &a = rows[k - 1], &b = rows[k - 2];
            const std::size_t size = static_cast<std::size_t>((n - k) / 2 + 1);
            row.entries.resize(size);
            for (std::size_t j = 0; j < size; ++j)
                row.entries[j] =
                    crossTerm(a.entries[0], entry(k - 2, j + 1), b.entries[0], entry(k - 1, j + 1));
            row.scale = multiply(b.scale, a.entries[0]);
            // Where the identity should have divided and did not, the common factors go; from
            // the cases tried it never happens.
            if (k - 3 >= restart && !divideRow(row, rows[k - 3].entries[0])) {
                removeContent(row);
                fractionFree = false;
            }
            chargeEpsilonWork(row, epsilonWork);
        }
        const bool allZero = std::all_of(row.entries.begin(), row.entries.end(),
                                         [](const ZPoly &e) { return e.empty(); });
        if (allZero) {
            const int top = n - k + 1;
            const Row &above = rows[k - 1];
            std::vector<RatFunc> aux;
            for (const ZPoly &e : above.entries)
                aux.push_back(lowestTerms(e, multiply(above.scale, {start.scale})));
            t.special.push_back({k, RouthSpecial::Kind::ZeroRow, auxiliaryText(aux, top, writer)});
            for (std::size_t j = 0; j < row.entries.size(); ++j) {
                row.entries[j] = above.entries[j];
                for (mpz_class &c : row.entries[j])
                    c *= top - 2 * static_cast<int>(j);
            }
            row.scale = above.scale;
            restart = k;
            if (firstZeroRow < 0)
                firstZeroRow = k;
        }
        if (row.entries[0].empty()) {
            row.entries[0] = multiply(row.scale, {0, start.scale});
            t.special.push_back({k, RouthSpecial::Kind::Epsilon, {}});
            restart = k;
        }
    }

    if (fractionFree && t.special.size() == 1 && t.special[0].row == 1 &&
        t.special[0].kind == RouthSpecial::Kind::Epsilon)
        for (int k = 1; k <= n; ++k)
            start.minors.push_back(rows[k].entries[0][0]);
    for (int k = 0; k <= n; ++k) {
        t.powers.push_back(std::string("p^").append(std::to_string(n - k)));
        std::vector<std::string> texts;
        const ZPoly scale = multiply(rows[k].scale, {start.scale});
        const mpz_class scaleContent = content(scale);
        DenominatorTexts dens;
        for (const ZPoly &e : rows[k].entries)
            texts.push_back(text(lowestTerms(e, scale, scaleContent), writer, dens));
        t.rows.push_back(std::move(texts));
        t.firstColumnSigns.push_back(lowestSign(rows[k].entries[0]) * lowestSign(rows[k].scale));
    }
    auto changes = [&](int from) {
        int count = 0;
        for (int k = from + 1; k <= n; ++k)
            if (t.firstColumnSigns[k] != t.firstColumnSigns[k - 1])
                ++count;
        return count;
    };
    t.signChanges = changes(0);
    t.right = t.signChanges;
    t.imaginary = firstZeroRow < 0 ? 0 : (n - firstZeroRow + 1) - 2 * changes(firstZeroRow - 1);
    t.left = n - t.right - t.imaginary;
    return t;
}

// At least the decimal digits of |x|, from its limbs alone.
std::size_t digitBound(mpz_srcptr x) {
    return mpz_size(x) * (GMP_NUMB_BITS * 30103 / 100000 + 1) + 1;
}

// The product of entries modulo an odd d > 1, in Montgomery form: each product is reduced from
// its low end by multiples of d, one limb at a time, so d needs neither normalising nor an
// inverse per step. The result is the product times a power of 2^GMP_NUMB_BITS, which changes
// no gcd with d.
class OddModularProduct {
public:
    // Room for moduli and factors of up to `limbs` limbs.
    void reserve(std::size_t limbs) {
        m_modulus.reserve(limbs);
        m_value.reserve(limbs);
        grow(m_work, 2 * limbs + 1);
    }

    void start(mpz_srcptr d) {
        m_size = static_cast<mp_size_t>(mpz_size(d));
        const mp_limb_t *limbs = mpz_limbs_read(d);
        m_modulus.assign(limbs, limbs + m_size);
        mp_limb_t inverse = limbs[0]; // right to 3 bits for odd d, doubled each step
        for (int i = 0; i < 6; ++i)
            inverse *= 2 - limbs[0] * inverse;
        m_minusInverse = -inverse;
        m_value.assign(static_cast<std::size_t>(m_size), 0);
        m_value[0] = 1;
    }

    // a != 0.
    void multiply(mpz_srcptr a) {
        const mp_size_t an = static_cast<mp_size_t>(mpz_size(a)), n = m_size;
        const mp_limb_t *al = mpz_limbs_read(a);
        grow(m_work, static_cast<std::size_t>(n + an + 1));
        mp_limb_t *t = m_work.data();
        if (n >= an)
            mpn_mul(t, m_value.data(), n, al, an);
        else
            mpn_mul(t, al, an, m_value.data(), n);
        t[n + an] = 0;
        for (mp_size_t i = 0; i < an; ++i) {
            const mp_limb_t carry = mpn_addmul_1(t + i, m_modulus.data(), n, t[i] * m_minusInverse);
            mp_limb_t *q = t + i + n;
            *q += carry;
            if (*q < carry)
                while (++*++q == 0) {
                }
        }
        // Below 2^(n limbs) + d: kept to n limbs, not necessarily below d, which no gcd minds.
        mp_limb_t *high = t + an;
        if (high[n] != 0)
            mpn_sub_n(m_value.data(), high, m_modulus.data(), n);
        else
            std::copy(high, high + n, m_value.begin());
    }

    // gcd(product, d) into g: d itself where the product is a multiple of d.
    void gcd(mpz_ptr g, mpz_srcptr d) const {
        mp_size_t size = m_size;
        while (size > 0 && m_value[static_cast<std::size_t>(size - 1)] == 0)
            --size;
        mpz_t value;
        mpz_gcd(g, mpz_roinit_n(value, m_value.data(), size), d);
    }

private:
    std::vector<mp_limb_t> m_modulus, m_value, m_work;
    mp_limb_t m_minusInverse = 0;
    mp_size_t m_size = 0;
};

// a / d in lowest terms where the odd factor they share, oddCommon, is beyond an unsigned long.
void appendReduced(std::string &text, bool negative, const mpz_class &a, const mpz_class &oddCommon,
                   const mpz_class &d, DecimalWriter &writer, mpz_class &scratch) {
    mpz_class common;
    const mp_bitcnt_t shift = std::min(mpz_scan1(a.get_mpz_t(), 0), mpz_scan1(d.get_mpz_t(), 0));
    mpz_mul_2exp(common.get_mpz_t(), oddCommon.get_mpz_t(), shift);
    mpz_divexact(scratch.get_mpz_t(), a.get_mpz_t(), common.get_mpz_t());
    if (negative)
        text += '-';
    writer.appendAbs(text, scratch.get_mpz_t());
    mpz_divexact(scratch.get_mpz_t(), d.get_mpz_t(), common.get_mpz_t());
    if (scratch != 1) {
        text += '/';
        writer.appendAbs(text, scratch.get_mpz_t());
    }
}

// x = (a b - c e) / divisor (exact; none where divisor is null), the products in reused limb
// buffers instead of temporaries of their own.
class CrossTerms {
public:
    void compute(mpz_ptr x, mpz_srcptr a, mpz_srcptr b, mpz_srcptr c, mpz_srcptr e,
                 mpz_srcptr divisor) {
        int s1 = mpz_sgn(a) * mpz_sgn(b), s2 = -mpz_sgn(c) * mpz_sgn(e);
        mp_size_t n1 = s1 == 0 ? 0 : product(m_first, a, b);
        mp_size_t n2 = s2 == 0 ? 0 : product(m_second, c, e);
        if (n1 == 0) {
            std::swap(m_first, m_second);
            std::swap(n1, n2);
            std::swap(s1, s2);
        }
        if (n2 != 0) {
            if (s1 == s2) {
                if (n1 < n2) {
                    std::swap(m_first, m_second);
                    std::swap(n1, n2);
                }
                m_first[static_cast<std::size_t>(n1)] =
                    mpn_add(m_first.data(), m_first.data(), n1, m_second.data(), n2);
                ++n1;
            } else {
                const int cmp =
                    n1 != n2 ? (n1 > n2 ? 1 : -1) : mpn_cmp(m_first.data(), m_second.data(), n1);
                if (cmp == 0) {
                    mpz_set_ui(x, 0);
                    return;
                }
                if (cmp < 0) {
                    std::swap(m_first, m_second);
                    std::swap(n1, n2);
                    std::swap(s1, s2);
                }
                mpn_sub(m_first.data(), m_first.data(), n1, m_second.data(), n2);
            }
        }
        mpz_t value; // mpz_roinit_n drops the high zero limbs
        mpz_roinit_n(value, m_first.data(), s1 < 0 ? -n1 : n1);
        if (divisor)
            mpz_divexact(x, value, divisor);
        else
            mpz_set(x, value);
    }

private:
    // The limbs of a b (both nonzero), their count without a high zero.
    static mp_size_t product(std::vector<mp_limb_t> &out, mpz_srcptr a, mpz_srcptr b) {
        mp_size_t an = static_cast<mp_size_t>(mpz_size(a)),
                  bn = static_cast<mp_size_t>(mpz_size(b));
        if (an < bn) {
            std::swap(a, b);
            std::swap(an, bn);
        }
        if (out.size() < static_cast<std::size_t>(an + bn + 1))
            out.resize(static_cast<std::size_t>(an + bn + 1));
        mpn_mul(out.data(), mpz_limbs_read(a), an, mpz_limbs_read(b), bn);
        return out[static_cast<std::size_t>(an + bn - 1)] == 0 ? an + bn - 1 : an + bn;
    }

    std::vector<mp_limb_t> m_first, m_second;
};

} // namespace

namespace {

// withMinors false leaves the minors out where only the rows are needed.
IntegerTable buildIntegerTable(const Polynomial &p, bool withMinors) {
    const int n = p.degree();
    IntegerTable t;
    t.scale = 1;
    for (const mpq_class &c : p.coefficients)
        mpz_lcm(t.scale.get_mpz_t(), t.scale.get_mpz_t(), c.get_den_mpz_t());
    t.rows.resize(n + 1);
    for (int k = 0; k <= n; ++k)
        t.rows[k].resize((n - k) / 2 + 1);
    for (int i = 0; i <= n; ++i) {
        mpz_class &c = t.rows[i % 2][i / 2];
        mpz_divexact(c.get_mpz_t(), t.scale.get_mpz_t(), p.coefficients[i].get_den_mpz_t());
        c *= p.coefficients[i].get_num();
    }
    t.regular = t.rows[1][0] != 0;
    CrossTerms cross;
    const mpz_class zero;
    for (int k = 2; k <= n && t.regular; ++k) {
        const std::vector<mpz_class> &a = t.rows[k - 1], &b = t.rows[k - 2];
        for (std::size_t j = 0; j < t.rows[k].size(); ++j) {
            const mpz_class &bj = j + 1 < b.size() ? b[j + 1] : zero;
            const mpz_class &aj = j + 1 < a.size() ? a[j + 1] : zero;
            cross.compute(t.rows[k][j].get_mpz_t(), a[0].get_mpz_t(), bj.get_mpz_t(),
                          b[0].get_mpz_t(), aj.get_mpz_t(),
                          k >= 4 ? t.rows[k - 3][0].get_mpz_t() : nullptr);
        }
        t.regular = t.rows[k][0] != 0;
    }
    if (t.regular && withMinors)
        for (int k = 1; k <= n; ++k)
            t.minors.push_back(t.rows[k][0]);
    return t;
}

} // namespace

IntegerTable integerTable(const Polynomial &p) {
    return buildIntegerTable(p, true);
}

RouthTable routh(const Polynomial &p) {
    IntegerTable table = buildIntegerTable(p, false);
    return routh(p, table);
}

RouthTable routh(const Polynomial &p, IntegerTable &table) {
    if (!table.regular)
        return specialTable(p, table);
    // Row k of the textbook's table is row k of the integer one over d = scale * (first entry of
    // row k - 1), rows 0 and 1 over scale alone. The entries of a row share d = 2^s * odd, so the
    // product of the entries modulo odd and one gcd with it tell which odd primes may cancel;
    // the power of two each entry shares is its own lowest set bit. The last entry of every
    // other row is an times d.
    const int n = p.degree();
    RouthTable t;
    t.powers.reserve(n + 1);
    t.rows.reserve(n + 1);
    t.firstColumnSigns.reserve(n + 1);
    DecimalWriter writer;
    OddModularProduct product;
    mpz_class d, odd, g, x, den, last;
    // The scratch sized once for the largest d, rather than grown row by row.
    std::size_t limbs = 0;
    for (const std::vector<mpz_class> &row : table.rows)
        for (const mpz_class &a : row)
            limbs = std::max(limbs, mpz_size(a.get_mpz_t()));
    limbs += mpz_size(table.scale.get_mpz_t()) + 1;
    for (mpz_class *z : {&d, &odd, &g, &x, &den, &last})
        mpz_realloc2(z->get_mpz_t(), limbs * GMP_NUMB_BITS);
    writer.reserve(limbs);
    product.reserve(limbs);
    std::string dText;
    // The digits of |r(k, 0)| where its text has them unreduced: with scale 1 they are the next
    // row's denominator.
    std::string firstDigits;
    bool haveFirst = false;
    // Denominator texts by the factor taken out: (odd part, power of two).
    std::vector<std::tuple<unsigned long, mp_bitcnt_t, std::string>> denTexts;
    for (int k = 0; k <= n; ++k) {
        t.powers.push_back(std::string("p^").append(std::to_string(n - k)));
        const std::vector<mpz_class> &row = table.rows[k];
        d = table.scale;
        if (k >= 2)
            d *= table.rows[k - 1][0];
        const int flip = sgn(d);
        mpz_abs(d.get_mpz_t(), d.get_mpz_t());
        const std::size_t size = row.size();
        // Integral entries: all where d = 1, else the last one of a row as long as the one above.
        std::size_t fractions = size;
        if (d == 1)
            fractions = 0;
        else if (k >= 2 && (n - k) % 2 == 0) {
            mpz_tdiv_qr(last.get_mpz_t(), x.get_mpz_t(), row.back().get_mpz_t(), d.get_mpz_t());
            if (x == 0)
                fractions = size - 1;
        }
        mp_bitcnt_t twos = 0;
        bool oddCoprime = true, smallOdd = true;
        if (fractions > 0) {
            twos = mpz_scan1(d.get_mpz_t(), 0);
            mpz_tdiv_q_2exp(odd.get_mpz_t(), d.get_mpz_t(), twos);
            if (odd != 1) {
                product.start(odd.get_mpz_t());
                for (std::size_t j = 0; j < fractions; ++j)
                    if (row[j] != 0)
                        product.multiply(row[j].get_mpz_t());
                product.gcd(g.get_mpz_t(), odd.get_mpz_t());
                oddCoprime = g == 1;
                smallOdd = mpz_fits_ulong_p(g.get_mpz_t());
            }
            denTexts.clear();
            dText.assign(1, '/');
            if (k >= 2 && haveFirst && table.scale == 1)
                dText += firstDigits;
            else
                writer.appendAbs(dText, d.get_mpz_t());
        }
        haveFirst = false;
        auto keepFirst = [&](std::size_t j, const std::string &text, bool negative,
                             std::size_t tail) {
            if (j == 0) {
                firstDigits.assign(text, negative, text.size() - negative - tail);
                haveFirst = true;
            }
        };
        const unsigned long gSmall = smallOdd && !oddCoprime ? mpz_get_ui(g.get_mpz_t()) : 1;
        std::vector<std::string> texts(size);
        for (std::size_t j = 0; j < size; ++j) {
            const mpz_class &a = row[j];
            std::string &text = texts[j];
            if (a == 0) {
                text = "0";
                continue;
            }
            const bool negative = (sgn(a) < 0) != (flip < 0);
            if (j >= fractions) {
                // a / d, the last entry, where d != 1.
                mpz_srcptr value = d == 1 ? a.get_mpz_t() : last.get_mpz_t();
                text.reserve(digitBound(value) + 1);
                if (negative)
                    text += '-';
                writer.appendAbs(text, value);
                if (d == 1)
                    keepFirst(j, text, negative, 0);
                continue;
            }
            // The factor a shares with d: 2^shift times the odd one (up to g itself where a is a
            // multiple of g, or the product vanished modulo the odd part).
            const mp_bitcnt_t shift = twos == 0 ? 0 : std::min(twos, mpz_scan1(a.get_mpz_t(), 0));
            unsigned long oddCommon = 1;
            if (!oddCoprime) {
                if (smallOdd)
                    oddCommon = mpz_gcd_ui(nullptr, a.get_mpz_t(), gSmall);
                else {
                    mpz_gcd(den.get_mpz_t(), a.get_mpz_t(), g.get_mpz_t());
                    if (!mpz_fits_ulong_p(den.get_mpz_t())) {
                        appendReduced(text, negative, a, den, d, writer, x);
                        continue;
                    }
                    oddCommon = mpz_get_ui(den.get_mpz_t());
                }
            }
            if (shift == 0 && oddCommon == 1) {
                text.reserve(digitBound(a.get_mpz_t()) + dText.size() + 1);
                if (negative)
                    text += '-';
                writer.appendAbs(text, a.get_mpz_t());
                text += dText;
                keepFirst(j, text, negative, dText.size());
                continue;
            }
            // One exact division where the whole factor fits a limb.
            if (shift < 32 && oddCommon < (1UL << (31 - shift)))
                mpz_divexact_ui(x.get_mpz_t(), a.get_mpz_t(), oddCommon << shift);
            else {
                mpz_tdiv_q_2exp(x.get_mpz_t(), a.get_mpz_t(), shift);
                if (oddCommon != 1)
                    mpz_divexact_ui(x.get_mpz_t(), x.get_mpz_t(), oddCommon);
            }
            // The few divisors of g repeat along the row, and so do their denominators.
            auto cached = std::find_if(denTexts.begin(), denTexts.end(), [&](const auto &c) {
                return std::get<0>(c) == oddCommon && std::get<1>(c) == shift;
            });
            if (cached == denTexts.end()) {
                mpz_tdiv_q_2exp(den.get_mpz_t(), d.get_mpz_t(), shift);
                mpz_divexact_ui(den.get_mpz_t(), den.get_mpz_t(), oddCommon);
                std::string s;
                if (den != 1) {
                    s = "/";
                    writer.appendAbs(s, den.get_mpz_t());
                }
                cached = denTexts.emplace(denTexts.end(), oddCommon, shift, std::move(s));
            }
            const std::string &denText = std::get<2>(*cached);
            text.reserve(digitBound(x.get_mpz_t()) + denText.size() + 1);
            if (negative)
                text += '-';
            writer.appendAbs(text, x.get_mpz_t());
            text += denText;
        }
        t.rows.push_back(std::move(texts));
        t.firstColumnSigns.push_back(sgn(row[0]) * flip);
    }
    for (int k = 1; k <= n; ++k)
        if (t.firstColumnSigns[k] != t.firstColumnSigns[k - 1])
            ++t.signChanges;
    t.right = t.signChanges;
    t.left = n - t.right;
    return t;
}

} // namespace stability::exact
