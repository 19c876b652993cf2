#!/usr/bin/env python3
# Asks a running brimlet (started with BRIMLET_AUTOMATION=1) for its visible windows and named
# items over its instance socket and prints them: the journey suite's way to find where to click.
#   describe-brimlet.py            one listing on standard output
#   describe-brimlet.py --serve    for each file name read on standard input, the listing written
#                                  into that file and "ok" printed ("no" when brimlet did not
#                                  answer): one process for a whole journey, since starting one
#                                  per listing costs more than a step on a busy machine
import os
import socket
import sys

path = os.path.join(os.environ["XDG_RUNTIME_DIR"], "app.fenwold.brimlet.instance")


def listing():
    connection = socket.socket(socket.AF_UNIX)
    connection.settimeout(5)
    try:
        connection.connect(path)
        connection.sendall(b"describe\n")
        data = b""
        while True:
            chunk = connection.recv(65536)
            if not chunk:
                break
            data += chunk
        return data
    finally:
        connection.close()


if len(sys.argv) > 1 and sys.argv[1] == "--serve":
    for line in sys.stdin:
        target = line.rstrip("\n")
        try:
            data = listing()
        except OSError:
            print("no", flush=True)
            continue
        with open(target + ".part", "wb") as out:
            out.write(data)
        os.replace(target + ".part", target)
        print("ok", flush=True)
    sys.exit(0)

try:
    data = listing()
except OSError as error:
    sys.exit(f"describe-brimlet: {error}")
sys.stdout.write(data.decode())
