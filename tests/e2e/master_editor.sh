#!/usr/bin/env bash
# The real program in tmux: main menu item 1 opens the master file editor on a
# one-record database; the description editor changes the first character,
# the save prompt writes it, and Q returns to the menu.
source "$(dirname "$0")/helpers.bash"
session="cvedit$$"
demo_bbs

# One record: MAZE.TXT of 13 bytes in area 2 (Games), C:\FILES\GAMES\.
write_maze_record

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
