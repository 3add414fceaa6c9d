#!/usr/bin/env bash
# Checks the direction of includes under src/: a folder includes only itself and the
# folders below it. Prints every include that points upwards (or from one instrument
# family into another) and exits 1 when there is one.
#
#   platform < core < common < links < graph < ribbon
#            < tracer | picoammeter | power | signature < settings_window < app < main.cpp
set -u
cd "$(dirname "$0")/../src" || exit 2

rank() {
  case "$1" in
    platform) echo 0 ;;
    core) echo 1 ;;
    common) echo 2 ;;
    links) echo 3 ;;
    graph) echo 4 ;;
    ribbon) echo 5 ;;
    tracer|picoammeter|power|signature) echo 6 ;;
    settings_window) echo 7 ;;
    app) echo 8 ;;
    main.cpp) echo 9 ;;
    *) echo -1 ;;
  esac
}

bad=0
while IFS= read -r file; do
  from=${file%%/*}
  from_rank=$(rank "$from")
  if [ "$from_rank" -lt 0 ]; then
    echo "$file: folder '$from' has no place in the layering"
    bad=1
    continue
  fi
  while IFS= read -r line; do
    target=$(printf '%s\n' "$line" | sed -E 's/^[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/')
    to=${target%%/*}
    [ "$to" = "$target" ] && continue        # a file beside this one
    [ "$to" = "$from" ] && continue
    to_rank=$(rank "$to")
    [ "$to_rank" -lt 0 ] && continue         # not one of our folders
    if [ "$to_rank" -ge "$from_rank" ]; then
      echo "$file:${line%%:*}: includes \"$target\" ($to is not below $from)"
      bad=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file")
done < <(find . -type f \( -name '*.h' -o -name '*.cpp' \) | sed 's|^\./||' | sort)
exit $bad
