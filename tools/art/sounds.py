#!/usr/bin/env python3
"""Synthesises every sound effect with sox, levels them to one loudness and encodes MP3 with lame.

    tools/art/sounds.py [--only NAME]

The tunes lean on the Hijaz scale (A, B-flat, C-sharp, D, E, F, G), which suits the Ramadan
night. Writes res/sounds/*.mp3 and res/sounds/manifest.json.
"""
import argparse
import json
import math
import os
import struct
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
OUT = os.path.join(ROOT, "res", "sounds")
RATE = 44100
TARGET_RMS_PEAK = -13.0     # dBFS of the loudest 50 ms of every sound
PEAK_CEILING = -1.0         # dBFS, never clipped

A4 = 440.0
HIJAZ = [0, 1, 4, 5, 7, 8, 10, 12, 13, 16, 17, 19]   # semitones above A


def hz(semitones, base=A4):
    return base * 2 ** (semitones / 12.0)


class Synth:
    def __init__(self, work):
        self.work = work
        self.n = 0

    def _file(self):
        self.n += 1
        return os.path.join(self.work, "p%03d.wav" % self.n)

    def sox(self, inputs, effects, out=None):
        out = out or self._file()
        cmd = ["sox"] + (inputs or ["-n"]) + ["-r", str(RATE), "-c", "1", "-b", "16", out] + effects
        subprocess.run(cmd, check=True, stderr=subprocess.PIPE)
        return out

    def bell(self, f, dur=0.45, bright=0.25, at=0.0):
        """A struck tone: fundamental with a marimba-like fourth partial, fast decay."""
        p = self.sox(None, ["synth", str(dur), "sine", "%.2f" % f, "fade", "q", "0.004", str(dur), str(dur * 0.95)])
        over = self.sox(None, ["synth", str(dur), "sine", "%.2f" % (f * 4.0), "fade", "q", "0.002", str(dur),
                               str(dur * 0.98), "vol", str(bright)])
        octave = self.sox(None, ["synth", str(dur), "sine", "%.2f" % (f * 2.0), "fade", "q", "0.003", str(dur),
                                 str(dur * 0.9), "vol", "0.3"])
        mixed = self.sox(["-m", p, over, octave], [])
        return self.delay(mixed, at) if at else mixed

    def tone(self, kind, dur, f, effects=(), at=0.0):
        p = self.sox(None, ["synth", str(dur), kind, f] + list(effects))
        return self.delay(p, at) if at else p

    def noise(self, kind, dur, effects=(), at=0.0):
        p = self.sox(None, ["synth", str(dur), kind] + list(effects))
        return self.delay(p, at) if at else p

    def delay(self, path, seconds):
        return self.sox([path], ["pad", "%.3f" % seconds])

    def mix(self, *paths, effects=()):
        if len(paths) == 1:
            return self.sox([paths[0]], list(effects))
        return self.sox(["-m"] + [x for p in paths for x in ("-v", "1", p)], list(effects))


