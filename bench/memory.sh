#!/usr/bin/env bash
# Resident memory of the game over a run of several levels: a bot plays them
# offscreen (real GL, Mesa's software rasteriser here) with its progress kept
# on disk, and this samples the process's resident set every few seconds
# (MEMORY_SAMPLE_SECONDS, default 5) and at the end of each level, then
# /usr/bin/time -v gives the peak. Flat means the samples after each level
# stay where the first level's were.
#
#   bench/memory.sh [RUNNER] [LEVELS] [SIZE] [extra runner options...]
#   bench/memory.sh build/release/src/app/runner 12 720x1280
#   RUNNER_HEADLESS=1 bench/memory.sh ...   (no GL: the game's own share)
#   RUNNER_BOT=random bench/memory.sh ...   (the bot's skill, default good)
# A sanitizer build's report (address, leak, undefined) fails the run.
set -euo pipefail
runner=${1:-build/release/src/app/runner}
levels=${2:-12}
size=${3:-720x1280}
shift $(( $# < 3 ? $# : 3 ))
mode=--offscreen
[[ -n ${RUNNER_HEADLESS:-} ]] && mode=--headless
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null
# A sanitizer's first report ends the run (the undefined one only warns by default).
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
/usr/bin/time -v -o "$out/time" "$runner" "$mode" --mute --autoplay "${RUNNER_BOT:-good}" --levels "$levels" \
  --size "$size" --data-dir "$out" --reset-progress "$@" >"$out/log" 2>&1 &
pid=$!
start=$(date +%s)
every=${MEMORY_SAMPLE_SECONDS:-5}
echo "seconds  resident_MB  levels_ended"
ended=0 lastPrint=-$every first="" last=""
while kill -0 "$pid" 2>/dev/null; do
  child=$(pgrep -P "$pid" | head -1 || true)
  kb=""
  [[ -n $child && -r /proc/$child/status ]] && kb=$(awk '/VmRSS/ {print $2}' "/proc/$child/status" 2>/dev/null || true)
  if [[ -n $kb ]]; then
    now=$(( $(date +%s) - start ))
    mb=$(echo "scale=1; $kb / 1024" | bc -l)
    n=$(grep -c '^level ' "$out/log" 2>/dev/null || true)
    # The first sample after a level's end line is that level's figure.
    if [[ ${n:-0} -gt $ended ]]; then
      ended=$n
      [[ -z $first ]] && first="$mb MB after level $n"
      last="$mb MB after level $n"
    fi
    if (( now - lastPrint >= every )); then
      printf '%7d  %11s  %12d\n' "$now" "$mb" "$ended"
      lastPrint=$now
    fi
  fi
  sleep 0.5
done
status=0
wait "$pid" || status=$?
if (( status != 0 )) || grep -q "Sanitizer\|runtime error:" "$out/log"; then
  echo "runner failed (exit $status):"
  grep -m1 -A30 "Sanitizer\|runtime error:" "$out/log" || tail -20 "$out/log"
  exit 1
fi
grep -h "drawn .* frames" "$out/log" || true
echo "levels played: $(grep -c '^level ' "$out/log" || true) of $levels at $size ($mode, ${RUNNER_BOT:-good} bot)"
grep '^level ' "$out/log" | awk '{for (i = 1; i <= NF; ++i) if ($i == "won" || $i == "failed") r[$i]++} END {printf "ended: %d won, %d failed\n", r["won"], r["failed"]}'
echo "resident: ${first:-no sample} first, ${last:-no sample} last"
awk -F': ' '/Maximum resident set size/ {printf "peak resident: %.1f MB\n", $2 / 1024}
            /Elapsed \(wall clock\)/ {print "wall clock: " $2}
            /User time/ {user = $2} /System time/ {printf "processor time: %.1f s\n", user + $2}' "$out/time"
