#!/bin/bash
# Lists every include of src/ that points from a lower layer to a higher one,
# and every pair of screen folders that include each other (a cycle).
# Layers, bottom to top: platform, fsys, store, jobs, screens (console and the
# subsystem folders), shell, the command line (cli) and main.cpp.
cd "$(dirname "$0")/../src" || exit 2
rank() {
  case "$1" in
    platform) echo 0 ;; fsys) echo 1 ;; store) echo 2 ;; jobs) echo 3 ;;
    console) echo 4 ;; shell|cli|.) echo 6 ;; *) echo 5 ;;
  esac
}
bad=0
for f in $(find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||'); do
  from=$(dirname "$f"); rf=$(rank "$from")
  for to in $(grep -ho '^#include "[a-z_]*/' "$f" | sed 's|#include "||;s|/||'); do
    rt=$(rank "$to")
    if [ "$rt" -gt "$rf" ]; then
      echo "$f includes $to/"; bad=1
    elif [ "$rf" = 5 ] && [ "$rt" = 5 ] && [ "$from" != "$to" ] &&
         grep -qs "^#include \"$from/" "$to"/*.cpp "$to"/*.h; then
      echo "$f includes $to/, which includes $from/ (a cycle)"; bad=1
    fi
  done
done
exit $bad
