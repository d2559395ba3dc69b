#!/usr/bin/env python3
"""A reader module at the far end of a pseudo-terminal.

Prints the terminal's path, answers "read all settings" (0x31) with a 27-byte settings payload and,
when given a card UID, "read card number" (0x10) with that card; when the program lets go of the
terminal prints whether the program was still running then.
Usage: fake_module.py <pid-file> [card UID as 8 hex digits]
"""
import os
import select
import sys
import time

READ_CARD_NUMBER = 0x10
READ_ALL_SETTINGS = 0x31
STATUS_OK = 0
ATQA = [0x04, 0x00]


def frame(address, command, payload):
    body = bytes([len(payload) + 3, address, command]) + bytes(payload)
    check = 0
    for byte in body:
        check ^= byte
    logical = body + bytes([check])
    return b"\x7f" + logical.replace(b"\x7f", b"\x7f\x7f")


def settings_payload(address):
    baud = (115200).to_bytes(4, "little")
    return [0, address, *baud, 0, 0, 0, 0, 0, 0, *([0xFF] * 12), 0, 0, 0]


def card_payload(uid):
    return [STATUS_OK, *ATQA, *uid]


def requests(buffer):
    """Yields (address, command) of each whole request frame in buffer; returns the rest."""
    found = []
    while True:
        start = buffer.find(b"\x7f")
        if start < 0 or len(buffer) < start + 5:
            return found, buffer[start:] if start >= 0 else b""
        length = buffer[start + 1]
        end = start + 2 + length
        if len(buffer) < end:
            return found, buffer[start:]
        found.append((buffer[start + 2], buffer[start + 3]))
        buffer = buffer[end:]


def process_running(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().split(") ")[1][0] not in "ZX"
    except OSError:
        return False


def main():
    pid_file = sys.argv[1]
    card = bytes.fromhex(sys.argv[2]) if len(sys.argv) > 2 else None
    master, slave = os.openpty()
    print(os.ttyname(slave), flush=True)
    os.close(slave)
    opened = False
    buffer = b""
    while True:
        ready, _, _ = select.select([master], [], [], 0.05)
        if not ready:
            continue
        try:
            data = os.read(master, 512)
        except OSError:
            if not opened:
                time.sleep(0.05)
                continue
            with open(pid_file) as f:
                pid = int(f.read().strip() or 0)
            print("hangup", "running" if process_running(pid) else "ended", flush=True)
            return
        opened = True
        found, buffer = requests(buffer + data)
        for address, command in found:
            print("request", hex(command), flush=True)
            if command == READ_ALL_SETTINGS:
                os.write(master, frame(address, command | 0x80, settings_payload(address)))
            elif command == READ_CARD_NUMBER and card is not None:
                os.write(master, frame(address, command | 0x80, card_payload(card)))


if __name__ == "__main__":
    main()
