#!/usr/bin/env bash
# Runs every test executable of a folder once whole, in one process, in a shuffled order, so that
# a test that depends on what another left behind fails. The seed is printed; TEST_SEED repeats it.
#   scripts/run-whole-tests.sh <folder of test_*> [jobs]
set -uo pipefail
folder="$1"
jobs="${2:-2}"
seed="${TEST_SEED:-$(( (RANDOM << 15 | RANDOM) % 99999 + 1 ))}"
logs="$folder/whole-runs"
rm -rf "$logs" && mkdir -p "$logs"
echo "Whole-binary runs, shuffled with seed $seed (TEST_SEED=$seed repeats the order)"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
# The largest executables (the longest runs) start first, so that the others share the remaining
# processors with them instead of leaving one long run alone at the end. The largest one holds about
# two thirds of all the whole-run time, so it runs in as many shards as there are jobs: each shard is
# one process that runs its share of the tests shuffled (GoogleTest's own sharding).
find "$folder" -maxdepth 1 -type f -executable -name "test_*" -printf '%s %p\n' | sort -rn | cut -d' ' -f2- \
  | awk -v jobs="$jobs" 'NR == 1 && jobs > 1 { for (i = 0; i < jobs; ++i) print i, jobs, $0; next }
                         { print 0, 1, $0 }' \
  | xargs -r -d '\n' -n 1 -P "$jobs" bash -c '
  read -r shard shards path <<< "$3"
  name=$(basename "$path")
  if [ "$shards" -gt 1 ]; then name="$name.shard$(( shard + 1 ))of$shards"; fi
  if GTEST_SHARD_INDEX="$shard" GTEST_TOTAL_SHARDS="$shards" timeout 1800 "$path" --gtest_shuffle \
      --gtest_random_seed="$1" > "$2/$name.log" 2>&1; then
    echo "  $name: passed ($(grep -o "[0-9]* tests\? from [0-9]* test suites\? ran" "$2/$name.log" | head -n 1))"
  else
    echo "  $name: FAILED (seed $1)"; touch "$2/$name.failed"
  fi' _ "$seed" "$logs"
failed=$(ls "$logs"/*.failed 2>/dev/null | wc -l)
for f in "$logs"/*.failed; do
  [ -e "$f" ] || continue
  log="${f%.failed}.log"
  echo "---- $(basename "${f%.failed}") (seed $seed) ----"
  tail -n 60 "$log"
done
[ "$failed" -eq 0 ]
