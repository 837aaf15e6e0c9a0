# corvantile nightly as cron starts it on the demo BBS (no TERM, standard
# input closed, a bare environment): the dry run writes nothing and tells
# the import and the move as the real run then does them; the real run
# logs every step with its time and leaves every upload in its area.
source "$(dirname "$0")/helpers.bash"
demo_bbs
out=$work/out err=$work/err
night() {
  (cd "$corv" && exec env -i TMPDIR="$work/tmp" CORVANTILE_DRIVE_C="$work/bbs" \
    "$binary" "$@" <&- >"$out" 2>"$err") || fail "corvantile $*: status $? ($(cat "$err"))"
  [[ ! -s $err ]] || fail "corvantile $* wrote to standard error: $(cat "$err")"
}
# The uploads get their records (as the BBS's upload processing or an add
# does); the night moves them into Utilities.
night add 'C:\UPLOAD' --area 1
before=$(bbs_state)
night nightly --dry-run --uploads 'C:\UPLOAD'
[[ $(bbs_state) == "$before" ]] || fail "the dry run wrote a file: $(diff <(echo "$before") <(bbs_state))"
head -1 "$out" | grep -qx "dry run: nothing is written" || fail "dry run: $(cat "$out")"
grep -E '^(added|moved) ' "$out" >"$work/dry"
[[ -s $work/dry ]] || fail "the dry run told no import or move: $(cat "$out")"

night nightly --uploads 'C:\UPLOAD'
grep -E '^(added|moved) ' "$out" >"$work/real"
diff "$work/dry" "$work/real" >/dev/null || fail "dry run and real run differ: $(diff "$work/dry" "$work/real")"
for step in 'check --repair' import 'move C:\UPLOAD' 'sort --compact' lists; do
  grep -qE "^nightly: ${step//\\/\\\\} at [0-9]{2}:[0-9]{2}:[0-9]{2}$" "$out" ||
    fail "no start line for $step: $(cat "$out")"
done
grep -qx "nightly: 0 steps failed, 0 left out" "$out" || fail "nightly summary: $(cat "$out")"
[[ -e $work/bbs/FILES/UTILS/NEWFILE.TXT && ! -e $work/bbs/UPLOAD/NEWFILE.TXT ]] ||
  fail "NEWFILE.TXT was not moved: $(cat "$out")"
