#!/bin/bash
# debian_package_test.sh BUILD_DIR VERSION: packs the build tree with CPack as
# scripts/package.sh does, then checks the package's name, file list,
# dependencies and copyright file, that the unpacked programs find their
# installed data without creating anything for the user, and lintian's verdict.
set -euo pipefail
build="$1"
version="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
# Under pipefail a reader that stops early (head -1, grep -q) can kill the
# writer with SIGPIPE and fail the pipeline at random: readers here read all.
fail() { printf 'FEHLER: %s\n' "$*" >&2; failures=$((failures + 1)); }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log" >&2; exit 1; }
package="$scratch/out/wortfix_${version}_$(dpkg --print-architecture).deb"
[ -f "$package" ] || { ls -l "$scratch/out" >&2; echo "kein Paket $(basename "$package")" >&2; exit 1; }

# The file list, directories aside.
expected="$scratch/expected"
{
    printf '%s\n' ./usr/bin/wortfix ./usr/bin/wortfix-db \
        ./usr/share/bash-completion/completions/wortfix ./usr/share/bash-completion/completions/wortfix-db \
        ./usr/share/doc/wortfix/README.md.gz ./usr/share/doc/wortfix/changelog.gz ./usr/share/doc/wortfix/copyright \
        ./usr/share/man/man1/wortfix-db.1.gz ./usr/share/man/man1/wortfix.1.gz \
        ./usr/share/man/de/man1/wortfix-db.1.gz ./usr/share/man/de/man1/wortfix.1.gz \
        ./usr/share/wortfix/master/COPYING.thesaurus ./usr/share/wortfix/master/README.md \
        ./usr/share/wortfix/master/WORTFIX0.DBS
    for letter in {A..Z}; do echo "./usr/share/wortfix/master/WORTFIX$letter.DBS"; done
} | sort >"$expected"
contents="$(dpkg-deb -c "$package")"
awk '$1 !~ /^d/ { print $6 }' <<<"$contents" | sort >"$scratch/actual"
diff -u "$expected" "$scratch/actual" >&2 || fail "die Dateiliste des Pakets weicht ab"
if awk '{ print $2 }' <<<"$contents" | grep -v '^root/root$' >/dev/null; then fail "nicht alle Dateien gehören root"; fi

# Dependencies as dpkg-shlibdeps computed them: the libraries the programs link.
depends="$(dpkg-deb -f "$package" Depends)"
for library in libc6 libstdc++6 libasound2 libtinfo6; do
    [[ "$depends" == *"$library ("* ]] || fail "Depends nennt $library nicht: $depends"
done

root="$scratch/root"
dpkg-deb -x "$package" "$root"
copyright="$root/usr/share/doc/wortfix/copyright"
sed -n 1p "$copyright" | grep -q '^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/$' ||
    fail "copyright ist nicht maschinenlesbar"
grep -q '^License: Expat$' "$copyright" || fail "copyright nennt die Lizenz des Programms nicht"
grep -q '^License: LGPL-2.1+$' "$copyright" || fail "copyright nennt die Lizenz der Daten nicht"
grep -q 'OpenThesaurus' "$copyright" || fail "copyright nennt die Herkunft der Daten nicht"
# The English pages in man1 and the German ones in de/man1, all compressed;
# an English page holds nothing a C locale cannot show, and man shows it
# there without a warning.
for page in man1/wortfix man1/wortfix-db de/man1/wortfix de/man1/wortfix-db; do
    gzip -t "$root/usr/share/man/$page.1.gz" || fail "$page.1.gz ist nicht gzip-komprimiert"
done
for page in wortfix wortfix-db; do
    source_page="$root/usr/share/man/man1/$page.1.gz"
    if zcat "$source_page" | LC_ALL=C grep '[^ -~]' >/dev/null; then
        fail "man1/$page.1 enthält Zeichen außerhalb von ASCII: $(zcat "$source_page" | LC_ALL=C grep -n '[^ -~]' | head -3)"
    fi
    shown="$(env -i PATH=/usr/bin:/bin LANG=C MANWIDTH=80 man --warnings -l "$source_page" 2>"$scratch/man.err")"
    [ -s "$scratch/man.err" ] && fail "man zeigt man1/$page.1 unter LANG=C mit Warnungen: $(cat "$scratch/man.err")"
    if LC_ALL=C grep -q '[^ -~]' <<<"$shown"; then
        fail "man zeigt man1/$page.1 unter LANG=C mit Zeichen außerhalb von ASCII"
    fi
