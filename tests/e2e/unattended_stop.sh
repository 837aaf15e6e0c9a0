#!/usr/bin/env bash
# The night it runs alone, as cron and systemd run it (env -i, standard
# input from /dev/null, no TERM): SIGTERM in the middle of import, move and
# lists ends each one after the record or file in hand with status 1, the
# line "stopped by signal 15" and its summary, leaves no temporary file and
# nothing twice. The job is held mid-way by its own log: standard output is
# a pipe nobody reads until the signal has been sent, so the command blocks
# on a log line with work still to do. Then the journal's priorities and the
# time-stamped log file.
source "$(dirname "$0")/helpers.bash"
demo_bbs
out="$work/out" fifo="$work/log.fifo"
mkfifo "$fifo"

# Runs the command in the background as cron would, its log into the pipe.
# Sets $pid.
start_command() {
  (cd "$corv" && exec env -i TMPDIR="$work/tmp" CORVANTILE_DRIVE_C="$work/bbs" \
    "$binary" "$@" </dev/null >"$fifo" 2>"$work/err") &
  pid=$!
}
# Opens the pipe, lets the command fill it and block, sends SIGTERM, then
# reads the whole log. Sets $status.
stop_command() {
  exec 3<"$fifo"
  # Blocked on a full pipe: the process sleeps in a write. Filling it takes
  # a few seconds of work, more on a loaded machine.
  WAIT_SECONDS=60 wait_until "the log pipe full" grep -q '^State:.*S' "/proc/$pid/status"
  sleep 0.3
  kill -TERM "$pid"
  cat <&3 >"$out"
  exec 3<&-
  set +e
  wait "$pid"
  status=$?
  set -e
}
expect_stopped() {
  [[ $status == 1 ]] || fail "$1: status $status, not 1: $(tail -3 "$out")"
  grep -qx "error: stopped by signal 15" "$out" || fail "$1: no stop line: $(tail -3 "$out")"
  tail -1 "$out" | grep -q "^$1: " || fail "$1: the summary is not last: $(tail -3 "$out")"
  [[ -z "$(find "$work/bbs" -name '*.cvtmp' -o -name '*.tmp' -o -name '*.new')" ]] ||
    fail "$1: a temporary file was left"
  [[ -z "$(ls -A "$work/tmp")" ]] || fail "$1: the scratch directory was left"
}
# A command run to its end; its log in $out.
run_command() {
  (cd "$corv" && env -i TMPDIR="$work/tmp" CORVANTILE_DRIVE_C="$work/bbs" \
    "$binary" "$@" </dev/null >"$out" 2>"$work/err") || fail "$* failed: $(grep -v "not in the database" "$out" | head -5)"
}
check_sound() {
  run_command check
  grep -q "^check: sound" "$out" || fail "check after the stop: $(cat "$out")"
}

