#!/usr/bin/env python3
"""Types into a page in headless Chromium as a visitor would, key by key.

usage: type_in_page.py URL FIELD_ID TEXT DONE_ID DONE_TEXT [CHROMIUM FLAGS...]

Opens URL, waits until the element DONE_ID's text holds no "Loading", puts
the focus in the field FIELD_ID, types TEXT one key at a time (key down,
character, key up), waits until DONE_ID's text holds DONE_TEXT, and prints
the page's body HTML. Exits 1 when DONE_TEXT does not appear within ten
seconds (the last text of DONE_ID is printed to standard error).

The browser is driven over the DevTools protocol on a pipe
(--remote-debugging-pipe: commands on its descriptor 3, answers on 4, each
message JSON ended by a NUL byte), so nothing beyond Python and Chromium is
needed.
"""
import json
import os
import subprocess
import sys
import time


class Browser:
    def __init__(self, flags):
        to_child_r, self.to_child = os.pipe()
        self.from_child, from_child_w = os.pipe()
        # The child's descriptors 3 and 4 are the pipe's ends it reads and writes.
        def wire():
            # Out of the way first, so that neither end lands on the other.
            read_end, write_end = os.dup(to_child_r), os.dup(from_child_w)
            os.dup2(read_end, 3)
            os.dup2(write_end, 4)
        self.process = subprocess.Popen(
            ["chromium", "--headless", "--remote-debugging-pipe", *flags, "about:blank"],
            pass_fds=(to_child_r, from_child_w, 3, 4), preexec_fn=wire,
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(to_child_r)
        os.close(from_child_w)
        self.next_id = 0
        self.pending = b""
        self.session = None

    def close(self):
        self.process.kill()
        self.process.wait()

    def _read_message(self):
        while b"\0" not in self.pending:
            chunk = os.read(self.from_child, 65536)
            if not chunk:
                raise RuntimeError("the browser closed its pipe")
            self.pending += chunk
        message, self.pending = self.pending.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, session=True):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        os.write(self.to_child, json.dumps(message).encode() + b"\0")
        while True:
            answer = self._read_message()
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise RuntimeError(f"{method}: {answer['error']}")
                return answer.get("result", {})

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True})
        return result.get("result", {}).get("value")


def text_of(browser, element_id):
    return browser.evaluate(
        f"(function(){{var e=document.getElementById({json.dumps(element_id)});"
        f"return e ? e.textContent : '';}})()") or ""


def wait_for(condition, seconds=10.0):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.05)
    return False


def main():
    url, field, text, done_id, done_text, *flags = sys.argv[1:]
    browser = Browser(flags)
    try:
        target = browser.call("Target.createTarget", {"url": "about:blank"}, session=False)
        attached = browser.call("Target.attachToTarget",
                                {"targetId": target["targetId"], "flatten": True}, session=False)
        browser.session = attached["sessionId"]
        browser.call("Page.navigate", {"url": url})
        if not wait_for(lambda: browser.evaluate("document.readyState") == "complete" and
                        "Loading" not in text_of(browser, done_id)):
            print(f"the page did not load: {text_of(browser, done_id)!r}", file=sys.stderr)
            return 1
        browser.evaluate(f"document.getElementById({json.dumps(field)}).focus()")
        for key in text:
            browser.call("Input.dispatchKeyEvent", {"type": "keyDown", "key": key, "text": key})
            browser.call("Input.dispatchKeyEvent", {"type": "keyUp", "key": key})
        if not wait_for(lambda: done_text in text_of(browser, done_id)):
            print(f"after typing: {text_of(browser, done_id)!r}", file=sys.stderr)
            return 1
        print(browser.evaluate("document.body.outerHTML"))
        return 0
    finally:
        browser.close()


if __name__ == "__main__":
    sys.exit(main())
