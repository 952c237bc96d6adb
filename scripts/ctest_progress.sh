#!/bin/bash
# Reads ctest's output on standard input while it runs and shows each test as
# it finishes: on a terminal one line that counts up, elsewhere (CI) a line
# per test; a test that fails gets a line of its own either way. Everything
# goes on unchanged to the log named by the first argument.
set -uo pipefail
log="$1"
: >"$log"
on_terminal=0
[ -t 1 ] && on_terminal=1
failed=0
status_pattern='^ *([0-9]+)/([0-9]+) +Test +#[0-9]+: +([^ ]+) +\.*[ *]*([A-Za-z][A-Za-z ()*_-]*[A-Za-z)]) +([0-9.]+) sec$'
while IFS= read -r line; do
    printf '%s\n' "$line" >>"$log"
    [[ "$line" =~ $status_pattern ]] || continue
    count="${BASH_REMATCH[1]}/${BASH_REMATCH[2]}"
    name="${BASH_REMATCH[3]}"
    result="${BASH_REMATCH[4]}"
    seconds="${BASH_REMATCH[5]}"
    if [ "$result" = Skipped ]; then
        [ "$on_terminal" -eq 1 ] && printf '\r\033[K'
        printf '[%s] übersprungen %s\n' "$count" "$name"
    elif [ "$result" != Passed ]; then
        failed=$((failed + 1))
        [ "$on_terminal" -eq 1 ] && printf '\r\033[K'
        printf '[%s] FEHLGESCHLAGEN %s (%s, %s s)\n' "$count" "$name" "$result" "$seconds"
    elif [ "$on_terminal" -eq 1 ]; then
        printf '\r\033[K[%s] %d fehlgeschlagen, zuletzt %s' "$count" "$failed" "${name:0:50}"
    else
        printf '[%s] %s (%s s)\n' "$count" "$name" "$seconds"
    fi
done
[ "$on_terminal" -eq 1 ] && printf '\r\033[K'
exit 0
