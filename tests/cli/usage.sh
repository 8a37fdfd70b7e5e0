#!/usr/bin/env bash
# The runner's own frame: version, help and the exit status of usage errors.
source "$(dirname "$0")/harness.bash" "$@"

out=$("$zorbel" --version) || fail "--version exit status $?"
[[ $out =~ ^zorbel\ [0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "--version printed '$out'"

"$zorbel" --help | grep -q 'Usage:' || fail "--help shows no usage"
for command in run exec; do
  "$zorbel" $command --help | grep -q -- '--check-stack' ||
    fail "$command --help does not offer --check-stack"
done

"$zorbel" --no-such-option >/dev/null 2>&1; status=$?
[[ $status -eq 2 ]] || fail "unknown option exit status $status"

"$zorbel" >/dev/null 2>&1; status=$?
[[ $status -eq 2 ]] || fail "no subcommand exit status $status"
echo ok
