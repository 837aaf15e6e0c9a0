#!/usr/bin/env bash
# The batch commands run as an ordinary user, where file modes bind (root is
# not stopped by them): with the data files and FILECFG.PRO read-only, the
# jobs that only read them (check, the lists) succeed and change none of
# them, and a job that must write them (sort) ends with the error naming
# the file. Skipped with a message where the test cannot change user.
source "$(dirname "$0")/helpers.bash"

if [[ $(id -u) != 0 ]] || ! command -v setpriv >/dev/null; then
  echo "SKIP: needs root and setpriv to run the commands as user 65534"
  exit 0
fi
demo_bbs
# The data files, made by an import of the demo areas.
(cd "$corv" && CORVANTILE_DRIVE_C="$work/bbs" TMPDIR="$work/tmp" "$binary" --quiet import \
  >/dev/null 2>&1) || fail "the import that makes the data files failed"
chmod 755 "$work"
chown -R 65534:65534 "$work/bbs" "$work/tmp"
readonly_files=("$corv/CORVDATA.BBS" "$corv/DESCFILE.BBS" "$corv/CORVDATA.IDX"
  "$work/bbs/BBS/FILECFG.PRO")
for f in "${readonly_files[@]}"; do
  [[ -f $f ]] || fail "the demo BBS has no $f"
  chmod 0444 "$f"
done
setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null ||
  { echo "SKIP: setpriv cannot change to user 65534 here"; exit 0; }
before=$(stat -c '%n %Y %s %a' "${readonly_files[@]}")

out="$work/out"
# Runs a command as user 65534 in the start-up directory; sets $status.
run_as_user() {
  set +e
  (cd "$corv" && exec setpriv --reuid=65534 --regid=65534 --clear-groups \
    env -u TERM TMPDIR="$work/tmp" CORVANTILE_DRIVE_C="$work/bbs" "$binary" "$@" \
    <&- >"$out" 2>&1)
  status=$?
  set -e
}

run_as_user check
[[ $status == 0 || $status == 1 ]] || fail "check as a user: status $status: $(cat "$out")"
! grep -q "Can't use" "$out" || fail "check wanted to write: $(cat "$out")"

run_as_user lists --files-bbs
[[ $status == 0 ]] || fail "lists as a user on read-only data files: status $status: $(cat "$out")"
grep -q "FILES.BBS" "$out" || fail "lists wrote no listing: $(cat "$out")"

run_as_user sort
[[ $status == 1 ]] || fail "sort on a read-only master file: status $status, not 1: $(cat "$out")"
grep -q "Can't use" "$out" || fail "sort did not name the file it cannot write: $(cat "$out")"

after=$(stat -c '%n %Y %s %a' "${readonly_files[@]}")
[[ $before == "$after" ]] || fail "a read-only file changed: $before / $after"
echo "ok"
