#include "stability/roots.h"

#include "stability/arbroots.h"

#include <algorithm>

namespace stability::exact {

std::vector<Root> allRoots(const ZPoly &d, int zeroRoots) {
    std::vector<IsolatedRoot> roots;
    if (zeroRoots > 0)
        roots.push_back({{0, 0, zeroRoots, 0}, 0, 0});
    if (degree(d) > zeroRoots)
        for (IsolatedRoot &r : nonzeroRoots(shiftDown(d, zeroRoots)))
            roots.push_back(r);
    // By the shown doubles; a component no double shows (NaN) by its exact value.
    std::sort(roots.begin(), roots.end(), [](const IsolatedRoot &x, const IsolatedRoot &y) {
        return x.reKey != y.reKey ? x.reKey < y.reKey : x.imKey < y.imKey;
    });
    std::vector<Root> sorted;
    sorted.reserve(roots.size());
    for (const IsolatedRoot &r : roots)
        sorted.push_back(r.root);
    return sorted;
}

} // namespace stability::exact
