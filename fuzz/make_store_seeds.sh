#!/usr/bin/env bash
# Writes the large seeds of the settings store fuzzer into FOLDER: stores of several
# hundred KB whose trees are deep (every level down to the registry's 512) or wide (many
# values, many sibling keys, one long value in wrapped hex lines, many deletions), which
# would be too big to keep in the repository.
#   fuzz/make_store_seeds.sh FOLDER
set -euo pipefail
out=${1:?usage: make_store_seeds.sh FOLDER}
mkdir -p "$out"

awk 'BEGIN {
  printf "REGEDIT4\n\n"
  path = "HKEY_LOCAL_MACHINE"
  for (d = 1; d <= 512; d++) {
    path = path "\\k"
    printf "[%s]\n\"Level\"=dword:%08x\n\n", path, d
  }
  printf "[HKEY_LOCAL_MACHINE\\SOFTWARE\\ORVEX]\n\"MraFileAssociation\"=\"True\"\n\n"
}' >"$out/deep_512_levels.reg"

awk 'BEGIN {
  printf "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\KELMAR\\VANTORA]\n"
  for (i = 0; i < 20000; i++) printf "\"Value%d\"=\"%d\"\n", i, i * 7
  printf "\n"
}' >"$out/wide_values.reg"

awk 'BEGIN {
  printf "REGEDIT4\n\n"
  for (i = 0; i < 10000; i++) printf "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Wide\\Key%d]\n\"v\"=dword:%08x\n\n", i, i
}' >"$out/wide_keys.reg"

awk 'BEGIN {
  printf "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Blob]\n\"Data\"=hex:"
  n = 100000
  for (i = 0; i < n; i++) {
    printf "%02x", (i * 31) % 256
    if (i + 1 < n) printf (i % 25 == 24) ? ",\\\n  " : ","
  }
  printf "\n\n"
}' >"$out/long_hex.reg"

awk 'BEGIN {
  printf "REGEDIT4\n\n"
  for (i = 0; i < 5000; i++) printf "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Gone\\K%d\\Sub]\n\"x\"=\"%d\"\n\n", i, i
  for (i = 0; i < 5000; i += 2) printf "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Gone\\K%d]\n", i
  printf "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Gone\\K1\\Sub]\n"
  for (i = 0; i < 2000; i++) printf "\"x\"=-\n\"y%d\"=\"\"\n", i
}' >"$out/deletions.reg"
