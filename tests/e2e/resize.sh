#!/usr/bin/env bash
# Resizing the terminal of the real program during several kinds of screen:
# too small shows the one-line notice; enlarged again, the screen is drawn
# again as it was, and the keys still work.
source "$(dirname "$0")/reliability_lib.bash"
notice="Corvantile needs a terminal of at least 80 x 25"

session="cvsize$$"
start_program "$session"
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
keys Enter
wait_for "Import existing files/FILES.BBS"
keys n
wait_for "Active Keys"
resize_round "the record form"
keys q
wait_for "Main Menu"

keys Down Enter
wait_for "{5}Make All Lists"
resize_round "the lists menu"
keys Escape
wait_gone "{5}Make All Lists"

keys Down Down Down Enter
wait_for "SysOp Name:"
resize_round "the general configuration editor"
keys Escape
wait_for "Main Menu"
keys Escape
wait_for "EXITED-0"
echo "PASS"
