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

# shellcheck source=support/completion_expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/support/completion_expect.sh"
expect() { expect_completion _wortfix "$@"; }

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
    printf '%s\n' "${COMPREPLY[@]}" | grep -x -- "$option" >/dev/null ||
        { printf 'FEHLER: die Vervollständigung bietet %s nicht an\n' "$option" >&2; failures=$((failures + 1)); }
done

[ "$failures" -eq 0 ] || exit 1
echo "Vervollständigung in Ordnung"
