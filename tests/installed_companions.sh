#!/usr/bin/env bash
# Runs installed kvadrix5-export, kvadrix5-check, kvadrix5-assist and
# kvadrix5-grade on a small run record: the worked example's 2 x 3 tableau,
# pivoted on (1, 1). The export's CSV of the step, the check of a right and
# a wrong hand-computed step and their gradebook must be the documented
# ones, with their exit statuses. Where kvadrix5-exercise is installed, it
# must find the kvadrix5 beside it: the answer file it writes runs to its
# solution.
#   installed_companions.sh BIN_DIRECTORY
set -euo pipefail
bin=$(cd "${1:?usage: installed_companions.sh BIN_DIRECTORY}" && pwd)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
cat >run.jsonl <<'RECORD'
{"format":"kvadrix5-record","version":1,"arithmetic":"decimal","step":0,"rows":2,"columns":3,"rowLabels":["e1","e2"],"columnLabels":["A1","A2","A3"],"cells":[[2.0,1.0,-3.5],[1.0,0.125,10.0]]}
{"format":"kvadrix5-record","version":1,"arithmetic":"decimal","step":1,"pivot":{"row":1,"column":1,"rowLabel":"e1","columnLabel":"A1"},"rows":2,"columns":3,"rowLabels":["A1","e2"],"columnLabels":["A1","A2","A3"],"cells":[[1.0,0.5,-1.75],[0.0,-0.375,11.75]]}
RECORD
printf '2\n3\n1 0.5 -1.75\n0 -0.375 11.75\n' >right.txt
printf '2\n3\n1 0.5 -1.75\n0 -0.375 11.7\n' >wrong.txt
{ echo 'step 1'; cat right.txt; } >right-block.txt
{ echo 'step 1'; cat wrong.txt; } >wrong-block.txt

failures=0
expect() {  # WHAT EXPECTED_STATUS EXPECTED_STDOUT COMMAND...
  local what=$1 expected_status=$2 expected=$3 status=0
  shift 3
  "$@" >stdout 2>stderr || status=$?
  if [[ $status != "$expected_status" || $(cat stdout) != "$expected" || -s stderr ]]; then
    echo "$what: status $status (expected $expected_status), output:" >&2
    cat stdout stderr >&2
    failures=$((failures + 1))
  fi
}

expect "kvadrix5-export csv" 0 '"After step 1: pivot (1, 1)",A1,A2,A3
A1,1.0000,0.5000,-1.7500
e2,0.0000,-0.3750,11.7500' "$bin/kvadrix5-export" --format csv --steps 1 run.jsonl
expect "kvadrix5-check, right" 0 "all 2 × 3 cells agree" "$bin/kvadrix5-check" run.jsonl 1 right.txt
expect "kvadrix5-check, wrong" 1 "e2/A3 (2, 3): yours 11.7, the run's 11.7500
1 of the 2 × 3 cells differs" "$bin/kvadrix5-check" run.jsonl 1 wrong.txt
# Step 1 leaves row e2 with two cells that are not zero, (2, 2) first. The
# assistant is built where Boost's headers are.
[[ -e $bin/kvadrix5-assist ]] && expect "kvadrix5-assist --json" 0 '{"format":"kvadrix5-assist","version":1,"step":1,"arithmetic":"decimal","admissible":[{"row":2,"column":2},{"row":2,"column":3}],"suggested":{"row":2,"column":2},"rank":null,"inverse":null,"determinant":null,"system":null,"lp":null}' \
  "$bin/kvadrix5-assist" --json run.jsonl
expect "kvadrix5-export --version" 0 "kvadrix5-export $("$bin/kvadrix5" --version | cut -d' ' -f2)" \
  "$bin/kvadrix5-export" --version

if [[ -x $bin/kvadrix5-grade ]]; then
  status=0
  "$bin/kvadrix5-grade" run.jsonl 1 right-block.txt wrong-block.txt >stdout 2>stderr || status=$?
  if [[ $status != 0 || $(cat stdout) != 'submission,notes,step 1 right,step 1 points,total
right-block.txt,,6,6,6
wrong-block.txt,,5,5,5' || $(cat stderr) != '2 submissions, mean 5.5 of 6 points
most often wrong: step 1 e2/A3 (1)' ]]; then
    echo "kvadrix5-grade: status $status, output:" >&2
    cat stdout stderr >&2
    failures=$((failures + 1))
  fi
fi
if [[ -x $bin/kvadrix5-exercise ]]; then
  expect "kvadrix5-exercise" 0 "" "$bin/kvadrix5-exercise" --seed 3 set
  mkdir again && cp set/exercise-1/data.txt set/exercise-1/answers.txt again/
  (cd again && "$bin/kvadrix5" <answers.txt >/dev/null)
  cmp -s again/solution.txt set/exercise-1/solution.txt || {
    echo "kvadrix5-exercise: its answer file does not give its solution" >&2
    failures=$((failures + 1))
  }
fi

if ((failures)); then
  echo "$failures check(s) failed for the companions in $bin" >&2
  exit 1
fi
echo "the companions passed in $bin"
