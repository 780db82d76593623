#!/usr/bin/python3
"""Prints what a screen reader gets from one program through AT-SPI.

usage: a11y_tree.py <pid> [--window NAME] [--wait SECONDS]

One line per object that is showing, tab-separated: the name of its top-level window, its role, its
name, its description and, for objects with text, the text. Only showing windows are listed, so a
window that the program has hidden does not count. With --window, waits until a showing window of
that name exists (up to --wait seconds, 10 by default) and lists only that window. Exits 1 when
the program or the window is not found in time.
"""

import argparse
import sys
import time

import pyatspi


def clean(text):
    return (text or "").replace("\t", " ").replace("\n", "\\n")


def showing(acc):
    try:
        return acc.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def text_of(acc):
    try:
        t = acc.queryText()
    except (NotImplementedError, Exception):
        return ""
    try:
        return t.getText(0, -1)
    except Exception:
        return ""


def walk(acc, window, lines, depth=0):
    if depth > 40 or not showing(acc):
        return
    lines.append("\t".join([clean(window), acc.getRoleName(), clean(acc.name),
                            clean(acc.description), clean(text_of(acc))]))
    for i in range(acc.childCount):
        try:
            child = acc.getChildAtIndex(i)
        except Exception:
            continue
        if child is not None:
            walk(child, window, lines, depth + 1)


def find_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def snapshot(pid, window):
    app = find_app(pid)
    if app is None:
        return None
    lines = []
    found = False
    for i in range(app.childCount):
        top = app.getChildAtIndex(i)
        if top is None or not showing(top):
            continue
        if window is not None and top.name != window:
            continue
        found = True
        walk(top, top.name, lines)
    if window is not None and not found:
        return None
    return lines


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("pid", type=int)
    parser.add_argument("--window")
    parser.add_argument("--wait", type=float, default=10.0)
    args = parser.parse_args()
    deadline = time.monotonic() + args.wait
    while True:
        try:
            lines = snapshot(args.pid, args.window)
        except Exception as error:  # the bus may still be settling
            lines = None
            last_error = error
        else:
            last_error = None
        if lines is not None:
            print("\n".join(lines))
            return 0
        if time.monotonic() >= deadline:
            what = "window %r" % args.window if args.window else "program"
            print("no %s of process %d on the accessibility bus%s" % (
                what, args.pid, ": %s" % last_error if last_error else ""), file=sys.stderr)
            return 1
        time.sleep(0.2)


if __name__ == "__main__":
    sys.exit(main())
