#!/usr/bin/env python3
"""A reader module at the far end of a pseudo-terminal.

Prints the terminal's path, answers "read all settings" (0x31) with a 27-byte settings payload,
"set automatic mode" (0x2E) with status 0 and, when given a card UID, "read card number" (0x10) and
"read data block" (0x11) with that card; block b of its image holds the bytes 16 b to 16 b + 15,
each taken modulo 256 (block_image). A process id read from standard input is the program it
watches. When the program lets go of the terminal it prints "hangup" and whether it saw that
program still running then: a note for failure messages only, since the module may notice late
(tracing.mjs records the order of the close and the end).
With --product-mode 1 it is a module of the second product: its settings carry the start-up timing,
product mode 1, the initial duty and the motor direction; it accepts every setting command, keeps
what it was sent, and prints each request with the request frame's bytes as received.
With --swap-at BLOCK UID another card takes the first one's place for the read of that block and
every answer after it, as when a technician swaps cards during a whole-card read.
Usage: fake_module.py [--product-mode 1] [--swap-at BLOCK UID] [card UID as 8 hex digits]
"""
import os
import select
import sys
import time

READ_CARD_NUMBER = 0x10
READ_DATA_BLOCK = 0x11
LOAD_KEYS = 0x2B
SET_ADDRESS = 0x2D
SET_AUTO_MODE = 0x2E
SET_RESET_TIME = 0x2F
SET_ANTENNA_GAIN = 0x30
READ_ALL_SETTINGS = 0x31
SET_STARTUP_TIMING = 0x32
SET_INITIAL_DUTY = 0x33
SET_MOTOR_DIRECTION = 0x34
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


class SecondProduct:
    """The settings of a second-product module, changed by the setting commands it accepts."""

    def __init__(self):
        self.auto = [3, 4, 5, 1, 0, 0]  # mode, block, initial value (UTF-8, wait)
        self.keys = [0xFF] * 12
        self.reset = [0, 0]
        self.gain = 4
        self.timing = [*(2500).to_bytes(2, "little"), *(1000).to_bytes(2, "little")]
        self.duty = 60
        self.direction = 0

    def settings_payload(self, address):
        baud = (115200).to_bytes(4, "little")
        return [0, address, *baud, *self.auto, *self.keys, *self.reset, self.gain, *self.timing, 1, self.duty,
                self.direction]

    def answer(self, command, parameters):
        """The answer payload of a setting command, or None for a command it does not take."""
        if command == LOAD_KEYS:
            self.keys = parameters[:12]
        elif command == SET_AUTO_MODE:
            self.auto = [parameters[0], *parameters[2:7]]
        elif command == SET_RESET_TIME:
            self.reset = parameters[:2]
        elif command == SET_ANTENNA_GAIN:
            self.gain = parameters[0]
            return [STATUS_OK, self.gain]
        elif command == SET_STARTUP_TIMING:
            self.timing = parameters[:4]
            return [STATUS_OK, *self.timing]
        elif command == SET_INITIAL_DUTY:
            self.duty = parameters[0]
            return [STATUS_OK, self.duty]
        elif command == SET_MOTOR_DIRECTION:
            self.direction = parameters[0]
            return [STATUS_OK, self.direction]
        elif command != SET_ADDRESS:
            return None
        return [STATUS_OK]


def card_payload(uid):
    return [STATUS_OK, *ATQA, *uid]


def block_image(block):
    return [(block * 16 + index) % 256 for index in range(16)]


def logical_bytes(buffer, at, count):
    """Reads count logical bytes from buffer[at:], where a doubled 0x7F stands for one 0x7F.
    Gives (bytes, next index), (None, None) when the buffer ends first, or (None, index) of a lone
    0x7F, which starts a new frame."""
    logical = []
    while len(logical) < count:
        if at >= len(buffer):
            return None, None
        if buffer[at] == 0x7F:
            if at + 1 >= len(buffer):
                return None, None
            if buffer[at + 1] != 0x7F:
                return None, at
            at += 1
        logical.append(buffer[at])
        at += 1
    return logical, at


def requests(buffer):
    """Yields (address, command, parameters, frame bytes as received) of each whole request frame in
    buffer, decoding the 0x7F doubling as the program encodes it; returns the rest. A frame whose
    check byte does not match is dropped."""
    found = []
    while True:
        start = buffer.find(b"\x7f")
        if start < 0:
            return found, b""
        head, at = logical_bytes(buffer, start + 1, 1)
        if head is not None:
            body, at = logical_bytes(buffer, at, head[0])
            if body is not None:
                logical = head + body
                check = 0
                for byte in logical[:-1]:
                    check ^= byte
                if len(logical) >= 4 and check == logical[-1]:
                    found.append((logical[1], logical[2], logical[3:-1], buffer[start:at]))
                buffer = buffer[at:]
                continue
        if at is None:
            return found, buffer[start:]
        buffer = buffer[at:]  # a lone 0x7F: the frame broke off and a new one starts there


def program_state(pidfd):
    if pidfd is None:
        return "unwatched"
    return "ended" if select.select([pidfd], [], [], 0)[0] else "running"


def main():
    arguments = sys.argv[1:]
    second_product = None
    if arguments[:2] == ["--product-mode", "1"]:
        second_product = SecondProduct()
        arguments = arguments[2:]
    swap = None
    if arguments[:1] == ["--swap-at"]:
        swap = (int(arguments[1]), bytes.fromhex(arguments[2]))
        arguments = arguments[3:]
    card = bytes.fromhex(arguments[0]) if arguments else None
    master, slave = os.openpty()
    print(os.ttyname(slave), flush=True)
    os.close(slave)
    opened = False
    buffer = b""
    pidfd = None
    watched = [master, sys.stdin.fileno()]
    while True:
        ready, _, _ = select.select(watched, [], [], 0.05)
        if sys.stdin.fileno() in ready:
            line = sys.stdin.readline()
            if line.strip():
                pidfd = os.pidfd_open(int(line))
            watched.remove(sys.stdin.fileno())
        if master not in ready:
            continue
        try:
            data = os.read(master, 512)
        except OSError:
            if not opened:
                time.sleep(0.05)
                continue
            print("hangup", program_state(pidfd), flush=True)
            return
        opened = True
        found, buffer = requests(buffer + data)
        for address, command, parameters, request in found:
            if second_product is None:
                print("request", hex(command), flush=True)
            else:
                print("request", hex(command), request.hex(" ").upper(), flush=True)
            if command == READ_ALL_SETTINGS:
                payload = settings_payload(address) if second_product is None else second_product.settings_payload(address)
                os.write(master, frame(address, command | 0x80, payload))
            elif command == READ_CARD_NUMBER and card is not None:
                os.write(master, frame(address, command | 0x80, card_payload(card)))
            elif command == READ_DATA_BLOCK and card is not None and parameters:
                if swap is not None and parameters[0] == swap[0]:
                    card, swap = swap[1], None
                os.write(master, frame(address, command | 0x80, card_payload(card) + block_image(parameters[0])))
            elif second_product is not None and (answer := second_product.answer(command, parameters)) is not None:
                reply_from = parameters[0] if command == SET_ADDRESS else address
                os.write(master, frame(reply_from, command | 0x80, answer))
            elif second_product is None and command == SET_AUTO_MODE:
                os.write(master, frame(address, command | 0x80, [STATUS_OK]))


if __name__ == "__main__":
    main()
