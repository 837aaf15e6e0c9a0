# Shared by the end-to-end scripts: the real program in a tmux session of its
# own (a private tmux server, so no other session's settings leak in), screen
# reading and waiting with time limits instead of fixed sleeps.
# The sourcing script sets $session and $binary.

fail() {
  echo "FAIL: $*" >&2
  tmux -L "$session" capture-pane -p -t "$session" >&2 2>/dev/null || true
  exit 1
}
screen() { tmux -L "$session" capture-pane -p -t "$session"; }
row() { screen | sed -n "${1}p"; }
send() { tmux -L "$session" send-keys -t "$session" "$@"; }
type_text() { tmux -L "$session" send-keys -t "$session" -l "$1"; }

# Polls for a condition for up to ten seconds.
wait_until() {
  local what=$1 deadline=$((SECONDS + 10))
  shift
  while ((SECONDS < deadline)); do
    if "$@"; then return 0; fi
    sleep 0.05
  done
  fail "never saw: $what"
}
on_screen() { screen | grep -qF -- "$1"; }
off_screen() { ! on_screen "$1"; }
wait_for() { wait_until "$1" on_screen "$1"; }
wait_gone() { wait_until "'$1' gone" off_screen "$1"; }
wait_for_file() { wait_until "file $1" test -e "$1"; }

# Starts the program in the start-up directory $1 with drive C: at $2; the
# pane shows EXITED-<status> when it ends. $program_env, when set, replaces
# the locale and terminal settings (options and assignments for env).
start_program() {
  tmux -L "$session" -f /dev/null new-session -d -s "$session" -x 80 -y 25 \
    "cd '$1' && env ${program_env:-LC_ALL=C.UTF-8 TERM=xterm-256color} TZ=UTC CORVANTILE_DRIVE_C='$2' '$binary'; echo EXITED-\$?; sleep 60"
}
stop_tmux() { tmux -L "$session" kill-server 2>/dev/null || true; }
