#!/usr/bin/env bash
# The commands without a terminal: wrong usage, help and version, standard
# input closed with no TERM and no controlling terminal, nothing on standard
# error when it is not a terminal, and the directory lock shared with a
# running full-screen copy (status 75, or waiting with --wait).
source "$(dirname "$0")/helpers.bash"
demo_bbs

out="$work/out" err="$work/err"
# Runs the binary in the start-up directory as cron would: no TERM, standard
# input closed, a session of its own (no controlling terminal). Sets $status.
cron_run() {
  set +e
  (cd "$corv" && exec env -u TERM TMPDIR="$work/tmp" CORVANTILE_DRIVE_C="$work/bbs" \
    setsid --wait "$binary" "$@" <&- >"$out" 2>"$err")
  status=$?
  set -e
}
expect_status() {
  [[ $status == "$1" ]] || fail "corvantile $2: status $status, not $1 (stderr: $(cat "$err"))"
}

# Wrong usage: status 2, one line on standard error, nothing else.
for words in "lsts" "lists --bogus" "add" "add C:\\UPLOAD" "sort --wait soon" "import --area"; do
  # shellcheck disable=SC2086
  cron_run $words
  expect_status 2 "$words"
  [[ $(wc -l <"$err") == 1 ]] || fail "corvantile $words: not one line: $(cat "$err")"
  [[ ! -s $out ]] || fail "corvantile $words wrote to standard output"
done
cron_run lists --bogus
grep -qxF "corvantile: unknown option '--bogus' for lists (see corvantile help lists)." "$err" ||
  fail "the wrong-usage line: $(cat "$err")"

# A start-up directory that does not exist is wrong usage too.
cron_run -C "$work/nowhere" check
expect_status 2 "-C nowhere check"

cron_run --help
expect_status 0 --help
grep -q "^Usage: corvantile" "$out" || fail "--help without its usage line"
grep -q "lists .*FILES.BBS" "$out" || fail "--help without the commands"
cron_run help move
expect_status 0 "help move"
grep -q "^Usage: corvantile move DIR" "$out" || fail "help move: $(cat "$out")"
cron_run --version
expect_status 0 --version
grep -q "^corvantile [0-9]" "$out" || fail "--version: $(cat "$out")"

# A sound database: status 0, the log on standard output, nothing on
# standard error (it is not a terminal), no file written.
before=$(bbs_state)
cron_run check
expect_status 0 check
grep -qx "check: sound (0 records, 0 index entries)" "$out" || fail "check: $(cat "$out")"
[[ ! -s $err ]] || fail "check wrote to standard error: $(cat "$err")"
[[ $(bbs_state) == "$before" ]] || fail "check wrote a file"
# -C names the start-up directory from anywhere; --quiet leaves out the summary.
(cd / && env -u TERM TMPDIR="$work/tmp" CORVANTILE_DRIVE_C="$work/bbs" "$binary" -C "$corv" \
  check --quiet <&- >"$out" 2>"$err") || fail "check -C --quiet: status $?"
grep -q "check:" "$out" && fail "--quiet printed the summary"

# The nightly chores on the demo BBS, each as cron runs it: import every
# area, add the uploads to Utilities and move them there, sort, write the
# lists; then the database is sound and every file is where it belongs.
nightly() {
  cron_run "$@"
  expect_status 0 "$*"
  [[ ! -s $err ]] || fail "corvantile $* wrote to standard error: $(cat "$err")"
}
nightly import
grep -qx "added MANUAL.DOC to 3 Documents on CD-ROM (no description, CD-ROM)" "$out" ||
  fail "import: $(cat "$out")"
grep -qx "import: 4 files added, 0 duplicates left out, 0 names skipped" "$out" ||
  fail "import summary: $(cat "$out")"
nightly add 'C:\UPLOAD' --area 1
grep -qx "added DEMOZIP.ZIP to 1 Utilities (FILE_ID.DIZ)" "$out" || fail "add: $(cat "$out")"
nightly move "$work/bbs/UPLOAD"
grep -qxF 'moved DEMOZIP.ZIP to C:\FILES\UTILS\' "$out" || fail "move: $(cat "$out")"
[[ -e $work/bbs/FILES/UTILS/NEWFILE.TXT && ! -e $work/bbs/UPLOAD/NEWFILE.TXT ]] ||
  fail "NEWFILE.TXT was not moved"
nightly sort
nightly lists
for f in ALLFILES.TXT ONLINE.TXT OFFLINE.TXT; do [[ -s $corv/$f ]] || fail "no $f"; done
grep -q "DEMOZIP.ZIP" "$work/bbs/FILES/UTILS/FILES.BBS" || fail "DEMOZIP.ZIP not in its FILES.BBS"
nightly check
grep -qx "check: sound (6 records, 6 index entries)" "$out" || fail "check: $(cat "$out")"

# The lock: a full-screen copy holds the directory.
session="cvholder$$"
start_session "$session"
wait_for "Main Menu"
cron_run check
expect_status 75 "check while the program runs"
grep -qF "another copy is already running in this directory (C:\\CORV\\)" "$err" ||
  fail "the lock message: $(cat "$err")"
[[ ! -s $out ]] || fail "the locked command logged: $(cat "$out")"

# Waiting a second while the copy stays: 75 after about that second.
start=$(date +%s%N)
cron_run --wait 1 check
expect_status 75 "check --wait 1"
waited=$((($(date +%s%N) - start) / 1000000))
((waited >= 900 && waited < 3000)) || fail "--wait 1 waited $waited ms"

# Waiting while the copy leaves: the command goes ahead once it has gone.
(
  sleep 0.5
  send Escape
) &
start=$(date +%s%N)
cron_run --wait 5 check
expect_status 0 "check --wait 5"
waited=$((($(date +%s%N) - start) / 1000000))
wait
((waited >= 400 && waited < 4500)) || fail "--wait 5 went ahead after $waited ms"
wait_for "EXITED-0"
grep -q "check: sound" "$out" || fail "check after waiting: $(cat "$out")"
echo "PASS"
