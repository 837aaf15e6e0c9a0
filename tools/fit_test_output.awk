# Fits CTest's progress lines into `width` columns (default 100). CTest pads
# every test name to the longest one, so one long parameterised name widens
# every line; here the names are padded to what fits instead, and a name
# that does not fit loses its middle ("..."), keeping its fixture and its
# last words. Every
# other line (a failing test's output, the summary, the list of failures)
# passes through untouched. Each line is flushed at once so progress shows
# while the tests run.
BEGIN {
  if (width == "") width = 100
}

# The name cut to at most n characters, its middle given up first.
function shorten(name, n,    head, tail) {
  if (length(name) <= n) return name
  if (n < 5) return substr(name, 1, n)
  head = int((n - 3) / 2)
  tail = n - 3 - head
  return substr(name, 1, head) "..." substr(name, length(name) - tail + 1)
}

# The position where the padding before the status begins (" ..." followed
# by the status, "   Passed" or "***Failed" and the like), the rightmost one;
# 0 when the line has none.
function padding_at(line,    at, found, rest) {
  found = 0
  for (at = 1; at <= length(line); at++) {
    rest = substr(line, at)
    if (rest ~ /^ \.+(   |\*\*\*)[A-Za-z]/) found = at
  }
  return found
}

function emit(text) {
  print text
  fflush()
}

# "  12/831 Test  #12: Name ......   Passed    0.01 sec"
/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: / {
  split($0, parts, ": ")
  prefix = parts[1] ": "
  body = substr($0, length(prefix) + 1)
  at = padding_at(body)
  if (at > 0) {
    name = substr(body, 1, at - 1)
    status = substr(body, at)
    sub(/^ \.+/, "", status)
    room = width - length(prefix) - (length(status) > 21 ? length(status) : 21)
    name = shorten(name, room - 4) " "
    while (length(name) < room) name = name "."
    emit(prefix name status)
    next
  }
}

# "      Start  12: Name"
/^ +Start +[0-9]+: / {
  match($0, /^ +Start +[0-9]+: /)
  prefix = substr($0, 1, RLENGTH)
  emit(prefix shorten(substr($0, RLENGTH + 1), width - RLENGTH))
  next
}

{ emit($0) }