def recipes(s):
    """Each sound as a function of the synth, returning the final wav."""
    r = {}
    for i in range(10):
        # keys by position: a rising scale, one note per answer slot
        r["a%d" % (i + 1)] = lambda i=i: s.bell(hz(HIJAZ[i]), 0.32, 0.2)
    r["tap1"] = lambda: s.tone("sine", 0.07, "1100-520", ["fade", "q", "0.002", "0.07", "0.06"])
    r["key_click2"] = lambda: s.mix(
        s.noise("pinknoise", 0.025, ["highpass", "2500", "fade", "q", "0.001", "0.025", "0.022"]),
        s.tone("sine", 0.04, "1900", ["fade", "q", "0.001", "0.04", "0.036", "vol", "0.5"]))
    r["correctAnswer2"] = lambda: s.mix(
        *[s.bell(hz(n, 880), 0.55, 0.2, at=k * 0.075) for k, n in enumerate([0, 4, 7, 12])],
        effects=["reverb", "25"])
    r["wrongAnswer2"] = lambda: s.mix(
        s.tone("square", 0.16, "233", ["lowpass", "900", "fade", "q", "0.005", "0.16", "0.05", "vol", "0.5"]),
        s.tone("square", 0.26, "185", ["lowpass", "800", "fade", "q", "0.005", "0.26", "0.12", "vol", "0.5"], at=0.17))
    r["game_win2"] = lambda: s.mix(
        *([s.bell(hz(n), 0.4, 0.2, at=k * 0.1) for k, n in enumerate([0, 4, 7, 12, 16])]
          + [s.bell(hz(n, 880), 1.3, 0.15, at=0.52) for n in (0, 4, 7)]),
        effects=["reverb", "40"])
    r["intro"] = lambda: s.mix(
        *([s.bell(hz(n, 587.33), 0.5, 0.15, at=k * 0.14) for k, n in enumerate([0, 1, 4, 5, 7, 8, 12])]
          + [s.tone("sine", 1.4, "%.2f" % hz(n, 587.33), ["fade", "q", "0.3", "1.4", "0.8", "vol", "0.3"], at=0.9)
             for n in (0, 7, 12)]),
        effects=["reverb", "55"])
    r["showQImg"] = lambda: s.mix(
        s.noise("pinknoise", 0.4, ["bandpass", "1800", "1.2q", "fade", "q", "0.2", "0.4", "0.2", "vol", "0.6"]),
        s.bell(hz(7, 880), 0.35, 0.2, at=0.22), effects=["reverb", "20"])
    r["showQTxt"] = lambda: s.mix(
        s.noise("whitenoise", 0.09, ["highpass", "3000", "fade", "q", "0.01", "0.09", "0.07", "vol", "0.35"]),
        s.tone("sine", 0.12, "620-960", ["fade", "q", "0.004", "0.12", "0.09"], at=0.04))
    r["starsAchieve1"] = lambda: s.mix(
        *([s.bell(hz(n, 880), 0.3, 0.3, at=k * 0.055) for k, n in enumerate([0, 4, 7, 12, 16, 19])]
          + [s.tone("sine", 1.1, "%.2f" % hz(n, 1760), ["tremolo", "9", "60", "fade", "q", "0.05", "1.1", "0.8",
                                                       "vol", "0.35"], at=0.35) for n in (0, 7)]),
        effects=["reverb", "45"])
    r["groupOpened"] = lambda: s.mix(
        *([s.tone("sine", 1.0, "%.2f" % hz(n), ["fade", "q", "0.35", "1.0", "0.6", "vol", "0.45"]) for n in (0, 7, 12)]
          + [s.bell(hz(16, 880), 0.5, 0.25, at=0.35)]),
        effects=["reverb", "40"])
    r["positiveaward01"] = lambda: s.mix(s.bell(hz(14, 880), 0.12, 0.5), s.bell(hz(19, 880), 0.45, 0.4, at=0.08))
    r["unlock_level"] = lambda: s.mix(
        s.noise("whitenoise", 0.03, ["highpass", "1500", "fade", "q", "0.001", "0.03", "0.025", "vol", "0.6"]),
        s.tone("sine", 0.5, "%.2f-%.2f" % (hz(4, 880), hz(12, 880)), ["fade", "q", "0.01", "0.5", "0.35", "vol", "0.6"], at=0.05),
        s.bell(hz(12, 880), 0.45, 0.25, at=0.3), effects=["reverb", "30"])
    r["dialog_appear"] = lambda: s.tone("sine", 0.14, "380-900", ["fade", "q", "0.01", "0.14", "0.08"])
    r["camFocus"] = lambda: s.mix(
        s.tone("square", 0.45, "95", ["lowpass", "700", "tremolo", "28", "80", "fade", "q", "0.05", "0.45", "0.1", "vol", "0.5"]),
        s.noise("brownnoise", 0.45, ["lowpass", "1200", "fade", "q", "0.05", "0.45", "0.1", "vol", "0.4"]),
        s.noise("whitenoise", 0.015, ["highpass", "2000", "vol", "0.5"], at=0.46))
    r["camFlash"] = lambda: s.mix(
        s.noise("whitenoise", 0.06, ["highpass", "1200", "lowpass", "7000", "fade", "q", "0.002", "0.06", "0.05"]),
        s.noise("whitenoise", 0.09, ["highpass", "800", "lowpass", "6000", "fade", "q", "0.002", "0.09", "0.08",
                                      "vol", "0.8"], at=0.08),
        s.tone("sine", 0.35, "2800-5200", ["fade", "q", "0.05", "0.35", "0.25", "vol", "0.12"], at=0.12),
        effects=["compand", "0.001,0.08", "-50,-50,-30,-24,0,-9", "0", "-60", "0.001"])   # tame the clicks' crest
    r["hintExpose2"] = lambda: s.mix(
        s.tone("sine", 0.25, "600-1800", ["fade", "q", "0.02", "0.25", "0.1", "vol", "0.4"]),
        s.bell(hz(19, 880), 0.45, 0.3, at=0.2), s.bell(hz(12, 880), 0.45, 0.3, at=0.26), effects=["reverb", "35"])
    r["hintRemove2"] = lambda: s.mix(
        s.noise("pinknoise", 0.32, ["lowpass", "2500", "fade", "q", "0.04", "0.32", "0.22", "vol", "0.5"]),
        s.tone("sine", 0.3, "1100-280", ["fade", "q", "0.01", "0.3", "0.2", "vol", "0.6"]))
    r["noti"] = lambda: s.mix(s.bell(hz(7, 880), 0.3, 0.25), s.bell(hz(12, 880), 0.6, 0.25, at=0.16),
                              effects=["reverb", "30"])
    return r


