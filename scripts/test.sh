#!/bin/bash
# Installs what is missing, builds everything with tests (Debug, warnings as
# errors) and runs the whole test suite.
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

BUILD="$ROOT/build/test"
say "Konfiguriere (Debug, mit Tests) in build/test"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Debug -DWORTFIX_TESTS=ON -DWORTFIX_WERROR=ON >/dev/null
say "Baue mit $(build_jobs) Prozessen"
cmake --build "$BUILD" -j "$(build_jobs)"
say "Starte die Tests"
cd "$BUILD"
# The full ctest output goes to a log; the console gets the failing tests'
# output, a list of them and the totals.
CTEST_LOG="$BUILD/ctest.log"
ctest_status=0
ctest --output-on-failure -j "$(build_jobs)" --timeout 300 >"$CTEST_LOG" 2>&1 || ctest_status=$?
awk -v log_name="build/test/ctest.log" -f "$ROOT/scripts/ctest_summary.awk" "$CTEST_LOG"
if [ "$ctest_status" -ne 0 ]; then
    say "Tests fehlgeschlagen"
    exit 1
fi

# The fuzz targets are libFuzzer binaries only when built with clang: a second
# tree, built with clang, whose short fuzz runs are tests of their own.
if command -v clang++ >/dev/null; then
    CLANG_BUILD="$ROOT/build/test-clang"
    say "Konfiguriere mit clang in build/test-clang"
    cmake -S "$ROOT" -B "$CLANG_BUILD" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug -DWORTFIX_TESTS=ON \
        -DWORTFIX_WERROR=ON >/dev/null
    cmake --build "$CLANG_BUILD" -j "$(build_jobs)"
    say "Kurze Fuzz-Läufe"
    (cd "$CLANG_BUILD" && ctest -L fuzz --output-on-failure -j "$(build_jobs)" --timeout 300)
fi
# The last lines are the totals of the whole suite, as ctest counted them.
grep -E '^[0-9]+% tests passed, ' "$CTEST_LOG"
say "Alle Tests bestanden"
