#!/usr/bin/env bash
# The first run, with the real program in tmux at 80 x 25, in an empty
# start-up directory C:\CORV\ (C:\BBS\ exists and is empty): the missing
# configuration window, the general configuration editor with all ten items
# and the colour set-up, the missing FILECFG.PRO window, the area editor with
# two areas, and the main menu. CORVANTI.CNF and FILECFG.PRO are then compared
# byte for byte with the expectations below, and a second start goes straight
# to the main menu.
source "$(dirname "$0")/helpers.bash"
export TZ=UTC LC_ALL=C.UTF-8
session="cvfirst$$"
root="$work/drive_c"
mkdir -p "$root/CORV" "$root/BBS"

start_program "$root/CORV" "$root"
wait_for "Corvantile configuration file not found!  The"
wait_for "configuration file must be located in the same"
wait_for "Create configuration files - ESC to exit"
[[ "$(row 1)" != *"Corvantile v2.10"* ]] || fail "the main screen was drawn before the set-up"
send x  # any other key: the window stays
sleep 0.2
on_screen "Create configuration files - ESC to exit" || fail "x left the set-up window"
send c

# The general configuration editor: Enter opens the current item, Enter
# stores the text and moves on to the next item.
wait_for "╡ Corvantile Configuration ╞"
wait_for "The name of the BBS's Sysop."
items=('Jane Sysop' 'Corvid Board' 'ProBoard' 'ALLFILES.TXT' 'ONLINE.TXT' 'OFFLINE.TXT'
  'c:\bbs' 'C:\BBS\FREQ.TXT' 'Files in this area can be requested.'
  "Files in this area can't be requested.")
labels=('SysOp Name:' 'Bbs Name:' 'Software:' 'All List:' 'On-Line List:' 'Off-Line List:'
  'Bbs Directory:' 'FREQ.TXT:' "F'Req Desc:" "No-F'Req Desc:")
for i in "${!items[@]}"; do
  send Enter
  wait_for "CTL-HOME(Delete from cursor to beginning of line)"
  type_text "${items[i]}"
  send Enter
  wait_for "${labels[i]}${items[i]}"
  wait_gone "CTL-HOME(Delete from cursor to beginning of line)"
done
# Item 11: the colour set-up, left at once with its last entry.
wait_for "Set/Change color configuration."
send Enter
wait_for "Quit Color Config"
send Up Enter
wait_for "Color Set-Up: 7 015 0 7 015 0 0 7 7 0 0 7 7 0 0 7 7 0 0 7 7 0"
send Escape

# The area file is missing from the BBS directory as typed.
wait_for "The file c:\\bbs\\FILECFG.PRO"
wait_for "Create a FILECFG.PRO file or ESC to exit."
[[ "$(row 8)" == " ║ area configuration file FILECFG.PRO.  However, Corvantile supports other ║" ]] ||
  fail "area window text: $(row 8)"
send c
wait_for "╡ FILECFG.PRO Configuration ╞"
wait_for "File Area   1 of   0 Areas."

# Area 1 from the empty file; area 2 added with A, its offered paths replaced.
enter_item() {  # text, then the row label and stored text to wait for
  send C-End
  [[ -z $1 ]] || type_text "$1"
  send Enter
  wait_for "$2"
}
send Enter
wait_for "This file areas description."
enter_item 'Utilities' "Area:Utilities "
enter_item 'c:\files\utils\files.bbs' 'List:C:\FILES\UTILS\FILES.BBS '
enter_item 'c:\files\utils' 'File:C:\FILES\UTILS\ '
wait_for "This area is a CD-ROM area?"
enter_item 'n' "File Area   1 of   1 Areas."
send a
wait_for "File Area   2 of   2 Areas."
wait_for "This file areas description."
enter_item 'Games' "Area:Games "
enter_item 'c:\files\games\files.bbs' 'List:C:\FILES\GAMES\FILES.BBS '
enter_item 'c:\files\games' 'File:C:\FILES\GAMES\ '
wait_for "This area is a CD-ROM area?"
enter_item '' "  CD:N "
wait_gone "This area is a CD-ROM area?"
send Escape

# The main menu on the main screen with today's date.
wait_for "╡ Main Menu ╞"
[[ "$(row 1)" == " $(date +%m-%d-%Y)  Corvantile v2.10 "* ]] || fail "top bar: $(row 1)"
[[ "$(row 9)" == "                 ║ Create/Add To/Edit/View Master File ║"* ]] || fail "menu: $(row 9)"
[[ "$(row 25)" == "  ↑↓-Scroll  ENTER-Select  ESC-Quit  ALT+D-Dos Shell     │"* ]] || fail "key line: $(row 25)"
send Escape
wait_for "EXITED-0"

# CORVANTI.CNF: eleven lines of 64 characters with CR LF.
{
  for item in "${items[@]}"; do printf '%-64s\r\n' "$item"; done
  printf '%-64s\r\n' ' 7 015 0 7 015 0 0 7 7 0 0 7 7 0 0 7 7 0 0 7 7 0'
} > "$work/CORVANTI.CNF"
cmp "$work/CORVANTI.CNF" "$root/CORV/CORVANTI.CNF" ||
  { diff <(cat -A "$work/CORVANTI.CNF") <(cat -A "$root/CORV/CORVANTI.CNF") || true; fail "CORVANTI.CNF"; }

# FILECFG.PRO: two 266-byte records; each text is followed by a NUL and
# blanks to 80 bytes; the bytes that belong to ProBoard are zero (nothing was
# read into the record buffer before area 1, and area 2 copies area 1's).
field() { printf '%s\0%*s' "$1" $((79 - ${#1})) ''; }
area() { field "$1"; field "$2"; field "$3"; printf '\0\0\0\0\0\0%s' "$4"; head -c 19 /dev/zero; }
{
  area 'Utilities' 'C:\FILES\UTILS\FILES.BBS' 'C:\FILES\UTILS\' 0
  area 'Games' 'C:\FILES\GAMES\FILES.BBS' 'C:\FILES\GAMES\' 0
} > "$work/FILECFG.PRO"
cmp "$work/FILECFG.PRO" "$root/BBS/FILECFG.PRO" ||
  { diff <(xxd "$work/FILECFG.PRO") <(xxd "$root/BBS/FILECFG.PRO") || true; fail "FILECFG.PRO"; }

# The start-up cycle created the three data files empty.
for f in CORVDATA.BBS DESCFILE.BBS CORVDATA.IDX; do
  [[ -f "$root/CORV/$f" && ! -s "$root/CORV/$f" ]] || fail "$f is not an empty file"
done
[[ "$(ls "$root/CORV" | tr '\n' ' ')" == "CORVANTI.CNF CORVDATA.BBS CORVDATA.IDX DESCFILE.BBS " ]] ||
  fail "start-up directory: $(ls "$root/CORV")"

# A second start finds both files and shows the main menu at once.
# (A tmux server of its own again: a new session on the socket of the
# server just stopped can meet that server still exiting.)
stop_tmux
session="${session}again"
start_program "$root/CORV" "$root"
wait_for "╡ Main Menu ╞"
on_screen "configuration file not found" && fail "the set-up ran again"
send Escape
wait_for "EXITED-0"
cmp "$work/CORVANTI.CNF" "$root/CORV/CORVANTI.CNF" || fail "CORVANTI.CNF changed by the second start"
echo "PASS"
