# Turns the log of `ctest --output-on-failure` into a short summary: the
# output of each failing test, a list of the failing tests and one line with
# the totals. Reads the log given as the input file; the variable `log_name`
# names it for the reader.

function status_line(line) { return line ~ /^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: / }

# Prints the failing test's output held back so far, without trailing blanks.
function flush_output(   i) {
    for (i = 1; i <= held; ++i) {
        if (i <= max_lines) print "    " output[i]
        else if (i == max_lines + 1) printf "    ... (weiter im Protokoll %s)\n", log_name
    }
    held = 0
    blanks = 0
}

BEGIN { max_lines = 150 }

{
    tail[NR % 40] = $0
    if (status_line($0)) {
        flush_output()
        in_failure = 0
        rest = $0
        sub(/^[^:]*: /, "", rest)
        if (!match(rest, / \.+ *(\*\*\*)?/)) next
        name = substr(rest, 1, RSTART - 1)
        result = substr(rest, RSTART + RLENGTH)
        seconds = ""
        if (match(result, / +[0-9.]+ sec$/)) {
            seconds = substr(result, RSTART, RLENGTH)
            result = substr(result, 1, RSTART - 1)
            gsub(/^ +| sec$/, "", seconds)
        }
        ++total
        if (result == "Passed") { ++passed; next }
        if (result == "Skipped") { ++skipped; next }
        ++failed
        failures[failed] = name " (" result (seconds == "" ? "" : ", " seconds " s") ")"
        printf "\n--- %s\n", failures[failed]
        in_failure = 1
        next
    }
    if ($0 ~ /^[0-9]+% tests passed, /) { flush_output(); in_failure = 0; next }
    if ($0 ~ /^Total Test time \(real\) = /) { duration = $0; sub(/^[^=]*= */, "", duration); next }
    if ($0 ~ /^ +Start +[0-9]+: /) next  # ctest announcing a test, interleaved with -j
    if (in_failure) {
        if ($0 ~ /^[ \t]*$/) { ++blanks; next }
        for (; blanks > 0; --blanks) output[++held] = ""
        output[++held] = $0
    }
}

END {
    flush_output()
    if (total == 0) {
        print "Im Protokoll steht kein Testergebnis; seine letzten Zeilen:"
        for (i = NR - 39; i <= NR; ++i) if (i > 0) print "    " tail[i % 40]
        exit
    }
    if (failed > 0) {
        printf "\nFehlgeschlagen (%d):\n", failed
        for (i = 1; i <= failed; ++i) print "    " failures[i]
    }
    skipped_text = skipped > 0 ? sprintf(", %d übersprungen", skipped) : ""
    printf "%d Tests, %d bestanden%s, %d fehlgeschlagen, Dauer %s; Protokoll: %s\n", total, passed, skipped_text, failed, duration, log_name
}
