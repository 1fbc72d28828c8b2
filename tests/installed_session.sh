#!/usr/bin/env bash
# Runs an end-to-end session with installed programs: kvadrix5 itself, and
# kvadrix5-utf8 started by its path, through a symbolic link in another
# directory and from PATH. Each must give the session's expected screen
# output (the companion's in UTF-8), exit status and transcript, as the
# session folder under tests/sessions/ documents them.
#   installed_session.sh BIN_DIRECTORY SOURCE_DIRECTORY
set -euo pipefail
bin=$(cd "${1:?usage: installed_session.sh BIN_DIRECTORY SOURCE_DIRECTORY}" && pwd)
session=$(cd "${2:?usage: installed_session.sh BIN_DIRECTORY SOURCE_DIRECTORY}" && pwd)/tests/sessions/keyboard_decimal

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The expected texts are UTF-8 with LF line ends; the program writes code
# page 852 with CR LF, the companion UTF-8 with CR LF.
sed 's/$/\r/' "$session/expected_stdout" >"$scratch/utf8_stdout"
iconv -f UTF-8 -t CP852 "$scratch/utf8_stdout" >"$scratch/cp852_stdout"
sed 's/$/\r/' "$session/expected_files/t.txt" | iconv -f UTF-8 -t CP852 >"$scratch/cp852_transcript"
expected_status=$(cat "$session/expected_status")

failures=0
check_run() {  # WHAT EXPECTED_STDOUT COMMAND...
  local what=$1 expected=$2
  shift 2
  local dir="$scratch/run-${what// /_}"
  mkdir -p "$dir"
  local status=0
  (cd "$dir" && "$@" <"$session/input" >stdout 2>stderr) || status=$?
  if [[ $status != "$expected_status" ]]; then
    echo "$what: exit status $status, expected $expected_status" >&2
    failures=$((failures + 1))
  fi
  if ! cmp -s "$dir/stdout" "$expected"; then
    echo "$what: standard output differs from the session's" >&2
    failures=$((failures + 1))
  fi
  if [[ -s $dir/stderr ]]; then
    echo "$what: unexpected standard error:" >&2
    cat "$dir/stderr" >&2
    failures=$((failures + 1))
  fi
  if ! cmp -s "$dir/t.txt" "$scratch/cp852_transcript"; then
    echo "$what: transcript t.txt differs from the session's" >&2
    failures=$((failures + 1))
  fi
}

mkdir -p "$scratch/elsewhere"
ln -s "$bin/kvadrix5-utf8" "$scratch/elsewhere/kv-utf8"

check_run "kvadrix5" "$scratch/cp852_stdout" "$bin/kvadrix5"
check_run "kvadrix5-utf8 by path" "$scratch/utf8_stdout" "$bin/kvadrix5-utf8"
check_run "kvadrix5-utf8 through a symlink" "$scratch/utf8_stdout" "$scratch/elsewhere/kv-utf8"
check_run "kvadrix5-utf8 from PATH" "$scratch/utf8_stdout" \
  env PATH="$bin:/usr/bin:/bin" kvadrix5-utf8

if ((failures)); then
  echo "$failures check(s) failed for the programs in $bin" >&2
  exit 1
fi
echo "session $(basename "$session") passed with the programs in $bin"
