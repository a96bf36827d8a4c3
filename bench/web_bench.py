#!/usr/bin/python3
"""The web build measured in headless Chromium (not a test; figures only):

  first frame   time from navigation to the first drawn main-menu frame,
                side by side with a bare WebGL 2 page that only clears the
                canvas (same browser, same server, runs alternated; medians)
  mid-run       the game's Engine::Step and the browser's frame interval at
                720x1280, 3 s after the good bot pressed START, next to the
                desktop build's offscreen GameFrame (build/release/bench/
                game_bench) when that is built
  download      every file of the site compressed as a web server sends it
                (gzip -9; the goal is 8 MB or less in all)

    /usr/bin/python3 bench/web_bench.py [--runs 5] [--site build/web/site]
        [--screenshots DIR]   also writes menu and mid-run PNGs at 720x1280 and 1080x2340
"""
import argparse
import gzip
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import browser  # noqa: E402

BARE_PAGE = """<!doctype html><html><head><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html,body{margin:0;height:100%;overflow:hidden}canvas{width:100vw;height:100vh;display:block}</style></head>
<body><canvas id="c"></canvas><script>
const c = document.getElementById('c');
c.width = Math.round(c.clientWidth * devicePixelRatio); c.height = Math.round(c.clientHeight * devicePixelRatio);
const gl = c.getContext('webgl2');
gl.clearColor(0.53, 0.75, 0.92, 1); gl.clear(gl.COLOR_BUFFER_BIT);
requestAnimationFrame(() => { window.firstFrameMs = performance.now(); });
</script></body></html>"""

FRAME_INTERVALS = """
const done = arguments[arguments.length - 1];
const times = [];
const tick = (t) => { times.push(t); if (times.length < 31) requestAnimationFrame(tick); else done(times); };
requestAnimationFrame(tick);"""


def wait(driver, script, seconds):
    end = time.time() + seconds
    while time.time() < end:
        value = driver.execute_script(script)
        if value:
            return value
        time.sleep(0.02)
    raise RuntimeError("timed out waiting for: " + script)


def first_frames(base, runs):
    game, bare = [], []
    with browser.chromium(360, 640, 2.0, mobile=True) as d:
        for _ in range(runs):
            d.get(base + "bare.html")
            bare.append(wait(d, "return window.firstFrameMs", 30))
            d.get(base + "index.html?mute")
            game.append(wait(d, "return window.runnerPage && window.runnerPage.firstFrameMs", 60))
    return statistics.median(game), statistics.median(bare), game, bare


def mid_run(base, shots, width, height, ratio):
    with browser.chromium(width // ratio, height // ratio, float(ratio), mobile=True) as d:
        d.get(base + "index.html?mute&reset-progress")
        wait(d, "const s = window.runnerState(); return s.ready && s.ui === 'MainMenu'", 60)
        if shots:
            d.save_screenshot(os.path.join(shots, "web-menu-%dx%d.png" % (width, height)))
        d.get(base + "index.html?mute&reset-progress&autoplay=good&levels=1")
        wait(d, "return window.runnerState().ui === 'Play'", 60)
        start = time.time()
        while time.time() - start < 3:
            time.sleep(0.1)
        steps = []
        for _ in range(20):
            steps.append(d.execute_script("return window.runnerState().stepMs"))
            time.sleep(0.05)
        d.set_script_timeout(300)
        stamps = d.execute_async_script(FRAME_INTERVALS)
        intervals = [b - a for a, b in zip(stamps, stamps[1:])]
        if shots:
            d.save_screenshot(os.path.join(shots, "web-run-%dx%d.png" % (width, height)))
        return statistics.median(steps), statistics.median(intervals)


def desktop_frame():
    exe = os.path.join(ROOT, "build", "release", "bench", "game_bench")
    if not os.path.exists(exe):
        return None
    out = subprocess.run([exe, "--benchmark_filter=GameFrame$", "--benchmark_format=json"],
                         capture_output=True, text=True, env={**os.environ, "SDL_VIDEODRIVER": "offscreen"})
    try:
        data = json.loads(out.stdout)
        return data["benchmarks"][0]["median_ms"]
    except (ValueError, KeyError, IndexError):
        return None


def download_sizes(site):
    rows = []
    for name in sorted(os.listdir(site)):
        path = os.path.join(site, name)
        if os.path.isfile(path):
            raw = open(path, "rb").read()
            rows.append((name, len(raw), len(gzip.compress(raw, 9))))
    return rows


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--site", default=os.path.join(ROOT, "build", "web", "site"))
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--screenshots")
    a = ap.parse_args()
    if a.screenshots:
        os.makedirs(a.screenshots, exist_ok=True)

    served = tempfile.mkdtemp(prefix="runner-web-bench-")
    try:
        for name in os.listdir(a.site):
            os.symlink(os.path.join(os.path.abspath(a.site), name), os.path.join(served, name))
        with open(os.path.join(served, "bare.html"), "w") as f:
            f.write(BARE_PAGE)
        with browser.serve(served) as base:
            game, bare, games, bares = first_frames(base, a.runs)
            print("first frame: game menu %.0f ms, bare WebGL 2 clear %.0f ms, ratio %.2f (goal <= 3)"
                  % (game, bare, game / bare))
            print("  runs: game %s, bare %s" % ([round(x) for x in games], [round(x) for x in bares]))
            for w, h, r in ((720, 1280, 2), (1080, 2340, 3)):
                step, interval = mid_run(base, a.screenshots, w, h, r)
                print("mid-run %dx%d: Engine::Step median %.1f ms, browser frame interval median %.1f ms"
                      % (w, h, step, interval))
    finally:
        shutil.rmtree(served, ignore_errors=True)
    desk = desktop_frame()
    print("desktop offscreen GameFrame 720x1280: %s" % ("%.1f ms" % desk if desk else "not built (release preset)"))
    rows = download_sizes(a.site)
    for name, raw, gz in rows:
        print("  %-22s %9d bytes, gzip %9d" % (name, raw, gz))
    total = sum(gz for _, _, gz in rows)
    print("download: %.2f MB gzip in all (goal <= 8 MB)" % (total / 1e6))


if __name__ == "__main__":
    main()
