#!/usr/bin/env python3
"""What a player hears, in figures.

  analyse WAV [--segment NAME:FROM:TO ...]
      Per segment (seconds; TO may be 'end'): the share of 100 ms windows
      that are silent (RMS of both channels below -60 dBFS) and digitally
      silent (below -90 dBFS), the peak in dBFS and how many samples reach
      -1 dBFS or more, and the stereo separation (side-to-mid energy in dB,
      -inf for mono, and the left/right correlation, 1.0 for mono).

  suite --runner PATH [--out DIR] [--runs NAME ...]
      Records each run of the suite in a real window under xvfb-run, in real
      time, through OpenAL Soft's wave writer, then analyses the level part
      and the finale part of each recording. The runs are the first two
      shipped levels played by the autoplay bot: level 1 good (the security
      post won: gates, ladder, castle, dance), level 1 careless (stopped by
      the guards), level 2 good (a full coach ride to the prince and the
      shoe) and level 2 random (a short ride). The time to the finale comes
      from the level checker next to the runner (headless, same seed); the
      recording is lined up on game time by its length, since the run stops
      at a known game time.

Pure standard library: reads 16-bit PCM and 32-bit float WAV files.
"""
import argparse
import array
import json
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile

SILENT_DBFS = -60.0
DIGITAL_SILENCE_DBFS = -90.0
CLIP_DBFS = -1.0
WINDOW_SECONDS = 0.1


