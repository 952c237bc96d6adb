#!/bin/bash
# The lookup of wortfix-db at 1, 10 and 100 times the shipped data, from
# process start, against the tools of its kind in the same run: dict on a
# local dictd serving the same entries, hunspell -s with the German
# dictionary, and grep -m1 -F over the source. For each kind of word (the
# term itself, a spelling without umlauts, an inflected form, a typing slip,
# a word with no answer) the median and the 95th percentile of WORDS words
# a kind, each run RUNS times, and the largest resident size. A benchmark,
# not a test: CI never runs it. Usage: bash tests/bench/lookup_scale.sh
# [FACTOR ...] (default 1 10 100); WORDS=N (default 20), RUNS=N (default 3).
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/common.sh"
# Lookups that find nothing exit 1, and head ends the pipes before it.
set +e +o pipefail

FACTORS=("$@")
[ ${#FACTORS[@]} -eq 0 ] && FACTORS=(1 10 100)
WORDS="${WORDS:-20}"
RUNS="${RUNS:-3}"

ensure_packages "${BUILD_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"
release_data_tool
DICTIONARY="${WORTFIX_SPELLING_DICTIONARY:-/usr/share/hunspell/de_DE}"
PORT=$((26280 + RANDOM % 1000))
dictd_pid=""
stop_dictd() { [ -n "$dictd_pid" ] && kill "$dictd_pid" 2>/dev/null && wait "$dictd_pid" 2>/dev/null; dictd_pid=""; }
trap stop_dictd EXIT

# times KIND TOOL COMMAND...: runs COMMAND (WORD stands for each word of the
# kind) RUNS times a word; appends "KIND TOOL median p95 peak-KB" to $WORK/rows.
times() {
    local kind=$1 tool=$2 word i start end peak=0 kb
    shift 2
    local samples=()
    while IFS= read -r word; do
        local argv=("${@//WORD/$word}")
        for ((i = 0; i < RUNS; i++)); do
            start=$EPOCHREALTIME
            "${argv[@]}" >/dev/null 2>&1 </dev/null
            end=$EPOCHREALTIME
            samples+=("$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.3f", (b - a) * 1000}')")
        done
        /usr/bin/time -f '%M' -o "$WORK/peak" "${argv[@]}" >/dev/null 2>&1 </dev/null
        kb=$(tail -1 "$WORK/peak")
        [ "$kb" -gt "$peak" ] && peak=$kb
    done <"$WORK/words-$kind"
    printf '%s\n' "${samples[@]}" | sort -n |
        awk -v kind="$kind" -v tool="$tool" -v peak="$peak" '{v[NR] = $1}
            END {m = v[int((NR + 1) / 2)]; p = v[int(NR * 0.95 + 0.999)]; printf "%s %s %.1f %.1f %d\n", kind, tool, m, p, peak}' \
            >>"$WORK/rows"
}

for factor in "${FACTORS[@]}"; do
    source_file="$WORK/source-$factor.tsv"
    [ -s "$source_file" ] || perl "$ROOT/tests/bench/scaled_source.pl" "$factor" <"$ROOT/data/wortfix.tsv" >"$source_file"
    data="$WORK/lookup-$factor"
    [ -s "$data/.wortfix-index" ] || "$DB" build "$source_file" "$data" >/dev/null
    entries=$(grep -cv '^#' "$source_file" || true)
    echo
    say "${factor}×: $entries Einträge; je Art $WORDS Wörter, jedes $RUNS-mal, ab Prozessstart"

    # The words of each kind, from the terms of this set.
    grep -v '^#' "$source_file" | cut -f1 | grep -v ' ' | awk 'length($0) >= 4' >"$WORK/terms"
    step=$(($(wc -l <"$WORK/terms") / WORDS))
    awk -v s="$step" 'NR % s == 0' "$WORK/terms" | head -n "$WORDS" >"$WORK/words-direct"
    grep '[äöüß]' "$WORK/terms" | awk -v s="$((step / 4 + 1))" 'NR % s == 0' | head -n "$WORDS" |
        sed 's/ä/ae/g; s/ö/oe/g; s/ü/ue/g; s/ß/ss/g; s/Ä/Ae/g; s/Ö/Oe/g; s/Ü/Ue/g' >"$WORK/words-spelling"
    printf '%s\n' Häuser ging Kinder schönsten Übungen liefen Gärten Mütter gegangen Bänke Frauen Tagen \
        größer Augen Händen gesehen Wörter Straßen Zähne Füße | head -n "$WORDS" >"$WORK/words-inflected"
    awk '{n = length($0); m = int(n / 2); print substr($0, 1, m - 1) substr($0, m + 1, 1) substr($0, m, 1) substr($0, m + 2)}' \
        "$WORK/words-direct" >"$WORK/words-typo"
    awk -v n="$WORDS" 'BEGIN {srand(7); for (i = 0; i < n; i++) {w = "Q"; for (k = 0; k < 7; k++) w = w sprintf("%c", 97 + int(rand() * 26)); print w}}' \
        >"$WORK/words-none"

    # The local dictd with the same entries: headword, then the three lines.
    dict_data="$WORK/dict-$factor"
    if [ ! -s "$dict_data/wortfix.index" ]; then
        mkdir -p "$dict_data"
        grep -v '^#' "$source_file" | awk -F '\t' '{print $1; print "  " $2 " " $3 " " $4}' |
            dictfmt -f --utf8 --allchars -s wortfix "$dict_data/wortfix" >/dev/null
    fi
    printf 'database wortfix { data "%s/wortfix.dict" index "%s/wortfix.index" }\n' "$dict_data" "$dict_data" \
        >"$dict_data/dictd.conf"
    stop_dictd
    dictd --config "$dict_data/dictd.conf" --port "$PORT" -d nodetach --fast-start &
    dictd_pid=$!
    for ((i = 0; i < 100; i++)); do dict -h localhost -p "$PORT" -D >/dev/null 2>&1 && break; sleep 0.1; done

    : >"$WORK/rows"
    for kind in direct spelling inflected typo none; do
        times "$kind" wortfix-db "$DB" lookup --dir "$data" WORD
        times "$kind" dict dict -h localhost -p "$PORT" -d wortfix WORD
        times "$kind" "hunspell-s" bash -c 'echo "$1" | hunspell -d "$2" -s' - WORD "$DICTIONARY"
        times "$kind" "grep-m1-F" grep -m1 -F -- WORD "$source_file"
    done
    stop_dictd
    printf '%-10s %18s %22s %22s %22s\n' "Art" "wortfix-db lookup" "dict (dictd)" "hunspell -s" "grep -m1 -F"
    printf '%-10s %18s %22s %22s %22s\n' "" "Median/p95 ms, MB" "Median/p95 ms, MB" "Median/p95 ms, MB" \
        "Median/p95 ms, MB"
    for kind in direct spelling inflected typo none; do
        awk -v kind="$kind" '$1 == kind {cell[$2] = sprintf("%6.1f /%6.1f %6.1f", $3, $4, $5 / 1024)}
            END {printf "%-10s %18s %22s %22s %22s\n", kind, cell["wortfix-db"], cell["dict"], cell["hunspell-s"], cell["grep-m1-F"]}' \
            "$WORK/rows"
    done
done
