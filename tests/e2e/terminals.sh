#!/usr/bin/env bash
# The real program under the terminal types a sysop meets over ssh and in
# multiplexers, with and without colours: it starts, draws the main menu in
# its frame, shows bright colours as bold where colours are few or none,
# moves the highlight, opens a screen and ends cleanly.
source "$(dirname "$0")/helpers.bash"
demo_bbs

for term in xterm screen tmux-256color linux vt100 xterm-mono; do
  start_on_terminal "$term" "cvterm-${term}-$$" || continue
  [[ "$(row 1)" == *"Corvantile v2.10"* ]] || fail "$term: title bar: $(row 1)"
  [[ "$(row 8)" == "                 ╔╡ Main Menu ╞════════════════════════╗"* ]] || fail "$term: menu frame: $(row 8)"
  [[ "$(row 16)" == "                 ║                Quit                 ║"* ]] || fail "$term: item 8: $(row 16)"
  # The menu's black on grey: as colours where the terminal has them (also
  # with the 64 colour pairs of 8-colour terminals), else as reverse video.
  menu=$(tm capture-pane -p -e -t "$session" | sed -n 8,17p)
  if [[ "$(tput -T"$term" colors)" -ge 8 ]]; then
    grep -qF $'\e[30m\e[47m' <<<"$menu" || fail "$term: the menu is not black on grey"
  else
    grep -qF $'\e[7m' <<<"$menu" || fail "$term: no reverse video without colours"
  fi
  # The title in bright white: with fewer than 16 colours, and with none,
  # the bright foregrounds show as bold.
  if [[ "$(tput -T"$term" colors)" -lt 16 ]]; then
    tm capture-pane -p -e -t "$session" | sed -n 1p | grep -qF $'\e[1m Corvantile v2.10' \
      || fail "$term: the bright title is not bold"
  fi
  # The highlight moves with the keys: Up changes the attributes of the menu
  # screen (colour or reverse video), Down brings back the first picture.
  first=$(tm capture-pane -p -e -t "$session" | sed -n 8,17p)
  send Up
  for _ in $(seq 1 100); do
    [[ "$(tm capture-pane -p -e -t "$session" | sed -n 8,17p)" != "$first" ]] && break
    sleep 0.05
  done
  [[ "$(tm capture-pane -p -e -t "$session" | sed -n 8,17p)" != "$first" ]] || fail "$term: the highlight did not move"
  send Down
  for _ in $(seq 1 100); do
    [[ "$(tm capture-pane -p -e -t "$session" | sed -n 8,17p)" == "$first" ]] && break
    sleep 0.05
  done
  [[ "$(tm capture-pane -p -e -t "$session" | sed -n 8,17p)" == "$first" ]] || fail "$term: Down did not bring the highlight back"
  send Down Enter
  wait_for "{5}Make All Lists"
  send Escape
  wait_gone "{5}Make All Lists"
  send Escape
  wait_for "EXITED-0"
  grep -q " icanon" "$work/$session.after" || fail "$term: terminal modes not restored"
  tm kill-session -t "$session"
done
echo "PASS"
