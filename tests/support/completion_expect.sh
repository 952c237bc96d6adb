# Sourced by the bash completion tests. Counts in `failures`.
# expect_completion FUNCTION "EXPECTED REPLIES" WORD...: the completion
# function for the line WORD..., whose last word is the one being completed,
# offers exactly the expected replies (in any order, separated by blanks).
failures=0
expect_completion()
{
    local function=$1 expected=$2
    shift 2
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    local actual
    actual="$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' ')"
    if [ "$actual" != "$expected" ]; then
        printf 'FEHLER: "%s" ergab "%s", erwartet "%s"\n' "$*" "$actual" "$expected" >&2
        failures=$((failures + 1))
    fi
}
