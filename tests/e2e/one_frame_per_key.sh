#!/usr/bin/env bash
# Each key a sysop types into a line field reaches the terminal as one frame:
# the echoed character and the cursor moved on, with no intermediate frame
# that hides the cursor and shows it again. The pane's output is recorded
# with tmux pipe-pane while four characters are typed a little apart.
source "$(dirname "$0")/reliability_lib.bash"

write_maze_record
session="cvframe-$$"
start_program "$session" xterm-256color
wait_for "Main Menu"
keys Enter
wait_for "Active Keys"
keys e
wait_for "ENTER-Edit, or Quit."
slowly Down Down Enter
wait_for "Editing Commands"
sleep 0.3
out="$work/typed.out"
tm pipe-pane -O -t "$session" "cat > '$out'"
slowly Z Y X W
wait_for "ZYXW"
sleep 0.3
tm pipe-pane -t "$session"
sleep 0.2
[[ -s "$out" ]] || fail "nothing recorded from the pane"
# How often a byte sequence occurs in the recording.
occurrences() { { grep -aoF -- "$1" "$out" || true; } | wc -l; }
hides=$(occurrences $'\e[?25l')
shows=$(occurrences $'\e[?25h')
((hides == 0)) || fail "typing four characters hid the cursor $hides times"
((shows == 0)) || fail "typing four characters showed the cursor $shows times"
keys Escape
wait_gone "Editing Commands"
quit_from_form
echo "PASS"