# 5,000 uploads in Games: one "added" line each, several times what a pipe
# holds (each of its own content, so that none is a duplicate).
uploads=5000
(cd "$work/bbs/FILES/GAMES" && python3 -c "
for i in range($uploads): open('F%05d.TXT' % i, 'w').write('x' * 90 + '%010d' % i)")
start_command import --area 2 --min-age 0
stop_command
expect_stopped import
added=$(grep -c '^added ' "$out" || true)
((added > 0 && added < uploads)) || fail "import added $added before the stop"
grep -qE "^import: stopped by signal 15; $added of $((uploads + 1)) added, 0 duplicates left out" "$out" ||
  fail "import summary: $(tail -1 "$out")"
# Every record the log names is in the database, and no other.
records=$(($(stat -c %s "$corv/CORVDATA.BBS") / 134))
((records == added)) || fail "import logged $added added, wrote $records records"
check_sound
# The next import adds the rest, each file once.
run_command import --area 2 --min-age 0
records=$(($(stat -c %s "$corv/CORVDATA.BBS") / 134))
((records == uploads + 1)) || fail "after the second import: $records records, not $((uploads + 1))"
check_sound

# Move: the uploads from Games to a new area directory of theirs.
mkdir -p "$work/bbs/UP"
mv "$work/bbs/FILES/GAMES/"F*.TXT "$work/bbs/UP/"
start_command move "$work/bbs/UP" --min-age 0
stop_command
expect_stopped move
moved=$(grep -c '^moved ' "$out" || true)
((moved > 0 && moved < uploads)) || fail "move moved $moved before the stop"
left=$(find "$work/bbs/UP" -type f | wc -l)
tail -1 "$out" | grep -qE "^move: $moved of $uploads files moved \([0-9]+ bytes\), $left left$" ||
  fail "move summary: $(tail -1 "$out") ($left left)"
there=$(find "$work/bbs/FILES/GAMES" -name 'F*.TXT' | wc -l)
((there == moved && there + left == uploads)) || fail "move: $there moved, $left left"
# The rest go back where their records say they are.
find "$work/bbs/UP" -type f -exec mv -t "$work/bbs/FILES/GAMES/" {} +
check_sound

# Lists of 3,000 areas whose listing directories are made as they go: one
# line each, then SIGTERM. The listings written are whole, the rest untouched.
python3 - "$work/bbs/BBS/FILECFG.PRO" <<'PY'
import sys
def field(text):
    return text.encode() + b"\0" + b" " * (79 - len(text))
with open(sys.argv[1], "ab") as f:
    for a in range(4, 3004):
        f.write(field("Area %d" % a) + field("C:\\L%04d\\FILES.BBS" % a) +
                field("C:\\FILES\\GAMES\\") + b"\0" * 6 + b"0" + b"\0" * 19)
PY
start_command lists --files-bbs
stop_command
expect_stopped lists
made=$(grep -c '^creating the directory of ' "$out" || true)
((made > 0 && made < 3000)) || fail "lists made $made directories before the stop"
tail -1 "$out" | grep -qx "lists: 0 of 1 outputs written, 1 error" || fail "lists summary: $(tail -1 "$out")"
for dir in "$work/bbs"/L*; do
  [[ -z "$(find "$dir" -type f ! -name FILES.BBS)" ]] || fail "lists left $(ls "$dir")"
done
check_sound

# The journal: standard output is the stream JOURNAL_STREAM names, and
# every line carries its syslog priority.
journal="$work/journal"
: >"$journal"
cp "$work/bbs/FILES/GAMES/F00001.TXT" "$work/bbs/UP/"
echo "unknown" >"$work/bbs/UP/UNKNOWN.TXT"
set +e
(cd "$corv" && exec 1>>"$journal" && exec env -i TMPDIR="$work/tmp" CORVANTILE_DRIVE_C="$work/bbs" \
  JOURNAL_STREAM="$(stat -c '%d:%i' "$journal")" "$binary" copy "$work/bbs/UP" --min-age 0 </dev/null)
set -e
grep -q '^<4>warning: kept C:.FILES.GAMES.F00001.TXT' "$journal" || fail "journal: no <4> warning: $(head -3 "$journal")"
grep -q '^<6>copy: ' "$journal" || fail "journal: no summary: $(tail -1 "$journal")"
[[ -z "$(grep -v '^<[346]>' "$journal")" ]] || fail "journal: a line without its priority"
# A command that cannot start says so on standard error, as an error when
# that is the journal (the service's default).
: >"$journal"
set +e
(cd "$corv" && exec 2>>"$journal" && exec env -i TMPDIR="$work/tmp" CORVANTILE_DRIVE_C="$work/bbs" \
  JOURNAL_STREAM="$(stat -c '%d:%i' "$journal")" "$binary" -C "$work/bbs/BBS" check </dev/null)
status=$?
set -e
[[ $status == 2 ]] || fail "no CORVANTI.CNF: status $status"
grep -q '^<3>corvantile: there is no CORVANTI.CNF' "$journal" || fail "journal: $(cat "$journal")"

# JOURNAL_STREAM naming another stream than standard output: no prefixes.
(cd "$corv" && env -i TMPDIR="$work/tmp" CORVANTILE_DRIVE_C="$work/bbs" \
  JOURNAL_STREAM="$(stat -c '%d:%i' "$journal")" "$binary" check </dev/null >"$out") ||
  fail "check: $(cat "$out")"
grep -q '^check: sound' "$out" || fail "priorities without the journal: $(cat "$out")"

# --log FILE appends the same lines, each after its time stamp.
log="$work/night.log"
echo "an older night" >"$log"
run_command check --log "$log"
[[ "$(head -1 "$log")" == "an older night" ]] || fail "--log did not append"
diff <(sed 1d "$log" | cut -d' ' -f2-) "$out" >/dev/null || fail "--log lines differ: $(cat "$log")"
sed 1d "$log" | grep -qvE '^[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}[+-][0-9]{2}:[0-9]{2} ' &&
  fail "--log line without a time stamp: $(cat "$log")"
echo "PASS"
