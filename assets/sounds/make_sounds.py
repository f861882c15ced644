#!/usr/bin/env python3
"""Synthesises the application's sounds into AudioClips/ beside this script.

Everything is made from sine partials with soft envelopes: bell-like chimes,
marimba-like notes and warm pads, so nothing is harsh for a child's ears.
The output is deterministic; run it again after changing a sound and commit
the WAV files (16-bit mono, 22050 Hz). Loops wrap their note tails around the
end so that they repeat without a seam.
"""

import math
import os
import struct
import wave

RATE = 22050
HERE = os.path.dirname(os.path.abspath(__file__))


def note(name):
    """Frequency of a note such as 'C5' or 'F#4' (A4 = 440 Hz)."""
    names = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}
    semis = names[name[0]]
    rest = name[1:]
    if rest.startswith("#"):
        semis += 1
        rest = rest[1:]
    elif rest.startswith("b"):
        semis -= 1
        rest = rest[1:]
    octave = int(rest)
    return 440.0 * 2 ** ((semis + 12 * (octave - 4)) / 12)


# Timbres: (partial ratio, relative amplitude, decay multiplier).
BELL = [(1, 1.0, 1.0), (2.0, 0.45, 1.6), (3.01, 0.22, 2.4), (4.2, 0.12, 3.5)]
MARIMBA = [(1, 1.0, 1.0), (3.9, 0.18, 4.0), (9.8, 0.04, 8.0)]
SOFT = [(1, 1.0, 1.0), (2, 0.25, 1.5), (3, 0.08, 2.0)]
PAD = [(1, 1.0, 1.0), (2, 0.3, 1.0), (3, 0.12, 1.0), (1.003, 0.6, 1.0)]


