#!/usr/bin/python3
"""A stand-in for the forecast and IP-lookup services, on loopback, for the benchmarks.

weather-stand-in.py PORT PORT_FILE SECONDS: the port may be 0 (a free one); the chosen port is
written to PORT_FILE once the server listens; the server ends by itself after SECONDS.
/v1/forecast   the current weather: rain (code 63), day
/json/         a position (Berlin) for the IP lookup
"""
import http.server
import json
import sys
import threading

FORECAST = {"current": {"weather_code": 63, "is_day": 1}}
POSITION = {"latitude": 52.52, "longitude": 13.405, "city": "Berlin"}


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        path = self.path.split("?", 1)[0]
        if path == "/v1/forecast":
            body = FORECAST
        elif path == "/json/":
            body = POSITION
        else:
            self.send_error(404)
            return
        data = json.dumps(body).encode()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)

    def log_message(self, format, *args):
        sys.stderr.write("%s\n" % (format % args))


server = http.server.ThreadingHTTPServer(("127.0.0.1", int(sys.argv[1])), Handler)
with open(sys.argv[2], "w") as f:
    f.write(str(server.server_address[1]))
timer = threading.Timer(float(sys.argv[3]), server.shutdown)
timer.daemon = True
timer.start()
server.serve_forever()
