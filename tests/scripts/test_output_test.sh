#!/bin/bash
# test_output_test.sh SCRIPTS_DIR: what scripts/test.sh shows of a ctest run.
# The progress filter shows each test as soon as ctest reports it finished
# and keeps the whole output in the log; the summary of that log is one
# German totals line after the failing test's output and the list.
set -uo pipefail
scripts="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() { printf 'FEHLER: %s\n' "$*" >&2; failures=$((failures + 1)); }

cat >"$scratch/ctest.out" <<'LOG'
Test project /tmp/build
    Start 1: Codepage.GermanLettersAndFramesHaveTheirCodes
1/4 Test #1: Codepage.GermanLettersAndFramesHaveTheirCodes ...   Passed    0.01 sec
    Start 2: MainMenu.EndsTheProgram
2/4 Test #2: MainMenu.EndsTheProgram .........................***Failed    1.25 sec
main_menu_test.cc:12: Failure
Expected equality of these values:
    Start 3: Layers.Hold
3/4 Test #3: Layers.Hold .....................................   Passed    0.30 sec
    Start 4: LargeFile.Streams
4/4 Test #4: LargeFile.Streams ...............................***Skipped   0.04 sec

75% tests passed, 1 tests failed out of 4

Total Test time (real) =   1.60 sec

The following tests FAILED:
	  2 - MainMenu.EndsTheProgram (Failed)
Errors while running CTest
LOG

# As ctest runs: the line of the first test comes out before ctest goes on.
mkfifo "$scratch/feed"
bash "$scripts/ctest_progress.sh" "$scratch/live.log" <"$scratch/feed" >"$scratch/live.out" &
filter=$!
exec 3>"$scratch/feed"
head -3 "$scratch/ctest.out" >&3
for _ in $(seq 100); do
    [ -s "$scratch/live.out" ] && break
    sleep 0.05
done
[ "$(cat "$scratch/live.out")" = "[1/4] Codepage.GermanLettersAndFramesHaveTheirCodes (0.01 s)" ] ||
    fail "der erste Test erschien nicht, während ctest lief: \"$(cat "$scratch/live.out")\""
tail -n +4 "$scratch/ctest.out" >&3
exec 3>&-
wait "$filter" || fail "der Filter endete mit einem Fehler"
cmp -s "$scratch/live.log" "$scratch/ctest.out" || fail "das Protokoll ist nicht die ganze Ausgabe von ctest"
expected_progress='[1/4] Codepage.GermanLettersAndFramesHaveTheirCodes (0.01 s)
[2/4] FEHLGESCHLAGEN MainMenu.EndsTheProgram (Failed, 1.25 s)
[3/4] Layers.Hold (0.30 s)
[4/4] übersprungen LargeFile.Streams'
[ "$(cat "$scratch/live.out")" = "$expected_progress" ] || fail "Fortschritt: $(cat "$scratch/live.out")"

awk -v log_name=ctest.log -f "$scripts/ctest_summary.awk" "$scratch/live.log" >"$scratch/summary"
grep -q '^    main_menu_test.cc:12: Failure$' "$scratch/summary" || fail "die Ausgabe des Fehlschlags fehlt"
[ "$(grep -c 'Tests, .* bestanden, .* fehlgeschlagen' "$scratch/summary")" -eq 1 ] || fail "nicht genau eine Summe"
grep -q 'tests passed' "$scratch/summary" && fail "die Summe steht zweimal da (auch die von ctest)"
[ "$(tail -1 "$scratch/summary")" = "4 Tests, 2 bestanden, 1 übersprungen, 1 fehlgeschlagen, Dauer 1.60 sec; Protokoll: ctest.log" ] ||
    fail "die letzte Zeile ist \"$(tail -1 "$scratch/summary")\""

[ "$failures" -eq 0 ] || { cat "$scratch/summary" >&2; exit 1; }
echo "Fortschritt und Summe in Ordnung"
