#!/bin/bash
# Lists every include of src/ that points from a lower layer to a higher one,
# and every pair of screen folders that include each other (a cycle).
# Layers, bottom to top: platform, fsys, store, jobs, screens (console and the
# subsystem folders), shell, the command line (cli) and main.cpp.
# Within jobs, the subsystem folders (jobs/adding, jobs/lists, ...) stand on
# what every job shares (jobs/ itself: Progress, Decision) and never include
# each other both ways.
cd "$(dirname "$0")/../src" || exit 2
rank() {
  case "$1" in
    platform) echo 0 ;; fsys) echo 1 ;; store) echo 2 ;; jobs) echo 3 ;;
    console) echo 4 ;; shell|cli|.) echo 6 ;; *) echo 5 ;;
  esac
}
# True when a file of folder $1 (a path below src/) includes a header of $2.
includes() {
  grep -qs "^#include \"$2/[a-z_]*\.h\"" "$1"/*.cpp "$1"/*.h
}
bad=0
for f in $(find . -name '*.cpp' -o -name '*.h' | sed 's|^\./||'); do
  folder=$(dirname "$f"); from=${folder%%/*}; rf=$(rank "$from")
  for to in $(grep -ho '^#include "[a-z_]*/' "$f" | sed 's|#include "||;s|/||'); do
    rt=$(rank "$to")
    if [ "$rt" -gt "$rf" ]; then
      echo "$f includes $to/"; bad=1
    elif [ "$rf" = 5 ] && [ "$rt" = 5 ] && [ "$from" != "$to" ] && includes "$to" "$from"; then
      echo "$f includes $to/, which includes $from/ (a cycle)"; bad=1
    fi
  done
  if [ "$from" = jobs ]; then
    for to in $(grep -ho '^#include "jobs/[a-z_]*/' "$f" | sed 's|#include "||;s|/$||'); do
      if [ "$folder" = jobs ]; then
        echo "$f includes $to/: jobs/ itself is below its subsystem folders"; bad=1
      elif [ "$folder" != "$to" ] && includes "$to" "$folder"; then
        echo "$f includes $to/, which includes $folder/ (a cycle)"; bad=1
      fi
    done
  fi
done
exit $bad
