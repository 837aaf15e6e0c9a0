#!/usr/bin/env bash
# The cursor in a line field and in the description editor, in both modes,
# on the terminal types a sysop meets: tmux and screen (where the insert
# shape alone would leave it hidden), xterm and the Linux console. tmux
# tells whether the pane shows a cursor (#{cursor_flag}).
source "$(dirname "$0")/helpers.bash"
demo_bbs

write_maze_record
before=$(bbs_state)

cursor_flag() { tm display-message -p -t "$session" '#{cursor_flag}'; }
# Waits until the pane shows the cursor (or fails saying where).
expect_cursor() {
  for _ in $(seq 1 20); do [[ "$(cursor_flag)" == 1 ]] && return 0; sleep 0.05; done
  fail "$term: no cursor $1"
}
# Ins twice, the cursor visible after each (insert mode, then overwrite).
toggle_insert() {
  local where=$1
  slowly IC
  expect_cursor "in insert mode in $where"
  slowly IC
  expect_cursor "in overwrite mode in $where"
}

for term in tmux-256color screen xterm-256color linux; do
  start_on_terminal "$term" "cvcur-${term}-$$" || continue
  send Enter
  wait_for "Active Keys"
  send e
  wait_for "ENTER-Edit, or Quit."
  # The name field (Down from Area, Path).
  slowly Down Down Enter
  wait_for "Editing Commands"
  expect_cursor "in the name field"
  toggle_insert "the name field"
  send Escape
  wait_gone "Editing Commands"
  # The description editor (Down from Name).
  slowly Down Enter
  wait_for "CTR-A{Abort}"
  expect_cursor "in the description editor"
  toggle_insert "the description editor"
  send C-a
  wait_for "ENTER-Edit, or Quit."
  quit_from_form
  tm kill-session -t "$session"
done
[[ "$(bbs_state)" == "$before" ]] || fail "the BBS changed"
echo "PASS"
