#!/usr/bin/env python3
# Asks a running brimlet (started with BRIMLET_AUTOMATION=1) for its visible windows and named
# items over its instance socket and prints them: the journey suite's way to find where to click.
import os
import socket
import sys

path = os.path.join(os.environ["XDG_RUNTIME_DIR"], "app.fenwold.brimlet.instance")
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
except OSError as error:
    sys.exit(f"describe-brimlet: {error}")
sys.stdout.write(data.decode())
