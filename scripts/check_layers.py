#!/usr/bin/env python3
"""Fails when a source file includes a file of a room above its own.

The rooms and their order are read from docs/ARCHITECTURE.md (the fenced
block marked `rooms`, lowest first), and so are the files that may name no
element class (the block marked `sealed`: "file ... : folder/ allowed ...": those files
include nothing of that folder but the allowed files).
Tests, fuzz targets and benchmarks may include anything.

Usage: check_layers.py [ROOT]     check the tree at ROOT (default: this repository)
       check_layers.py --self-test
"""
import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_ENDINGS = ('.cpp', '.h', '.hpp', '.cc')


def read_block(text, name):
    match = re.search(r'^```' + name + r'\s*\n(.*?)^```', text, re.S | re.M)
    if match is None:
        raise SystemExit(f'docs/ARCHITECTURE.md has no ```{name} block')
    return [line.strip() for line in match.group(1).splitlines() if line.strip()]


def read_rules(root):
    with open(os.path.join(root, 'docs', 'ARCHITECTURE.md'), encoding='utf-8') as f:
        text = f.read()
    order = read_block(text, 'rooms')
    sealed = []
    for line in read_block(text, 'sealed'):
        files, rule = line.split(':', 1)
        folder, *allowed = rule.split()
        sealed.append((files.split(), folder, allowed))
    return order, sealed


def check(root):
    order, sealed = read_rules(root)
    rank = {room: i for i, room in enumerate(order)}
    faults = []
    for room in order:
        top = os.path.join(root, room)
        for folder, _, names in os.walk(top):
            for name in sorted(names):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, root).replace(os.sep, '/')
                limits = [(folder, allowed) for files, folder, allowed in sealed if rel in files]
                with open(path, encoding='utf-8', errors='replace') as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if m is None:
                            continue
                        target = m.group(1)
                        first = target.split('/', 1)[0]
                        if '/' in target and first in rank and rank[first] > rank[room]:
                            faults.append(f'{rel}:{number}: the {room} room includes "{target}" '
                                          f'of the {first} room above it')
                        for sealed_folder, allowed in limits:
                            if target.startswith(sealed_folder) and target not in allowed:
                                faults.append(f'{rel}:{number}: includes "{target}"; of {sealed_folder} '
                                              f'this file may include only {", ".join(allowed)}')
    return faults


def self_test():
    """The check passes on a clean tree and fails on an upward include."""
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, 'docs'))
        with open(os.path.join(root, 'docs', 'ARCHITECTURE.md'), 'w') as f:
            f.write('```rooms\nlow\nhigh\n```\n```sealed\nlow/base.cpp : low/elements/ low/elements/registry.h\n```\n')
        for rel, body in {'low/a.h': '#include "low/b.h"\n', 'high/c.cpp': '#include "low/a.h"\n',
                          'low/base.cpp': '#include "low/elements/registry.h"\n'}.items():
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            with open(os.path.join(root, rel), 'w') as f:
                f.write(body)
        if check(root):
            print('self-test: a clean tree was refused:', check(root))
            return 1
        with open(os.path.join(root, 'low', 'a.h'), 'a') as f:
            f.write('#include "high/c.h"\n')
        with open(os.path.join(root, 'low', 'base.cpp'), 'a') as f:
            f.write('#include "low/elements/point.h"\n')
        faults = check(root)
        if len(faults) != 2 or not faults[0].startswith('low/a.h:2:') or not faults[1].startswith('low/base.cpp:2:'):
            print('self-test: the faults were not reported with their files and lines:', faults)
            return 1
        for fault in faults:
            print('self-test: reported as expected:', fault)
    return 0


def main(argv):
    if len(argv) > 1 and argv[1] == '--self-test':
        return self_test()
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..')
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f'{len(faults)} include(s) run against the order of the rooms (docs/ARCHITECTURE.md)')
        return 1
    print('every include runs down the rooms')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
