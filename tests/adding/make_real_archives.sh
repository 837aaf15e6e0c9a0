#!/usr/bin/env bash
# Makes the archives of the real-archive import test with the real tools:
# Info-ZIP zip, 7-Zip, arj and jlha (LHA header levels 0, 1 and 2, methods
# -lh0-, -lh5-, -lh6- and -lh7-). Usage: make_real_archives.sh DIRECTORY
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
