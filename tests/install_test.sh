#!/usr/bin/env bash
# Installs the build under a fresh staging folder (DESTDIR, so the build's
# own prefix is kept) and checks the layout, that the manual pages name the
# documentation folder of that prefix, and that the installed programs run:
# the end-to-end session, and the example answer file in a copy of the
# installed examples.
#   install_test.sh BUILD_DIRECTORY SOURCE_DIRECTORY INSTALL_PREFIX DOC_DIRECTORY PROGRAM...
# PROGRAM... are the programs the build installs, each with its manual page.
set -euo pipefail
usage="usage: install_test.sh BUILD_DIRECTORY SOURCE_DIRECTORY INSTALL_PREFIX DOC_DIRECTORY PROGRAM..."
build=${1:?$usage}
source_dir=$(cd "${2:?$usage}" && pwd)
install_prefix=${3:?$usage}
doc_dir=${4:?$usage}
shift 4
programs=("$@")
((${#programs[@]})) || { echo "$usage" >&2; exit 2; }

staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
DESTDIR=$staging cmake --install "$build" >/dev/null
prefix=$staging$install_prefix
docs=$staging$doc_dir

missing=0
installed=()
for program in "${programs[@]}"; do
  installed+=("$prefix/bin/$program" "$prefix/share/man/man1/$program.1.gz")
done
for file in "${installed[@]}" \
  "$docs"/README.md "$docs"/LICENSE "$docs"/copyright "$docs"/changelog.gz \
  "$docs"/examples/answers.txt "$docs"/examples/data.txt; do
  if [[ ! -f $file ]]; then
    echo "not installed: ${file#"$staging"}" >&2
    missing=1
  fi
done
((missing == 0)) || exit 1
# The guides are installed as the source holds them, beside the README
# whose links name docs/.
if ! diff -r "$source_dir/docs" "$docs/docs" >&2; then
  echo "the installed guides differ from docs/" >&2
  exit 1
fi

# The pages are written for /usr; installed, they name this prefix's folder.
for program in "${programs[@]}"; do
  page=$program.1
  text=$(gzip -dc "$prefix/share/man/man1/$page.gz")
  if [[ $doc_dir != /usr/share/doc/kvadrix5 ]] && grep -q '/usr/share/doc/kvadrix5' <<<"$text"; then
    echo "$page names /usr/share/doc/kvadrix5, not $doc_dir" >&2
    exit 1
  fi
done
grep -q "$doc_dir/examples" <(gzip -dc "$prefix/share/man/man1/kvadrix5.1.gz") ||
  { echo "kvadrix5.1 does not name $doc_dir/examples" >&2; exit 1; }
# Every page sends its reader on to the user's guide, where it is installed.
for program in "${programs[@]}"; do
  page=$program.1
  grep -q "$doc_dir/docs/guide.md" <(gzip -dc "$prefix/share/man/man1/$page.gz") ||
    { echo "$page does not name $doc_dir/docs/guide.md" >&2; exit 1; }
done

"$source_dir"/tests/installed_session.sh "$prefix/bin" "$source_dir"
if [[ " ${programs[*]} " == *" kvadrix5-export "* ]]; then
  "$source_dir"/tests/installed_companions.sh "$prefix/bin"
fi

# The example answer file reads examples/data.txt (a 3 x 3 tableau), pivots
# on (2, 1) and then on (1, 2), and writes transcript.txt. After the second
# step the first row holds negative zeros: row 1 had +0 in columns 1 and 3
# and was divided by the pivot -1.5.
work="$staging/try"
mkdir -p "$work"
cp -r "$docs/examples" "$work/"
status=0
(cd "$work" && "$prefix/bin/kvadrix5" <examples/answers.txt >screen.txt 2>stderr.txt) || status=$?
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
echo "install into $install_prefix (staged in $staging) passed"
