#!/usr/bin/env bash
# Checks the direction of includes under src/: a folder includes only itself and the
# folders below it. Prints every include that points upwards (or from one instrument
# family into another) and exits 1 when there is one.
#
#   platform < core < common < links < graph < ribbon
#            < tracer | picoammeter | power | signature < settings_window < app < main.cpp
set -u
cd "$(dirname "$0")/../src" || exit 2

grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' . |
awk '
BEGIN {
  split("platform core common links graph ribbon", low, " ")
  for (i in low) rank[low[i]] = i - 1
  rank["tracer"] = 6; rank["picoammeter"] = 6; rank["power"] = 6; rank["signature"] = 6
  rank["settings_window"] = 7; rank["app"] = 8; rank["main.cpp"] = 9
  bad = 0
}
{
  # ./folder/file.cpp:LINE:#include "target"
  split($0, parts, ":")
  file = substr(parts[1], 3)
  line = parts[2]
  n = split(file, path, "/")
  from = path[1]
  if (!(from in rank)) { print file ": folder \"" from "\" has no place in the layering"; bad = 1; next }
  match($0, /"[^"]+"/)
  target = substr($0, RSTART + 1, RLENGTH - 2)
  if (index(target, "/") == 0) next            # a file beside this one
  to = substr(target, 1, index(target, "/") - 1)
  if (to == from || !(to in rank)) next
  if (rank[to] >= rank[from]) {
    print file ":" line ": includes \"" target "\" (" to " is not below " from ")"
    bad = 1
  }
}
END { exit bad }'
