#!/bin/bash
# Installs what is missing, builds WORTFIX in Release, installs it into
# build/install and starts it. Arguments go to the program (f colour, m mono).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}"

BUILD="$ROOT/build/release"
PREFIX="$ROOT/build/install"
say "Konfiguriere (Release) in build/release"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DWORTFIX_TESTS=OFF >/dev/null
say "Baue mit $(build_jobs) Prozessen"
cmake --build "$BUILD" -j "$(build_jobs)"
say "Installiere nach build/install"
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null

if [ ! -t 0 ] || [ ! -t 1 ]; then
    say "Kein Terminal: Programm gebaut, Start mit $PREFIX/bin/wortfix"
    exit 0
fi
# The program needs a UTF-8 locale; a fresh machine often has none set.
if [ "$(locale charmap 2>/dev/null)" != "UTF-8" ]; then
    say "Die Locale verwendet kein UTF-8: starte mit LC_ALL=C.UTF-8"
    export LC_ALL=C.UTF-8
fi
say "Starte build/install/bin/wortfix"
exec "$PREFIX/bin/wortfix" "$@"
