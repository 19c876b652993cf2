#!/usr/bin/python3
"""Serves the test meeting pages over HTTPS on loopback, whatever host name the browser asked for.

meeting-server.py PORT CERT KEY PORT_FILE: the port may be 0 (a free one); the chosen port is
written to PORT_FILE once the server listens. With CERT and KEY given as "-" it serves plain HTTP.
/<code>            a Meet meeting that records from the microphone, names its participant and has
                   a "Leave call" button that ends the recording and goes away
/<code>?nobutton   the same meeting without a leave button
/wc/<number>       the same meeting as Zoom's web client shows it, left by Zoom's own "Leave"
/forum             a page that is no meeting, with "Decline invitation", "Leave group", "Leave call",
                   "Leave" and "End call" buttons;
                   a press names the button in the page's title
/media             a page that plays a tone in a loop, names it through the media session and has
                   "Previous track" and "Next track" buttons (Next counts its presses in the title)
/tone.wav          that tone
"""
import io
import math
import struct
import wave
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


FORUM = """<!doctype html><html><head><meta charset="utf-8"><title>Forum</title></head><body>
<h1>Invitations</h1>
<button onclick="document.title = 'Forum: Decline invitation pressed'">Decline invitation</button>
<button onclick="document.title = 'Forum: Leave group pressed'">Leave group</button>
<button onclick="document.title = 'Forum: Leave call pressed'">Leave call</button>
<button onclick="document.title = 'Forum: Leave pressed'">Leave</button>
<button onclick="document.title = 'Forum: End call pressed'">End call</button>
</body></html>
"""


MEDIA = """<!doctype html><html><head><meta charset="utf-8"><title>Tone Song</title></head><body>
<audio id="player" src="/tone.wav" autoplay loop></audio>
<button aria-label="Previous track" onclick="">&lt;</button>
<button aria-label="Next track" onclick="next()">&gt;</button>
<script>
let nexts = 0;
function next() { nexts += 1; document.title = 'Tone Song ' + nexts; }
navigator.mediaSession.metadata = new MediaMetadata({title: 'Tone Song', artist: 'Test Band'});
</script></body></html>
"""


def tone():
    buffer = io.BytesIO()
    with wave.open(buffer, 'wb') as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(8000)
        out.writeframes(b''.join(struct.pack('<h', int(8000 * math.sin(i * 2 * math.pi * 440 / 8000)))
                                 for i in range(8000 * 20)))
    return buffer.getvalue()


TONE = tone()


class Handler(http.server.BaseHTTPRequestHandler):
    def answer(self, body, kind):
        self.send_response(200)
        self.send_header('Content-Type', kind)
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        path, _, query = self.path.partition('?')
        if path == '/tone.wav':
            return self.answer(TONE, 'audio/wav')
        if path == '/media':
            return self.answer(MEDIA.encode(), 'text/html; charset=utf-8')
        if path == '/forum':
            return self.answer(FORUM.encode(), 'text/html; charset=utf-8')
        zoom = path.startswith('/wc/')
        title = 'Zoom Meeting' if zoom else 'Meet - ' + path.strip('/')
        label = 'Leave' if zoom else 'Leave call'
        button = '' if query == 'nobutton' else '<button aria-label="%s" onclick="leave()">X</button>' % label
        self.answer((PAGE % {'title': title, 'button': button}).encode(), 'text/html; charset=utf-8')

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
