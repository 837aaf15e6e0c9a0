#!/usr/bin/env bash
# Input that arrives faster than the screens read it: a pasted text of 2,000
# characters (accented letters among them, several bytes each in UTF-8) into
# the description editor and into a line field (the Sysop name of the general
# configuration). Each is pasted in one burst in one BBS and typed a key at a
# time in another; the stored bytes must be the same.
source "$(dirname "$0")/helpers.bash"

words=(alpha Bravo, café über-all x1 "(note)" Müller déjà 42% end.)
text=""
for ((i = 0; ${#text} < 2000; i++)); do text+="${words[i % ${#words[@]}]} "; done
text=${text:0:2000}
((${#text} == 2000)) || fail "the text is ${#text} characters"

# The one-record database of MAZE.TXT in a fresh demo BBS at $1.
make_bbs() {
  demo_bbs "$1"
  write_maze_record "$1/CORV"
}

# The text as one paste, or a character at a time (each its own tmux
# command, so each reaches the program on its own).
paste_text() {
  tm set-buffer -b cvtext -- "$text"
  tm paste-buffer -d -b cvtext -t "$session"
}
type_slowly() {
  local i
  for ((i = 0; i < ${#text}; i++)); do type_text "${text:i:1}"; done
}

# In BBS $1, the text goes by $2 (paste_text or type_slowly) into the
# description of MAZE.TXT (saved) and into the Sysop name (saved on leaving).
enter_text() {
  local bbs=$1 how=$2
  start_program "$bbs/CORV" "$bbs"
  wait_for "Main Menu"
  send Enter
  wait_for "↑-Prev, ↓-Next, Add"
  send e
  wait_for "ENTER-Edit, or Quit."
  send Up Enter
  wait_for "CTR-A{Abort}"
  "$how"
  send C-s
  wait_for "ENTER-Edit, or Quit."
  send q
  wait_for "CHANGE(S) MADE"
  send y
  wait_for "↑-Prev, ↓-Next, Add"
  send q
  wait_for "Main Menu"
  send Down Down Down Enter
  wait_for "Corvantile Configuration"
  send Enter
  wait_for "Editing Commands"
  "$how"
  send Enter
  wait_gone "Editing Commands"
  send Escape
  wait_for "Main Menu"
  send Escape
  wait_for "EXITED-0"
}

make_bbs "$work/pasted"
make_bbs "$work/typed"
session="cvpaste$$"
enter_text "$work/pasted" paste_text
session="cvtyped$$"
enter_text "$work/typed" type_slowly

# The text arrived, accented letters whole: the description editor keeps
# the last lines typed (its cursor goes round), the 20-character Sysop name
# the characters it accepts (no "é" or "ü"), the last one typed in its last place.
desc=$(head -c 495 "$work/typed/CORV/DESCFILE.BBS" | iconv -f CP437 -t UTF-8)
[[ "$desc" == *"x1 (note) Müller déjà 42% end. alpha"* ]] || fail "the typed description: $desc"
name=$(head -c 20 "$work/typed/CORV/CORVANTI.CNF")
[[ "$name" == "alpha Bravo, caf be${text: -1}" ]] || fail "the typed Sysop name: $name"
for f in DESCFILE.BBS CORVDATA.BBS CORVDATA.IDX CORVANTI.CNF; do
  cmp "$work/pasted/CORV/$f" "$work/typed/CORV/$f" || fail "$f differs between pasting and typing"
done
echo "PASS"
