#!/usr/bin/env bash
# check_configure.sh CMAKE SOURCE_DIR
# Configuring with a fallback password that is not exactly one digit stops with an error naming
# the setting; a single digit configures.
set -u
cmake=$1 source=$2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

configure() { # value
    rm -rf "$work/build"
    "$cmake" -S "$source" -B "$work/build" -DZELMAR_BUILD_TESTS=OFF -DZELMAR_BUILD_BENCH=OFF \
        "-DZELMAR_FALLBACK_PASSWORD=$1" >"$work/log" 2>&1
}

# (CMake itself trims a trailing blank from a -D value.)
for value in "" 12 07 a " 7" -1 "٣" "７"; do
    if configure "$value"; then
        echo "FAIL: '$value' was accepted"
        failed=1
    elif ! grep -q "ZELMAR_FALLBACK_PASSWORD must be exactly one digit 0-9, not \"$value\"" "$work/log"; then
        cat "$work/log"
        echo "FAIL: '$value' stopped the configure without naming the setting"
        failed=1
    fi
done
if ! configure 0; then
    cat "$work/log"
    echo "FAIL: the digit 0 was refused"
    failed=1
fi
exit $failed
