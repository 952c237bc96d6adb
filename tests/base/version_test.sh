#!/bin/bash
# The version has one source: the project's version in CMake. The program,
# the data tool and both manual pages must all carry the version the build
# was configured with.
# Usage: version_test.sh VERSION WORTFIX WORTFIX_DB MANPAGE...
set -euo pipefail
version="$1" wortfix="$2" wortfix_db="$3"
shift 3
failures=0
expect() {  # expect WHAT ACTUAL EXPECTED
    if [ "$2" != "$3" ]; then
        echo "$1: \"$2\", expected \"$3\""
        failures=$((failures + 1))
    fi
}
expect "wortfix --version" "$("$wortfix" --version)" "wortfix $version"
expect "wortfix-db --version" "$("$wortfix_db" --version)" "wortfix-db $version"
for page in "$@"; do
    expect "$page" "$(sed -n '1s/^\.TH [^ ]* 1 "[^"]*" "\([^"]*\)".*/\1/p' "$page")" "WORTFIX $version"
done
[ "$failures" -eq 0 ] && echo "every version reads $version"
exit "$failures"
