#!/usr/bin/env bash
# Lints the manual pages with both groff and mandoc; any message fails.
# Exits 77 (skipped) when either tool is missing, unless KVADRIX5_REQUIRE_LINT
# is set, as in CI.
set -u
man_dir=${1:?usage: lint_man_pages.sh MAN_DIRECTORY}
for tool in groff mandoc; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is not installed" >&2
    [[ -n ${KVADRIX5_REQUIRE_LINT:-} ]] && exit 1
    exit 77
  fi
done
status=0
shopt -s nullglob
pages=("$man_dir"/*.1)
((${#pages[@]})) || { echo "no manual pages in $man_dir" >&2; exit 1; }
for page in "${pages[@]}"; do
  messages=$( { groff -t -man -ww -z "$page"; mandoc -Tlint "$page"; } 2>&1)
  if [[ -n $messages ]]; then
    echo "$page:" >&2
    echo "$messages" >&2
    status=1
  fi
done
exit $status
