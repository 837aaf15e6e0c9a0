#!/usr/bin/env bash
# A long-named upload through the real program in tmux at 80 x 25: the
# adding review offers "My Game v1.2.zip" as MYGAMEV1.ZIP with its long name,
# Enter renames it on disk and adds it, a symbolic link with a long name is
# never offered or renamed, and the record form shows the long name in its
# bottom frame.
source "$(dirname "$0")/helpers.bash"
session="cvlong$$"

demo_bbs
mkdir -p "$work/bbs/LONGUP"
printf 'a game' > "$work/bbs/LONGUP/My Game v1.2.zip"
ln -s "My Game v1.2.zip" "$work/bbs/LONGUP/Link To The Game.zip"

start_program "$corv" "$work/bbs"
wait_for "Main Menu"
send Enter
# The demo BBS's database is empty: no import now.
wait_for "Import existing files/FILES.BBS (Y/n)?"
send n
wait_for "↑-Prev, ↓-Next, Add"
send a
wait_for "Add from Directory, FILES.BBS, or ESC to exit."
send d
wait_for "Enter The Full Path To Files That Need To Be Added"
send C-End
type_text 'c:\longup'
send Enter
wait_for "Long name: My Game v1.2.zip"
[[ "$(row 9)" == *"+     MYGAMEV1.ZIP           6"* ]] || fail "review line: $(row 9)"
on_screen "Press ENTER-Add, Name, or ESC-To Skip." || fail "key line: $(row 22)"
send Enter
wait_for "1 file(s) have been added!"
send Space
wait_for "↑-Prev, ↓-Next, Add"
send End
wait_for "Name:MYGAMEV1.ZIP"
wait_for "╚╡ Long name: My Game v1.2.zip ╞═"
[[ "$(row 6)" == *"Name:MYGAMEV1.ZIP"*"Avai:+"*"Size:         6"* ]] || fail "form row 6: $(row 6)"
send q
wait_for "Main Menu"
send Escape
wait_for "EXITED-0"

[[ "$(cat "$work/bbs/LONGUP/MYGAMEV1.ZIP")" == "a game" ]] || fail "the upload was not renamed"
[[ ! -e "$work/bbs/LONGUP/My Game v1.2.zip" ]] || fail "the long name is still there"
[[ -L "$work/bbs/LONGUP/Link To The Game.zip" ]] || fail "the link was touched"
[[ "$(readlink "$work/bbs/LONGUP/Link To The Game.zip")" == "My Game v1.2.zip" ]] || fail "the link changed"
grep -qF "My Game v1.2.zip" "$corv/CORVNAME.DAT" || fail "the names file lacks the long name"
echo "PASS"
