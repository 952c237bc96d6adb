#!/bin/bash
# Checks that no source file includes from a layer above its own. Layers,
# bottom up: base; the record layer (records/) beside the screen kit
# (screen/); the devices (screen/platform/); the shell; the dictionary
# screens (dictionary/); maintenance.
# The data tools use only base and the record layer, each tool its own folder
# too; the one thing they share is the German order, a library of its own
# (tools/wortfix-db/german_order.hh). main.cc may use every layer; no
# production file includes test code.
# Usage: check_layers.sh SOURCE_ROOT. Prints one line per offending include
# and exits with 1 when there is any.
set -euo pipefail

root="${1:?usage: check_layers.sh SOURCE_ROOT}"
cd "$root"

layer_of() {
    local path="$1"
    case "$path" in
        main.cc) echo main ;;
        base/*) echo base ;;
        screen/platform/*) echo platform ;;
        screen/*) echo screen ;;
        shell/*) echo shell ;;
        maintenance/*) echo maintenance ;;
        tools/wortfix-db/german_order.*) echo order ;;
        tools/*) echo tools ;;
        tests/*) echo tests ;;
        records/*) echo records ;;
        dictionary/*) echo features ;;
        *) echo other ;;
    esac
}

# The layers each layer may include from, its own among them.
allowed_for() {
    case "$1" in
        base) echo "base" ;;
        records) echo "base records" ;;
        screen) echo "base screen" ;;
        platform) echo "base screen platform" ;;
        shell) echo "base records screen shell" ;;
        features) echo "base records screen shell features" ;;
        maintenance) echo "base records screen shell features maintenance" ;;
        order) echo "base order" ;;
        tools) echo "base records tools order" ;;
        main) echo "base records screen platform shell features maintenance" ;;
    esac
}

# The folder of a tool: tools/NAME.
tool_of() {
    local rest="${1#tools/}"
    echo "${rest%%/*}"
}

violations=0
while IFS= read -r file; do
    from="$(layer_of "$file")"
    allowed=" $(allowed_for "$from") "
    while IFS= read -r line; do
        number="${line%%:*}"
        included="${line#*:}"
        included="${included#*\"}"
        included="${included%%\"*}"
        # Includes relative to the including file's folder stay in its layer.
        [[ "$included" == */* ]] || continue
        to="$(layer_of "$included")"
        [ "$to" = other ] && continue
        # A tool includes from its own folder only, beside the German order.
        if [[ "$allowed" != *" $to "* ]] ||
            { [ "$to" = tools ] && [ "$(tool_of "$file")" != "$(tool_of "$included")" ]; }; then
            echo "$file:$number: $from includes $included ($to)"
            violations=$((violations + 1))
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(find base records screen shell dictionary maintenance tools main.cc \
    \( -name '*.cc' -o -name '*.hh' \) -type f 2>/dev/null | sort)

if [ "$violations" -ne 0 ]; then
    echo "$violations include(s) from a layer above"
    exit 1
fi
echo "layers in order"
