// The terminal device: the console's shown page on an ncursesw terminal.
#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/device.h"
#include "platform/key_decode.h"
#include "platform/narrow_glyphs.h"
#include "platform/text.h"

namespace {

// The program end registered by main.
device::ProgramEnd programEnd = nullptr;

}  // namespace

namespace {

struct Terminal {
  bool open = false;
  bool suspended = false;
  bool colors = false;
  // The terminal is written in UTF-8; when not, characters the locale lacks
  // are drawn with the terminal's line-drawing set or as ASCII look-alikes.
  bool utf8 = true;
  bool tooSmall = false;
  // The cursor as last set: 0 hidden, 1 normal, 2 the insert shape; -1 not
  // known (at start and after an external program).
  int cursor = -1;
  bool insertShape = false;  // the terminal has a distinct visible cursor (cvvis)
  Page onScreen{};
  bool screenValid = false;
  keydecode::ExtraKeys extraKeys;  // terminfo keys found at start
  // The terminal's bytes become characters here rather than in the library,
  // which would hold back and drop what follows a byte that is no character.
  keydecode::CharacterAssembler characters{keydecode::ClassifyUtf8};
  // Reads taken from the terminal that no key has used yet.
  std::deque<keydecode::TerminalRead> ahead;
};

// Set by SIGHUP and SIGTERM; acted on at the next key wait, so a job that is
// writing records finishes its writes before the program ends.
volatile sig_atomic_t endRequested = 0;

void RequestEnd(int) {
  endRequested = 1;
}

void InstallEndSignals() {
  struct sigaction sa {};
  sa.sa_handler = RequestEnd;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: a waiting read returns at once
  sigaction(SIGHUP, &sa, nullptr);
  sigaction(SIGTERM, &sa, nullptr);
}

Terminal& Term() {
  static Terminal t;
  return t;
}

// DOS colour numbers onto the ANSI order (blue and red, cyan and brown swap places).
constexpr int kDosToAnsi[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                               COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

// A colour pair for every DOS foreground and background. Terminals with 8
// colours usually offer 64 pairs (xterm, screen, linux), too few for 16 x 8:
// there the bright bit is shown as bold, so one pair per 8 x 8 is enough, and
// the one combination left without a pair (grey or white on grey) falls back
// to black on grey.
bool FewPairs() {
  return COLOR_PAIRS <= 128;
}
int PairFor(int fg, int bg) {
  if (!FewPairs()) return 1 + (fg & 15) + 16 * (bg & 7);
  int pair = 1 + (fg & 7) + 8 * (bg & 7);
  return pair < COLOR_PAIRS ? pair : 1 + 8 * (bg & 7);
}

void SetupColors() {
  Terminal& t = Term();
  if (!has_colors()) return;
  start_color();
  t.colors = true;
  for (int bg = 0; bg < 8; ++bg)
    for (int fg = 0; fg < (FewPairs() ? 8 : 16); ++fg) {
      if (FewPairs() && 1 + fg + 8 * bg >= COLOR_PAIRS)
        continue;  // the fallback keeps its own colours
      int ansiFg = kDosToAnsi[fg & 7] + ((fg & 8) && COLORS >= 16 ? 8 : 0);
      init_pair(static_cast<short>(PairFor(fg, bg)), static_cast<short>(ansiFg),
                static_cast<short>(kDosToAnsi[bg]));
    }
}

// A terminfo string capability, or nullptr when the terminal has none.
const char* Capability(const char* name) {
  const char* seq = tigetstr(const_cast<char*>(name));
  return seq == reinterpret_cast<const char*>(-1) ? nullptr : seq;
}

void AddExtraKey(const char* capability, KeyCode code) {
  const char* seq = Capability(capability);
  if (seq == nullptr) return;
  int k = key_defined(seq);
  if (k > 0) Term().extraKeys.emplace_back(k, code);
}

// Home and End arrive in other forms than the terminfo entry's when the
// terminal and TERM disagree (tmux and screen send the VT220 forms whatever
// TERM says, rxvt its own, xterm without keypad mode the cursor forms); each
// form the entry leaves unknown is taught to the library.
void AddHomeAndEndForms() {
  constexpr struct {
    const char* sequence;
    int key;
  } kForms[] = {{"\033[1~", KEY_HOME}, {"\033[7~", KEY_HOME}, {"\033[H", KEY_HOME},
                {"\033OH", KEY_HOME},  {"\033[4~", KEY_END},  {"\033[8~", KEY_END},
                {"\033[F", KEY_END},   {"\033OF", KEY_END}};
  for (const auto& form : kForms)
    if (key_defined(form.sequence) == 0) define_key(form.sequence, form.key);
}

// Shows the cursor hidden (0), normal (1) or in the insert shape (2), with a
// terminal write only when that changes. On tmux and screen the insert shape
// (cvvis) only changes the style of a cursor and leaves a hidden one hidden,
// so the cursor is made visible (cnorm) first; a terminal without cvvis
// keeps the normal cursor in insert mode.
void SetCursor(int wanted) {
  Terminal& t = Term();
  if (wanted == 2 && !t.insertShape) wanted = 1;
  if (wanted == t.cursor) return;
  if (wanted == 2) curs_set(1);
  curs_set(wanted);
  t.cursor = wanted;
}

bool LocaleIsUtf8() {
  return std::string_view(nl_langinfo(CODESET)) == "UTF-8";
}

// Sets the locale and says whether the terminal is written in UTF-8. Every
// screen is code page 437 shown as Unicode, so a locale that is not UTF-8
// (LANG=C, POSIX, none set) has its character type replaced by a UTF-8 locale
// of the system when there is one. Without one, or when CORVANTILE_NO_UTF8
// says the terminal cannot show UTF-8, the character type stays narrow (the
// user's, or C instead of a UTF-8 one).
bool ChooseLocale() {
  setlocale(LC_ALL, "");
  const char* noUtf8 = std::getenv("CORVANTILE_NO_UTF8");
  if (noUtf8 != nullptr && *noUtf8 != '\0') {
    if (LocaleIsUtf8()) setlocale(LC_CTYPE, "C");
    return false;
  }
  if (LocaleIsUtf8()) return true;
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"})
    if (setlocale(LC_CTYPE, name) != nullptr && LocaleIsUtf8()) return true;
  setlocale(LC_CTYPE, "");
  return false;
}

// A terminal left non-blocking by an earlier program would make every key
// wait and every write return at once: a busy loop. The program waits.
void MakeBlocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  if (flags != -1 && (flags & O_NONBLOCK)) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
}

void OpenTerminal() {
  Terminal& t = Term();
  if (t.open) return;
  t.utf8 = ChooseLocale();
  t.characters =
      keydecode::CharacterAssembler(t.utf8 ? keydecode::ClassifyUtf8 : keydecode::ClassifyInLocale);
  MakeBlocking(STDIN_FILENO);
  MakeBlocking(STDOUT_FILENO);
  InstallEndSignals();
  if (!std::getenv("ESCDELAY")) set_escdelay(25);
  initscr();
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  SetupColors();
  for (const keydecode::ExtraKeyName& extra : keydecode::kExtraKeyNames)
    AddExtraKey(extra.capability, extra.code);
  AddHomeAndEndForms();
  t.insertShape = Capability("cvvis") != nullptr;
  t.cursor = -1;
  t.open = true;
  t.screenValid = false;
}

// True when the locale can write the character (always in UTF-8).
bool LocaleCanWrite(wchar_t wide) {
  char bytes[MB_LEN_MAX];
  return wide != 0 && std::wctomb(bytes, wide) > 0;
}

void DrawCell(int row, int col, const Cell& cell) {
  Terminal& t = Term();
  auto code = static_cast<unsigned char>(cell.ch);
  int fg = cell.attr & 15, bg = (cell.attr >> 4) & 7;
  attr_t a = (cell.attr & 0x80) ? A_BLINK : A_NORMAL;
  // Without 16 colours the bright foregrounds are shown as bold; without
  // colours a background brighter than the foreground as reverse video.
  if (!t.colors || COLORS < 16) {
    if (fg & 8) a |= A_BOLD;
  }
  if (!t.colors && bg > fg) a |= A_REVERSE;
  short pair = static_cast<short>(t.colors ? PairFor(fg, bg) : 0);
  // Wide characters are Unicode code points in every locale of the C library.
  wchar_t wide[2] = {static_cast<wchar_t>(cp437::kToUnicode[code]), 0};
  if (!t.utf8 && !LocaleCanWrite(wide[0])) {
    narrowglyph::NarrowGlyph narrow = narrowglyph::For(code);
    chtype ch =
        narrow.lineDrawing ? NCURSES_ACS(narrow.lineDrawing) : static_cast<chtype>(narrow.plain);
    mvaddch(row, col, ch | a | COLOR_PAIR(pair));
    return;
  }
  cchar_t cc;
  setcchar(&cc, wide, a, pair, nullptr);
  mvadd_wch(row, col, &cc);
}

// Text for a terminal that is not written in UTF-8: control characters stay,
// every other character beyond ASCII becomes its plain look-alike.
std::string NarrowText(const std::string& utf8Text) {
  std::string out;
  for (char c : cp437::FromUtf8(utf8Text)) {
    auto code = static_cast<unsigned char>(c);
    out += code < 0x20 ? c : narrowglyph::For(code).plain;
  }
  return out;
}

// The notice, broken at its blanks to the terminal's width, as many lines as
// the terminal has rows.
void ShowTooSmallNotice() {
  erase();
  const std::vector<std::string> lines =
      WrapAtBlanks("Corvantile needs a terminal of at least 80 x 25; please enlarge it.",
                   static_cast<std::size_t>(std::max(COLS, 1)));
  for (int r = 0; r < LINES && r < static_cast<int>(lines.size()); ++r)
    mvaddstr(r, 0, lines[static_cast<std::size_t>(r)].c_str());
  SetCursor(0);
  refresh();
}

}  // namespace

