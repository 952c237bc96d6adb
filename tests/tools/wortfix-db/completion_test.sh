#!/bin/bash
# completion_test.sh COMPLETION_FILE: the bash completion of wortfix-db in a
# bash without the bash-completion package, for a table of typed lines as
# bash splits them (COMP_WORDS: "=" is a word of its own while it is in
# COMP_WORDBREAKS).
set -uo pipefail
completion="$(realpath "$1")"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/daten" "$scratch/dokumente"
touch "$scratch/quelle.tsv" "$scratch/notiz.txt"
cd "$scratch"

# shellcheck source=/dev/null
source "$completion"
complete -p wortfix-db >/dev/null || { echo "wortfix-db hat keine Vervollständigung" >&2; exit 1; }
declare -F _init_completion >/dev/null && { echo "bash-completion ist geladen; der Test braucht eine bash ohne" >&2; exit 1; }

# shellcheck source=../../support/completion_expect.sh
source "$here/../../support/completion_expect.sh"
expect() { expect_completion _wortfix_db "$@"; }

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
