# Shared by run.sh and test.sh: installs missing Debian packages.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

say() { printf '==> %s\n' "$*"; }

# ensure_packages PACKAGE...: installs the missing ones with apt-get when run
# as root; otherwise names them and stops.
ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        local status
        status="$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)"
        if [ "$status" != "install ok installed" ]; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        say "Debian-Pakete vorhanden: $*"
        return 0
    fi
    if [ "$(id -u)" -ne 0 ]; then
        say "Es fehlen Debian-Pakete: ${missing[*]}"
        say "Bitte als root installieren: apt-get install ${missing[*]}"
        exit 1
    fi
    say "Installiere Debian-Pakete: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
}

build_jobs() { nproc 2>/dev/null || echo 2; }

# release_data_tool: builds wortfix-db in build/release (Release) for the
# benchmarks and sets DB to it, WORK to their scratch directory build/scale.
release_data_tool() {
    local build="$ROOT/build/release"
    say "Baue in build/release (Release)"
    cmake -S "$ROOT" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" -j "$(build_jobs)" --target wortfix-db >/dev/null
    DB="$build/tools/wortfix-db/wortfix-db"
    WORK="$ROOT/build/scale"
    mkdir -p "$WORK"
}

# libhunspell-dev and hunspell-de-de: the German base forms of wortfix-db lookup.
BUILD_PACKAGES=(g++ make cmake pkg-config libncurses-dev libasound2-dev libhunspell-dev hunspell-de-de)
# The Debian package (scripts/package.sh): dpkg-shlibdeps computes its
# dependencies, lintian checks it.
PACKAGE_PACKAGES=(dpkg-dev lintian)
# The locale sources: the test of the real terminal bytes and the scale
# benchmark's German sort both generate locales from them.
LOCALE_PACKAGES=(locales)
# clang and its runtime libraries build the fuzz targets (libFuzzer,
# sanitizers); the package test packs the test tree and runs lintian; tmux
# and luit carry the test of the real terminal bytes; vim the test of the
# synonyms in its 'thesaurusfunc'.
# mythes-de: the thesaurus the shipped data are made from, against which a test
# checks the editorial order of meanings (data/sense_order.tsv).
TEST_PACKAGES=(libgtest-dev libgmock-dev libvterm-dev clang libclang-rt-dev "${PACKAGE_PACKAGES[@]}" tmux luit
    vim "${LOCALE_PACKAGES[@]}" mythes-de)
# The scale benchmarks' anchors (tests/bench/scale.sh, lookup_scale.sh; not
# part of the tests): ripgrep, GNU time for the peak memory, perl for the
# scaled source; dictd, dict and dictfmt for a local dictionary server, and
# hunspell's command for hunspell -s.
BENCH_PACKAGES=(ripgrep time perl dictd dict dictfmt hunspell "${LOCALE_PACKAGES[@]}")
