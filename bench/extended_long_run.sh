#!/usr/bin/env bash
# The long differential run of the software extended type: 10^9 random
# operations checked bit for bit against the x87 unit (where long double is
# its format), and 10^6 per shard against MPFR (where it is installed),
# in shards with seeds of their own, run side by side.
#
#   bash bench/extended_long_run.sh [OPERATIONS [SHARDS]]
#
# OPERATIONS defaults to 10^9 and SHARDS to 4 (one core each). The test
# binary is built in release mode in build-bench-extended/; each shard's
# report is kept there as shard-N.log.
set -euo pipefail
cd "$(dirname "$0")/.."

operations=${1:-1000000000}
shards=${2:-4}
build=build-bench-extended

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKVADRIX5_TESTS=ON >/dev/null
cmake --build "$build" -j4 --target soft_extended_test >/dev/null

start=$(date +%s)
pids=()
for ((k = 0; k < shards; k++)); do
  KVADRIX5_EXTENDED_OPERATIONS=$(((operations + shards - 1) / shards)) KVADRIX5_EXTENDED_SEED=$((7001 + k)) \
    "$build"/soft_extended_test --gtest_filter='ExtendedAgainst*.RandomOperations*' >"$build/shard-$k.log" 2>&1 &
  pids+=($!)
done
failed=0
for k in "${!pids[@]}"; do
  if wait "${pids[$k]}"; then
    echo "shard $k (seed $((7001 + k))): passed"
  else
    echo "shard $k (seed $((7001 + k))): FAILED, see $build/shard-$k.log"
    failed=1
  fi
done
grep -h -o 'RandomOperations[A-Za-z]* ([0-9]* ms)' "$build"/shard-*.log | sort | uniq -c || true
echo "$operations operations against the x87 unit in $shards shards: $(($(date +%s) - start)) s"
exit "$failed"
