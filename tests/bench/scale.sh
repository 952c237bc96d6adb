#!/bin/bash
# The data tool at scale, against the tools of its kind: builds synthetic
# sources of 10 and 100 times the shipped one (the same terms with two-letter
# suffixes), then times `wortfix-db build` against sort (German locale and
# C) and `wortfix-db search` against ripgrep and grep, side by side, and
# prints each figure with its ratio. A benchmark, not a test: CI never runs
# it. Usage: bash tests/bench/scale.sh [FACTOR ...] (default 1 10 100);
# RUNS=N sets the runs per figure (default 5), KEY the search text (default
# haus). Last, the program's own full-text search on the largest set, on a
# headless screen, for a key found nowhere, against `wortfix-db search -j 1`
# on the same files.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"

FACTORS=("$@")
[ ${#FACTORS[@]} -eq 0 ] && FACTORS=(1 10 100)
RUNS="${RUNS:-5}"
KEY="${KEY:-haus}"

ensure_packages "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    if [ "$(id -u)" -ne 0 ]; then
        say "Es fehlt die Locale de_DE.UTF-8; bitte als root: localedef -i de_DE -f UTF-8 de_DE.UTF-8"
        exit 1
    fi
    say "Lege die Locale de_DE.UTF-8 an"
    localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi

release_data_tool

# measure COMMAND...: runs the command RUNS times after one warm-up,
# its output to a file; sets WALL (median seconds) and PEAK (largest
# resident size in KB, the median of the runs).
measure() {
    local walls=() peaks=() i start end
    for ((i = 0; i <= RUNS; i++)); do
        [ -n "${BEFORE_EACH:-}" ] && eval "$BEFORE_EACH"
        start=$(date +%s%N)
        /usr/bin/time -f '%M' -o "$WORK/peak" "$@" >"$WORK/out" 2>"$WORK/err" || true
        end=$(date +%s%N)
        [ "$i" -eq 0 ] && continue
        walls+=("$(( (end - start) / 1000 ))")
        peaks+=("$(tail -1 "$WORK/peak")")
    done
    WALL=$(printf '%s\n' "${walls[@]}" | sort -n | awk '{v[NR]=$1} END {printf "%.4f", v[int((NR+1)/2)] / 1e6}')
    PEAK=$(printf '%s\n' "${peaks[@]}" | sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}')
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}'; }
row() { printf '%-34s %10s s %9s MB   %s\n' "$1" "$2" "$(awk -v k="$3" 'BEGIN {printf "%.1f", k / 1024}')" "$4"; }

for factor in "${FACTORS[@]}"; do
    source_file="$WORK/source-$factor.tsv"
    if [ ! -s "$source_file" ]; then
        say "Erzeuge die Quelle ${factor}×"
        perl "$ROOT/tests/bench/scaled_source.pl" "$factor" <"$ROOT/data/wortfix.tsv" >"$source_file"
    fi
    bytes=$(stat -c %s "$source_file")
    input_kb=$((bytes / 1024))
    entries=$(grep -cv '^#' "$source_file" || true)
    data="$WORK/data-$factor"
    echo
    say "${factor}×: $entries Einträge, $(awk -v b="$bytes" 'BEGIN {printf "%.1f", b / 1048576}') MB Quelle, $RUNS Läufe je Zahl (Median)"

    BEFORE_EACH="rm -rf '$data'"
    measure "$DB" build "$source_file" "$data"
    build_wall=$WALL build_peak=$PEAK
    BEFORE_EACH=""
    "$DB" build "$source_file" "$data" >/dev/null
    measure env LC_ALL=de_DE.UTF-8 sort "$source_file"
    de_wall=$WALL de_peak=$PEAK
    measure env LC_ALL=C sort "$source_file"
    c_wall=$WALL c_peak=$PEAK
    row "wortfix-db build" "$build_wall" "$build_peak" \
        "$(ratio "$build_wall" "$de_wall")× de-sort, $(ratio "$build_wall" "$c_wall")× C-sort; Speicher $(ratio "$build_peak" "$input_kb")× Quelle"
    row "sort (de_DE.UTF-8)" "$de_wall" "$de_peak" ""
    row "LC_ALL=C sort" "$c_wall" "$c_peak" ""

    measure "$DB" search "$KEY" --dir "$data" -j 1
    one_wall=$WALL one_peak=$PEAK
    hits=$(wc -l <"$WORK/out")
    measure "$DB" search "$KEY" --dir "$data"
    all_wall=$WALL all_peak=$PEAK
    measure rg -j1 -F -i -c "$KEY" "$data"
    rg1_wall=$WALL rg1_peak=$PEAK
    measure rg -F -i -c "$KEY" "$data"
    rg_wall=$WALL rg_peak=$PEAK
    measure env LC_ALL=C grep -F -i -c "$KEY" -r "$data"
    grep_wall=$WALL grep_peak=$PEAK
    row "wortfix-db search -j 1 ($hits Treffer)" "$one_wall" "$one_peak" "$(ratio "$one_wall" "$rg1_wall")× rg -j1"
    row "wortfix-db search (alle Kerne)" "$all_wall" "$all_peak" "$(ratio "$all_wall" "$rg_wall")× rg"
    row "rg -j1 -F -i -c" "$rg1_wall" "$rg1_peak" ""
    row "rg -F -i -c" "$rg_wall" "$rg_peak" ""
    row "grep -F -i -c (LC_ALL=C)" "$grep_wall" "$grep_peak" "$(ratio "$one_wall" "$grep_wall")× search -j 1 / grep"
done

# The program's full-text search screen on the largest set.
largest="$WORK/data-${FACTORS[${#FACTORS[@]}-1]}"
echo
say "Die Volltextsuche des Programms auf $(basename "$largest") (Release mit Tests in build/bench)"
cmake -S "$ROOT" -B "$ROOT/build/bench" -DCMAKE_BUILD_TYPE=Release -DWORTFIX_TESTS=ON >/dev/null
cmake --build "$ROOT/build/bench" -j "$(build_jobs)" --target full_text_benchmark >/dev/null
"$ROOT/build/bench/tests/dictionary/full_text_benchmark" "$largest" QXJZW 3
