#!/bin/bash
# Installs what is missing, builds everything with tests (Debug, warnings as
# errors) and runs the whole test suite, showing each test as it finishes;
# builds the optimised configuration (Release, warnings as errors: some
# warnings appear only with optimisation); with clang, the short fuzz runs.
#   --sanitize  also the whole suite built with AddressSanitizer and UBSan
#               (build/test-sanitize)
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

sanitize=0
for argument in "$@"; do
    case "$argument" in
    --sanitize) sanitize=1 ;;
    -h | --help)
        printf '%s\n' "Aufruf: bash scripts/test.sh [--sanitize]" \
            "Baut mit Tests (Debug und Release, Warnungen als Fehler) und führt alle Tests aus." \
            "  --sanitize  dazu alle Tests mit AddressSanitizer und UBSan (build/test-sanitize)"
        exit 0
        ;;
    *)
        printf 'test.sh: unbekannte Option %s (Hilfe: bash scripts/test.sh --help)\n' "$argument" >&2
        exit 2
        ;;
    esac
done

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"

# run_suite BUILD_DIR [CTEST_ARGUMENT...]: runs ctest there, each test shown
# as it finishes, the whole output in BUILD_DIR/ctest.log; then the failing
# tests' output, their list and the totals. Fails when a test failed.
run_suite() {
    local build="$1"
    shift
    local log="$build/ctest.log"
    local status=0
    (cd "$build" && ctest --output-on-failure -j "$(build_jobs)" --timeout 300 "$@" 2>&1) |
        bash "$ROOT/scripts/ctest_progress.sh" "$log" || status=$?
    awk -v log_name="${log#"$ROOT"/}" -f "$ROOT/scripts/ctest_summary.awk" "$log"
    return "$status"
}

# configure_and_build NAME BUILD_TYPE [CMAKE_ARGUMENT...]: build/NAME with
# tests and warnings as errors.
configure_and_build() {
    local name="$1" type="$2"
    shift 2
    say "Konfiguriere ($type, mit Tests) in build/$name"
    cmake -S "$ROOT" -B "$ROOT/build/$name" -DCMAKE_BUILD_TYPE="$type" -DWORTFIX_TESTS=ON -DWORTFIX_WERROR=ON \
        "$@" >/dev/null
    say "Baue build/$name mit $(build_jobs) Prozessen"
    cmake --build "$ROOT/build/$name" -j "$(build_jobs)" || { say "Bau von build/$name fehlgeschlagen"; exit 1; }
}

configure_and_build test Debug
say "Starte die Tests"
run_suite "$ROOT/build/test" || { say "Tests fehlgeschlagen"; exit 1; }

configure_and_build test-release Release

# The fuzz targets are libFuzzer binaries only when built with clang: a second
# tree, built with clang, whose short fuzz runs are tests of their own.
if command -v clang++ >/dev/null; then
    configure_and_build test-clang Debug -DCMAKE_CXX_COMPILER=clang++
    say "Kurze Fuzz-Läufe"
    run_suite "$ROOT/build/test-clang" -L fuzz || { say "Fuzz-Läufe fehlgeschlagen"; exit 1; }
fi

if [ "$sanitize" -eq 1 ]; then
    configure_and_build test-sanitize Debug -DWORTFIX_SANITIZE=ON
    say "Starte die Tests mit AddressSanitizer und UBSan"
    # The terminal-description library keeps what it read for the whole run
    # on purpose; the suppressions name it, nothing of the project.
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
    export LSAN_OPTIONS="suppressions=$ROOT/tests/support/leak_suppressions.txt:print_suppressions=0"
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    run_suite "$ROOT/build/test-sanitize" || { say "Tests mit den Sanitizern fehlgeschlagen"; exit 1; }
fi
say "Alle Tests bestanden"
