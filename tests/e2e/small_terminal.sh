#!/usr/bin/env bash
# Keys typed while the terminal is too small: the notice hides the screen,
# so no key acts on it (D and Y, a letter, Alt+D); enlarged again, the screen
# is back as it was and nothing was deleted. The notice breaks at its blanks.
source "$(dirname "$0")/helpers.bash"
demo_bbs

write_maze_record
before=$(bbs_state)

session="cvsmall$$"
start_session "$session"
wait_for "Main Menu"
send Enter
wait_for "Name:MAZE.TXT"
form=$(stable_screen)

# Keys behind the notice, in the browser and in an open field.
hidden_keys() {
  tm resize-window -t "$session" -x 60 -y 20
  wait_for "enlarge it."
  [[ "$(row 1)" == "Corvantile needs a terminal of at least 80 x 25; please" ]] || fail "notice row 1: $(row 1)"
  [[ "$(row 2)" == "enlarge it." ]] || fail "notice row 2: $(row 2)"
  for k in "$@"; do send "$k"; sleep 0.1; done
  sleep 0.3
  tm resize-window -t "$session" -x 80 -y 25
  wait_gone "enlarge it."
}

hidden_keys d y Z M-d
for _ in $(seq 1 100); do [[ "$(screen)" == "$form" ]] && break; sleep 0.05; done
[[ "$(screen)" == "$form" ]] || fail "the form did not come back as it was"

# In the name field: the typed letter does not land in the hidden field.
send e
wait_for "ENTER-Edit, or Quit."
slowly Down Down Enter
wait_for "Editing Commands"
field=$(stable_screen)
hidden_keys X Y Z Enter
for _ in $(seq 1 100); do [[ "$(screen)" == "$field" ]] && break; sleep 0.05; done
[[ "$(screen)" == "$field" ]] || fail "the name field did not come back as it was"
send Escape
wait_gone "Editing Commands"
quit_from_form
[[ "$(bbs_state)" == "$before" ]] || fail "the BBS changed behind the notice"
echo "PASS"
