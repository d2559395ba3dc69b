#!/usr/bin/env python3
"""A reader module in automatic card-number mode at the far end of a pseudo-terminal.

Prints the terminal's path, answers "read all settings", then announces a new card: a burst of
`burst` reports once the settings have been read (to fill the log book), then one every `period`
seconds, each with a UID of its own. Runs until the program lets go of the terminal. With
--product-mode 1 its settings are those of a second-product module.
Usage: reporting_module.py [--product-mode 1] [burst] [period in seconds]
"""
import os
import select
import sys
import time

from fake_module import READ_ALL_SETTINGS, READ_CARD_NUMBER, SecondProduct, card_payload, frame, requests, settings_payload

ANSWER = 0x80


def report(address, serial):
    return frame(address, READ_CARD_NUMBER | ANSWER, card_payload(serial.to_bytes(4, "big")))


def main():
    arguments = sys.argv[1:]
    settings = settings_payload
    if arguments[:2] == ["--product-mode", "1"]:
        settings = SecondProduct().settings_payload
        arguments = arguments[2:]
    burst = int(arguments[0]) if arguments else 1000
    period = float(arguments[1]) if len(arguments) > 1 else 2.0
    master, slave = os.openpty()
    print(os.ttyname(slave), flush=True)
    os.close(slave)
    address = None
    serial = 0x10000000
    opened = False
    buffer = b""
    next_report = float("inf")
    while True:
        ready, _, _ = select.select([master], [], [], 0.05)
        if address is not None and time.monotonic() >= next_report:
            serial += 1
            os.write(master, report(address, serial))
            next_report = time.monotonic() + period
        if not ready:
            continue
        try:
            data = os.read(master, 512)
        except OSError:
            if not opened:
                time.sleep(0.05)
                continue
            return
        opened = True
        found, buffer = requests(buffer + data)
        for request_address, command, *_ in found:
            if command != READ_ALL_SETTINGS:
                continue
            os.write(master, frame(request_address, command | ANSWER, settings(request_address)))
            if address is None:
                address = request_address
                for _ in range(burst):
                    serial += 1
                    os.write(master, report(address, serial))
                    time.sleep(0.002)
                next_report = time.monotonic() + period


if __name__ == "__main__":
    main()