namespace device {

void Present(const Screen& con) {
  Terminal& t = Term();
  OpenTerminal();
  if (t.suspended) return;
  if (LINES < kRows || COLS < kCols) {
    t.tooSmall = true;
    t.screenValid = false;
    ShowTooSmallNotice();
    return;
  }
  if (t.tooSmall) {
    t.tooSmall = false;
    erase();
  }
  const Page& page = con.pages[con.shownPage];
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c) {
      const Cell& cell = page[r * kCols + c];
      Cell& old = t.onScreen[r * kCols + c];
      if (t.screenValid && old == cell) continue;
      DrawCell(r, c, cell);
      old = cell;
    }
  t.screenValid = true;
  int row = con.cursorRow[con.shownPage] - 1;
  int col = std::min(con.cursorCol[con.shownPage], kCols) - 1;
  if (con.cursorVisible) {
    SetCursor(con.cursorLast - con.cursorFirst >= 3 ? 2 : 1);
    move(row, col);
  } else {
    SetCursor(0);
  }
  refresh();
}

namespace {

// Moves what the terminal gave into the reads ahead: a byte, or a key number
// or ERR (nothing came in time), either of which ends a character still open.
void TakeInput(int got) {
  Terminal& t = Term();
  std::vector<char32_t> chars;
  if (got >= 0 && got <= 0xFF)
    t.characters.Feed(static_cast<unsigned char>(got), chars);
  else
    t.characters.Flush(chars);
  for (char32_t ch : chars) t.ahead.push_back({false, ch});
  if (got > 0xFF) t.ahead.push_back({true, static_cast<std::uint32_t>(got)});
}

// Reads from the terminal until `count` reads are ahead; false when the
// terminal gave nothing (a signal, or nothing pending when not waiting).
// A character begun waits for its next byte only as long as a lone ESC waits
// for the rest of its key, and then ends as a character of its own.
bool ReadAhead(std::size_t count, bool wait) {
  Terminal& t = Term();
  while (t.ahead.size() < count) {
    const bool open = t.characters.Open();
    timeout(open ? get_escdelay() : wait ? -1 : 0);
    const int got = getch();
    timeout(-1);
    if (got == ERR && !open) return false;
    TakeInput(got);
  }
  return true;
}

// True when the terminal has hung up. A program in a session of its own
// gets no SIGHUP when its terminal closes: every read then fails at once.
bool TerminalGone() {
  pollfd in{STDIN_FILENO, POLLIN, 0};
  return poll(&in, 1, 0) == 1 && (in.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Reads one decoded key, translating terminal keys into key codes.
KeyCode DecodeKey(Screen& con) {
  Terminal& t = Term();
  for (;;) {
    if (endRequested) EndProgram(1);
    if (!ReadAhead(1, true)) {
      if (TerminalGone()) EndProgram(1);
      continue;
    }
    // A key that may continue takes the next read too if it is already
    // pending: a lone ESC answers after the library's short delay.
    std::size_t wanted = 1;
    if (keydecode::MayContinue(t.ahead.front()) && ReadAhead(2, false)) wanted = 2;
    const auto begin = t.ahead.begin();
    const std::vector<keydecode::TerminalRead> reads(begin,
                                                     begin + static_cast<std::ptrdiff_t>(wanted));
    keydecode::Decoded key = keydecode::Decode(reads, t.extraKeys);
    // A character or a resize that was not part of the key is read again
    // next time; a terminal key pending after ESC went with it (Alt and that
    // key, on terminals that send ESC before it).
    std::size_t taken = key.used;
    if (taken < reads.size() && reads[taken].isKeyNumber &&
        reads[taken].value != static_cast<std::uint32_t>(KEY_RESIZE))
      ++taken;
    t.ahead.erase(t.ahead.begin(), t.ahead.begin() + static_cast<std::ptrdiff_t>(taken));
    if (key.outcome == keydecode::Outcome::resized) {
      t.screenValid = false;
      clear();
      Present(con);
      continue;
    }
    // While the notice hides the screen no key acts on it; Alt+D too, as
    // its ESC and its letter both go.
    if (t.tooSmall) continue;
    return key.code;
  }
}

}  // namespace

// The present time is stamped when the key arrives, not before the wait: the
// drawing that answers the key then reaches the terminal as one frame, at
// the next key wait, instead of its first print sending a frame of its own.
KeyCode ReadKey(Screen& con) {
  Present(con);
  KeyCode k = DecodeKey(con);
  con.lastPresent = std::chrono::steady_clock::now();
  return k;
}

void Beep() {
  if (Term().open && !Term().suspended) beep();
}

void Suspend() {
  Terminal& t = Term();
  if (!t.open || t.suspended) return;
  def_prog_mode();
  endwin();
  t.suspended = true;
}

void Resume() {
  Terminal& t = Term();
  if (!t.suspended) return;
  reset_prog_mode();
  t.suspended = false;
  t.screenValid = false;
  t.cursor = -1;
  clear();
  refresh();
}

void WriteSuspendedText(const std::string& utf8Text, bool clearFirst) {
  if (clearFirst) std::fputs("\033[H\033[2J", stdout);
  std::fputs((Term().utf8 ? utf8Text : NarrowText(utf8Text)).c_str(), stdout);
  std::fflush(stdout);
}

int RunInteractiveShell(const std::string& hostDirectory) {
  const char* shell = std::getenv("SHELL");
  if (!shell || !*shell) shell = "/bin/sh";
  pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (chdir(hostDirectory.c_str()) != 0) _exit(127);
    signal(SIGINT, SIG_DFL);
    execl(shell, shell, static_cast<char*>(nullptr));
    _exit(127);
  }
  // Only an interrupted wait is retried: any other failure (no such child)
  // would fail again for ever.
  int status = 0;
  pid_t waited;
  while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
  }
  if (waited != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void SetProgramEnd(ProgramEnd end) {
  programEnd = end;
}

void EndProgram(int status) {
  Terminal& t = Term();
  if (t.open) {
    if (t.suspended) reset_prog_mode();
    curs_set(1);
    endwin();
    t.open = false;
  }
  if (programEnd) programEnd(status);
  std::abort();  // no program end registered: a fault of the program's main
}

}  // namespace device
