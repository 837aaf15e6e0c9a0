#!/usr/bin/env bash
# The typical run of a sysop, with the real program in tmux at 80 x 25:
# a BBS with two areas and one file in the database (GAMEPK10.ZIP in Games);
# three new ZIP archives with FILE_ID.DIZ in C:\UPLOAD\, one of them
# (GAMEPK11.ZIP) a newer version of GAMEPK10.ZIP. The sysop adds the directory
# (the duplicate check replaces the old record with the new archive's size and
# FILE_ID.DIZ description and deletes the old file),
# assigns the two other files to their areas with Edit, leaves, copies the
# uploads into their areas (menu item 3) and writes all lists (lists menu "5").
# Then every FILES.BBS, the three catalogue lists and the data files are
# compared byte for byte with the expectations written below.
source "$(dirname "$0")/helpers.bash"
export TZ=UTC LC_ALL=C.UTF-8
session="cvtyp$$"
bbs="$work/bbs"
corv="$bbs/CORV"

for tool in zip iconv xxd; do command -v "$tool" >/dev/null || fail "this test needs $tool"; done

# ---------------------------------------------------------------- the BBS
mkdir -p "$bbs"/{CORV,BBS,UPLOAD,FILES/UTILS,FILES/GAMES}
cfgline() { printf '%-64s\r\n' "$1"; }
{
  cfgline "Jane Sysop"
  cfgline "Corvid Board"
  cfgline "ProBoard"
  cfgline "ALLFILES.TXT"
  cfgline "ONLINE.TXT"
  cfgline "OFFLINE.TXT"
  cfgline 'C:\BBS\'
  cfgline 'C:\BBS\FREQ.TXT'
  cfgline "Files in this area can be requested."
  cfgline "Files in this area can't be requested."
  cfgline " 7 015 0 7 015 0 0 7 7 0 0 7 7 0 0 7 7 0 0 7 7 0"
} > "$corv/CORVANTI.CNF"