class Track:
    def __init__(self, seconds, loop=False):
        self.n = int(seconds * RATE)
        self.loop = loop
        self.data = [0.0] * self.n

    def add(self, start, freq, length, amp, timbre=BELL, decay=6.0, attack=0.005,
            glide=0.0):
        """A struck note: fast attack, exponential decay; `glide` bends the pitch."""
        first = int(start * RATE)
        count = int(length * RATE)
        for i in range(count):
            t = i / RATE
            env = min(1.0, t / attack) if attack > 0 else 1.0
            f = freq * (1 + glide * t / length)
            v = 0.0
            for ratio, a, dm in timbre:
                v += a * math.exp(-decay * dm * t) * math.sin(2 * math.pi * f * ratio * t)
            # A short release so that every note ends at zero.
            tail = min(1.0, (count - i) / (0.01 * RATE))
            self.put(first + i, amp * env * tail * v)

    def pad(self, start, freqs, length, amp, attack=0.4, release=0.6):
        """A held chord that swells in and fades out."""
        first = int(start * RATE)
        count = int(length * RATE)
        for i in range(count):
            t = i / RATE
            env = min(1.0, t / attack, (length - t) / release)
            v = 0.0
            for f in freqs:
                for ratio, a, _ in PAD:
                    v += a * math.sin(2 * math.pi * f * ratio * t)
            self.put(first + i, amp * env * v / len(freqs))

    def put(self, index, value):
        if self.loop:
            index %= self.n
        elif index >= self.n:
            return
        self.data[index] += value

    def echo(self, delay, feedback, times=4):
        """A few soft repeats, like a small room."""
        step = int(delay * RATE)
        src = list(self.data)
        gain = 1.0
        for k in range(1, times + 1):
            gain *= feedback
            for i, v in enumerate(src):
                j = i + k * step
                if self.loop:
                    j %= self.n
                elif j >= self.n:
                    break
                self.data[j] += gain * v

    def write(self, name, peak=0.7):
        top = max(1e-9, max(abs(v) for v in self.data))
        scale = peak / top
        path = os.path.join(HERE, "AudioClips", name + ".wav")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        frames = bytearray()
        for i, v in enumerate(self.data):
            if not self.loop:
                # Fades at both ends keep the speaker from clicking.
                v *= min(1.0, i / (0.002 * RATE), (self.n - i) / (0.02 * RATE))
            frames += struct.pack("<h", int(max(-1.0, min(1.0, v * scale)) * 32767))
        with wave.open(path, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(bytes(frames))
        print(f"{path}: {self.n / RATE:.2f} s")


def button_click():
    t = Track(0.06)
    t.add(0, 1320, 0.06, 1.0, MARIMBA, decay=70, attack=0.001, glide=-0.15)
    t.write("Android/ButtonClick", 0.55)


def back_button():
    t = Track(0.2)
    t.add(0.0, note("A5"), 0.1, 1.0, MARIMBA, decay=30, attack=0.002)
    t.add(0.07, note("E5"), 0.13, 0.9, MARIMBA, decay=28, attack=0.002)
    t.write("Android/BackButton", 0.55)


def grade_selection():
    t = Track(0.35)
    t.add(0.0, note("C6"), 0.3, 0.8, BELL, decay=14)
    t.add(0.07, note("E6"), 0.28, 0.8, BELL, decay=14)
    t.write("Android/GradeSelection", 0.55)


def splash_screen():
    t = Track(2.2)
    for k, n in enumerate(["C5", "E5", "G5", "C6"]):
        t.add(0.12 * k, note(n), 1.6, 0.8, BELL, decay=3.2)
    t.add(0.55, note("E6"), 1.5, 0.45, BELL, decay=3.0)
    t.echo(0.18, 0.3, 3)
    t.write("Common/SplashScreen", 0.7)


def correct_answer():
    t = Track(0.7)
    for k, n in enumerate(["G5", "B5", "D6"]):
        t.add(0.08 * k, note(n), 0.5, 0.9, BELL, decay=8)
    t.add(0.26, note("G6"), 0.4, 0.5, BELL, decay=9)
    t.write("Android/CorrectAnswer", 0.6)


def wrong_answer():
    t = Track(0.6)
    # Two soft, low notes stepping down: "oh-oh", never a buzzer.
    t.add(0.0, note("E4"), 0.25, 1.0, SOFT, decay=7, attack=0.01)
    t.add(0.2, note("C4"), 0.38, 1.0, SOFT, decay=6, attack=0.01, glide=-0.03)
    t.write("Android/WrongAnswer", 0.55)


def five_second_timer():
    t = Track(5.0)
    for k in range(5):
        f = 1046 if k < 4 else 1568
        t.add(k * 1.0, f, 0.12, 0.8, MARIMBA, decay=40, attack=0.002)
    t.write("Android/FiveSecondTimer", 0.5)


def unlock_level():
    t = Track(1.2)
    for k, n in enumerate(["C6", "D6", "E6", "G6", "A6", "C7"]):
        t.add(0.06 * k, note(n), 0.7, 0.55, BELL, decay=7)
    t.echo(0.12, 0.25, 2)
    t.write("Android/UnlockLevel", 0.6)


def locked_island_click():
    t = Track(0.2)
    t.add(0, note("G3"), 0.18, 1.0, SOFT, decay=22, attack=0.003, glide=-0.1)
    t.write("Android/LockedIslandClick", 0.5)


def footstep():
    # Two soft, low taps: the explorer steps on towards the treasure.
    t = Track(0.3)
    t.add(0.0, note("D3"), 0.12, 1.0, SOFT, decay=35, attack=0.002, glide=-0.2)
    t.add(0.14, note("A2"), 0.14, 0.85, SOFT, decay=32, attack=0.002, glide=-0.2)
    t.write("Android/Footstep", 0.45)


def level_completion():
    t = Track(1.8)
    for k, n in enumerate(["C5", "E5", "G5"]):
        t.add(0.12 * k, note(n), 0.5, 0.7, BELL, decay=6)
    for n in ["C5", "E5", "G5", "C6"]:
        t.add(0.42, note(n), 1.3, 0.45, BELL, decay=2.8)
    t.echo(0.15, 0.25, 2)
    t.write("Android/LevelCompletion", 0.7)


def loop(name, bars, beat, chords, melody, peak, pad_amp=0.35, mel_amp=0.6):
    """`bars` of 4 beats; one chord per bar; melody notes (beat, note, beats)."""
    bar = 4 * beat
    t = Track(bars * bar, loop=True)
    for b, chord in enumerate(chords):
        t.pad(b * bar, [note(n) for n in chord], bar + 0.3, pad_amp, attack=0.6, release=0.9)
    for start, n, length in melody:
        t.add(start * beat, note(n), max(0.6, length * beat), mel_amp, MARIMBA, decay=3.5)
    t.echo(beat * 0.75, 0.22, 2)
    t.write(name, peak)


def background_music():
    # C major pentatonic over C - Am - F - G, slow and warm.
    beat = 0.6
    chords = [("C3", "G3", "E4"), ("A2", "E3", "C4"), ("F2", "C3", "A3"), ("G2", "D3", "B3")] * 2
    phrase = [(0, "E5", 1), (1, "G5", 1), (2, "A5", 2), (4, "G5", 1), (5, "E5", 1), (6, "D5", 2),
              (8, "C5", 1), (9, "D5", 1), (10, "E5", 2), (12, "D5", 2), (14, "G4", 2)]
    answer = [(0, "E5", 1), (1, "G5", 1), (2, "C6", 2), (4, "A5", 1), (5, "G5", 1), (6, "E5", 2),
              (8, "D5", 1), (9, "E5", 1), (10, "G5", 2), (12, "D5", 2), (14, "C5", 2)]
    melody = phrase + [(16 + s, n, l) for s, n, l in answer]
    loop("Common/BackgroundMusic", 8, beat, chords, melody, 0.5, pad_amp=0.3, mel_amp=0.45)


def leaderboard():
    # A gentle, brighter loop: F - C - Dm - Bb.
    beat = 0.5
    chords = [("F3", "A3", "C4"), ("C3", "G3", "E4"), ("D3", "A3", "F4"), ("Bb2", "F3", "D4")]
    melody = [(0, "C6", 1), (1, "A5", 1), (2, "F5", 2), (4, "E5", 1), (5, "G5", 1), (6, "C6", 2),
              (8, "D6", 1), (9, "C6", 1), (10, "A5", 2), (12, "Bb5", 1), (13, "A5", 1),
              (14, "F5", 2)]
    loop("Common/Leaderboard", 4, beat, chords, melody, 0.45, pad_amp=0.28, mel_amp=0.4)


def win_screen():
    beat = 0.4
    chords = [("C4", "E4", "G4"), ("F3", "A3", "C4"), ("G3", "B3", "D4"), ("C4", "E4", "G4")]
    melody = [(0, "G5", 1), (1, "C6", 1), (2, "E6", 2), (4, "F6", 1), (5, "E6", 1), (6, "C6", 2),
              (8, "D6", 1), (9, "B5", 1), (10, "G5", 2), (12, "C6", 4)]
    loop("Common/WinScreen", 4, beat, chords, melody, 0.5, pad_amp=0.3, mel_amp=0.5)


if __name__ == "__main__":
    for make in (button_click, back_button, grade_selection, splash_screen, correct_answer,
                 wrong_answer, five_second_timer, unlock_level, locked_island_click, footstep,
                 level_completion, background_music, leaderboard, win_screen):
        make()
