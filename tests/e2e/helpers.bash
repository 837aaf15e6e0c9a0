# Shared by every end-to-end script that runs the real program in tmux
# (sourced first, with the script's arguments): strict mode, the binary ($1)
# and the source tree ($2), a temporary $work removed at exit, a private tmux
# server (so no other session's settings leak in), screen reading, and waiting
# with time limits instead of fixed sleeps. The sourcing script names the
# current session in $session.
set -euo pipefail
binary=$1
source_dir=$2
work=$(mktemp -d)
sessions=()
servers=0
server="cvtest$$"
tm() { tmux -L "$server" -f /dev/null "$@"; }
# Ends the tmux server; the next session starts a server of its own (a new
# session on the socket of a server just stopped can meet it still exiting).
stop_tmux() {
  tm kill-server 2>/dev/null || true
  server="cvtest$((++servers))x$$"
}
cleanup() {
  stop_tmux
  rm -rf "$work"
}
trap cleanup EXIT

# The demo BBS in $1 (default $work/bbs, which then sets $corv and the
# scratch directory $work/tmp).
demo_bbs() {
  bash "$source_dir/tools/make_demo_bbs.sh" "${1:-$work/bbs}" >/dev/null
  if (($# == 0)); then
    corv="$work/bbs/CORV"
    mkdir -p "$work/tmp"
  fi
}

fail() {
  echo "FAIL: $*" >&2
  for s in "${sessions[@]}"; do tm capture-pane -p -t "$s" >&2 2>/dev/null || true; done
  exit 1
}
# The pane of session $1 (default: the current one) as text.
screen() { tm capture-pane -p -t "${1:-$session}"; }
row() { screen "${2:-}" | sed -n "${1}p"; }
send() { tm send-keys -t "$session" "$@"; }
type_text() { tm send-keys -t "$session" -l "$1"; }
# Keys one at a time, a little apart, as a sysop types them (keys sent in
# one burst can hide what a key at a time shows).
slowly() { for k in "$@"; do send "$k"; sleep 0.2; done; }

# Polls for a condition (the command succeeds) for up to WAIT_SECONDS
# seconds, ten unless set.
wait_until() {
  local what=$1 deadline=$((SECONDS + ${WAIT_SECONDS:-10}))
  shift
  while ((SECONDS < deadline)); do
    if "$@"; then return 0; fi
    sleep 0.05
  done
  fail "never saw: $what"
}
# Whether the text is on the pane of session $2 (default: the current one).
on_screen() { screen "${2:-}" 2>/dev/null | grep -qF -- "$1"; }
off_screen() { ! on_screen "$@"; }
wait_for() { wait_until "$1" on_screen "$@"; }
wait_gone() { wait_until "'$1' gone" off_screen "$@"; }
wait_for_file() { wait_until "file $1" test -e "$1"; }
running() { kill -0 "$1" 2>/dev/null; }
# Waits until a process id no longer exists.
wait_exit() { wait_until "process $1 ending" eval "! running $1"; }
# The pane once two captures a little apart agree (drawing has finished).
stable_screen() {
  local a b
  a=$(screen)
  for _ in $(seq 1 50); do
    sleep 0.05
    b=$(screen)
    [[ "$a" == "$b" ]] && break
    a=$b
  done
  printf '%s\n' "$b"
}

# Starts the program as session $session in the start-up directory $1 with
# drive C: at $2; the pane shows EXITED-<status> when it ends. $program_env,
# when set, replaces the locale and terminal settings (options and
# assignments for env).
start_program() {
  sessions+=("$session")
  tm new-session -d -s "$session" -x 80 -y 25 \
    "cd '$1' && env ${program_env:-LC_ALL=C.UTF-8 TERM=xterm-256color} TZ=UTC CORVANTILE_DRIVE_C='$2' '$binary'; echo EXITED-\$?; sleep 60"
}

# Starts the program on the demo BBS in a new session named $1 with terminal
# type $2 in directory $3 (the start-up directory, C:\CORV by default), in
# the caller's locale. The pane writes the program's process id to
# $work/$1.pid and, once it ends, its exit status and the terminal modes
# (stty) into the pane and into $work/$1.after. $launcher, when set, is a
# command the program is started through (for example setsid, which starts
# it in a session of its own).
start_session() {
  local name=$1 term=${2:-xterm-256color} dir=${3:-$corv}
  sessions+=("$name")
  tm new-session -d -s "$name" -x 80 -y 25 \
    "cd '$dir' && sh -c 'echo \$\$ > \"$work/$name.pid\"; exec ${launcher:-} env TMPDIR=\"$work/tmp\" CORVANTILE_DRIVE_C=\"$work/bbs\" TERM=$term \"$binary\"'; echo EXITED-\$? > '$work/$name.after'; stty -a >> '$work/$name.after'; cat '$work/$name.after'; sleep 30"
  wait_until "$name starting" test -s "$work/$name.pid"
}
pid_of() { cat "$work/$1.pid"; }
# start_session under terminal type $1 as session $2, up to the main menu;
# false, after saying SKIP, when this machine has no terminfo entry for it.
start_on_terminal() {
  if ! infocmp "$1" >/dev/null 2>&1; then
    echo "SKIP $1: no terminfo entry"
    return 1
  fi
  session=$2
  start_session "$session" "$1"
  wait_for "Main Menu"
}

# A fingerprint of the BBS: every file with its checksum (the scratch
# directory is outside it), to show that nothing was written half.
bbs_state() { (cd "$work/bbs" && find . -type f -print0 | sort -z | xargs -0 md5sum); }

# A database of one record in directory $1 (default $corv): MAZE.TXT of 13
# bytes in area 2 (Games), in C:\FILES\GAMES\, described as "A maze game.".
write_maze_record() {
  local dir=${1:-$corv}
  { printf '+%-64s%-12s' 'C:\FILES\GAMES\' 'MAZE.TXT'; printf '\015\000\000\000'; head -c 53 /dev/zero; } \
    > "$dir/CORVDATA.BBS"
  { printf '%-495s' 'A maze game.'; head -c 17 /dev/zero; } > "$dir/DESCFILE.BBS"
  { printf '\002\000%-12s\001\000\000\000' 'MAZE.TXT'; } > "$dir/CORVDATA.IDX"
}

# From the record form's field choice: Q back to the browser, Q to the main
# menu, Esc to end the program.
quit_from_form() {
  send q
  wait_for "↑-Prev, ↓-Next, Add"
  send q
  wait_for "Main Menu"
  send Escape
  wait_for "EXITED-0"
}
