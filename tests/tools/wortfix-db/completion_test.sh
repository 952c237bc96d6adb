#!/bin/bash
# completion_test.sh COMPLETION_FILE: the bash completion of wortfix-db in a
# bash without the bash-completion package, for a table of typed lines as
# bash splits them (COMP_WORDS: "=" is a word of its own while it is in
# COMP_WORDBREAKS).
set -uo pipefail
completion="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/daten" "$scratch/dokumente"
touch "$scratch/quelle.tsv" "$scratch/notiz.txt"
cd "$scratch"

# shellcheck source=/dev/null
source "$completion"
complete -p wortfix-db >/dev/null || { echo "wortfix-db hat keine Vervollständigung" >&2; exit 1; }
declare -F _init_completion >/dev/null && { echo "bash-completion ist geladen; der Test braucht eine bash ohne" >&2; exit 1; }

failures=0
# expect "EXPECTED REPLIES" WORD...: the last word is the one being completed.
expect()
{
    local expected=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _wortfix_db wortfix-db "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local actual
    actual="$(printf '%s\n' "${COMPREPLY[@]}" | sort | xargs)"
    if [ "$actual" != "$expected" ]; then
        printf 'FEHLER: "%s" ergab "%s", erwartet "%s"\n' "$*" "$actual" "$expected" >&2
        failures=$((failures + 1))
    fi
}

expect "search" wortfix-db se
expect "--help --version" wortfix-db --
expect "--color=" wortfix-db search Haus --co
expect "always auto never" wortfix-db search Haus --color =
expect "always" wortfix-db search Haus --color = al
expect "" wortfix-db search Haus --color ""          # no separate value word: the tool takes none
expect "" wortfix-db lookup Haus --color             # search only
expect "--dir --exact --help --json --prefix --program --synonyms --without-labels" wortfix-db lookup Haus --
expect "daten dokumente" wortfix-db search Haus --dir ""
expect "daten" wortfix-db lookup Haus --dir = da
expect "daten" wortfix-db check da
expect "daten dokumente quelle.tsv" wortfix-db build ""
expect "notiz.txt" wortfix-db info no
expect "daten dokumente" wortfix-db export d
expect "--wait" wortfix-db add Hut Kopf --w
expect "--wait" wortfix-db build --w
expect "30" wortfix-db build --wait ""
expect "quelle.tsv" wortfix-db build --wait 5 q
expect "daten dokumente" wortfix-db export --wait 5 d
# With "=" not a word break the value comes in one word with the option.
COMP_WORDBREAKS=${COMP_WORDBREAKS//=/}
expect "--color=never" wortfix-db search Haus --color=n

[ "$failures" -eq 0 ] || exit 1
echo "Vervollständigung in Ordnung"
