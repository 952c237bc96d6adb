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
ctest --output-on-failure -j "$(build_jobs)" --timeout 300
say "Alle Tests bestanden"
