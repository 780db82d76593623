#!/usr/bin/env python3
"""The FLINT and Arb modules the page's link needs: follows the undefined symbols of the page's
own objects through the objects of full FLINT and Arb builds, as the linker does, and counts
the objects of each module that it reaches.

    ZELMAR_WEB_ALL_MODULES=1 ZELMAR_WEB_KEEP=1 ZELMAR_WEB_CACHE=/tmp/full web/buildlibs.sh
    emcmake cmake -S web -B /tmp/bw -DZELMAR_WEB_LIBS=<printed folder> && cmake --build /tmp/bw
    web/tools/modules.py /tmp/full/.build.XXXXXX /tmp/bw

FLINT_MODULES and ARB_MODULES in web/buildlibs.sh must hold every module listed.
"""
import collections
import glob
import os
import subprocess
import sys


def symbols(paths):
    out = subprocess.run(["llvm-nm-14", "-A"] + paths, capture_output=True, text=True).stdout
    for line in out.splitlines():
        path, rest = line.rsplit(": ", 1) if ": " in line else line.rsplit(":", 1)
        parts = rest.split()
        yield path, parts[-2], parts[-1]


def main(work, build):
    owner = {}
    for lib, base in (("flint", "flint-*/build/CMakeFiles/flint.dir"),
                      ("arb", "flint-arb-*/build/CMakeFiles/arb.dir")):
        for found in glob.glob(os.path.join(work, "src", base)):
            owner.update({p: lib for p in glob.glob(found + "/**/*.o", recursive=True)})
    defined, undefined = {}, collections.defaultdict(set)
    paths = list(owner)
    for i in range(0, len(paths), 500):
        for path, kind, name in symbols(paths[i:i + 500]):
            if kind == "U":
                undefined[path].add(name)
            elif kind in "TDBRCW":
                defined.setdefault(name, path)
    todo = [name for _, kind, name in symbols(glob.glob(build + "/**/*.o", recursive=True))
            if kind == "U"]
    seen, reached = set(), set()
    while todo:
        name = todo.pop()
        if name in seen:
            continue
        seen.add(name)
        obj = defined.get(name)
        if obj and obj not in reached:
            reached.add(obj)
            todo.extend(undefined[obj])
    modules = collections.Counter()
    for obj in reached:
        modules[(owner[obj], os.path.dirname(obj.split(".dir/")[1]) or "(top)")] += 1
    for (lib, module), count in sorted(modules.items()):
        print(lib, module, count)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
