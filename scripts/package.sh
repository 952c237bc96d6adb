#!/bin/bash
# Builds the Debian package build/package/wortfix_<version>_<arch>.deb: a
# Release build with Debian's compiler and linker flags, packed by CPack with
# dependencies from dpkg-shlibdeps, then checked by lintian (no error and no
# warning may remain).
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"

BUILD="$ROOT/build/package"
# Debian's hardening flags, all of them; CMake takes no CPPFLAGS, so they
# join CXXFLAGS.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
say "Konfiguriere (Release, Präfix /usr) in build/package"
cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release -DWORTFIX_TESTS=OFF -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" >/dev/null
say "Baue mit $(build_jobs) Prozessen"
cmake --build "$BUILD" -j "$(build_jobs)"
say "Packe mit CPack"
rm -f "$BUILD"/wortfix_*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null)
package="$(ls "$BUILD"/wortfix_*.deb)"
say "Prüfe mit lintian"
lintian --fail-on error,warning "$package"
say "Paket: ${package#"$ROOT"/}"
say "Installieren: apt install ./${package#"$ROOT"/}   Entfernen: apt remove wortfix"
