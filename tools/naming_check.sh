#!/bin/bash
# Lists every member field whose name is not lowerCamelCase (a trailing "_"
# for private members allowed; constants kCamelCase), except the names in
# tools/naming_allowlist.txt ("path name" a line), which are older fields
# that keep their names until they are renamed. Exits 1 when a field is
# listed. Needs Universal Ctags.
#   tools/naming_check.sh            check
#   tools/naming_check.sh --list     print today's exceptions (the allowlist)
cd "$(dirname "$0")/.." || exit 2
command -v ctags >/dev/null || { echo "naming_check: ctags is missing" >&2; exit 2; }
allowlist=tools/naming_allowlist.txt
exceptions=$(ctags -R --languages=C++ --kinds-C++=m -x src tests bench fuzz |
  awk '{print $4, $1}' |
  grep -Ev ' (k[A-Z][A-Za-z0-9]*|[a-z][A-Za-z0-9]*_?)$' | sort -u)
if [ "${1:-}" = "--list" ]; then
  [ -n "$exceptions" ] && echo "$exceptions"
  exit 0
fi
new=$(comm -23 <(echo "$exceptions" | grep -v '^$') <(grep -v '^#' "$allowlist" | sort -u))
if [ -n "$new" ]; then
  echo "$new" | sed 's/\(.*\) \(.*\)/\1: field "\2" is not lowerCamelCase/'
  exit 1
fi
exit 0
