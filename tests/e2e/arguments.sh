#!/usr/bin/env bash
# The real binary's command line, without a terminal: --help and --version
# answer on standard output with status 0; a word that is no command is
# refused with status 2 and one line, before the terminal is looked at.
source "$(dirname "$0")/helpers.bash"

help=$("$binary" --help </dev/null) || fail "--help ended with status $?"
[[ "$help" == "Usage: corvantile [--help | --version]"* ]] || fail "--help: $help"
grep -q "CORVANTILE_DRIVE_C" <<<"$help" || fail "--help names no drive variable"
[[ "$("$binary" --version </dev/null)" == "corvantile 2.10" ]] || fail "--version"
status=0
err=$("$binary" bogus </dev/null 2>&1 >/dev/null) || status=$?
[[ $status == 2 ]] || fail "an unknown argument ended with status $status"
[[ "$err" == "corvantile: unknown command 'bogus' (see corvantile --help)." ]] ||
  fail "unknown argument: $err"
echo "PASS"
