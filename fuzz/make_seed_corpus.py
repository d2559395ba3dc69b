#!/usr/bin/env python3
"""Writes the seed corpus of the frame-decoder fuzzer: a read-size byte, then a stream."""
import pathlib

def frame(address, command, payload):
    length = len(payload) + 3
    check = length ^ address ^ command
    for b in payload:
        check ^= b
    out = bytearray([0x7F])
    for b in [length, address, command, *payload, check]:
        out += bytes([b, b]) if b == 0x7F else bytes([b])
    return bytes(out)

card = frame(0x00, 0x90, [0x00, 0x04, 0x00, 0xE0, 0x45, 0xAF, 0xAB])
seeds = {
    "worked_example": bytes([4]) + frame(0x00, 0x10, []),
    "card_answer_split": bytes([2]) + card,
    "doubled_everywhere": bytes([0]) + frame(0x7F, 0x7F, [0x7F] * 124),
    "largest_frame": bytes([255]) + frame(0x01, 0xB1, list(range(252))),
    "side_packets": bytes([6]) + bytes([0xFD, 0x00, 0x03, 0xAA, 0xBB, 0xCC, 0xFD, 0x00, 0x01]) + card
                    + bytes([0xFD, 0x00, 0x12]) + bytes([0x7F] * 18) + card,
    "damaged": bytes([3]) + bytes([0x7F, 0x02, 0x7F, 0x05, 0x7F, 0x03, 0x00, 0x10, 0x14]) + card,
    "noise": bytes([9]) + bytes(range(0, 0x7F)) + card + bytes(range(0x80, 0xFD)),
    "incomplete_tail": bytes([1]) + card + frame(0x00, 0x91, [0x00] * 23)[:-3],
}
target = pathlib.Path(__file__).parent / "corpus" / "decode_frames"
target.mkdir(parents=True, exist_ok=True)
for name, data in seeds.items():
    (target / name).write_bytes(data)
