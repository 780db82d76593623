#pragma once

// The signs of Re W and Im W just before and after a frequency, and the direction classes of
// W(jω) that the arcs of infinite radius are counted with.

#include "stability/algebraic.h"
#include "stability/zpoly.h"

namespace stability {

// The signs of u and v on a small interval left and right of ω (0 for a zero polynomial).
struct LocalSigns {
    int uLeft = 0, vLeft = 0, uRight = 0, vRight = 0;
};
LocalSigns localSigns(const exact::ZPoly &u, const exact::ZPoly &v, AlgebraicReal omega);

// The direction of u + jv by signs, counter-clockwise in eighths of a turn: 0 the positive real
// axis, 1 the first quadrant, 2 the positive imaginary axis, …, 7 the fourth quadrant.
int directionClass(int su, int sv);

// The class congruent to `direction` modulo 8 within `reach` of `nominal` (unique for reach
// <= 2): where a curve arrives after a turn that is nominally `nominal`.
int liftDirection(int direction, int nominal, int reach);

// The multiplicity of the root a of p (p(a) = 0).
int rootMultiplicity(const exact::ZPoly &p, AlgebraicReal &a);

} // namespace stability