# A 266-byte area record: three NUL-terminated 80-byte texts, six bytes of
# ProBoard's own, the CD-ROM flag and 19 more bytes of ProBoard's own.
field() { printf '%s\0%*s' "$1" $((79 - ${#1})) ''; }
area() { field "$1"; field "$2"; field "$3"; printf '\001\002\003\004\005\006%s' "$4"; printf 'PROBOARD-OWN-BYTES!'; }
{
  area "Utilities" 'C:\FILES\UTILS\FILES.BBS' 'C:\FILES\UTILS\' 0
  area "Games" 'C:\FILES\GAMES\FILES.BBS' 'C:\FILES\GAMES\' 0
} > "$bbs/BBS/FILECFG.PRO"
printf 'C:\\FILES\\UTILS\r\n' > "$bbs/BBS/FREQ.TXT"
cp "$corv/CORVANTI.CNF" "$work/CORVANTI.CNF.before"
cp "$bbs/BBS/FILECFG.PRO" "$work/FILECFG.PRO.before"

# The old version on disk, with the Games area's old listing and backup.
head -c 1500 /dev/zero > "$bbs/FILES/GAMES/GAMEPK10.ZIP"
printf 'GAMEPK10.ZIP Game Pack 1.0 - ten little games\r\n' > "$bbs/FILES/GAMES/FILES.BBS"
printf 'an older backup\r\n' > "$bbs/FILES/GAMES/FILES.BAK"
cp "$bbs/FILES/GAMES/FILES.BBS" "$work/games.FILES.BBS.before"

# The database: GAMEPK10.ZIP of 1500 bytes in area 2 (Games).
{ printf '+%-64s%-12s' 'C:\FILES\GAMES\' 'GAMEPK10.ZIP'; printf '\334\005\000\000'; head -c 53 /dev/zero; } \
  > "$corv/CORVDATA.BBS"
{ printf '%-45s%-450s' 'Game Pack 1.0 - ten little games' '+for DOS'; head -c 17 /dev/zero; } > "$corv/DESCFILE.BBS"
printf '\002\000%-12s\001\000\000\000' 'GAMEPK10.ZIP' > "$corv/CORVDATA.IDX"

# Three uploads: stored (not compressed) ZIP archives, so their sizes are fixed.
mkzip() {  # name, FILE_ID.DIZ text, payload bytes
  local t
  t=$(mktemp -d "$work/zip.XXXX")
  printf '%b' "$2" > "$t/FILE_ID.DIZ"
  head -c "$3" /dev/zero > "$t/DATA.BIN"
  (cd "$t" && zip -q -X -0 "$bbs/UPLOAD/$1" FILE_ID.DIZ DATA.BIN)
  rm -rf "$t"
}
mkzip GAMEPK11.ZIP 'Game Pack 1.1 - eleven little games\r\nfor DOS and Windows\r\n' 2000
mkzip EDITPRO.ZIP 'EditPro 3.0 - a text editor for programmers\r\nwith syntax colours\r\n+and macros\r\n' 3500
mkzip MAZERUN.ZIP 'Maze Runner - find the way out\r\n' 700
declare -A size=([GAMEPK11.ZIP]=2270 [EDITPRO.ZIP]=3791 [MAZERUN.ZIP]=944)
for f in "${!size[@]}"; do
  [[ $(stat -c %s "$bbs/UPLOAD/$f") == "${size[$f]}" ]] || fail "fixture: $f is not ${size[$f]} bytes"
done
date_before=$(date +%m-%d-%y)

# ---------------------------------------------------------------- the run
# The name on the review line (row 9, columns 25-36) once a file is up for
# review that is not among the names given.
review_name() { local r; r=$(row 9); r=${r:24:12}; echo "${r%% *}"; }
new_review_shown() {
  on_screen "ENTER-Add, Delete, Move, or ESC-To Skip." || return 1
  local n seen
  n=$(review_name)
  [[ -n $n ]] || return 1
  for seen in "$@"; do [[ $n != "$seen" ]] || return 1; done
}
wait_for_new_review() { wait_until "a new file in the review" new_review_shown "$@"; review_name; }
# The copy screen's success list (rows 13-15, columns 3-14), and the first
# row of its not-moved list (row 13, columns 44-75), where any entry starts.
copied_names() { local r; for r in 13 14 15; do r=$(row "$r"); echo "${r:2:12}"; done | tr -d ' ' | sort | tr '\n' ' '; }
not_moved_text() { local r; r=$(row 13); r=${r:43:32}; echo "${r// /}"; }

start_program "$corv" "$bbs"
wait_for "Main Menu"

# Master file editor, Add from a directory.
send Enter
wait_for "Record          1 of          1"
send a
wait_for "Add from Directory, FILES.BBS, or ESC to exit."
send d
wait_for "Enter The Full Path To Files That Need To Be Added"
send C-End
type_text 'c:\upload'
send Enter

# The review shows the three files in the order of the directory; the order
# of the new records follows it.
reviewed=()
for _ in 1 2 3; do
  name=$(wait_for_new_review "${reviewed[@]}")
  reviewed+=("$name")
  [[ "$(row 4)" == *"Path:C:\\UPLOAD\\*.*"* ]] || fail "scan path: $(row 4)"
  stamp=$(date -d "@$(stat -c %Y "$bbs/UPLOAD/$name")" '+%m/%d/%y %H:%M')
  [[ "$(row 9)" == *"+     $(printf '%-12s  %10s' "$name" "${size[$name]}") $stamp"* ]] || fail "review line: $(row 9)"
  send Enter
  if [[ $name == GAMEPK11.ZIP ]]; then
    wait_for "Match:GAMEPK10.ZIP Replace w/new, Delete new, or Continue."
    send r
    wait_for "The \`replaced' file still exists in your BBS file directory."
    wait_for "Press Move, Delete, or Nothing."
    send d
  fi
done
wait_for "2 file(s) have been added!"
new_files=()
for n in "${reviewed[@]}"; do [[ $n == GAMEPK11.ZIP ]] || new_files+=("$n"); done
send Space
wait_for "Name:GAMEPK11.ZIP"
[[ "$(row 3)" == *"Record          1 of          3"* ]] || fail "record counter after Add: $(row 3)"
[[ "$(row 7)" == *"Desc:Game Pack 1.1 - eleven little games"* ]] ||
  fail "the replacing archive's description was not taken: $(row 7)"
[[ -e "$bbs/FILES/GAMES/GAMEPK10.ZIP" ]] && fail "the replaced file was not deleted"

# Edit: EDITPRO.ZIP into Utilities (area 1), MAZERUN.ZIP into Games (area 2).
declare -A area_of=([EDITPRO.ZIP]=1 [MAZERUN.ZIP]=2)
declare -A area_name=([1]=Utilities [2]=Games)
declare -A area_dir=([1]='C:\FILES\UTILS\' [2]='C:\FILES\GAMES\')
for k in 2 3; do
  name=${new_files[k - 2]}
  a=${area_of[$name]}
  send Down
  wait_for "Record          $k of          3"
  wait_for "Name:$name"
  [[ "$(row 4)" == *"Area:None "* && "$(row 5)" == *"Path:None "* ]] || fail "new record $k has an area"
  # The description imported from FILE_ID.DIZ, continuation lines with "+".
  case $name in
    EDITPRO.ZIP)
      [[ "$(row 7)" == *"Desc:EditPro 3.0 - a text editor for programmers "* &&
        "$(row 8)" == " ║      +with syntax colours "* && "$(row 9)" == " ║      +and macros "* ]] ||
        fail "EDITPRO.ZIP description: $(screen | sed -n 7,9p)" ;;
    MAZERUN.ZIP)
      [[ "$(row 7)" == *"Desc:Maze Runner - find the way out "* && "$(row 8)" == " ║       "* ]] ||
        fail "MAZERUN.ZIP description: $(screen | sed -n 7,8p)" ;;
  esac
  send e
  wait_for "Select, ENTER-Edit, or Quit."
  send Enter
  wait_for "ENTER-Select, or Edit the area description."
  for ((i = 0; i < a; i++)); do send Down; done
  wait_for "Area:${area_name[$a]} "
  wait_for "Path:${area_dir[$a]} "
  send Enter
  wait_for "Select, ENTER-Edit, or Quit."
  send q
  wait_for "CHANGE(S) MADE - Do you want to save them (Y/n)?"
  send y
  wait_for "↑-Prev, ↓-Next, Add, Delete, Edit, Import, Search, Quit."
  [[ "$(row 4)" == *"Area:${area_name[$a]} "* ]] || fail "record $k not saved in its area: $(row 4)"
done
send q
wait_for "Main Menu"

# Menu item 3: copy the uploads into their areas, without new stamps.
send Down Down Enter
wait_for "Enter The Full Path To Files That Need To Be Copied/Moved"
send C-End
type_text 'c:\upload'
send Enter
wait_for "Copy Or Move The ON-LINE Files"
[[ "$(row 6)" == *"#/Files Selected:  3"* ]] || fail "files selected: $(row 6)"
send c
wait_for "Stamp Todays Date & Time On"
send n
wait_for "{D}elete Off-Line Files"
send Escape
wait_for "No More Files.  Select the Make"
[[ "$(row 6)" == *"#/Moved:  3"* ]] || fail "files moved: $(row 6)"
[[ "$(copied_names)" == "EDITPRO.ZIP GAMEPK11.ZIP MAZERUN.ZIP " ]] || fail "success list: $(copied_names)"
[[ -z "$(not_moved_text)" ]] || fail "not moved: $(not_moved_text)"
send Space
wait_for "Main Menu"

# Menu item 2: the lists menu, "5" writes everything.
send Down Enter
wait_for "{5}Make All Lists  {ESC} To Exit"
send 5
wait_for_file "$corv/OFFLINE.TXT"
wait_for "{5}Make All Lists  {ESC} To Exit"
send Escape
wait_gone "{5}Make All Lists"
wait_for "Main Menu"
send Escape
wait_for "EXITED-0"
date_after=$(date +%m-%d-%y)

# ---------------------------------------------------------------- the files
# The copies, byte for byte, with the uploads' own stamps; the uploads stay.
declare -A copied_into=([GAMEPK11.ZIP]=GAMES [EDITPRO.ZIP]=UTILS [MAZERUN.ZIP]=GAMES)
for f in "${!copied_into[@]}"; do
  dir=${copied_into[$f]}
  cmp "$bbs/UPLOAD/$f" "$bbs/FILES/$dir/$f" || fail "$f not copied into $dir"
  [[ $(stat -c %Y "$bbs/UPLOAD/$f") == $(stat -c %Y "$bbs/FILES/$dir/$f") ]] || fail "$f was stamped"
done
[[ "$(ls "$bbs/FILES/GAMES" | tr '\n' ' ')" == "FILES.BAK FILES.BBS GAMEPK11.ZIP MAZERUN.ZIP " ]] ||
  fail "Games directory: $(ls "$bbs/FILES/GAMES")"
[[ "$(ls "$bbs/FILES/UTILS" | tr '\n' ' ')" == "EDITPRO.ZIP FILES.BBS " ]] || fail "Utilities directory: $(ls "$bbs/FILES/UTILS")"
[[ "$(ls "$corv" | tr '\n' ' ')" == "ALLFILES.TXT CORVANTI.CNF CORVDATA.BBS CORVDATA.IDX DESCFILE.BBS OFFLINE.TXT ONLINE.TXT " ]] ||
  fail "start-up directory: $(ls "$corv")"
cmp "$work/CORVANTI.CNF.before" "$corv/CORVANTI.CNF" || fail "CORVANTI.CNF changed"
cmp "$work/FILECFG.PRO.before" "$bbs/BBS/FILECFG.PRO" || fail "FILECFG.PRO changed"
cmp "$work/games.FILES.BBS.before" "$bbs/FILES/GAMES/FILES.BAK" || fail "the old Games listing is not FILES.BAK"

# The data files. Record 1 is the replaced record: new name and size, the old
# path, availability and description. The new records follow in review order.
master() {  # name, directory, little-endian size bytes
  printf '+%-64s%-12s' "$2" "$1"; printf "$3"; head -c 53 /dev/zero
}
description() {  # the lines
  local text="" line
  for line in "$@"; do text+=$(printf '%-45s' "$line"); done
  printf '%-495s' "$text"; head -c 17 /dev/zero
}
declare -A size_bytes=([EDITPRO.ZIP]='\317\016\000\000' [MAZERUN.ZIP]='\260\003\000\000')
{
  master GAMEPK11.ZIP 'C:\FILES\GAMES\' '\336\010\000\000'
  for f in "${new_files[@]}"; do master "$f" "${area_dir[${area_of[$f]}]}" "${size_bytes[$f]}"; done
} > "$work/CORVDATA.BBS"
{
  description 'Game Pack 1.1 - eleven little games' '+for DOS and Windows'
  for f in "${new_files[@]}"; do
    case $f in
      EDITPRO.ZIP) description 'EditPro 3.0 - a text editor for programmers' '+with syntax colours' '+and macros' ;;
      MAZERUN.ZIP) description 'Maze Runner - find the way out' ;;
    esac
  done
} > "$work/DESCFILE.BBS"
{
  printf '\002\000%-12s\001\000\000\000' GAMEPK11.ZIP
  printf "\\00${area_of[${new_files[0]}]}\\000%-12s\\002\\000\\000\\000" "${new_files[0]}"
  printf "\\00${area_of[${new_files[1]}]}\\000%-12s\\003\\000\\000\\000" "${new_files[1]}"
} > "$work/CORVDATA.IDX"
# Each record the run wrote carries its own block (tag "CX", version 1) in
# the reserved bytes, dated by the clock: the fields are compared with the
# reserved bytes set aside.
for n in 0 1 2; do
  [[ "$(dd if="$corv/CORVDATA.BBS" bs=1 skip=$((n * 134 + 81)) count=3 status=none | xxd -p)" == 435801 ]] ||
    fail "record $((n + 1)) has no block of its own"
done
without_blocks() {  # master file: every record's reserved bytes made zero
  python3 -c 'import sys; b = bytearray(open(sys.argv[1], "rb").read())
for at in range(81, len(b), 134): b[at:at + 53] = bytes(len(b[at:at + 53]))
sys.stdout.buffer.write(b)' "$1"
}
without_blocks "$corv/CORVDATA.BBS" > "$work/CORVDATA.BBS.fields"
cmp "$work/CORVDATA.BBS" "$work/CORVDATA.BBS.fields" ||
  { diff <(xxd "$work/CORVDATA.BBS") <(xxd "$work/CORVDATA.BBS.fields") || true; fail "CORVDATA.BBS differs"; }
for f in DESCFILE.BBS CORVDATA.IDX; do
  cmp "$work/$f" "$corv/$f" || { diff <(xxd "$work/$f") <(xxd "$corv/$f") || true; fail "$f differs"; }
done

# The text files, written here in UTF-8 with a "|" closing every line; they
# become CP437 with CR LF.
rep() { local s="" i; for ((i = 0; i < $2; i++)); do s+=$1; done; printf '%s' "$s"; }
pad() { printf "%-$1s" "$2"; }
dos_text() { sed -e 's/|$/\r/' | iconv -f UTF-8 -t CP437; }
bbs_box() {  # prefix
  cat <<EOF
$1      ┌$(rep ─ 65)┐|
$1      ░ $(pad 30 'Corvid Board') - $(printf '%30s' 'Jane Sysop') ░|
$1      └──$(rep ▄ 61)──┘|
EOF
}
area_header() {  # prefix, description, on-line files, kbytes, date
  cat <<EOF
$1╒$(rep ═ 76)╕|
$1│   Area: $(pad 64 "$2")   │|
$1╞$(rep ═ 49)╤$(rep ═ 26)╡|
$1│ Files On  Line In Area: $(printf '%4s' "$3") Kbytes: $(printf '%10s' "$4") │                          │|
$1│ Files Off Line In Area:    0 Kbytes:          0 │ List Created On $5 │|
$1╘$(rep ═ 49)╧$(rep ═ 26)╛|
EOF
}
files_bbs_utilities() {
  bbs_box ';'; area_header ';' Utilities 1 4 "$1"
  cat <<EOF
;|
EDITPRO.ZIP  $(pad 45 'EditPro 3.0 - a text editor for programmers')|
$(pad 45 '+with syntax colours')|
$(pad 45 '+and macros')|
EOF
}
files_bbs_games() {
  bbs_box ';'; area_header ';' Games 2 3 "$1"
  cat <<EOF
;|
GAMEPK11.ZIP $(pad 45 'Game Pack 1.1 - eleven little games')|
$(pad 45 '+for DOS and Windows')|
MAZERUN.ZIP  $(pad 45 'Maze Runner - find the way out')|
EOF
}
catalogue() {  # title, leading spaces, date, with entries (1/0)
  local blank79
  blank79=$(rep ' ' 79)
  printf '%*s%s|\n' "$2" '' "$1"
  bbs_box ''
  area_header '' Utilities 1 4 "$3"
  printf '        %s|\n%s|\n' "$(pad 64 'Files in this area can be requested.')" "$blank79"
  if [[ $4 == 1 ]]; then
    cat <<EOF
 On-Line EDITPRO.ZIP     3791 $(pad 45 'EditPro 3.0 - a text editor for programmers')|
                              $(pad 45 'with syntax colours')|
                              $(pad 45 'and macros')|
EOF
  fi
  printf '%s|\n' "$blank79"
  area_header '' Games 2 3 "$3"
  printf '        %s|\n%s|\n' "$(pad 64 "Files in this area can't be requested.")" "$blank79"
  if [[ $4 == 1 ]]; then
    cat <<EOF
 On-Line GAMEPK11.ZIP    2270 $(pad 45 'Game Pack 1.1 - eleven little games')|
                              $(pad 45 'for DOS and Windows')|
 On-Line MAZERUN.ZIP      944 $(pad 45 'Maze Runner - find the way out')|
EOF
  fi
  cat <<EOF
$blank79|
                ┌$(rep ─ 45)┐|
                ░ TOT On  Line Files:    3  Kbytes:         7 ░|
                ░ TOT Off Line Files:    0  Kbytes:         0 ░|
                └──$(rep ▄ 41)──┘|
EOF
}
check_text() {  # actual file, generator and its arguments (the date last)
  local actual=$1
  shift
  local d
  for d in "$date_after" "$date_before"; do
    "$@" "$d" | dos_text > "$work/expected"
    cmp -s "$work/expected" "$actual" && return 0
  done
  diff <(iconv -f CP437 -t UTF-8 "$work/expected" | cat -A) <(iconv -f CP437 -t UTF-8 "$actual" | cat -A) || true
  fail "$actual differs from the expected text"
}
check_text "$bbs/FILES/UTILS/FILES.BBS" files_bbs_utilities
check_text "$bbs/FILES/GAMES/FILES.BBS" files_bbs_games
all_list() { catalogue 'Corvantile * All Files List' 26 "$1" 1; }
online_list() { catalogue 'Corvantile * On-Line Files List' 24 "$1" 1; }
offline_list() { catalogue 'Corvantile * Off-Line Files List' 24 "$1" 0; }
check_text "$corv/ALLFILES.TXT" all_list
check_text "$corv/ONLINE.TXT" online_list
check_text "$corv/OFFLINE.TXT" offline_list
echo "PASS"
