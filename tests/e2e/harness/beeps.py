#!/usr/bin/env python3
"""Finds the tones in a raw recording (signed 16-bit little-endian, mono) and prints them as JSON.

Usage: beeps.py FILE RATE [FROM_SECONDS]

Each tone is a run of samples above a threshold, runs less than 30 ms apart joined into one, and is
printed as {"start": s, "duration": s, "peak": amplitude, "frequency": Hz}, start counted from the
beginning of the file; "frequency" is the strongest one from 200 to 4000 Hz in 10 Hz steps over the
tone's samples. A sine of the report beep's gain (0.065 of full scale, about 2100) stays above the
threshold of 40 for all but the last 5 ms of its 0.12 s.
"""
import json
import math
import sys
from array import array

THRESHOLD = 40
JOIN_GAP_SECONDS = 0.03


def read_samples(path, rate, from_seconds):
    samples = array('h')
    with open(path, 'rb') as recording:
        recording.seek(int(from_seconds * rate) * 2)
        data = recording.read()
    samples.frombytes(data[: len(data) // 2 * 2])
    if sys.byteorder != 'little':
        samples.byteswap()
    return samples


def loud_runs(samples, rate):
    gap = int(JOIN_GAP_SECONDS * rate)
    runs = []
    for index, value in enumerate(samples):
        if abs(value) < THRESHOLD:
            continue
        if runs and index - runs[-1][1] <= gap:
            runs[-1][1] = index
        else:
            runs.append([index, index])
    return runs


def strongest_frequency(samples, rate):
    """The 10 Hz step from 200 to 4000 Hz with the most energy (Goertzel's recurrence)."""
    best, best_power = 0, -1.0
    for frequency in range(200, 4001, 10):
        coefficient = 2 * math.cos(2 * math.pi * frequency / rate)
        previous = before = 0.0
        for value in samples:
            previous, before = value + coefficient * previous - before, previous
        power = previous * previous + before * before - coefficient * previous * before
        if power > best_power:
            best, best_power = frequency, power
    return best


def main():
    path, rate = sys.argv[1], int(sys.argv[2])
    from_seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 0.0
    samples = read_samples(path, rate, from_seconds)
    tones = []
    for first, last in loud_runs(samples, rate):
        tone = samples[first : last + 1]
        tones.append({
            'start': round(from_seconds + first / rate, 4),
            'duration': round((last + 1 - first) / rate, 4),
            'peak': max(abs(value) for value in tone),
            'frequency': strongest_frequency(tone, rate),
        })
    print(json.dumps({'seconds': round(from_seconds + len(samples) / rate, 4), 'tones': tones}))


if __name__ == '__main__':
    main()
