#!/bin/bash
# Runs check_layers.sh on a small tree with includes in every direction and
# expects exactly the upward ones to be reported.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT

put() {  # put FILE INCLUDED...
    local file="$tree/$1"
    shift
    mkdir -p "$(dirname "$file")"
    : >"$file"
    for included in "$@"; do echo "#include \"$included\"" >>"$file"; done
}

put base/codepage.hh "screen/screen.hh"
put records/record_file.hh "base/codepage.hh"
put records/record_file.cc "records/record_file.hh" "base/codepage.hh" "dictionary/lookup.hh" "screen/screen.hh"
put dictionary/plain.hh "records/record_file.hh"
put dictionary/lookup.hh "shell/program.hh" "dictionary/plain.hh"
put dictionary/lookup.cc "dictionary/lookup.hh" "maintenance/add.hh"
put screen/screen.cc "screen/screen.hh" "base/codepage.hh" "screen/platform/terminal.hh"
put screen/platform/terminal.cc "screen/screen.hh" "shell/program.hh"
put shell/program.hh "screen/screen.hh" "records/record_file.hh" "dictionary/plain.hh"
put shell/menu.cc "shell/program.hh" "local.hh" "tests/support/shell_fixture.hh" "dictionary/lookup.hh"
put maintenance/add.cc "dictionary/lookup.hh" "shell/program.hh" "screen/platform/terminal.hh"
put tools/tool/tool.cc "records/record_file.hh" "shell/program.hh" "tools/tool/part.hh"
put tools/wortfix-db/german_order.cc "base/codepage.hh" "tools/wortfix-db/database_check.hh"
put tools/converter/convert.cc "tools/wortfix-db/german_order.hh" "tools/tool/part.hh"
put main.cc "screen/platform/terminal.hh" "maintenance/add.hh" "shell/program.hh"

expected="base/codepage.hh:1: base includes screen/screen.hh (screen)
dictionary/lookup.cc:2: features includes maintenance/add.hh (maintenance)
maintenance/add.cc:3: maintenance includes screen/platform/terminal.hh (platform)
records/record_file.cc:3: records includes dictionary/lookup.hh (features)
records/record_file.cc:4: records includes screen/screen.hh (screen)
screen/platform/terminal.cc:2: platform includes shell/program.hh (shell)
screen/screen.cc:3: screen includes screen/platform/terminal.hh (platform)
shell/menu.cc:3: shell includes tests/support/shell_fixture.hh (tests)
shell/menu.cc:4: shell includes dictionary/lookup.hh (features)
shell/program.hh:3: shell includes dictionary/plain.hh (features)
tools/converter/convert.cc:2: tools includes tools/tool/part.hh (tools)
tools/tool/tool.cc:2: tools includes shell/program.hh (shell)
tools/wortfix-db/german_order.cc:2: order includes tools/wortfix-db/database_check.hh (tools)
13 include(s) from a layer above"

status=0
actual="$(bash "$here/check_layers.sh" "$tree")" || status=$?
if [ "$status" -ne 1 ] || [ "$actual" != "$expected" ]; then
    echo "check_layers.sh exited with $status and reported:"
    echo "$actual"
    echo "expected exit status 1 and:"
    echo "$expected"
    exit 1
fi
echo "the upward includes and only those are reported"
