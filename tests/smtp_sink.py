#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A local SMTP server for the mail tests.

usage: smtp_sink.py FOLDER [--reject-recipients]

Listens on a free port of 127.0.0.1, prints that port on a line of its own, then keeps every
message it accepts as FOLDER/N.eml (the DATA as received, dots unstuffed) beside FOLDER/N.json
(greeting name, sender, recipients). With --reject-recipients it answers every RCPT with 550.
Runs until it is terminated or its standard input closes, so it never outlives a test that
crashed.
"""
import asyncio
import json
import os
import sys
import threading

from aiosmtpd.smtp import SMTP


class Keeper:
    def __init__(self, folder, reject):
        self.folder = folder
        self.reject = reject
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.reject:
            return "550 5.1.1 no such mailbox"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.folder, str(self.count))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        facts = {"greeting": session.host_name, "from": envelope.mail_from, "to": envelope.rcpt_tos}
        # The .json appears last and whole, so a reader that sees it sees the message too.
        with open(base + ".json.part", "w") as f:
            json.dump(facts, f)
        os.rename(base + ".json.part", base + ".json")
        return "250 OK"


def exit_when_input_closes():
    sys.stdin.buffer.read()
    os._exit(0)


async def main():
    threading.Thread(target=exit_when_input_closes, daemon=True).start()
    folder = sys.argv[1]
    keeper = Keeper(folder, "--reject-recipients" in sys.argv[2:])
    loop = asyncio.get_running_loop()
    server = await loop.create_server(lambda: SMTP(keeper, decode_data=False), "127.0.0.1", 0)
    print(server.sockets[0].getsockname()[1], flush=True)
    await server.serve_forever()


if __name__ == "__main__":
    asyncio.run(main())
