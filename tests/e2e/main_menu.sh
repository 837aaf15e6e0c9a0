#!/usr/bin/env bash
# The real program in tmux at 80 x 25 in a fresh demo BBS: the main screen and
# menu at their places, Up and Down, Esc, and the terminal given back.
set -euo pipefail
binary=$1
source_dir=$2
work=$(mktemp -d)
session="cvmenu$$"
trap 'tmux kill-session -t "$session" 2>/dev/null || true; rm -rf "$work"' EXIT
bash "$source_dir/tools/make_demo_bbs.sh" "$work/bbs" >/dev/null

fail() { echo "FAIL: $*"; tmux capture-pane -p -t "$session" 2>/dev/null || true; exit 1; }
screen() { tmux capture-pane -p -t "$session"; }
row() { screen | sed -n "${1}p"; }
wait_for() {
  for _ in $(seq 1 50); do
    if screen | grep -qF -- "$1"; then return 0; fi
    sleep 0.1
  done
  fail "never saw: $1"
}

tmux new-session -d -s "$session" -x 80 -y 25 \
  "cd '$work/bbs/CORV' && CORVANTILE_DRIVE_C='$work/bbs' TERM=xterm-256color '$binary'; echo EXITED-\$?; sleep 30"
wait_for "Main Menu"

[[ "$(row 1)" == *"Corvantile v2.10"* ]] || fail "title bar"
[[ "$(row 8)" == "                 ╔╡ Main Menu ╞════════════════════════╗"* ]] || fail "menu frame: $(row 8)"
[[ "$(row 9)" == "                 ║ Create/Add To/Edit/View Master File ║"* ]] || fail "item 1"
[[ "$(row 16)" == "                 ║                Quit                 ║"* ]] || fail "item 8"
[[ "$(row 25)" == "  ↑↓-Scroll  ENTER-Select  ESC-Quit  ALT+D-Dos Shell     │"* ]] || fail "key line: $(row 25)"

# The highlighted item moves with the arrows (reverse video shows in the escape codes).
highlighted() { tmux capture-pane -p -e -t "$session" | sed -n "$1p"; }
before=$(highlighted 16)
tmux send-keys -t "$session" Up
sleep 0.3
after=$(highlighted 16)
[[ "$before" != "$after" ]] || fail "Up did not move the highlight to Quit"
tmux send-keys -t "$session" Down
sleep 0.3
[[ "$(highlighted 16)" == "$before" ]] || fail "Down did not wrap back to item 1"

tmux send-keys -t "$session" Escape
wait_for "EXITED-0"
screen | grep -q "Main Menu" && fail "the menu is still on the screen after quitting"
echo "PASS"
