#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks the layout and that the
# installed programs run: the end-to-end session, and the example answer
# file in a copy of the installed examples.
#   install_test.sh BUILD_DIRECTORY SOURCE_DIRECTORY
set -euo pipefail
build=${1:?usage: install_test.sh BUILD_DIRECTORY SOURCE_DIRECTORY}
source_dir=$(cd "${2:?usage: install_test.sh BUILD_DIRECTORY SOURCE_DIRECTORY}" && pwd)

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix/usr" >/dev/null

missing=0
for file in bin/kvadrix5 bin/kvadrix5-utf8 \
  share/man/man1/kvadrix5.1 share/man/man1/kvadrix5-utf8.1 \
  share/doc/kvadrix5/README.md share/doc/kvadrix5/LICENSE \
  share/doc/kvadrix5/examples/answers.txt share/doc/kvadrix5/examples/data.txt; do
  if [[ ! -f $prefix/usr/$file ]]; then
    echo "not installed: $file" >&2
    missing=1
  fi
done
((missing == 0)) || exit 1

"$source_dir"/tests/installed_session.sh "$prefix/usr/bin" "$source_dir"

# The example answer file reads examples/data.txt (a 3 x 3 tableau), pivots
# on (2, 1) and then on (1, 2), and writes transcript.txt. After the second
# step the first row holds negative zeros: row 1 had +0 in columns 1 and 3
# and was divided by the pivot -1.5.
work="$prefix/try"
mkdir -p "$work"
cp -r "$prefix/usr/share/doc/kvadrix5/examples" "$work/"
status=0
(cd "$work" && "$prefix/usr/bin/kvadrix5" <examples/answers.txt >screen.txt 2>stderr.txt) || status=$?
if [[ $status != 0 || -s $work/stderr.txt ]]; then
  echo "the example answer file ended with status $status:" >&2
  cat "$work/stderr.txt" >&2
  exit 1
fi
printf ' filename: transcript.txt\r\n' >"$work/expected_start"
printf '%s\r\n' \
  " A2|   -0.0000     1.0000    -0.0000 " \
  " A1|    1.0000     0.0000     1.5000 " \
  " e3|    0.0000     0.0000    -0.5000 " >"$work/expected_end"
if ! cmp -s <(head -c "$(stat -c %s "$work/expected_start")" "$work/transcript.txt") \
  "$work/expected_start" ||
  ! cmp -s <(tail -c "$(stat -c %s "$work/expected_end")" "$work/transcript.txt") \
    "$work/expected_end"; then
  echo "the example's transcript is not the documented one:" >&2
  cat -A "$work/transcript.txt" >&2
  exit 1
fi
echo "install into $prefix/usr passed"
