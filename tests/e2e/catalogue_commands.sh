#!/usr/bin/env bash
# export json and find on the demo BBS as a script would use them: the JSON
# checked against its published schema, standard output holding only the
# data, the exit statuses.
source "$(dirname "$0")/helpers.bash"
demo_bbs

run() {
  (cd "$corv" && env -u TERM TMPDIR="$work/tmp" CORVANTILE_DRIVE_C="$work/bbs" "$binary" "$@")
}
run import --quiet </dev/null >/dev/null || fail "import of the demo BBS"

# Debian's python3 holds the packaged jsonschema module (make deps).
validate() {
  /usr/bin/python3 - "$source_dir/doc/export-json.schema.json" "$@" <<'PY' || fail "schema: $*"
import json, sys, jsonschema
schema = json.load(open(sys.argv[1]))
for path in sys.argv[2:]:
    text = open(path).read()
    docs = [json.loads(l) for l in text.splitlines()] if path.endswith(".jsonl") else [json.loads(text)]
    for doc in docs:
        jsonschema.validate(doc, schema)
PY
}

run export json "$work/all.json" >"$work/log" || fail "export json FILE"
grep -qx "export: 4 records written" "$work/log" || fail "export summary: $(cat "$work/log")"
run export json --jsonl >"$work/all.jsonl" 2>"$work/err" || fail "export json --jsonl"
[[ $(wc -l <"$work/all.jsonl") == 4 ]] || fail "four records a line each: $(cat "$work/all.jsonl")"
grep -qx "export: 4 records written" "$work/err" || fail "the summary goes to standard error"
validate "$work/all.json" "$work/all.jsonl"
ls "$corv" | grep -q tmp && fail "a temporary file left in the start-up directory"

run find maze >"$work/found" 2>"$work/err" || fail "find maze: status $?"
[[ $(wc -l <"$work/found") == 1 ]] && grep -q "MAZE.TXT" "$work/found" || fail "find: $(cat "$work/found")"
run find --json maze >"$work/found.jsonl" || fail "find --json"
cp "$work/found.jsonl" "$work/found2.jsonl"
validate "$work/found2.jsonl"
set +e
run find no-such-word >"$work/found"; status=$?
set -e
[[ $status == 1 && ! -s $work/found ]] || fail "find without a match: status $status"
set +e
run find maze --area 99 >/dev/null 2>&1; status=$?
set -e
[[ $status == 2 ]] || fail "find in an area that does not exist: status $status"
echo "catalogue commands: ok"
