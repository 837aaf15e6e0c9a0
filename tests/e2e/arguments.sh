#!/usr/bin/env bash
# The real binary's command line, without a terminal: --help and --version
# answer on standard output with status 0; other arguments are refused with
# status 1 before the terminal is looked at.
source "$(dirname "$0")/helpers.bash"

help=$("$binary" --help </dev/null) || fail "--help ended with status $?"
[[ "$help" == "Usage: corvantile [--help | --version]"* ]] || fail "--help: $help"
grep -q "CORVANTILE_DRIVE_C" <<<"$help" || fail "--help names no drive variable"
[[ "$("$binary" --version </dev/null)" == "corvantile 2.10" ]] || fail "--version"
status=0
err=$("$binary" lists </dev/null 2>&1 >/dev/null) || status=$?
[[ $status == 1 ]] || fail "an unknown argument ended with status $status"
[[ "$err" == "corvantile takes no arguments but --help and --version; see corvantile --help." ]] ||
  fail "unknown argument: $err"
echo "PASS"
