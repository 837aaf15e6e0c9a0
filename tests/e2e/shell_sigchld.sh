#!/usr/bin/env bash
# The Alt+D shell when whoever started the program left SIGCHLD ignored:
# the shell's end brings the screen back without a busy wait, keys work
# again and SIGTERM still ends the program.
source "$(dirname "$0")/helpers.bash"
demo_bbs

cat > "$work/ignore_sigchld.py" <<'PY'
import os, signal, sys
signal.signal(signal.SIGCHLD, signal.SIG_IGN)
os.execvp(sys.argv[1], sys.argv[1:])
PY
# The shell the sysop gets: it leaves a mark and ends at once.
printf '#!/bin/sh\necho ran >> "%s/shell.ran"\n' "$work" > "$work/shell.sh"
chmod +x "$work/shell.sh"

# CPU ticks (user and system) the process has used so far.
ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }

launcher="env SHELL=$work/shell.sh python3 $work/ignore_sigchld.py"
session="cvchld$$"
start_session "$session"
wait_for "Main Menu"
pid=$(pid_of "$session")
send M-d
wait_for_file "$work/shell.ran"
wait_for "Main Menu"
sleep 0.3
before=$(ticks "$pid")
sleep 1
after=$(ticks "$pid")
((after - before < 20)) || fail "the program spins after the shell: $((after - before)) ticks in a second"

# Keys are read again: a second shell, then the end of the program.
send M-d
# The count is taken anew at every try, not once when the wait begins.
shells_ran() { [[ $(wc -l <"$work/shell.ran") -eq $1 ]]; }
wait_until "a second shell" shells_ran 2
wait_for "Main Menu"
kill -TERM "$pid"
wait_for "EXITED-1"
