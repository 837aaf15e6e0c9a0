#!/usr/bin/env bash
# Bytes that are no UTF-8 typed into a line field (the Sysop name of the
# general configuration): a Latin-1 letter, an 8-bit Alt key, a lone
# continuation byte, a character cut short. Each is one key the field refuses;
# the letters typed after them all arrive, in a UTF-8 locale and in a terminal
# that is not written in UTF-8 alike.
source "$(dirname "$0")/helpers.bash"

# Each group of bytes is its own tmux command, so each reaches the program on its own.
send_bytes() { tm send-keys -t "$session" -H "$@"; }

n=0
for env_set in "LC_ALL=C.UTF-8 TERM=xterm-256color" \
  "LC_ALL=C.UTF-8 TERM=xterm-256color CORVANTILE_NO_UTF8=1"; do
  bbs="$work/bbs$n"
  session="cvbytes$((n++))$$"
  demo_bbs "$bbs"
  program_env=$env_set
  start_program "$bbs/CORV" "$bbs"
  wait_for "Main Menu"
  send Down Down Down Enter
  wait_for "Corvantile Configuration"
  send Enter
  wait_for "Editing Commands"
  wait_for "SysOp Name:Jane Sysop"
  send_bytes ff
  type_text "ab"
  send_bytes e9 63 64 80 65 c3
  type_text "f"
  send_bytes e4 67
  wait_for "SysOp Name:abcdefgsop "
  send Enter
  wait_gone "Editing Commands"
  send Escape
  wait_for "Main Menu"
  send Escape
  wait_for "EXITED-0"
  name=$(head -c 10 "$bbs/CORV/CORVANTI.CNF")
  [[ "$name" == "abcdefgsop" ]] || fail "$env_set: the stored Sysop name: $name"
  stop_tmux
done
echo "PASS"
