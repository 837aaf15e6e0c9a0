#!/usr/bin/env bash
# The web catalogue in a real browser: export html on the demo BBS, every
# page checked by tidy, index.html rendered by headless Chromium with its
# chart's bars on the screenshot, an area page's DOM holding its files and
# descriptions, the search page answering a word of a description, in its
# address and typed key by key.
source "$(dirname "$0")/helpers.bash"
demo_bbs
command -v chromium >/dev/null || { echo "SKIP: chromium is not installed (make deps)"; exit 0; }
command -v tidy >/dev/null || { echo "SKIP: tidy is not installed (make deps)"; exit 0; }

printf 'MAZE.TXT     A maze <game> & more for \xC9\xCD\xBB box fans\r\n' \
  >"$work/bbs/FILES/GAMES/FILES.BBS"
run() {
  (cd "$corv" && env -u TERM TMPDIR="$work/tmp" CORVANTILE_DRIVE_C="$work/bbs" "$binary" "$@")
}
run import --quiet </dev/null >/dev/null || fail "import of the demo BBS"
site="$work/site"
run export html "$site" --link-prefix https://bbs.example/files/ >"$work/log" ||
  fail "export html: $(cat "$work/log")"

for page in "$site"/*.html; do
  set +e
  tidy -q -e "$page" 2>"$work/tidy"
  status=$?
  set -e
  ((status < 2)) || fail "tidy finds errors in $(basename "$page"): $(cat "$work/tidy")"
done

browser() {
  local flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
    --disable-component-update --disable-sync --user-data-dir="$work/chromium$RANDOM")
  ((EUID == 0)) && flags+=(--no-sandbox)
  timeout 60 chromium "${flags[@]}" "$@" 2>/dev/null
}

# The chart: both bar colours are on the rendered page.
browser --window-size=800,700 --screenshot="$work/index.png" "file://$site/index.html" >/dev/null
[[ -s $work/index.png ]] || fail "no screenshot of index.html"
python3 - "$work/index.png" <<'PY' || fail "the chart's bars are not on the screenshot"
import struct, sys, zlib
data = open(sys.argv[1], "rb").read()
assert data[:8] == b"\x89PNG\r\n\x1a\n"
pos, chunks = 8, {}
while pos < len(data):
    length, kind = struct.unpack(">I4s", data[pos:pos + 8])
    chunks.setdefault(kind, []).append(data[pos + 8:pos + 8 + length])
    pos += 12 + length
width, height, depth, colour = struct.unpack(">IIBB", chunks[b"IHDR"][0][:10])
assert depth == 8 and colour in (2, 6), (depth, colour)
step = 3 if colour == 2 else 4
raw = zlib.decompress(b"".join(chunks[b"IDAT"]))
stride = width * step
rows, prev, at = [], bytearray(stride), 0
for _ in range(height):
    kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
    at += 1 + stride
    for i in range(stride):
        a = line[i - step] if i >= step else 0
        b, c = prev[i], prev[i - step] if i >= step else 0
        if kind == 1: line[i] = (line[i] + a) & 255
        elif kind == 2: line[i] = (line[i] + b) & 255
        elif kind == 3: line[i] = (line[i] + (a + b) // 2) & 255
        elif kind == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    rows.append(line)
    prev = line
def count(rgb):
    return sum(1 for line in rows for i in range(0, stride, step) if tuple(line[i:i + 3]) == rgb)
files_bar, bytes_bar = count((0x2a, 0x6e, 0xbb)), count((0xd9, 0x82, 0x2b))
assert files_bar > 500 and bytes_bar > 100, (files_bar, bytes_bar)
PY

# An area page's DOM holds each of its files with its description.
browser --dump-dom "file://$site/area-2-1.html" >"$work/area2.html"
grep -qF 'MAZE.TXT</a>' "$work/area2.html" || fail "MAZE.TXT is not on the Games page"
grep -qF 'A maze &lt;game&gt; &amp; more for ╔═╗ box fans' "$work/area2.html" || fail "the escaped description"
browser --dump-dom "file://$site/area-1-1.html" >"$work/area1.html"
for name in EDIT.TXT TOOLS.DAT; do
  grep -qF "$name" "$work/area1.html" || fail "$name is not on the Utilities page"
done

# The search page (its script reads search.json, which file:// pages may
# only with this flag; a web server needs none) finds a word of a description.
browser --allow-file-access-from-files --virtual-time-budget=5000 --dump-dom \
  "file://$site/search.html?q=box%20fans" >"$work/search.html"
grep -qF '1 file found.' "$work/search.html" || fail "search: $(grep -F status "$work/search.html")"
grep -qF 'href="area-2-1.html#f1">MAZE.TXT' "$work/search.html" || fail "search result link"

# Typed key by key into the search box, a word of a description finds its file.
typing_flags=(--disable-gpu --no-first-run --disable-background-networking --disable-sync
  --allow-file-access-from-files --user-data-dir="$work/chromium-typing")
((EUID == 0)) && typing_flags+=(--no-sandbox)
timeout 60 python3 "$(dirname "$0")/type_in_page.py" "file://$site/search.html" q "maze box" \
  status "file found" "${typing_flags[@]}" >"$work/typed.html" 2>"$work/typed.err" ||
  fail "typing in search.html: $(cat "$work/typed.err")"
grep -qF '1 file found.' "$work/typed.html" || fail "typed search: $(cat "$work/typed.html")"
grep -qF 'href="area-2-1.html#f1">MAZE.TXT' "$work/typed.html" || fail "typed search result link"

# Every page works without JavaScript: no page but the search holds a script.
[[ $(grep -l '<script' "$site"/*.html) == "$site/search.html" ]] || fail "a script outside search.html"
echo "web catalogue: ok"
