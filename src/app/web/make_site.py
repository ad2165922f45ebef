#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Puts the page's files, and nothing else, in the deploy folder.

Each file is copied in, the page's own scripts and style sheet (named
with --own) without their comment lines, which only the source needs; the
service worker is made from its template with
the list of files it keeps for offline use, each with its SHA-256 digest so
that it caches only whole files, and a version made of the project's
version and a digest of every file, so that a new build with any change
replaces the old cache and an unchanged one keeps it. In our own files,
@FILE:NAME@ becomes the size and SHA-256 digest of the file NAME, for a
script that checks what it downloads. Beside each
file that compresses, a gzip copy (FILE.gz) for servers that hand out
pre-compressed files. Files left from an earlier build are removed; files
whose content is unchanged keep their time stamps.

    make_site.py --out DIR --version 1.0 --service-worker sw.js [--own FILE...] FILE...
"""

import argparse
import gzip
import hashlib
import json
import os
import re

COMPRESSED = ('.html', '.js', '.wasm', '.css', '.webmanifest')
SERVICE_WORKER = 'sw.js'


def without_comments(name, data):
    """A script without its lines that are wholly a // comment; a style sheet
    without its /* */ comments. Our own files keep no // at the start of a
    line inside a string, nor /* inside a CSS value."""
    text = data.decode('utf-8')
    if name.endswith('.js'):
        text = ''.join(line for line in text.splitlines(keepends=True) if not line.lstrip().startswith('//'))
    elif name.endswith('.css'):
        text = re.sub(r'/\*.*?\*/\n?', '', text, flags=re.S)
    return text.encode('utf-8')


def write_if_changed(path, data):
    try:
        with open(path, 'rb') as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    with open(path + '.new', 'wb') as f:
        f.write(data)
    os.replace(path + '.new', path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--out', required=True)
    parser.add_argument('--version', required=True)
    parser.add_argument('--service-worker', required=True, help='the template, with @VERSION@ and @FILES@')
    parser.add_argument('--own', nargs='*', default=[], help='scripts and style sheets of our own')
    parser.add_argument('files', nargs='*')
    args = parser.parse_args()

    contents = {}
    own = set()
    for path in args.own + args.files:
        name = os.path.basename(path)
        if name in contents or name == SERVICE_WORKER:
            raise SystemExit(f'make_site.py: {name} named twice')
        with open(path, 'rb') as f:
            data = f.read()
        contents[name] = without_comments(name, data) if path in args.own else data
        if path in args.own:
            own.add(name)

    # Our own files name only the others, which are final by now.
    def file_facts(match):
        name = match.group(1).decode()
        if name not in contents or name in own:
            raise SystemExit(f'make_site.py: @FILE:{name}@ names no file that is not our own')
        data = contents[name]
        return json.dumps({'size': len(data), 'sha256': hashlib.sha256(data).hexdigest()}).encode()
    for name in own:
        contents[name] = re.sub(rb'@FILE:([\w.-]+)@', file_facts, contents[name])

    digest = hashlib.sha256()
    for name in sorted(contents):
        digest.update(name.encode() + b'\0' + hashlib.sha256(contents[name]).digest())
    with open(args.service_worker, 'rb') as f:
        template = without_comments(SERVICE_WORKER, f.read()).decode('utf-8')
    # The page is asked for as its folder too; that is index.html.
    cached = {name: hashlib.sha256(contents[name]).hexdigest() for name in sorted(contents)}
    cached = {'./': cached['index.html'], **cached}
    contents[SERVICE_WORKER] = (template.replace('@VERSION@', f'{args.version}-{digest.hexdigest()[:16]}')
                                .replace('@FILES@', json.dumps(cached, indent=0))).encode('utf-8')

    os.makedirs(args.out, exist_ok=True)
    wanted = set()
    for name, data in contents.items():
        write_if_changed(os.path.join(args.out, name), data)
        wanted.add(name)
        if name.endswith(COMPRESSED):
            write_if_changed(os.path.join(args.out, name + '.gz'), gzip.compress(data, 9, mtime=0))
            wanted.add(name + '.gz')
    for name in os.listdir(args.out):
        if name not in wanted:
            os.remove(os.path.join(args.out, name))


if __name__ == '__main__':
    main()
