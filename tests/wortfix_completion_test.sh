#!/bin/bash
# wortfix_completion_test.sh COMPLETION_FILE WORTFIX: the bash completion of
# wortfix in a bash without the bash-completion package, for a table of typed
# lines; and every option that wortfix --help names is one it offers.
set -uo pipefail
completion="$1"
wortfix="$2"

# shellcheck source=/dev/null
source "$completion"
complete -p wortfix >/dev/null || { echo "wortfix hat keine Vervollständigung" >&2; exit 1; }

failures=0
# expect "EXPECTED REPLIES" WORD...: the last word is the one being completed.
expect()
{
    local expected=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _wortfix wortfix "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local actual
    actual="$(printf '%s\n' "${COMPREPLY[@]}" | sort | xargs)"
    if [ "$actual" != "$expected" ]; then
        printf 'FEHLER: "%s" ergab "%s", erwartet "%s"\n' "$*" "$actual" "$expected" >&2
        failures=$((failures + 1))
    fi
}

expect "--suche" wortfix --su
expect "-- --help --suche --version" wortfix --
expect "--suche" wortfix m --s
expect "f m" wortfix ""
expect "m" wortfix m
expect "" wortfix --suche ""
expect "" wortfix -s Ha
expect "" wortfix -- --s

# The options of the help: the lines that begin with one, up to where the
# description starts ("  -s WORT, --suche WORT     ...").
help_options="$("$wortfix" --help | grep -E '^ +-' | sed -E 's/   +[^ ].*$//' | grep -oE -- '(^| )--?[a-zA-Z][a-z-]*' |
    tr -d ' ' | sort -u)"
[ -n "$help_options" ] || { echo "FEHLER: wortfix --help nennt keine Option" >&2; failures=$((failures + 1)); }
COMP_WORDS=(wortfix -)
COMP_CWORD=1
_wortfix wortfix - wortfix
for option in $help_options; do
    printf '%s\n' "${COMPREPLY[@]}" | grep -qx -- "$option" ||
        { printf 'FEHLER: die Vervollständigung bietet %s nicht an\n' "$option" >&2; failures=$((failures + 1)); }
done

[ "$failures" -eq 0 ] || exit 1
echo "Vervollständigung in Ordnung"
