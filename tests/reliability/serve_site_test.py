#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The page's server as a hostile or careless client meets it: it serves
the site's folder and nothing else, refuses paths that name no file, keeps
its log to one plain line a request, honours what the client accepts and
already has, and lets no silent connection stay."""

import gzip
import http.client
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest

SERVER = os.environ.get('SERVE_SITE', os.path.join(os.path.dirname(__file__), '..', '..', 'src', 'app', 'web',
                                                   'serve_site.py'))


class Site:
    """A small site in a folder of its own, a file outside it, and the
    server on a free port."""

    def __init__(self, idle_seconds=10):
        self.dir = tempfile.TemporaryDirectory()
        base = self.dir.name
        self.root = os.path.join(base, 'site')
        os.mkdir(self.root)
        self.write('index.html', b'<!doctype html><title>page</title>')
        self.write('x.html', b'the page itself')
        self.write('big.js', os.urandom(3 << 20))
        with open(os.path.join(self.root, 'zipped.js.gz'), 'wb') as f:
            f.write(gzip.compress(b'var zipped = 1;'))
        self.write('zipped.js', b'var zipped = 1;')
        secret = os.path.join(base, 'secret')
        with open(secret, 'wb') as f:
            f.write(b'root:x:0:0:outside the site')
        # The gzip copy of a served file is a link out of the folder.
        os.symlink(secret, os.path.join(self.root, 'x.html.gz'))
        self.log = open(os.path.join(base, 'log'), 'w+')
        self.server = subprocess.Popen(
            [sys.executable, SERVER, '--root', self.root, '--port', '0', '--idle-seconds', str(idle_seconds)],
            stdout=subprocess.PIPE, stderr=self.log, text=True)
        line = self.server.stdout.readline()
        self.port = int(line.rsplit(':', 1)[1].strip('/\n'))

    def write(self, name, data):
        with open(os.path.join(self.root, name), 'wb') as f:
            f.write(data)

    def get(self, path, headers=None, method='GET'):
        connection = http.client.HTTPConnection('127.0.0.1', self.port, timeout=20)
        connection.putrequest(method, path, skip_accept_encoding=True)
        for key, value in (headers or {}).items():
            connection.putheader(key, value)
        connection.endheaders()
        response = connection.getresponse()
        body = response.read()
        connection.close()
        return response, body

    def raw(self, request):
        with socket.create_connection(('127.0.0.1', self.port), timeout=20) as s:
            s.sendall(request)
            answer = b''
            while True:
                piece = s.recv(65536)
                if not piece:
                    return answer
                answer += piece

    def log_text(self):
        self.log.flush()
        with open(self.log.name, 'rb') as f:
            return f.read()

    def close(self):
        self.server.terminate()
        self.server.wait(timeout=10)
        self.server.stdout.close()
        self.log.close()
        self.dir.cleanup()


class ServeSiteTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.site = Site()

    @classmethod
    def tearDownClass(cls):
        cls.site.close()

    def test_a_gzip_copy_that_leads_out_of_the_folder_is_not_served(self):
        response, body = self.site.get('/x.html', {'Accept-Encoding': 'gzip'})
        self.assertEqual(response.status, 200)
        self.assertEqual(body, b'the page itself')
        self.assertIsNone(response.getheader('Content-Encoding'))

    def test_paths_that_name_no_file_are_400_and_others_outside_404(self):
        cases = [
            ('/%00', 400), ('/x.html%00.png', 400), ('/a%2Fb.html', 400), ('/a%2fb.html', 400),
            ('/a%5Cb.html', 400), ('/%zz.html', 400), ('/%C3%28.html', 400), ('/%1B[2J.html', 400),
            ('/x.html', 200), ('/', 200), ('/missing.html', 404), ('/../secret', 404),
            ('/%2e%2e/secret', 404), ('/x.html.gz', 404),
        ]
        for path, status in cases:
            with self.subTest(path=path):
                response, body = self.site.get(path)
                self.assertEqual(response.status, status)
                self.assertNotIn(b'outside the site', body)
        self.assertIsNone(self.site.server.poll(), 'the server is still running')
        self.assertNotIn(b'Traceback', self.site.log_text())

    def test_gzip_only_where_accepted_with_a_quality_above_0(self):
        cases = [
            ('gzip', True), ('deflate, gzip', True), ('gzip;q=0.5', True), ('*', True),
            ('gzip;q=0', False), ('gzip; q=0.0', False), ('gzip;q=0, *', False), ('*;q=0', False),
            ('identity', False), ('', False), ('gzip;q=bogus', False),
        ]
        for accept, zipped in cases:
            with self.subTest(accept=accept):
                response, body = self.site.get('/zipped.js', {'Accept-Encoding': accept})
                self.assertEqual(response.status, 200)
                self.assertEqual(response.getheader('Content-Encoding'), 'gzip' if zipped else None)
                self.assertEqual(gzip.decompress(body) if zipped else body, b'var zipped = 1;')

    def test_a_copy_the_client_has_is_304(self):
        first, body = self.site.get('/zipped.js')
        tag = first.getheader('ETag')
        modified = first.getheader('Last-Modified')
        self.assertTrue(tag and modified)
        again, body = self.site.get('/zipped.js', {'If-None-Match': tag})
        self.assertEqual((again.status, body), (304, b''))
        since, body = self.site.get('/zipped.js', {'If-Modified-Since': modified})
        self.assertEqual((since.status, body), (304, b''))
        # The gzip copy is another copy, with a tag of its own.
        zipped, body = self.site.get('/zipped.js', {'Accept-Encoding': 'gzip', 'If-None-Match': tag})
        self.assertEqual(zipped.status, 200)
        self.assertNotEqual(zipped.getheader('ETag'), tag)
        # A changed file is sent again.
        self.site.write('zipped.js', b'var zipped = 2;')
        os.utime(os.path.join(self.site.root, 'zipped.js'), (time.time() + 5, time.time() + 5))
        changed, body = self.site.get('/zipped.js', {'If-None-Match': tag})
        self.assertEqual((changed.status, body), (200, b'var zipped = 2;'))
        self.site.write('zipped.js', b'var zipped = 1;')

    def test_every_answer_has_the_security_headers(self):
        for path in ('/', '/missing.html', '/%00'):
            with self.subTest(path=path):
                response, _ = self.site.get(path)
                self.assertEqual(response.getheader('X-Content-Type-Options'), 'nosniff')
                self.assertEqual(response.getheader('Referrer-Policy'), 'no-referrer')
                policy = response.getheader('Content-Security-Policy')
                self.assertIn("script-src 'self' 'wasm-unsafe-eval'", policy)
                self.assertIn("default-src 'self'", policy)

    def test_a_large_file_arrives_whole(self):
        response, body = self.site.get('/big.js')
        with open(os.path.join(self.site.root, 'big.js'), 'rb') as f:
            self.assertEqual(body, f.read())
        self.assertEqual(int(response.getheader('Content-Length')), len(body))

    def test_request_lines_reach_the_log_escaped(self):
        self.site.raw(b'GET /\x1b]0;owned\x07\xff.html HTTP/1.0\r\n\r\n')
        time.sleep(0.2)
        log = self.site.log_text()
        self.assertNotIn(b'\x1b', log)
        self.assertNotIn(b'\x07', log)
        self.assertIn(b'/\\x1B]0;owned\\x07\\xFF.html', log)
        for line in log.splitlines():
            self.assertTrue(all(0x20 <= b < 0x7F for b in line), line)


class IdleConnectionTest(unittest.TestCase):
    def test_silent_connections_are_closed_and_hold_nothing(self):
        site = Site(idle_seconds=1)
        try:
            # Forty half-requests, left hanging.
            idle = [socket.create_connection(('127.0.0.1', site.port), timeout=10) for _ in range(40)]
            for s in idle:
                s.sendall(b'GET / HTTP/1.1\r\n')
            started = time.monotonic()
            for s in idle:
                self.assertEqual(s.recv(65536)[:0], b'')
                while s.recv(65536):
                    pass
                s.close()
            self.assertLess(time.monotonic() - started, 8)
            response, _ = site.get('/')
            self.assertEqual(response.status, 200)
        finally:
            site.close()


if __name__ == '__main__':
    unittest.main()
