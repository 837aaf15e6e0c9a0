#!/usr/bin/env bash
# A terminal that reads slowly: the program's pseudo-terminal is read by
# slow_pty.py, which stops reading while forty trips into the master file
# editor and back are typed, then reads in small pieces. While its output
# cannot go anywhere the program waits in its write and uses no CPU; once
# read, nothing is lost: the bytes, replayed in tmux, show the same screen as
# the same keys typed in tmux directly (rows 2-24: the clock and memory
# figures on rows 1 and 25 change).
source "$(dirname "$0")/helpers.bash"
command -v python3 >/dev/null || fail "this test needs python3"
demo_bbs
write_maze_record

# Forty times Enter (the master file editor) and Q (back to the menu), then
# the editor once more and E (the record form's field choice).
trips=""
for _ in $(seq 40); do trips+='\rq'; done
keys="$trips\\re"

# The same keys typed in tmux: the screen they lead to.
session="cvslow$$"
start_program "$corv" "$work/bbs"
wait_for "Main Menu"
for _ in $(seq 40); do send Enter q; done
send Enter e
wait_for "ENTER-Edit, or Quit."
sleep 0.3
expected=$(screen | sed -n 2,24p)
send q q Escape
wait_for "EXITED-0"

# The slow terminal.
report=$(cd "$corv" && env TZ=UTC LC_ALL=C.UTF-8 TERM=xterm-256color CORVANTILE_DRIVE_C="$work/bbs" \
  python3 "$source_dir/tests/e2e/slow_pty.py" "$work/output" "$keys" -- "$binary") \
  || fail "slow terminal: $report"
read -r _ ticks _ still _ bytes <<<"$report"
((ticks <= 5)) || fail "$ticks CPU ticks in 2 s while the output was blocked"
[[ "$still" == True ]] || fail "the program stopped waiting in its write while nothing was read"
((bytes > 100000)) || fail "only $bytes bytes of output"

session="cvreplay$$"
tm new-session -d -s "$session" -x 80 -y 25 "cat '$work/output'; sleep 60"
wait_for "ENTER-Edit, or Quit."
sleep 0.3
[[ "$(screen | sed -n 2,24p)" == "$expected" ]] || fail "the slowly read screen differs from the typed one"
[[ "$(row 7)" == *"Desc:A maze game."* ]] || fail "description row: $(row 7)"
echo "PASS"
