#!/bin/sh
# The window program's command line before any window: --help and --version
# print and exit 0 without a display (that a file of such a name is opened
# instead is application_test's); a start without a display says so in one
# line and exits 1.
set -u
viewer="$1"
recording="$2"
version="$3"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
mkdir -m 700 runtime
status=0
fail() {
  echo "FAILED: $*" >&2
  status=1
}
# Runs the viewer with a clean environment plus the given settings; its
# output in out.txt and err.txt, its status in $rc.
run() {
  env -i HOME="$dir" PATH="$PATH" XDG_RUNTIME_DIR="$dir/runtime" VANTORA_REGISTRY_DIR="$dir/registry" \
    XDG_DATA_HOME="$dir/data" XDG_CONFIG_HOME="$dir/config" "$@" </dev/null >out.txt 2>err.txt
  rc=$?
}
expect() {  # what, status, stdout's first line, stderr
  [ "$rc" = "$2" ] || fail "$1: exit status $rc, not $2"
  [ "$(head -n 1 out.txt)" = "$3" ] || fail "$1: printed '$(head -n 1 out.txt)'"
  [ "$(cat err.txt)" = "$4" ] || fail "$1: said '$(cat err.txt)' on standard error"
}

for word in --help -h; do
  run "$viewer" "$word"
  expect "$word" 0 "usage: vantora [FILE]" ""
  grep -q -- '^  --version ' out.txt || fail "$word names no --version"
done
run "$viewer" --version ignored
expect --version 0 "vantora $version" ""

no_window="vantora: cannot open the window:"
run "$viewer"
expect "no display" 1 "" "$no_window no display (DISPLAY is not set)"
run DISPLAY=:64999 "$viewer" "$recording"
expect "a display that is not there" 1 "" "$no_window no connection to the display \":64999\""
run QT_QPA_PLATFORM=nosuch "$viewer"
expect "a platform that does not start" 1 "" "$no_window the Qt platform \"nosuch\" did not start"

exit $status
