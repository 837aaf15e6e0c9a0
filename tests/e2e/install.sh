# make install honours PREFIX and DESTDIR; the contrib units pass
# systemd-analyze verify (when the tool is there) with the staged program.
source "$(dirname "$0")/helpers.bash"
stage=$work/stage
# -o build: the program under test is installed as it is, never rebuilt here.
make -s -o build -C "$source_dir" install BUILD="$(dirname "$binary")" PREFIX=/opt/cv DESTDIR="$stage" \
  >"$work/make.log" 2>&1 || fail "make install: $(cat "$work/make.log")"
[[ -x $stage/opt/cv/bin/corvantile ]] || fail "no program in DESTDIR/PREFIX/bin"
cmp -s "$binary" "$stage/opt/cv/bin/corvantile" || fail "the staged program differs"
cmp -s "$source_dir/doc/corvantile.1" "$stage/opt/cv/share/man/man1/corvantile.1" ||
  fail "no manual page in DESTDIR/PREFIX/share/man/man1"
[[ -z $(find "$stage" -path "$stage/opt" -prune -o -type f -print) ]] ||
  fail "make install wrote outside DESTDIR/PREFIX"

if ! command -v systemd-analyze >/dev/null; then
  echo "skipped: systemd-analyze is not installed, the units are not verified"
  exit 0
fi
units=$work/units
mkdir -p "$units"
sed "s|/usr/local/bin/corvantile|$stage/opt/cv/bin/corvantile|" \
  "$source_dir/contrib/corvantile-nightly.service" >"$units/corvantile-nightly.service"
cp "$source_dir/contrib/corvantile-nightly.timer" "$units/"
grep -q '^ExecStart=.* nightly' "$units/corvantile-nightly.service" || fail "the unit runs no nightly"
SYSTEMD_LOG_LEVEL=warning systemd-analyze verify --man=no \
  "$units/corvantile-nightly.service" "$units/corvantile-nightly.timer" >"$work/verify.log" 2>&1 ||
  fail "systemd-analyze verify: $(cat "$work/verify.log")"
[[ ! -s $work/verify.log ]] || fail "systemd-analyze verify warned: $(cat "$work/verify.log")"
