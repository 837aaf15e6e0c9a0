/*
 * Implements the device functions without a terminal, on one static Script: ReadKey takes its
 * input from the queue, while the output calls only count or record. The script outlives a test,
 * so Reset has to come before the next one pushes its keys.
 */
#include "platform/scripted_device.h"

#include "platform/device.h"

namespace scripted {

Script& Current() {
  static Script script;
  return script;
}

void Reset() {
  Current() = Script{};
}

void PushKeys(std::initializer_list<KeyCode> keys) {
  for (KeyCode k : keys) Current().keys.push_back(k);
}

void PushText(const std::string& text) {
  // Going through unsigned char keeps codes above 127 positive: 0x84 queues 132, not -124, since
  // negative codes mean extended keys.
  for (unsigned char c : text) Current().keys.push_back(static_cast<KeyCode>(c));
}

}  // namespace scripted

namespace device {

void Present(const Screen&) {
  ++scripted::Current().presents;
}

KeyCode ReadKey(Screen& con) {
  scripted::Script& s = scripted::Current();
  const int shown = con.shownPage;
  // The wait is recorded before the queue is checked, so two keys and three reads leave three
  // snapshots.
  if (s.recordWaits)
    s.waits.push_back(
        {con.pages[shown], con.cursorRow[shown], con.cursorCol[shown], con.cursorVisible});
  if (s.keys.empty()) throw scripted::ScriptExhausted{con.pages[shown]};
  KeyCode k = s.keys.front();
  s.keys.pop_front();
  return k;
}

void Beep() {
  ++scripted::Current().beeps;
}

void Suspend() {
  ++scripted::Current().suspends;
}

void Resume() {}

void WriteSuspendedText(const std::string& utf8Text, bool clearFirst) {
  scripted::Current().suspendedText.push_back((clearFirst ? "<CLS>" : "") + utf8Text);
}

int RunInteractiveShell(const std::string& hostDirectory) {
  scripted::Script& s = scripted::Current();
  ++s.shellRuns;
  return s.shellAction ? s.shellAction(hostDirectory) : 0;
}

void SetProgramEnd(ProgramEnd) {}

void EndProgram(int status) {
  throw scripted::ProgramEnded{status};
}

}  // namespace device