def stats(path):
    """Peak and loudest 50 ms (windows a quarter apart), in dBFS, and the length in seconds."""
    raw = subprocess.run(["sox", path, "-t", "raw", "-e", "signed", "-b", "16", "-c", "1", "-r", str(RATE), "-"],
                         check=True, stdout=subprocess.PIPE).stdout
    x = struct.unpack("<%dh" % (len(raw) // 2), raw)
    win = min(RATE // 20, len(x))
    sq = [0]
    for v in x:
        sq.append(sq[-1] + (v / 32768.0) ** 2)
    loudest = max((sq[i + win] - sq[i]) / win for i in range(0, len(x) - win + 1, max(1, win // 4)))
    peak = max(abs(v) for v in x) / 32768.0
    db = lambda v: 20 * math.log10(max(v, 1e-9))
    return round(db(peak), 2), round(db(math.sqrt(loudest)), 2), len(x) / RATE


def level(s, raw):
    """Brings the loudest 50 ms to the target level, lowered if the peak would pass the ceiling."""
    peak, rms_pk, _ = stats(raw)
    gain = TARGET_RMS_PEAK - rms_pk
    gain = min(gain, PEAK_CEILING - peak)
    # trim the silent ends, then close the tail with a short fade so it never ends on a click
    trimmed = s.sox([raw], ["gain", "%.2f" % gain, "silence", "1", "0.001", "-70d", "reverse", "silence", "1",
                            "0.002", "-70d", "reverse"])
    return s.sox([trimmed], ["fade", "q", "0", "-0", "0.01"])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--only")
    args = ap.parse_args()
    for tool in ("sox", "lame"):
        if not shutil.which(tool):
            sys.exit("%s is missing: run tools/art/setup.sh" % tool)
    os.makedirs(OUT, exist_ok=True)
    report = []
    with tempfile.TemporaryDirectory() as work:
        s = Synth(work)
        for name, make in sorted(recipes(s).items()):
            if args.only and args.only != name:
                continue
            wav = level(s, make())
            mp3 = os.path.join(OUT, name + ".mp3")
            subprocess.run(["lame", "--quiet", "-m", "m", "-b", "96", "--resample", "44.1", "--noreplaygain",
                            "--tt", name, wav, mp3], check=True)
            peak, rms_pk, length = stats(wav)
            report.append({"path": "res/sounds/%s.mp3" % name, "seconds": round(length, 3),
                           "peakDb": peak, "loudestRmsDb": rms_pk})
            print("%-18s %5.2f s  peak %6.1f dB  loudest 50 ms %6.1f dB  %5.1f kB" % (
                name, length, peak, rms_pk, os.path.getsize(mp3) / 1024))
    if not args.only:
        with open(os.path.join(OUT, "manifest.json"), "w") as f:
            json.dump({"targetLoudestRmsDb": TARGET_RMS_PEAK, "sounds": report}, f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
