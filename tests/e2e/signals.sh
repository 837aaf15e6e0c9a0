#!/usr/bin/env bash
# SIGTERM and SIGHUP end the real program: the terminal modes come back as
# they were, the exit status is 1, no data file or temporary file is left
# changed or half written, and the scratch directory is gone. A terminal
# that closes ends it in every screen, with or without a SIGHUP.
source "$(dirname "$0")/helpers.bash"
demo_bbs

modes_before=$(tm new-session -d -s "cvmodes$$" -x 80 -y 25 "stty -a > '$work/modes'; sleep 30"; sessions+=("cvmodes$$");
  for _ in $(seq 1 100); do [[ -s "$work/modes" ]] && break; sleep 0.05; done; cat "$work/modes")

# SIGTERM in the main menu.
session="cvterm$$"
start_session "$session"
wait_for "Main Menu"
before=$(bbs_state)  # the start made the missing data files empty
[[ -n "$(ls -A "$work/tmp")" ]] || fail "no scratch directory while running"
kill -TERM "$(pid_of "$session")"
wait_for "EXITED-1"
wait_gone "Main Menu"
[[ "$(sed -n '2,$p' "$work/$session.after")" == "$modes_before" ]] || fail "terminal modes not restored after SIGTERM"
[[ -z "$(ls -A "$work/tmp")" ]] || fail "scratch directory left after SIGTERM"
[[ "$(bbs_state)" == "$before" ]] || fail "files changed by SIGTERM at the menu"

# SIGTERM in the middle of a screen (the lists menu after all lists were
# written): the lists are whole and no temporary file stays beside them.
session="cvterm2$$"
start_session "$session"
wait_for "Main Menu"
send Down Enter
wait_for "{5}Make All Lists"
send 5
# Each list asks whether to include the CD-ROM files.
for _ in $(seq 1 200); do
  if screen | grep -qF "(Y/n)?"; then send y; sleep 0.1; fi
  [[ -f "$corv/OFFLINE.TXT" ]] && screen | grep -qF "{5}Make All Lists" && break
  sleep 0.05
done
wait_for "{5}Make All Lists"
listed=$(bbs_state)
kill -TERM "$(pid_of "$session")"
wait_for "EXITED-1"
[[ "$(bbs_state)" == "$listed" ]] || fail "files changed by SIGTERM in the lists menu"
grep -q "ALLFILES.TXT" <<<"$listed" || fail "the lists were not written"
[[ -z "$(cd "$work/bbs" && find . -name '*.tmp' -o -name '*~' -o -name '.#*')" ]] || fail "a temporary file was left"
[[ -z "$(ls -A "$work/tmp")" ]] || fail "scratch directory left after SIGTERM in a screen"

