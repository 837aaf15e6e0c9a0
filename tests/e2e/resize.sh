#!/usr/bin/env bash
# Resizing the terminal of the real program during several kinds of screen:
# too small shows the one-line notice; enlarged again, the screen is drawn
# again as it was, and the keys still work.
source "$(dirname "$0")/helpers.bash"
demo_bbs
notice="Corvantile needs a terminal of at least 80 x 25"

# One record: MAZE.TXT in area 2 (Games).
write_maze_record

session="cvsize$$"
start_session "$session"
wait_for "Main Menu"

# Shrinks, checks the notice, enlarges, and checks that the screen is back
# row for row.
resize_round() {
  local what=$1 before
  before=$(stable_screen)
  tm resize-window -t "$session" -x 60 -y 20
  wait_for "$notice"
  tm resize-window -t "$session" -x 70 -y 30   # still too narrow
  wait_for "$notice"
  tm resize-window -t "$session" -x 80 -y 25
  wait_gone "$notice"
  for _ in $(seq 1 100); do [[ "$(screen)" == "$before" ]] && break; sleep 0.05; done
  [[ "$(screen)" == "$before" ]] || fail "$what not redrawn as it was"
  # Larger than 80 x 25: the screen stays at the top left.
  tm resize-window -t "$session" -x 100 -y 30
  for _ in $(seq 1 100); do [[ "$(screen | head -25 | cut -c1-80)" == "$(cut -c1-80 <<<"$before")" ]] && break; sleep 0.05; done
  [[ "$(screen | head -25 | cut -c1-80)" == "$(cut -c1-80 <<<"$before")" ]] || fail "$what not at the top left of a larger terminal"
  tm resize-window -t "$session" -x 80 -y 25
  for _ in $(seq 1 100); do [[ "$(screen)" == "$before" ]] && break; sleep 0.05; done
  [[ "$(screen)" == "$before" ]] || fail "$what not redrawn at 80 x 25"
}

resize_round "the main menu"
# The resize reached the program as no key: the menu still has item 1.
send Enter
wait_for "Active Keys"
resize_round "the record form"
send e
wait_for "ENTER-Edit, or Quit."
resize_round "the record form's field choice"
send Up Enter
wait_for "CTR-A{Abort}"
resize_round "the description editor"
send Z
wait_for "Desc:Z"
resize_round "the description editor after typing"
send C-a
wait_for "ENTER-Edit, or Quit."
send q
wait_for "CHANGE(S) MADE"
resize_round "the save question"
send n
wait_for "↑-Prev, ↓-Next, Add"
send q
wait_for "Main Menu"
[[ "$(head -c 12 "$corv/DESCFILE.BBS")" == "A maze game." ]] || fail "the declined change was saved"

send Down Enter
wait_for "{5}Make All Lists"
resize_round "the lists menu"
send Escape
wait_gone "{5}Make All Lists"

send Down Down Down Enter
wait_for "SysOp Name:"
resize_round "the general configuration editor"
send Escape
wait_for "Main Menu"
send Down Down Down Down Enter
wait_for "FILECFG.PRO Configuration"
resize_round "the file area configuration editor"
send Escape
wait_for "Main Menu"
send Escape
wait_for "EXITED-0"
echo "PASS"
