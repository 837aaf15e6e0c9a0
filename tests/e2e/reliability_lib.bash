# Shared by the reliability end-to-end scripts (sourced, not run as a test):
# a demo BBS in a temporary directory, the program started in tm at 80 x 25
# with its process id and exit status recorded, and polling helpers.
set -euo pipefail
binary=$1
source_dir=$2
work=$(mktemp -d)
sessions=()
# A private tmux server, so no other session or setting interferes.
server="cvrel$$"
tm() { tmux -L "$server" "$@"; }
cleanup() {
  tm kill-server 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
bash "$source_dir/tools/make_demo_bbs.sh" "$work/bbs" >/dev/null
corv="$work/bbs/CORV"
mkdir -p "$work/tmp"

fail() {
  echo "FAIL: $*"
  for s in "${sessions[@]}"; do tm capture-pane -p -t "$s" 2>/dev/null || true; done
  exit 1
}
screen() { tm capture-pane -p -t "${1:-$session}"; }
row() { screen "${2:-$session}" | sed -n "${1}p"; }
# Polls the pane for a text for up to about 5 seconds.
wait_for() {
  local text=$1 target=${2:-$session}
  for _ in $(seq 1 100); do
    if screen "$target" 2>/dev/null | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  fail "never saw: $text"
}
wait_gone() {
  local text=$1 target=${2:-$session}
  for _ in $(seq 1 100); do
    if ! screen "$target" | grep -qF -- "$text"; then return 0; fi
    sleep 0.05
  done
  fail "still showing: $text"
}
# Waits until a process id no longer exists.
wait_exit() {
  for _ in $(seq 1 100); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.05
  done
  fail "process $1 still running"
}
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
keys() { tm send-keys -t "$session" "$@"; }

# Starts the program in a new tm session named $1 with terminal type $2 in
# directory $3 (the start-up directory, C:\CORV by default). The pane writes
# the program's process id to $work/$1.pid and, once it ends, its exit status
# and the terminal modes (stty) into the pane and into $work/$1.after.
# $launcher, when set, is a command the program is started through (for
# example setsid, which starts it in a session of its own).
start_program() {
  local name=$1 term=${2:-xterm-256color} dir=${3:-$corv}
  sessions+=("$name")
  tm new-session -d -s "$name" -x 80 -y 25 \
    "cd '$dir' && sh -c 'echo \$\$ > \"$work/$name.pid\"; exec ${launcher:-} env TMPDIR=\"$work/tmp\" CORVANTILE_DRIVE_C=\"$work/bbs\" TERM=$term \"$binary\"'; echo EXITED-\$? > '$work/$name.after'; stty -a >> '$work/$name.after'; cat '$work/$name.after'; sleep 30"
  for _ in $(seq 1 100); do [[ -s "$work/$name.pid" ]] && break; sleep 0.05; done
  [[ -s "$work/$name.pid" ]] || fail "$name did not start"
}
pid_of() { cat "$work/$1.pid"; }

# A fingerprint of the BBS: every file with its checksum (the scratch
# directory is outside it), to show that nothing was written half.
bbs_state() { (cd "$work/bbs" && find . -type f -print0 | sort -z | xargs -0 md5sum); }

# A database of one record: MAZE.TXT of 13 bytes in area 2 (Games), in
# C:\FILES\GAMES\, described as "A maze game.".
write_maze_record() {
  { printf '+%-64s%-12s' 'C:\FILES\GAMES\' 'MAZE.TXT'; printf '\015\000\000\000'; head -c 53 /dev/zero; } \
    > "$corv/CORVDATA.BBS"
  { printf '%-495s' 'A maze game.'; head -c 17 /dev/zero; } > "$corv/DESCFILE.BBS"
  { printf '\002\000%-12s\001\000\000\000' 'MAZE.TXT'; } > "$corv/CORVDATA.IDX"
}

# Keys one at a time, a little apart, as a sysop types them (keys sent in
# one burst can hide what a key at a time shows).
slowly() { for k in "$@"; do keys "$k"; sleep 0.2; done; }

# From the record form's field choice: Q back to the browser, Q to the main
# menu, Esc to end the program.
quit_from_form() {
  keys q
  wait_for "↑-Prev, ↓-Next, Add"
  keys q
  wait_for "Main Menu"
  keys Escape
  wait_for "EXITED-0"
}