# SIGTERM while the lists of a large database are being written: the signal
# is acted on at the next key wait, so every list is either not yet written
# or whole, the same bytes as an uninterrupted run writes.
m="$work/m"; d="$work/d"; i="$work/i"
{ printf '+%-64s%-12s' 'C:\FILES\GAMES\' 'MAZE.TXT'; printf '\015\000\000\000'; head -c 53 /dev/zero; } > "$m"
{ printf '%-495s' 'A maze game.'; head -c 17 /dev/zero; } > "$d"
printf '\002\000%-12s\001\000\000\000' 'MAZE.TXT' > "$i"
for _ in $(seq 15); do for f in "$m" "$d" "$i"; do cat "$f" "$f" > "$f.2"; mv "$f.2" "$f"; done; done
mv "$m" "$corv/CORVDATA.BBS"; mv "$d" "$corv/DESCFILE.BBS"; mv "$i" "$corv/CORVDATA.IDX"
lists=(ALLFILES.TXT ONLINE.TXT OFFLINE.TXT)
rm -f "${lists[@]/#/$corv/}"
make_lists() {
  send Down Enter
  wait_for "{5}Make All Lists"
  send 5
}
session="cvlists$$"
start_session "$session"
wait_for "Main Menu"
make_lists
for _ in $(seq 1 400); do
  if screen | grep -qF "(Y/n)?"; then send y; sleep 0.05; fi
  [[ -f "$corv/OFFLINE.TXT" ]] && screen | grep -qF "{5}Make All Lists" && break
  sleep 0.05
done
wait_for "{5}Make All Lists"
send Escape Escape
wait_for "EXITED-0"
for f in "${lists[@]}"; do cp "$corv/$f" "$work/whole-$f"; rm "$corv/$f"; done
session="cvlists2$$"
start_session "$session"
wait_for "Main Menu"
make_lists
wait_for "(Y/n)?"
send y
kill -TERM "$(pid_of "$session")"
wait_for "EXITED-1"
for f in "${lists[@]}"; do
  [[ ! -e "$corv/$f" ]] || cmp -s "$corv/$f" "$work/whole-$f" || fail "$f written half"
done
[[ -z "$(cd "$corv" && ls | grep -v -e '^CORV' -e '^DESCFILE.BBS$' -e '^ALLFILES.TXT$' -e '^ONLINE.TXT$' -e '^OFFLINE.TXT$')" ]] \
  || fail "a temporary file was left: $(ls "$corv")"

# The terminal closes in every kind of screen: the program ends within a
# second and writes nothing. Each row: the screen, how to reach it from the
# main menu (keys>text to wait for, one step after another), and whether the
# program runs in a session of its own ("setsid": no SIGHUP reaches it, the
# closed terminal alone must end it). The first run starts without
# CORVANTI.CNF.
write_maze_record
editor="Enter>↑-Prev, ↓-Next, Add"
form="$editor;e>ENTER-Edit, or Quit."
desc="$form;Up Enter>CTR-A{Abort}"
config="Down Down Down Enter>Corvantile Configuration"
areas="Up Up Up Up Enter>FILECFG.PRO Configuration"
screens=(
  "main menu|>Main Menu|"
  "main menu, own session|>Main Menu|setsid"
  "master editor|$editor|"
  "search options|$editor;s>Search Options|"
  "record form|$form|"
  "description editor, a change not saved|$desc;Z>Z maze game.|"
  "description editor, own session|$desc;Z>Z maze game.|setsid"
  "save question|$desc;Z C-s>ENTER-Edit, or Quit.;q>CHANGE(S) MADE|"
  "name field|$form;Down Down Enter>Editing Commands|"
  "path note|$form;Down Enter>Edit the path.;e>Press Any Key|"
  "lists menu|Down Enter>{5}Make All Lists|"
  "lists, CD-ROM question|Down Enter>{5}Make All Lists;5>(Y/n)?|"
  "copy/move path|Down Down Enter>Enter The Full Path To Files|"
  "copy or move question|Down Down Enter>Enter The Full Path To Files;Enter>{M}ove Files|"
  "general configuration|$config|"
  "configuration field|$config;Enter>Editing Commands;X>Xane Sysop|"
  "colour set-up|$config;Up Enter>Quit Color Config|"
  "file area configuration|$areas|"
  "file area field|$areas;Enter>Editing Commands|"
  "first run|firstrun>Create configuration files|"
)
# True while the process runs (an ended one not yet reaped has ended).
running() {
  local state
  state=$(ps -o stat= -p "$1") || return 1
  [[ "$state" != Z* ]]
}
n=0
for row_spec in "${screens[@]}"; do
  IFS='|' read -r name steps launch <<<"$row_spec"
  session="cvhup$((n++))$$"
  [[ "$steps" == firstrun* ]] && mv "$corv/CORVANTI.CNF" "$work/CORVANTI.CNF.kept"
  launcher=$launch start_session "$session"
  [[ "$steps" == firstrun* ]] || wait_for "Main Menu"
  IFS=';' read -r -a step_list <<<"${steps#firstrun}"
  for step in "${step_list[@]}"; do
    [[ -n "${step%%>*}" ]] && send ${step%%>*}
    wait_for "${step#*>}"
  done
  sleep 0.2
  before=$(bbs_state)
  pid=$(pid_of "$session")
  tm kill-session -t "$session"
  for _ in $(seq 1 20); do running "$pid" || break; sleep 0.05; done
  ! running "$pid" || { kill -KILL "$pid"; fail "$name: still running a second after the terminal closed"; }
  [[ "$(bbs_state)" == "$before" ]] || fail "$name: files changed when the terminal closed"
  [[ -z "$(ls -A "$work/tmp")" ]] || fail "$name: scratch directory left after the terminal closed"
  [[ -e "$work/CORVANTI.CNF.kept" ]] && mv "$work/CORVANTI.CNF.kept" "$corv/CORVANTI.CNF"
done

# A new copy starts in the same directory afterwards: the lock went with it.
session="cvagain$$"
start_session "$session"
wait_for "Main Menu"
echo "PASS"
