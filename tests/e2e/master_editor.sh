#!/usr/bin/env bash
# The real program in tmux: main menu item 1 opens the master file editor on a
# one-record database; the description editor changes the first character,
# the save prompt writes it, and Q returns to the menu.
set -euo pipefail
binary=$1
source_dir=$2
work=$(mktemp -d)
session="cvedit$$"
source "$source_dir/tests/e2e/helpers.bash"
trap 'stop_tmux; rm -rf "$work"' EXIT
bash "$source_dir/tools/make_demo_bbs.sh" "$work/bbs" >/dev/null
corv="$work/bbs/CORV"

# One record: MAZE.TXT of 13 bytes in area 2 (Games), C:\FILES\GAMES\.
{ printf '+%-64s%-12s' 'C:\FILES\GAMES\' 'MAZE.TXT'; printf '\015\000\000\000'; head -c 53 /dev/zero; } \
  > "$corv/CORVDATA.BBS"
{ printf '%-495s' 'A maze game.'; head -c 17 /dev/zero; } > "$corv/DESCFILE.BBS"
{ printf '\002\000%-12s\001\000\000\000' 'MAZE.TXT'; } > "$corv/CORVDATA.IDX"

keys() { send "$@"; sleep 0.3; }

start_program "$corv" "$work/bbs"
wait_for "Main Menu"
keys Enter
wait_for "Corvantile ╞"
[[ "$(row 3)" == *"╡ Record          1 of          1 ╞"* ]] || fail "record counter: $(row 3)"
[[ "$(row 4)" == " ║ Area:Games "* ]] || fail "area row: $(row 4)"
[[ "$(row 6)" == *"Name:MAZE.TXT"*"Avai:+"*"Size:        13"* ]] || fail "name row: $(row 6)"
[[ "$(row 7)" == *"Desc:A maze game."* ]] || fail "description row: $(row 7)"
[[ "$(row 20)" == *"↑-Prev, ↓-Next, Add, Delete, Edit, Import, Search, Quit."* ]] || fail "keys: $(row 20)"

keys e
wait_for "ENTER-Edit, or Quit."
keys Up Enter
wait_for "CTR-A{Abort}"
keys Z C-s
keys q
wait_for "CHANGE(S) MADE"
keys y
wait_for "Desc:Z maze game."
keys q
wait_for "Main Menu"
keys Escape
wait_for "EXITED-0"
[[ "$(head -c 12 "$corv/DESCFILE.BBS")" == "Z maze game." ]] || fail "description not saved"
echo "PASS"
