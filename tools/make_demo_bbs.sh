#!/usr/bin/env bash
# Makes a small demo BBS under the given directory, which becomes drive C:
#   C:\CORV\      the start-up directory with CORVANTI.CNF
#   C:\BBS\       the BBS directory with FILECFG.PRO (three areas, one on CD-ROM)
#   C:\FILES\...  the area directories with a few files
#   C:\UPLOAD\    new uploads
set -euo pipefail
root=${1:?usage: make_demo_bbs.sh DIRECTORY}
mkdir -p "$root"
root=$(cd "$root" && pwd)  # absolute, since the archive is made from another directory
mkdir -p "$root"/{CORV,BBS,UPLOAD,FILES/UTILS,FILES/GAMES,CDROM/DOCS}

# One line of CORVANTI.CNF: the text padded to 64 characters, CR LF.
cfgline() { printf '%-64s\r\n' "$1"; }
{
  cfgline "Jane Sysop"
  cfgline "Demo Board"
  cfgline "ProBoard"
  cfgline "ALLFILES.TXT"
  cfgline "ONLINE.TXT"
  cfgline "OFFLINE.TXT"
  cfgline 'C:\BBS\'
  cfgline 'C:\BBS\FREQ.TXT'
  cfgline "Files in this area can be requested."
  cfgline "Files in this area can't be requested."
  cfgline " 7 015 0 7 015 0 0 7 7 0 0 7 7 0 0 7 7 0 0 7 7 0"
} > "$root/CORV/CORVANTI.CNF"

# One 266-byte area record: three NUL-terminated 80-byte texts, six zero
# bytes, the CD-ROM flag and 19 zero bytes.
field() { printf '%s' "$1"; printf '\0'; printf '%*s' $((79 - ${#1})) ''; }
area() {
  field "$1"; field "$2"; field "$3"
  printf '\0\0\0\0\0\0%s' "$4"
  head -c 19 /dev/zero
}
{
  area "Utilities" 'C:\FILES\UTILS\FILES.BBS' 'C:\FILES\UTILS\' 0
  area "Games" 'C:\FILES\GAMES\FILES.BBS' 'C:\FILES\GAMES\' 0
  area "Documents on CD-ROM" 'C:\CDROM\DOCS\FILES.BBS' 'C:\CDROM\DOCS\' 1
} > "$root/BBS/FILECFG.PRO"

# The file-request list: one files directory per line, without its final
# backslash (the program adds one before comparing): Utilities is requestable.
printf 'C:\\FILES\\UTILS\r\n' > "$root/BBS/FREQ.TXT"

echo "A small text editor."  > "$root/FILES/UTILS/EDIT.TXT"
head -c 2048 /dev/zero      > "$root/FILES/UTILS/TOOLS.DAT"
echo "A maze game."         > "$root/FILES/GAMES/MAZE.TXT"
echo "The user manual."     > "$root/CDROM/DOCS/MANUAL.DOC"
echo "A brand-new upload."  > "$root/UPLOAD/NEWFILE.TXT"
if command -v zip >/dev/null; then
  tmp=$(mktemp -d)
  printf 'Demo Zip - a sample archive\r\nwith a two-line description\r\n' > "$tmp/FILE_ID.DIZ"
  printf 'Read me first.\r\n' > "$tmp/README.TXT"
  (cd "$tmp" && zip -q -X "$root/UPLOAD/DEMOZIP.ZIP" FILE_ID.DIZ README.TXT)
  rm -rf "$tmp"
fi
# The files arrived a while ago: the commands take only files that have
# stopped changing for two minutes (--min-age).
find "$root" -type f -exec touch -d '-10 minutes' {} +
echo "Demo BBS made in $root (start in $root/CORV with CORVANTILE_DRIVE_C=$root)."
