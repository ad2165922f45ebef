#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Serves the page's deploy folder, and only that folder, on 127.0.0.1.

Python's own HTTP server, with the page's media types set out in full (the
guesses of the machine's mime.types are not relied on), no folder listings,
and the gzip copy of a file (FILE.gz, made by the build) handed out when
the browser accepts gzip. Nothing outside the folder is reachable: a path
that leads out of it, a folder or a missing file is 404, and the gzip copy
is held to the same folder as the file. A path that cannot name a file (a
NUL, an encoded slash, a broken escape) is 400. Files go out in pieces,
with an ETag and a Last-Modified date, and a request that already has the
file gets 304. A connection that says nothing for a while is closed.

    serve_site.py --root DIR [--port 8000] [--idle-seconds 10]

With --port 0 a free port is taken; the first line printed names it.
"""

import argparse
import email.utils
import http.server
import os
import shutil
import sys
import urllib.parse

TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.webmanifest': 'application/manifest+json',
    '.png': 'image/png',
}


# The page needs its own scripts and styles, WebAssembly compiled from
# its own files, and pictures it makes itself; nothing else.
CONTENT_SECURITY_POLICY = '; '.join([
    "default-src 'self'",
    "script-src 'self' 'wasm-unsafe-eval'",
    "style-src 'self'",
    "img-src 'self' data: blob:",
    "connect-src 'self'",
    "worker-src 'self'",
    "manifest-src 'self'",
    "object-src 'none'",
    "base-uri 'none'",
    "form-action 'none'",
    "frame-ancestors 'none'",
])

# Seconds a connection may stay silent before it is closed.
IDLE_SECONDS = 10
# Bytes read and sent at a time.
PIECE = 65536


class BadPath(Exception):
    """A path that cannot name a file."""


def decoded_path(url_path):
    """The file path of a request's URL path, or BadPath."""
    path = url_path.split('?', 1)[0].split('#', 1)[0]
    if not path.startswith('/'):
        raise BadPath()
    lowered = path.lower()
    # An encoded slash or backslash would be a separator that the URL
    # does not show; a broken escape names nothing.
    if '%2f' in lowered or '%5c' in lowered or '\\' in path:
        raise BadPath()
    try:
        decoded = urllib.parse.unquote(path, errors='strict')
    except UnicodeDecodeError:
        raise BadPath() from None
    if '\0' in decoded or any(ord(c) < 0x20 or ord(c) == 0x7F for c in decoded):
        raise BadPath()
    for i, c in enumerate(path):
        if c == '%' and not all(h in '0123456789abcdefABCDEF' for h in path[i + 1:i + 3].ljust(2, 'x')):
            raise BadPath()
    return decoded


def accepts_gzip(header):
    """Whether an Accept-Encoding value takes gzip: named (or *) with a
    quality above 0."""
    quality = {}
    for part in header.split(','):
        fields = [f.strip() for f in part.split(';')]
        coding = fields[0].lower()
        if not coding:
            continue
        q = 1.0
        for f in fields[1:]:
            if f.lower().startswith('q='):
                try:
                    q = float(f[2:])
                except ValueError:
                    q = 0.0
        quality[coding] = q
    if 'gzip' in quality:
        return quality['gzip'] > 0
    return quality.get('*', 0) > 0


def escaped(text):
    """Text for the log: bytes that would act on a terminal, and anything
    outside ASCII, as \\xNN."""
    out = []
    for c in text:
        code = ord(c)
        if c == '\\':
            out.append('\\\\')
        elif 0x20 <= code < 0x7F:
            out.append(c)
        elif code <= 0xFF:
            out.append('\\x%02X' % code)
        else:
            out.append(''.join('\\x%02X' % b for b in c.encode('utf-8', 'surrogateescape')))
    return ''.join(out)


class SiteHandler(http.server.BaseHTTPRequestHandler):
    root = ''
    timeout = IDLE_SECONDS

    def version_string(self):
        return 'zdoran-serve'

    def inside(self, name):
        return name.startswith(self.root + os.sep) and os.path.isfile(name)

    def file_for(self, path):
        """The real path of a served file, or None."""
        if path.endswith('/'):
            path += 'index.html'
        name = os.path.realpath(os.path.join(self.root, path.lstrip('/')))
        if not self.inside(name) or os.path.splitext(name)[1] not in TYPES:
            return None
        return name

    def gzip_copy(self, path):
        """The real path of the gzip copy of a served file, held to the
        same folder check as the file itself, or None."""
        if path.endswith('/'):
            path += 'index.html'
        name = os.path.realpath(os.path.join(self.root, path.lstrip('/') + '.gz'))
        return name if self.inside(name) else None

    def send_site_headers(self):
        self.send_header('X-Content-Type-Options', 'nosniff')
        self.send_header('Referrer-Policy', 'no-referrer')
        self.send_header('Content-Security-Policy', CONTENT_SECURITY_POLICY)

    def refuse(self, code):
        self.send_response(code)
        self.send_header('Content-Type', 'text/plain; charset=utf-8')
        body = ('%d %s\n' % (code, self.responses[code][0])).encode()
        self.send_header('Content-Length', str(len(body)))
        self.send_site_headers()
        self.end_headers()
        if self.command != 'HEAD':
            self.wfile.write(body)

    def unchanged(self, tag, mtime):
        """Whether the request's copy is this one."""
        tags = self.headers.get('If-None-Match')
        if tags is not None:
            return any(t.strip() in (tag, 'W/' + tag, '*') for t in tags.split(','))
        since = self.headers.get('If-Modified-Since')
        if since:
            try:
                return int(mtime) <= email.utils.parsedate_to_datetime(since).timestamp()
            except (TypeError, ValueError, OverflowError):
                return False
        return False

    def do_GET(self, body=True):
        try:
            path = decoded_path(self.path)
        except BadPath:
            self.refuse(400)
            return
        name = self.file_for(path)
        if name is None:
            self.refuse(404)
            return
        kind = TYPES[os.path.splitext(name)[1]]
        encoding = None
        if accepts_gzip(self.headers.get('Accept-Encoding', '')):
            copy = self.gzip_copy(path)
            if copy:
                name, encoding = copy, 'gzip'
        try:
            f = open(name, 'rb')
        except OSError:
            self.refuse(404)
            return
        with f:
            st = os.fstat(f.fileno())
            tag = '"%x-%x%s"' % (st.st_size, st.st_mtime_ns, '-gz' if encoding else '')
            modified = email.utils.formatdate(st.st_mtime, usegmt=True)
            fresh = self.unchanged(tag, st.st_mtime)
            self.send_response(304 if fresh else 200)
            if not fresh:
                self.send_header('Content-Type', kind)
                self.send_header('Content-Length', str(st.st_size))
                if encoding:
                    self.send_header('Content-Encoding', encoding)
            self.send_header('ETag', tag)
            self.send_header('Last-Modified', modified)
            self.send_header('Vary', 'Accept-Encoding')
            # The browser asks again each time (an unchanged file costs a
            # 304); the service worker keeps the copy for offline use.
            self.send_header('Cache-Control', 'no-cache')
            self.send_site_headers()
            self.end_headers()
            if body and not fresh:
                shutil.copyfileobj(f, self.wfile, PIECE)

    def do_HEAD(self):
        self.do_GET(body=False)

    def log_message(self, format, *args):
        sys.stderr.write('%s %s\n' % (self.log_date_time_string(), escaped(format % args)))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--root', required=True, help='the deploy folder')
    parser.add_argument('--port', type=int, default=8000)
    parser.add_argument('--quiet', action='store_true', help='no line per request')
    parser.add_argument('--idle-seconds', type=float, default=IDLE_SECONDS,
                        help='how long a connection may stay silent')
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.root, 'index.html')):
        sys.exit(f'serve_site.py: {args.root} holds no index.html (make web builds it)')
    SiteHandler.root = os.path.realpath(args.root)
    SiteHandler.timeout = args.idle_seconds
    if args.quiet:
        SiteHandler.log_message = lambda *a: None
    server = http.server.ThreadingHTTPServer(('127.0.0.1', args.port), SiteHandler)
    print(f'Z-DORAN in the browser: http://127.0.0.1:{server.server_address[1]}/', flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == '__main__':
    main()