def read_wav(path):
    """(rate, channels, samples as a flat array of floats, interleaved)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        sys.exit(f"{path}: not a WAV file")
    pos, fmt, pcm = 12, None, None
    while pos + 8 <= len(data):
        tag, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        body = data[pos + 8:pos + 8 + size]
        if tag == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
            if fmt[0] == 0xFFFE and len(body) >= 26:  # extensible: the sub-format's first field
                fmt = (struct.unpack("<H", body[24:26])[0],) + fmt[1:]
        elif tag == b"data":
            # The wave writer of a run that was stopped may leave the size unset.
            pcm = data[pos + 8:] if size in (0, 0xFFFFFFFF) or pos + 8 + size > len(data) else body
        pos += 8 + size + (size & 1)
        if size in (0, 0xFFFFFFFF):
            break
    if fmt is None or pcm is None:
        sys.exit(f"{path}: no fmt or data chunk")
    kind, channels, rate, _, _, bits = fmt
    if kind == 3 and bits == 32:
        samples = array.array("f")
        samples.frombytes(pcm[: len(pcm) // 4 * 4])
    elif kind == 1 and bits == 16:
        ints = array.array("h")
        ints.frombytes(pcm[: len(pcm) // 2 * 2])
        samples = array.array("f", (v / 32768.0 for v in ints))
    else:
        sys.exit(f"{path}: format {kind} with {bits} bits is not read")
    if sys.byteorder != "little":
        samples.byteswap()
    return rate, channels, samples


def db(x):
    return 20 * math.log10(x) if x > 0 else float("-inf")


def analyse(rate, channels, samples, start_s, end_s):
    frames = len(samples) // channels
    a = max(0, int(start_s * rate))
    b = min(frames, int(end_s * rate)) if end_s is not None else frames
    window = int(WINDOW_SECONDS * rate)
    windows = silent = digital = 0
    peak = 0.0
    over = 0
    clip = 10 ** (CLIP_DBFS / 20)
    mid = side = ll = rr = lr = 0.0
    for w in range(a, b - window + 1, window):
        chunk = samples[w * channels:(w + window) * channels]
        energy = math.fsum(v * v for v in chunk)
        rms = math.sqrt(energy / len(chunk))
        windows += 1
        silent += db(rms) < SILENT_DBFS
        digital += db(rms) < DIGITAL_SILENCE_DBFS
        top = max(max(chunk), -min(chunk))
        peak = max(peak, top)
        if top >= clip:
            over += sum(1 for v in chunk if abs(v) >= clip)
        if channels == 2:
            left, right = chunk[0::2], chunk[1::2]
            for l, r in zip(left, right):
                mid += (l + r) * (l + r)
                side += (l - r) * (l - r)
                ll += l * l
                rr += r * r
                lr += l * r
    result = {
        "seconds": round((b - a) / rate, 1),
        "windows": windows,
        "silent_share": silent / windows if windows else 0.0,
        "digital_silence_share": digital / windows if windows else 0.0,
        "peak_dbfs": db(peak),
        "samples_at_or_over_-1dBFS": over,
    }
    if channels == 2:
        result["side_to_mid_db"] = 10 * math.log10(side / mid) if mid > 0 and side > 0 else float("-inf")
        result["lr_correlation"] = lr / math.sqrt(ll * rr) if ll > 0 and rr > 0 else 1.0
    return result


def print_row(name, r):
    stereo = ""
    if "side_to_mid_db" in r:
        stereo = f"  side/mid {r['side_to_mid_db']:7.1f} dB  corr {r['lr_correlation']:.3f}"
    print(f"{name:28s} {r['seconds']:6.1f} s  silent {100 * r['silent_share']:5.1f} %  "
          f"(digital {100 * r['digital_silence_share']:5.1f} %)  peak {r['peak_dbfs']:6.1f} dBFS  "
          f">=-1dBFS {r['samples_at_or_over_-1dBFS']}{stereo}")


def cmd_analyse(args):
    rate, channels, samples = read_wav(args.wav)
    segments = args.segment or ["all:0:end"]
    for seg in segments:
        name, start, end = seg.split(":")
        print_row(name, analyse(rate, channels, samples, float(start), None if end == "end" else float(end)))


# ---- the suite ----

RUNS = {
    # name: (level file, skill, seconds of game time after the finale starts)
    "level1-good": ("01_meadow_morning.json", "good", 17),
    "level1-careless": ("01_meadow_morning.json", "careless", 10),
    "level2-good": ("02_sunset_hills.json", "good", 26),
    "level2-random": ("02_sunset_hills.json", "random", 16),
}
LEVEL_FROM_SECONDS = 3.0  # the level part starts after the menu and the start button


def one_level_assets(source_assets, level_file, into):
    os.makedirs(os.path.join(into, "levels"), exist_ok=True)
    shutil.copytree(os.path.join(source_assets, "tuning"), os.path.join(into, "tuning"), dirs_exist_ok=True)
    shutil.copy(os.path.join(source_assets, "levels", level_file), os.path.join(into, "levels", level_file))
    with open(os.path.join(into, "levels", "levels.json"), "w") as f:
        json.dump({"levels": [level_file]}, f)


def finale_seconds(checker, assets, skill):
    out = subprocess.run([checker, "--json", "--levels-dir", os.path.join(assets, "levels"), "--assets-dir", assets],
                         capture_output=True, text=True)
    report = json.loads(out.stdout)
    for level in report.get("levels", []):
        for run in level.get("runs", []):
            if run.get("skill") == skill:
                return float(run["secondsToEnd"])
    sys.exit(f"level checker gave no {skill} run: {out.stdout[:300]}")


def cmd_suite(args):
    here = os.path.dirname(os.path.abspath(__file__))
    source_assets = args.assets or os.path.join(os.path.dirname(here), "assets")
    checker = args.checker or os.path.join(os.path.dirname(args.runner), "level_checker")
    os.makedirs(args.out, exist_ok=True)
    for name in args.runs or RUNS:
        level_file, skill, after = RUNS[name]
        work = tempfile.mkdtemp(prefix="sound_", dir=args.out)
        assets = os.path.join(work, "assets")
        one_level_assets(source_assets, level_file, assets)
        t_finale = finale_seconds(checker, assets, skill)
        stop = t_finale + after
        wav = os.path.join(args.out, name + ".wav")
        conf = os.path.join(work, "alsoft.conf")
        with open(conf, "w") as f:
            f.write(f"[general]\nchannels=stereo\n[wave]\nfile={wav}\n")
        env = dict(os.environ, ALSOFT_DRIVERS="wave", ALSOFT_CONF=conf, RUNNER_ASSETS_DIR=assets)
        env.pop("SDL_VIDEODRIVER", None)
        subprocess.run(["xvfb-run", "-a", args.runner, "--window", "--size", args.size, "--autoplay", skill,
                        "--seconds", f"{stop:.1f}", "--data-dir", os.path.join(work, "data"), "--reset-progress"],
                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        rate, channels, samples = read_wav(wav)
        length = len(samples) / channels / rate
        offset = max(0.0, length - stop)  # recording seconds before game time 0
        print(f"{name}: {length:.1f} s recorded, finale at {t_finale:.1f} s of game time (+{offset:.1f} s)")
        print_row("  level", analyse(rate, channels, samples, offset + LEVEL_FROM_SECONDS, offset + t_finale))
        print_row("  finale", analyse(rate, channels, samples, offset + t_finale, length - 0.3))
        sys.stdout.flush()
        shutil.rmtree(work, ignore_errors=True)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = p.add_subparsers(dest="cmd", required=True)
    a = sub.add_parser("analyse")
    a.add_argument("wav")
    a.add_argument("--segment", action="append", help="NAME:FROM:TO in seconds (TO may be 'end')")
    s = sub.add_parser("suite")
    s.add_argument("--runner", required=True)
    s.add_argument("--checker", help="level_checker (default: next to the runner)")
    s.add_argument("--assets", help="the game's assets folder (default: this repository's)")
    s.add_argument("--out", default="/tmp/sound_suite")
    s.add_argument("--size", default="360x640")
    s.add_argument("--runs", nargs="*", choices=list(RUNS))
    args = p.parse_args()
    {"analyse": cmd_analyse, "suite": cmd_suite}[args.cmd](args)


if __name__ == "__main__":
    main()
