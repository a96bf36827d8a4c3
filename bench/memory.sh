#!/usr/bin/env bash
# Resident memory of the game over a run of several levels: the good bot
# plays them offscreen (real GL, Mesa's software rasteriser here) and this
# samples the process's resident set every few seconds (MEMORY_SAMPLE_SECONDS, default 5), then /usr/bin/time -v
# gives the peak. Flat means the samples after each level's start stay
# where the first level's were.
#
#   bench/memory.sh [RUNNER] [LEVELS] [SIZE] [extra runner options...]
#   bench/memory.sh build/release/src/app/runner 12 720x1280
#   RUNNER_HEADLESS=1 bench/memory.sh ...   (no GL: the game's own share)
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
/usr/bin/time -v -o "$out/time" "$runner" "$mode" --mute --autoplay good --levels "$levels" --size "$size" \
  --data-dir "$out" --reset-progress "$@" >"$out/log" 2>&1 &
pid=$!
start=$(date +%s)
echo "seconds  resident_MB"
while kill -0 "$pid" 2>/dev/null; do
  child=$(pgrep -P "$pid" | head -1 || true)
  if [[ -n $child && -r /proc/$child/status ]]; then
    kb=$(awk '/VmRSS/ {print $2}' "/proc/$child/status" 2>/dev/null || true)
    [[ -n $kb ]] && printf '%7d  %8.1f\n' $(( $(date +%s) - start )) "$(echo "$kb / 1024" | bc -l)"
  fi
  sleep "${MEMORY_SAMPLE_SECONDS:-5}"
done
wait "$pid" || { echo "runner failed:"; tail -20 "$out/log"; exit 1; }
grep -h "drawn .* frames" "$out/log" || true
echo "levels played: $levels at $size ($mode)"
awk -F': ' '/Maximum resident set size/ {printf "peak resident: %.1f MB\n", $2 / 1024}
            /Elapsed \(wall clock\)/ {print "wall clock: " $2}' "$out/time"
