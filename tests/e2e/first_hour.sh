#!/usr/bin/env bash
# The real program in tmux, as a new sysop meets it: Ctrl+V on a file that is
# no archive leaves the description alone; Home, End, PgUp and PgDn in the
# master file editor; Move in the add review into a directory (a missing one
# after the question, then the same one named without a backslash); a new
# files path in the area editor takes the area's records along.
source "$(dirname "$0")/helpers.bash"
session="cvhour$$"
demo_bbs

keys() { send "$@"; sleep 0.3; }
counter() { row 3 | grep -o 'Record *[0-9]* of *[0-9]*' | tr -s ' '; }
counter_is() { [[ "$(counter)" == "$1" ]]; }
expect_counter() { wait_until "counter $1" counter_is "$1"; }

# --- Ctrl+V on a text file: the reason in a window, the text kept ---
write_maze_record
start_program "$corv" "$work/bbs"
wait_for "Main Menu"
keys Enter
wait_for "Corvantile ╞"
keys e
wait_for "ENTER-Edit, or Quit."
keys Up Enter
wait_for "CTR-A{Abort}"
keys C-v
wait_for "Not An Archive"
on_screen 'C:\FILES\GAMES\MAZE.TXT' || fail "the window does not name the file"
keys Space
wait_gone "Not An Archive"
[[ "$(row 7)" == *"Desc:A maze game."* ]] || fail "description changed: $(row 7)"
keys C-s
quit_from_form
[[ "$(head -c 12 "$corv/DESCFILE.BBS")" == "A maze game." ]] || fail "description written"
stop_tmux

# --- Home, End, PgUp, PgDn over 45 records ---
: > "$corv/CORVDATA.BBS"
: > "$corv/DESCFILE.BBS"
: > "$corv/CORVDATA.IDX"
for n in $(seq 1 45); do
  name=$(printf 'F%02d.ZIP' "$n")
  { printf '+%-64s%-12s' 'C:\FILES\GAMES\' "$name"; printf '\001\000\000\000'; head -c 53 /dev/zero; } \
    >> "$corv/CORVDATA.BBS"
  { printf '%-495s' "File $n"; head -c 17 /dev/zero; } >> "$corv/DESCFILE.BBS"
  { printf '\002\000%-12s' "$name"; printf "\\$(printf '%03o' "$n")\\000\\000\\000"; } \
    >> "$corv/CORVDATA.IDX"
done
session="cvkeys$$"
start_program "$corv" "$work/bbs"
wait_for "Main Menu"
keys Enter
expect_counter "Record 1 of 45"
keys NPage
expect_counter "Record 21 of 45"
keys End
expect_counter "Record 45 of 45"
[[ "$(row 6)" == *"Name:F45.ZIP"* ]] || fail "End shows $(row 6)"
keys NPage
expect_counter "Record 45 of 45"
keys PPage
expect_counter "Record 25 of 45"
keys Home
expect_counter "Record 1 of 45"
keys PPage
expect_counter "Record 1 of 45"
[[ "$(row 20)" == *"↑-Prev, ↓-Next, Add, Delete, Edit, Import, Search, Quit."* ]] || fail "keys: $(row 20)"
keys q
wait_for "Main Menu"
keys Escape
wait_for "EXITED-0"
stop_tmux

# --- Move in the add review: into a missing directory, then into it again ---
write_maze_record
session="cvmove$$"
start_program "$corv" "$work/bbs"
wait_for "Main Menu"
keys Enter
wait_for "Corvantile ╞"
keys a
keys d
keys C-End
type_text 'C:\UPLOAD'
keys Enter
wait_for "ENTER-Add"
first=$(screen | grep -oE '(NEWFILE\.TXT|DEMOZIP\.ZIP)' | head -1)
keys m
wait_for "Where This File Should Be Moved To"
keys C-End
type_text 'C:\OLD\'
keys Enter
wait_for "Sub-Directory Does Not Exist"
keys c
wait_for "Press Any Key"
keys Space
wait_for "ENTER-Add"
second=$(screen | grep -oE '(NEWFILE\.TXT|DEMOZIP\.ZIP)' | head -1)
[[ "$second" != "$first" ]] || fail "the second file is the first one again"
keys m
wait_for "Where This File Should Be Moved To"
keys C-End
type_text 'C:\OLD'
keys Enter
wait_for "Press Any Key"
off_screen "ERROR" || fail "the move into C:\\OLD failed"
keys Space
wait_for "↑-Prev, ↓-Next, Add"
keys q
wait_for "Main Menu"
keys Escape
wait_for "EXITED-0"
stop_tmux
for name in "$first" "$second"; do
  [[ -f "$work/bbs/OLD/$name" ]] || fail "$name not moved into OLD: $(ls -R "$work/bbs/OLD" 2>&1)"
  [[ ! -e "$work/bbs/UPLOAD/$name" ]] || fail "$name still in UPLOAD"
done
[[ ! -e "$work/bbs/OLD/OLD" ]] || fail "a file named OLD was made"

# --- A new files path for the Games area takes its record along ---
session="cvarea$$"
start_program "$corv" "$work/bbs"
wait_for "Main Menu"
keys Down Down Down Down Enter
wait_for "FILECFG.PRO Configuration"
keys Down
wait_for "Area:Games"
keys Enter Escape Escape C-End
type_text 'C:\FILES\NEWGAMES'
keys Enter Escape
wait_for "Change the path of the 1 files of this area too? (Y/n)"
keys y
wait_gone "Change the path"
wait_for 'File:C:\FILES\NEWGAMES\'
keys Escape
wait_for "Main Menu"
keys Escape
wait_for "EXITED-0"
[[ "$(head -c 19 "$corv/CORVDATA.BBS" | tail -c 18)" == 'C:\FILES\NEWGAMES\' ]] ||
  fail "record path: $(head -c 30 "$corv/CORVDATA.BBS")"
echo "PASS"
