#!/usr/bin/env bash
# The real program in tmux at 80 x 25 in a fresh demo BBS: the main screen and
# menu at their places, Up and Down, Esc, and the terminal given back.
source "$(dirname "$0")/helpers.bash"
session="cvmenu$$"
demo_bbs

start_program "$work/bbs/CORV" "$work/bbs"
wait_for "Main Menu"

[[ "$(row 1)" == *"Corvantile v2.10"* ]] || fail "title bar"
[[ "$(row 8)" == "                 ╔╡ Main Menu ╞════════════════════════╗"* ]] || fail "menu frame: $(row 8)"
[[ "$(row 9)" == "                 ║ Create/Add To/Edit/View Master File ║"* ]] || fail "item 1"
[[ "$(row 16)" == "                 ║                Quit                 ║"* ]] || fail "item 8"
[[ "$(row 25)" == "  ↑↓-Scroll  ENTER-Select  ESC-Quit  ALT+D-Dos Shell     │"* ]] || fail "key line: $(row 25)"

# The highlighted item moves with the arrows (reverse video shows in the escape codes).
highlighted() { tm capture-pane -p -e -t "$session" | sed -n "$1p"; }
before=$(highlighted 16)
send Up
sleep 0.3
after=$(highlighted 16)
[[ "$before" != "$after" ]] || fail "Up did not move the highlight to Quit"
send Down
sleep 0.3
[[ "$(highlighted 16)" == "$before" ]] || fail "Down did not wrap back to item 1"

send Escape
wait_for "EXITED-0"
screen | grep -q "Main Menu" && fail "the menu is still on the screen after quitting"
echo "PASS"
