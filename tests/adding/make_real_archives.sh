#!/usr/bin/env bash
# Makes the archives of the real-archive import test with the real tools:
# Info-ZIP zip, 7-Zip, arj, jlha (LHA header levels 0, 1 and 2, methods
# -lh0-, -lh5-, -lh6- and -lh7-), tar with gzip, bzip2 and xz, and rar where
# it is installed. Usage: make_real_archives.sh DIRECTORY
# An archiver that is not installed is left out (its archives are missing).
set -euo pipefail
out=$(cd "$1" && pwd)
src=$(mktemp -d)
trap 'rm -rf "$src"' EXIT
cd "$src"

# The description: 14 lines, a long first and fifth line, a second line with
# and a third without a "+", an empty fourth line; lines 12 to 14 are long and
# repetitive so that every packer finds something to pack.
{
  printf 'CORVANTILE TEST ARCHIVE: a first line of sixty characters..\r\n'
  printf 'Utilities for DOS\r\n'
  printf '+Already plus\r\n'
  printf '\r\n'
  printf 'A fifth line of fifty characters, cut after forty.\r\n'
  for i in 6 7 8 9 10 11; do printf 'Line %s\r\n' "$i"; done
  for i in 12 13 14; do
    printf 'Line %s' "$i"
    for _ in $(seq 40); do printf ' padding'; done
    printf '\r\n'
  done
} > FILE_ID.DIZ
printf 'From DESC.SDI\r\n' > DESC.SDI
printf 'Read me first\r\n' > README.TXT
head -c 20000 /dev/urandom | base64 > PROGRAM.DAT
mkdir lower && cp FILE_ID.DIZ lower/file_id.diz
# Release layouts: everything in one top-level folder (taken), and the
# description two folders down (not taken).
mkdir -p folder/GAME12 deep/GAME12/DOCS ansi
cp FILE_ID.DIZ README.TXT folder/GAME12/
cp README.TXT deep/GAME12/ && cp FILE_ID.DIZ deep/GAME12/DOCS/
# FILE_ID.ANS alone: colour codes around CP437 text, a SAUCE-like tail.
printf '\033[1;33mANSI \202t\202 \033[0;36m\260\261\262\033[0m\r\n\033[5Cart\r\n\032SAUCE00' \
  > ansi/FILE_ID.ANS
cp README.TXT ansi/

have() { command -v "$1" >/dev/null 2>&1; }
quiet() { "$@" >/dev/null 2>&1; }

if have zip; then
  quiet zip -q -X "$out/IZDEFL.ZIP" FILE_ID.DIZ PROGRAM.DAT README.TXT
  quiet zip -q -X -0 "$out/IZSTORE.ZIP" README.TXT FILE_ID.DIZ
  quiet zip -q -X "$out/IZSDI.ZIP" README.TXT DESC.SDI
  quiet zip -q -X "$out/IZNONE.ZIP" README.TXT PROGRAM.DAT
  quiet zip -q -X -P secret "$out/IZCRYPT.ZIP" FILE_ID.DIZ README.TXT
  (cd lower && quiet zip -q -X "$out/IZLOWER.ZIP" file_id.diz)
fi

sevenzip=$(have 7z && echo 7z || (have 7zz && echo 7zz) || true)
if [ -n "$sevenzip" ]; then
  quiet "$sevenzip" a -tzip "$out/7ZDEFL.ZIP" FILE_ID.DIZ PROGRAM.DAT
  quiet "$sevenzip" a -tzip -mm=BZip2 "$out/7ZBZIP2.ZIP" FILE_ID.DIZ
  quiet "$sevenzip" a -tzip -mm=LZMA "$out/7ZLZMA.ZIP" FILE_ID.DIZ
  quiet "$sevenzip" a -tzip -mm=Deflate64 "$out/7ZDEF64.ZIP" FILE_ID.DIZ README.TXT
  quiet "$sevenzip" a -tzip -psecret -mem=AES256 "$out/7ZAES.ZIP" FILE_ID.DIZ
  quiet "$sevenzip" a -t7z "$out/SZROOT.7Z" FILE_ID.DIZ PROGRAM.DAT
  quiet "$sevenzip" a -t7z "$out/SZSDI.7Z" README.TXT DESC.SDI
  (cd folder && quiet "$sevenzip" a -t7z "$out/SZFOLDER.7Z" GAME12)
  (cd deep && quiet "$sevenzip" a -t7z "$out/SZDEEP.7Z" GAME12)
  (cd ansi && quiet "$sevenzip" a -t7z "$out/SZANSI.7Z" README.TXT FILE_ID.ANS)
  # A 7z archive under a ZIP name.
  quiet "$sevenzip" a -t7z "$out/SEVEN.ZIP" FILE_ID.DIZ
fi

# tar plain and compressed: the root, one folder, two folders down.
tars() {
  local prefix=$1 ext=$2 filter=$3
  tar -cf - FILE_ID.DIZ PROGRAM.DAT | $filter > "$out/${prefix}ROOT.$ext"
  (cd folder && tar -cf - GAME12 | $filter > "$out/${prefix}FOLDER.$ext")
  (cd deep && tar -cf - GAME12 | $filter > "$out/${prefix}DEEP.$ext")
}
if have tar; then
  tars T TAR cat
  (cd ansi && quiet tar -cf "$out/TANSI.TAR" README.TXT FILE_ID.ANS)
  have gzip && tars TG TGZ "gzip -c"
  # A gzip-compressed tar without an extension.
  have gzip && (cd folder && tar -cf - GAME12 | gzip -c > "$out/RELEASE")
  have bzip2 && tars TB TBZ "bzip2 -c"
  have xz && tars TX TXZ "xz -c"
fi

if have rar; then
  quiet rar a "$out/RROOT.RAR" FILE_ID.DIZ PROGRAM.DAT
  (cd folder && quiet rar a -r "$out/RFOLDER.RAR" GAME12)
  (cd deep && quiet rar a -r "$out/RDEEP.RAR" GAME12)
fi

if have arj; then
  quiet arj a -y "$out/ARJM1.ARJ" FILE_ID.DIZ PROGRAM.DAT
  quiet arj a -y -m4 "$out/ARJM4.ARJ" README.TXT FILE_ID.DIZ
  quiet arj a -y -m0 "$out/ARJSTORE.ARJ" FILE_ID.DIZ
  quiet arj a -y "$out/ARJSDI.ARJ" DESC.SDI README.TXT
  quiet arj a -y "$out/ARJNONE.ARJ" README.TXT
  (cd lower && quiet arj a -y "$out/ARJLOWER.ARJ" file_id.diz)
fi

if have jlha; then
  quiet jlha a0z "$out/L0LH0.LZH" FILE_ID.DIZ README.TXT
  quiet jlha a0o5 "$out/L0LH5.LZH" PROGRAM.DAT FILE_ID.DIZ
  quiet jlha a1o5 "$out/L1LH5.LZH" FILE_ID.DIZ
  quiet jlha a1o6 "$out/L1LH6.LZH" README.TXT FILE_ID.DIZ
  quiet jlha a2o7 "$out/L2LH7.LZH" FILE_ID.DIZ PROGRAM.DAT
  quiet jlha a2z "$out/L2LH0.LZH" FILE_ID.DIZ
  quiet jlha a2o6 "$out/L2SDI.LZH" README.TXT DESC.SDI
  quiet jlha a1 "$out/L1NONE.LZH" README.TXT
  (cd lower && quiet jlha a1o5 "$out/L1LOWER.LZH" file_id.diz)
fi
