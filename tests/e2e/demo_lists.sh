#!/usr/bin/env bash
# The demo BBS as `make run` makes it: its file-request list matches the
# Utilities area, so the all-files list the real program writes marks that
# area as requestable and the two others as not.
source "$(dirname "$0")/helpers.bash"
session="cvdemo$$"
demo_bbs
: >"$corv/CORVDATA.BBS" && : >"$corv/DESCFILE.BBS" && : >"$corv/CORVDATA.IDX"

start_program "$corv" "$work/bbs"
wait_for "Main Menu"
send Down Enter
wait_for "{5}Make All Lists"
send 1
wait_for "Include CD-ROM files in this list"
send n
wait_for_file "$corv/ALLFILES.TXT"
wait_for "{5}Make All Lists"
send Escape
wait_for "Main Menu"
send Escape
wait_for "EXITED-0"

# The file-request notes of the three areas, in the order of FILECFG.PRO.
areas=$(grep -a -o "   Area: [A-Za-z-]*" "$corv/ALLFILES.TXT" | sed 's/^ *//' | tr '\n' ' ')
[[ "$areas" == "Area: Utilities Area: Games Area: Documents " ]] || fail "areas: $areas"
notes=$(grep -a "Files in this area can" "$corv/ALLFILES.TXT" | tr -d '\r' | sed 's/ *$//')
expected="        Files in this area can be requested.
        Files in this area can't be requested.
        Files in this area can't be requested."
[[ "$notes" == "$expected" ]] || fail "file-request notes: $notes"
echo "PASS"
