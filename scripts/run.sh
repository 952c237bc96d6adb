#!/bin/bash
# Installs what is missing, builds WORTFIX in Release, installs it into
# build/install, starts it and then says where the program, the tool and the
# manual pages are. Arguments go to the program (f colour, m mono).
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

# Where everything is, and the line that makes the program, the tools and
# their manual pages reachable in this shell (or, in ~/.bashrc, in every one).
tell_where() {
    say "Programm:  $PREFIX/bin/wortfix"
    say "Werkzeug:  $PREFIX/bin/wortfix-db"
    say "Handbuch:  man wortfix, man wortfix-db"
    say "Für PATH und MANPATH diese Zeile übernehmen:"
    printf '    export PATH="%s/bin:$PATH" MANPATH="%s/share/man:$MANPATH"\n' "$PREFIX" "$PREFIX"
}

if [ ! -t 0 ] || [ ! -t 1 ]; then
    say "Kein Terminal: Programm gebaut, nicht gestartet"
    tell_where
    exit 0
fi
say "Starte build/install/bin/wortfix"
status=0
"$PREFIX/bin/wortfix" "$@" || status=$?
tell_where
exit "$status"
