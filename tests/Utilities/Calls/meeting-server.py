#!/usr/bin/python3
"""Serves the test meeting pages over HTTPS on loopback, whatever host name the browser asked for.

meeting-server.py PORT CERT KEY PORT_FILE: the port may be 0 (a free one); the chosen port is
written to PORT_FILE once the server listens. With CERT and KEY given as "-" it serves plain HTTP.
/<code>            a Meet meeting that records from the microphone, names its participant and has
                   a "Leave call" button that ends the recording and goes away
/<code>?nobutton   the same meeting without a leave button
/wc/<number>       the same meeting as Zoom's web client shows it
"""
import http.server
import ssl
import sys

PAGE = """<!doctype html><html><head><meta charset="utf-8"><title>%(title)s</title></head><body>
<div data-participant-id="p1"><span>Ada Lovelace</span></div>
<div id="controls">%(button)s</div>
<p id="state">starting</p>
<script>
let stream = null;
navigator.mediaDevices.getUserMedia({audio: true}).then(s => {
  stream = s; document.getElementById('state').textContent = 'recording';
}).catch(e => { document.getElementById('state').textContent = 'failed ' + e; });
function leave() {
  if (stream) stream.getTracks().forEach(t => t.stop());
  document.title = 'Left the meeting';
  document.getElementById('controls').remove();
  document.getElementById('state').textContent = 'left';
}
</script></body></html>
"""


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        path, _, query = self.path.partition('?')
        title = 'Zoom Meeting' if path.startswith('/wc/') else 'Meet - ' + path.strip('/')
        button = '' if query == 'nobutton' else '<button aria-label="Leave call" onclick="leave()">X</button>'
        body = (PAGE % {'title': title, 'button': button}).encode()
        self.send_response(200)
        self.send_header('Content-Type', 'text/html; charset=utf-8')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(('127.0.0.1', int(sys.argv[1])), Handler)
if sys.argv[2] != '-':
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[2], sys.argv[3])
    server.socket = context.wrap_socket(server.socket, server_side=True)
with open(sys.argv[4], 'w') as port_file:
    port_file.write(str(server.server_address[1]))
server.serve_forever()
