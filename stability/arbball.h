#pragma once

// Arb balls for proven values of integer polynomials: a ball that frees itself, and p on a ball.

#include "stability/zpoly.h"

#include <arb.h>

namespace stability::exact {

class Ball {
public:
    Ball() { arb_init(m_value); }
    ~Ball() { arb_clear(m_value); }
    Ball(const Ball &) = delete;
    Ball &operator=(const Ball &) = delete;
    arb_ptr get() { return m_value; }
    arb_srcptr get() const { return m_value; }

private:
    arb_t m_value;
};

// p(x) by Horner's rule at `prec` bits; the ball holds every value of p on x.
inline void evaluate(arb_t out, const ZPoly &p, const arb_t x, slong prec) {
    arb_zero(out);
    fmpz_t c;
    fmpz_init(c);
    for (auto it = p.rbegin(); it != p.rend(); ++it) {
        arb_mul(out, out, x, prec);
        fmpz_set_mpz(c, it->get_mpz_t());
        arb_add_fmpz(out, out, c, prec);
    }
    fmpz_clear(c);
}

} // namespace stability::exact
