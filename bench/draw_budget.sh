#!/usr/bin/env bash
# Draw calls and triangles of every drawn frame of every shipped level
# against the frame's budget (100 calls, 200k triangles): the good bot plays
# each level once offscreen (real GL) with --frame-stats, several levels at
# a time, each from a fresh save that starts at that level. Prints, per
# level, the frames drawn, the peaks (and at which frame), the share of
# frames over each budget and, at the peak, where the calls went.
#
#   bench/draw_budget.sh [RUNNER] [SIZE] [LEVELS] [JOBS]
#   bench/draw_budget.sh build/release/src/app/runner 1080x2340 12 4
#   DRAW_BUDGET_KEEP=DIR keeps the per-frame files (DIR/level_N.txt)
set -euo pipefail
runner=${1:-build/release/src/app/runner}
size=${2:-720x1280}
levels=${3:-12}
jobs=${4:-4}
out=${DRAW_BUDGET_KEEP:-$(mktemp -d)}
mkdir -p "$out"
[[ -z ${DRAW_BUDGET_KEEP:-} ]] && trap 'rm -rf "$out"' EXIT
export SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null

play() {  # level number from 1
  local n=$1 data="$out/data_$1"
  rm -rf "$data" && mkdir -p "$data"
  # The save the game reads at start: the level to play next.
  sqlite3 "$data/progress.db" "CREATE TABLE kv(k TEXT PRIMARY KEY, v INTEGER) WITHOUT ROWID;
    PRAGMA user_version=1; INSERT INTO kv VALUES('LastPlayedLevelIndex', $((n - 1)));"
  "$runner" --offscreen --mute --autoplay good --levels 1 --size "$size" --data-dir "$data" \
    --frame-stats "$out/level_$n.txt" ${DRAW_BUDGET_RUNNER_ARGS:---count-draws-only} >"$out/log_$n.txt" 2>&1 || { echo "level $n: runner failed"; tail -5 "$out/log_$n.txt"; }
}
export -f play
export runner size out

seq 1 "$levels" | xargs -P "$jobs" -I{} bash -c 'play {}'

echo "size $size; budget 100 calls, 200000 triangles; columns at the call peak: ui shadow opaque transparent particles"
printf '%-6s %7s %6s %7s %8s %8s %7s %7s  %s\n' level frames calls atframe triangles atframe over100 over200k "at the call peak"
all=$(mktemp)
for n in $(seq 1 "$levels"); do
  f="$out/level_$n.txt"
  [[ -s $f ]] || continue
  tail -n +2 "$f" >>"$all"
  awk -v n="$n" 'NR > 1 {
      frames++; if ($4 > 100) oc++; if ($5 > 200000) ot++
      if ($4 > mc) { mc = $4; mcf = $1; split($0, peak, " ") }
      if ($5 > mt) { mt = $5; mtf = $1 }
    } END {
      printf "%-6d %7d %6d %7d %8d %8d %6.1f%% %6.1f%%  %d %d %d %d %d (level index %d)\n", n, frames, mc, mcf, mt, mtf,
             100 * oc / frames, 100 * ot / frames, peak[6], peak[7], peak[8], peak[9], peak[10], peak[3]
    }' "$f"
done
awk 'BEGIN { mc = 0; mt = 0 } { frames++; if ($4 > 100) oc++; if ($5 > 200000) ot++; if ($4 > mc) mc = $4; if ($5 > mt) mt = $5 }
     END { printf "all    %7d %6d %7s %8d %8s %6.1f%% %6.1f%%\n", frames, mc, "", mt, "", 100 * oc / frames, 100 * ot / frames }' "$all"
rm -f "$all"
