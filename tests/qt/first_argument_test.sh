#!/bin/sh
# The viewer opens its first argument even where Qt would take it as one of
# its own options: a recording named "-style=x.mra" loads, which its dump in
# the working folder shows. The window stays open, so it is stopped then.
set -u
viewer="$1"
recording="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
cp "$recording" ./-style=x.mra
mkdir -m 700 runtime
XDG_RUNTIME_DIR="$dir/runtime" VANTORA_REGISTRY_DIR="$dir/registry" XDG_DATA_HOME="$dir/data" \
  QT_QPA_PLATFORM=offscreen "$viewer" -style=x.mra </dev/null >out.txt 2>&1 &
pid=$!
i=0
while [ ! -s torold ] && [ $i -lt 100 ] && kill -0 $pid 2>/dev/null; do
  sleep 0.1
  i=$((i + 1))
done
kill $pid 2>/dev/null
wait $pid 2>/dev/null
if [ ! -s torold ]; then
  echo "the recording named -style=x.mra was not opened" >&2
  cat out.txt >&2
  exit 1
fi
