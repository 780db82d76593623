#!/usr/bin/env bash
# validate_desktop.sh FILE...: every desktop entry passes desktop-file-validate with no error, no
# warning and no hint (two main categories would list a program twice in a menu), files it under
# Education, and carries the Russian name and comment beside the English ones.
set -u

if ! command -v desktop-file-validate >/dev/null; then
    echo "SKIP: desktop-file-validate is missing (apt-get install desktop-file-utils)"
    exit 77
fi

failed=0
for f in "$@"; do
    [ -n "$f" ] || continue # an entry of a program this build lacks
    out=$(desktop-file-validate "$f" 2>&1)
    rc=$?
    [ -z "$out" ] || echo "$out"
    if [ $rc -ne 0 ] || [ -n "$out" ]; then
        echo "FAIL: $f does not validate"
        failed=1
    fi
    grep -Eq '^Categories=Education;' "$f" || {
        echo "FAIL: $f is not filed under Education first"
        failed=1
    }
    for key in Name 'Name\[ru\]' Comment 'Comment\[ru\]'; do
        if ! grep -Eq "^$key=.+" "$f"; then
            echo "FAIL: $f has no ${key//\\/} entry"
            failed=1
        fi
    done
    # Cyrillic letters are two bytes in UTF-8, the first D0 or D1.
    if ! LC_ALL=C grep -q $'^Name\\[ru\\]=.*[\xd0\xd1]' "$f"; then
        echo "FAIL: the Russian name in $f is not in Cyrillic"
        failed=1
    fi
done
exit $failed
