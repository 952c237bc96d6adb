#!/bin/bash
# vim_thesaurus_test.sh README WORTFIX-DB: the lines of Vim script the README
# gives for 'thesaurusfunc', in a real Vim, on a small data directory: Ctrl-X
# Ctrl-T after a word offers its synonyms, every meaning's, in their order.
# Skipped (77) where Vim is not installed or too old for 'thesaurusfunc'.
set -uo pipefail
readme="$1"
tool="$2"
command -v vim >/dev/null || { echo "vim fehlt; übersprungen"; exit 77; }
vim -Nu NONE -i NONE -es -c 'if !exists("+thesaurusfunc") | cquit | endif' -c 'qa!' </dev/null ||
    { echo "vim kennt 'thesaurusfunc' nicht; übersprungen"; exit 77; }
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/bin"
ln -s "$tool" "$scratch/bin/wortfix-db"
printf 'Haus\tHeim, Gebäude\nHaus (Familie)\tGeschlecht, Sippe\nHausboot\tSchiff\n' >"$scratch/quelle.tsv"
"$tool" build "$scratch/quelle.tsv" "$scratch/daten" >/dev/null || exit 1
awk '/^```vim$/ {inside = 1; next} /^```$/ {inside = 0} inside' "$readme" >"$scratch/thesaurus.vim"
grep -q thesaurusfunc "$scratch/thesaurus.vim" || { echo "kein Vim-Block mit thesaurusfunc in $readme"; exit 1; }

failures=0
# expect EXPECTED LINE KEYS: the buffer's line after typing KEYS at the end of LINE.
expect()
{
    local expected=$1 line=$2 keys=$3
    rm -f "$scratch/ergebnis"
    PATH="$scratch/bin:$PATH" WORTFIX_DATA="$scratch/daten" timeout 20 \
        vim -Nu NONE -i NONE -es -c "source $scratch/thesaurus.vim" -c "call setline(1, '$line')" \
        -c "call feedkeys(\"A$keys\\<Esc>\", 'xt')" -c "w! $scratch/ergebnis" -c 'qa!' </dev/null
    local got
    got="$(cat "$scratch/ergebnis" 2>/dev/null)"
    if [ "$got" != "$expected" ]; then
        echo "FEHLER: '$line' mit $keys ergibt '$got', erwartet '$expected'"
        failures=$((failures + 1))
    fi
}
expect "Heim" "Haus" '\<C-X>\<C-T>'
expect "Gebäude" "Haus" '\<C-X>\<C-T>\<C-N>'
expect "das Geschlecht" "das Haus" '\<C-X>\<C-T>\<C-N>\<C-N>'
expect "ein Schiff" "ein Hausboot" '\<C-X>\<C-T>'
[ "$failures" -eq 0 ]
