#!/usr/bin/env bash
# SIGTERM and SIGHUP end the real program: the terminal modes come back as
# they were, the exit status is 1, no data file or temporary file is left
# changed or half written, and the scratch directory is gone.
source "$(dirname "$0")/reliability_lib.bash"

modes_before=$(tm new-session -d -s "cvmodes$$" -x 80 -y 25 "stty -a > '$work/modes'; sleep 30"; sessions+=("cvmodes$$");
  for _ in $(seq 1 100); do [[ -s "$work/modes" ]] && break; sleep 0.05; done; cat "$work/modes")

# SIGTERM in the main menu.
session="cvterm$$"
start_program "$session"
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
start_program "$session"
wait_for "Main Menu"
keys Down Enter
wait_for "{5}Make All Lists"
keys 5
# Each list asks whether to include the CD-ROM files.
for _ in $(seq 1 200); do
  if screen | grep -qF "(Y/n)?"; then keys y; sleep 0.1; fi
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

# SIGHUP: the terminal closes (the tm session is killed) in the master editor.
before=$(bbs_state)
session="cvhup$$"
start_program "$session"
wait_for "Main Menu"
keys Enter
wait_for "Import existing files/FILES.BBS"
pid=$(pid_of "$session")
tm kill-session -t "$session"
wait_exit "$pid"
[[ -z "$(ls -A "$work/tmp")" ]] || fail "scratch directory left after SIGHUP"
[[ "$(bbs_state)" == "$before" ]] || fail "files changed by SIGHUP"

# A new copy starts in the same directory afterwards: the lock went with it.
session="cvagain$$"
start_program "$session"
wait_for "Main Menu"
echo "PASS"
