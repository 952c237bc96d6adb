#!/bin/bash
# uninstall_test.sh BUILD_DIR UNINSTALL_SCRIPT: installs the tree into a
# scratch prefix as ~/.local would be, with a user's own data directory
# (share/wortfix, beside the installed master data) already there; the
# uninstall removes every installed file and leaves the user's data.
set -euo pipefail
build="$1"
uninstall="$2"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
mkdir -p "$prefix/share/wortfix"
echo "eigene Einträge" >"$prefix/share/wortfix/WORTFIXH.DBS"
mkdir -p "$prefix/bin" && echo "fremd" >"$prefix/bin/anderes-programm"

manifest="$prefix/install_manifest.txt"
cmake --install "$build" --prefix "$prefix" >/dev/null
cp "$build/install_manifest.txt" "$manifest"
[ -x "$prefix/bin/wortfix" ] && [ -f "$prefix/share/wortfix/master/WORTFIXA.DBS" ] || { echo "Installation unvollständig" >&2; exit 1; }
cmake -DMANIFEST="$manifest" -P "$uninstall" >/dev/null
rm "$manifest"

left="$(cd "$prefix" && find . -type f | sort)"
expected="$(printf '%s\n' ./bin/anderes-programm ./share/wortfix/WORTFIXH.DBS)"
if [ "$left" != "$expected" ]; then
    printf 'Nach uninstall übrig:\n%s\nerwartet:\n%s\n' "$left" "$expected" >&2
    exit 1
fi
[ ! -e "$prefix/share/wortfix/master" ] || { echo "share/wortfix/master blieb" >&2; exit 1; }
[ ! -e "$prefix/share/doc/wortfix" ] || { echo "share/doc/wortfix blieb" >&2; exit 1; }
echo "uninstall in Ordnung"
