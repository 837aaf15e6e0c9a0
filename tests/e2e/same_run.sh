#!/usr/bin/env bash
# Nothing lost in one editor run, with the real program in tmux: a database
# of four records; Add three files from a directory, delete record 2, leave
# (the sort compacts and re-indexes); then a second run adds one more file.
# After each run every record in use is indexed exactly once, under its own
# name, with its own description, and the old records are not written over.
source "$(dirname "$0")/helpers.bash"
session="cvsame$$"
demo_bbs

# Four records in area 2 (Games), each described by its own name.
names=(ALPHA.TXT BRAVO.TXT CHARLIE.TXT DELTA.TXT)
: >"$corv/CORVDATA.BBS" && : >"$corv/DESCFILE.BBS" && : >"$corv/CORVDATA.IDX"
for i in "${!names[@]}"; do
  n=$((i + 1)) name=${names[$i]}
  { printf '+%-64s%-12s' 'C:\FILES\GAMES\' "$name"; printf '\012\000\000\000'; head -c 53 /dev/zero; } >>"$corv/CORVDATA.BBS"
  { printf '%-495s' "about $name"; head -c 17 /dev/zero; } >>"$corv/DESCFILE.BBS"
  { printf '\002\000%-12s' "$name"; printf "\\$(printf '%03o' "$n")\\000\\000\\000"; } >>"$corv/CORVDATA.IDX"
done
mkdir -p "$work/bbs/UP" "$work/bbs/UP2"
for f in ECHO.TXT FOXTROT.TXT GOLF.TXT; do echo "$f" >"$work/bbs/UP/$f"; done
echo "HOTEL.TXT" >"$work/bbs/UP2/HOTEL.TXT"

# Field readers: a record's bytes as text, and a 32-bit number.
bytes() { dd if="$1" bs="$2" skip="$3" count=1 2>/dev/null | cut -b"$4"; }
int32() { od -An -tu4 -j$(($2 * 18 + 14)) -N4 "$1" | tr -d ' '; }

# Every record in use indexed once with its own name and description; the
# names in use are exactly the arguments.
check_database() {
  local entries masters k m name description seen="" indexed=""
  entries=$(($(stat -c %s "$corv/CORVDATA.IDX") / 18))
  masters=$(($(stat -c %s "$corv/CORVDATA.BBS") / 134))
  for ((k = 0; k < entries; k++)); do
    m=$(int32 "$corv/CORVDATA.IDX" "$k")
    ((m >= 1 && m <= masters)) || fail "index entry $((k + 1)) points at record $m"
    [[ " $seen " != *" $m "* ]] || fail "master record $m indexed twice"
    seen+=" $m"
    name=$(bytes "$corv/CORVDATA.BBS" 134 $((m - 1)) 66-77 | sed 's/ *$//')
    [[ "$(bytes "$corv/CORVDATA.IDX" 18 "$k" 3-14 | sed 's/ *$//')" == "$name" ]] ||
      fail "index entry $((k + 1)) does not carry the name $name"
    description=$(bytes "$corv/DESCFILE.BBS" 512 $((m - 1)) 1-45 | sed 's/ *$//')
    case $name in
      ALPHA.TXT | BRAVO.TXT | CHARLIE.TXT | DELTA.TXT)
        [[ "$description" == "about $name" ]] || fail "$name has the description '$description'" ;;
      *) [[ -z "$description" ]] || fail "$name has the description '$description'" ;;
    esac
    indexed+="$name "
  done
  for ((m = 1; m <= masters; m++)); do
    [[ "$(bytes "$corv/CORVDATA.BBS" 134 $((m - 1)) 66)" == $'\xfe' ]] && continue
    [[ " $seen " == *" $m "* ]] || fail "master record $m is in use but not indexed"
  done
  [[ "$(tr ' ' '\n' <<<"$indexed" | sed '/^$/d' | sort | tr '\n' ' ')" == "$(printf '%s ' "$@")" ]] ||
    fail "indexed: $indexed; wanted: $*"
}

# Add from a DOS directory, taking each of its $2 files.
add_directory() {
  send a
  wait_for "Add from Directory"
  send d
  wait_for "Enter The Full Path To Files"
  send C-End
  type_text "$1"
  send Enter
  for ((i = 0; i < $2; i++)); do
    wait_until "file $((i + 1)) for review" on_screen "ENTER-Add"
    send Enter
    sleep 0.2
  done
  wait_for "file(s) have been added!"
  send Space
  wait_gone "file(s) have been added!"
}

start_program "$corv" "$work/bbs"
wait_for "Main Menu"
send Enter
wait_for "Record          1 of          4"
add_directory 'C:\UP' 3
wait_for "Record          1 of          7"
send Down
wait_for "Record          2 of          7"
wait_for "Name:BRAVO.TXT"
send d
wait_for "Are you sure you want to delete this record"
send y
wait_for "Name:Deleted!"
send q
wait_for "Main Menu"
check_database ALPHA.TXT CHARLIE.TXT DELTA.TXT ECHO.TXT FOXTROT.TXT GOLF.TXT

send Enter
wait_for "Record          1 of          6"
add_directory 'C:\UP2' 1
wait_for "Record          1 of          7"
send q
wait_for "Main Menu"
send Escape
wait_for "EXITED-0"
check_database ALPHA.TXT CHARLIE.TXT DELTA.TXT ECHO.TXT FOXTROT.TXT GOLF.TXT HOTEL.TXT
echo "PASS"
