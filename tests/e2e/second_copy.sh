#!/usr/bin/env bash
# A second copy started in the same start-up directory is refused with its
# message and exit status 1; the first copy keeps working; a copy in another
# directory is not refused.
source "$(dirname "$0")/helpers.bash"
demo_bbs

session="cvfirst$$"
start_session "$session"
wait_for "Main Menu"
first=$(pid_of "$session")

# The second copy in the same directory, in a pane of its own.
session="cvsecond$$"
start_session "$session"
wait_for "EXITED-1"
wait_for "another copy is already running in this directory"
screen | grep -qF "Main Menu" && fail "the second copy drew its screen"
kill -0 "$first" 2>/dev/null || fail "the first copy ended"

# A copy in another start-up directory runs beside the first.
mkdir -p "$work/bbs/OTHER"
cp "$corv/CORVANTI.CNF" "$work/bbs/OTHER/"
session="cvother$$"
start_session "$session" xterm-256color "$work/bbs/OTHER"
wait_for "Main Menu"
send Escape
wait_for "EXITED-0"

# The first copy still answers its keys and ends normally.
session="cvfirst$$"
send Enter
wait_for "Import existing files/FILES.BBS"
send n
wait_for "Active Keys"
send q
wait_for "Main Menu"
send Escape
wait_for "EXITED-0"
echo "PASS"