done
for page in wortfix wortfix-db; do
    zcat "$root/usr/share/man/de/man1/$page.1.gz" | grep '^\.SH BESCHREIBUNG$' >/dev/null || fail "de/man1/$page.1 ist nicht deutsch"
done
zcat "$root/usr/share/doc/wortfix/README.md.gz" | sed -n 1p | grep '^# WORTFIX ' >/dev/null || fail "README.md.gz ist nicht die README"

# One language to the package manager: the synopsis and the long description.
summary="$(dpkg-deb -f "$package" Description | sed -n 1p)"
[ "$summary" = "German dictionary of terms for the text screen" ] || fail "die Kurzbeschreibung ist \"$summary\""

# A user who never started the program: no per-user directory, the working
# directory without databases. The unpacked tool reads the master data beside
# its bin directory and creates nothing.
home="$scratch/home"
work="$scratch/work"
mkdir -p "$home" "$work"
run() { (cd "$work" && env -i PATH=/usr/bin:/bin HOME="$home" LANG=C.UTF-8 "$@"); }
status=0
run "$root/usr/bin/wortfix-db" lookup Haus >"$scratch/lookup" 2>"$scratch/lookup.err" || status=$?
[ "$status" -eq 0 ] || fail "wortfix-db lookup Haus: Rückgabewert $status, $(cat "$scratch/lookup.err")"
grep -q $'^H\t[0-9]*\tmaster\tHaus\t' "$scratch/lookup" || fail "wortfix-db lookup Haus fand Haus nicht"
status=0
run "$root/usr/bin/wortfix-db" lookup Zzyzzx >/dev/null 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "wortfix-db lookup ohne Treffer: Rückgabewert $status statt 1"
created="$(find "$home" "$work" -mindepth 1)"
[ -z "$created" ] || fail "für das Nachschlagen wurde etwas angelegt: $created"
run "$root/usr/bin/wortfix" --version | grep -qx "wortfix $version" || fail "wortfix --version"

# The program itself fills the per-user directory from the same master data
# before it takes the terminal (here there is none, so it ends after that).
run TERM=xterm "$root/usr/bin/wortfix" </dev/null >/dev/null 2>&1 || true
for file in WORTFIXA.DBS WORTFIXZ.DBS WORTFIX0.DBS; do
    cmp -s "$home/.local/share/wortfix/$file" "$root/usr/share/wortfix/master/$file" ||
        fail "das Datenverzeichnis des Benutzers hat $file nicht aus den Stammdaten"
done

# WORTFIX_DATA naming a directory that does not exist yet is filled the same
# way; one of other files is refused with its name.
run TERM=xterm WORTFIX_DATA="$scratch/eigene" "$root/usr/bin/wortfix" </dev/null >/dev/null 2>&1 || true
cmp -s "$scratch/eigene/WORTFIXH.DBS" "$root/usr/share/wortfix/master/WORTFIXH.DBS" ||
    fail "WORTFIX_DATA wurde nicht aus den Stammdaten gefüllt"
mkdir "$scratch/dokumente" && echo Brief >"$scratch/dokumente/brief.txt"
status=0
run TERM=xterm WORTFIX_DATA="$scratch/dokumente" "$root/usr/bin/wortfix" </dev/null >/dev/null 2>"$scratch/refusal" ||
    status=$?
[ "$status" -eq 1 ] && grep -q "Das Datenverzeichnis $scratch/dokumente (WORTFIX_DATA) enthält andere Dateien" \
    "$scratch/refusal" || fail "WORTFIX_DATA ohne Datenbanken: Rückgabewert $status, $(cat "$scratch/refusal")"

# lintian is one of the test packages (scripts/common.sh): a missing one fails.
lintian --fail-on error,warning "$package" >"$scratch/lintian" 2>&1 || fail "lintian: $(cat "$scratch/lintian")"

[ "$failures" -eq 0 ] || exit 1
echo "Paket $(basename "$package") in Ordnung"
