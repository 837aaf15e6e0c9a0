#!/usr/bin/env bash
# The screens in locales that are not UTF-8. With a UTF-8 locale installed
# (C.UTF-8 always is) the program writes UTF-8 whatever LANG says: the frames
# and an accented letter of a description come out as in a UTF-8 locale.
# With CORVANTILE_NO_UTF8 set (a terminal that cannot show UTF-8) the frames
# are drawn with the terminal's line-drawing set and the letter as its plain
# look-alike. Either way the screens work and the program ends cleanly.
source "$(dirname "$0")/helpers.bash"
demo_bbs
# One record, MAZE.TXT, described as "Café maze." (é is 0x82 in code page 437).
{ printf '+%-64s%-12s' 'C:\FILES\GAMES\' 'MAZE.TXT'; printf '\015\000\000\000'; head -c 53 /dev/zero; } \
  > "$corv/CORVDATA.BBS"
{ printf 'Caf\202 maze.%-484s' ''; head -c 17 /dev/zero; } > "$corv/DESCFILE.BBS"
printf '\002\000%-12s\001\000\000\000' 'MAZE.TXT' > "$corv/CORVDATA.IDX"
before=$(cd "$work/bbs" && find . -type f -print0 | sort -z | xargs -0 md5sum)

no_locale="-u LANG -u LC_ALL -u LC_CTYPE -u LC_MESSAGES"
utf8_frame="                 ╔╡ Main Menu ╞════════════════════════╗"
# The same frame in the line-drawing set, as tmux captures it (SO ... SI).
acs_frame=$'\x0elu\x0f Main Menu \x0etqqqqqqqqqqqqqqqqqqqqqqqqk'

# Environment | how the frame is drawn | the description row
cases=(
  "LANG=C TERM=xterm-256color|utf8|Desc:Café maze."
  "LC_ALL=POSIX TERM=xterm-256color|utf8|Desc:Café maze."
  "TERM=xterm-256color|utf8|Desc:Café maze."
  "LANG=C TERM=vt100|utf8|Desc:Café maze."
  "LANG=C TERM=xterm-256color CORVANTILE_NO_UTF8=1|acs|Desc:Cafe maze."
  "LC_ALL=C.UTF-8 TERM=vt100 CORVANTILE_NO_UTF8=1|acs|Desc:Cafe maze."
  "LC_ALL=C.UTF-8 TERM=xterm-mono CORVANTILE_NO_UTF8=1|acs|Desc:Cafe maze."
)
n=0
for c in "${cases[@]}"; do
  IFS='|' read -r env_set frame desc <<<"$c"
  session="cvloc$((n++))$$"
  program_env="$no_locale $env_set"
  start_program "$corv" "$work/bbs"
  wait_for "Main Menu"
  if [[ "$frame" == utf8 ]]; then
    [[ "$(row 8)" == "$utf8_frame"* ]] || fail "$env_set: menu frame: $(row 8)"
    [[ "$(row 25)" == "  ↑↓-Scroll  ENTER-Select"* ]] || fail "$env_set: key line: $(row 25)"
  else
    tm capture-pane -p -e -t "$session" | sed -n 8p | grep -qF "$acs_frame" \
      || fail "$env_set: menu frame not in the line-drawing set: $(row 8)"
    [[ "$(row 25)" == "  ^v-Scroll  ENTER-Select"* ]] || fail "$env_set: key line: $(row 25)"
  fi
  send Enter
  wait_for "Record          1 of          1"
  [[ "$(row 7)" == " "?" $desc"* ]] || fail "$env_set: description row: $(row 7)"
  send q
  wait_for "Main Menu"
  send Escape
  wait_for "EXITED-0"
  stop_tmux
done
[[ "$(cd "$work/bbs" && find . -type f -print0 | sort -z | xargs -0 md5sum)" == "$before" ]] \
  || fail "the BBS files changed"
echo "PASS"
