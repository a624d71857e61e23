#!/usr/bin/env python3
"""Checks that the program's includes run down its layers.

Every folder of the program is one layer; the layers are given bottom to top. A file may include
headers of its own folder and of the folders below it, never of a folder above it nor of the
tests, benchmarks or fixtures. The top folder (the executable's main) may include every layer.
A folder with sources that is neither a layer nor one of the known other folders is reported too,
so that a new folder gets its place in the order.

    check-layers.py --root SRC --layers platform resources ... shell --top app
    check-layers.py --self-test

Prints one line per offending include (path:line: what is wrong) and exits 1 when there is any.
"""

import argparse
import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = ('.h', '.hpp', '.cpp')
# Folders that are not part of the program's layers.
OTHER_FOLDERS = {'tests', 'bench', 'fixtures', 'examples', 'scripts', 'cmake', 'docs', 'data'}


def source_files(folder):
    for directory, subfolders, files in os.walk(folder):
        subfolders.sort()
        for name in sorted(files):
            if name.endswith(SOURCES):
                yield os.path.join(directory, name)


def has_sources(folder):
    return any(True for _ in source_files(folder))


def check(root, layers, top):
    rank = {layer: index for index, layer in enumerate(layers)}
    problems = []
    for entry in sorted(os.listdir(root)):
        path = os.path.join(root, entry)
        if (not os.path.isdir(path) or entry.startswith(('.', 'build')) or entry in rank
                or entry == top or entry in OTHER_FOLDERS):
            continue
        if has_sources(path):
            problems.append('%s/: a folder of sources that is no layer: give it its place in the '
                            'layer order (CMakeLists.txt, docs/architecture.md)' % entry)
    for folder in layers + [top]:
        own = rank.get(folder, len(layers))
        for path in source_files(os.path.join(root, folder)):
            relative = os.path.relpath(path, root)
            with open(path, encoding='utf-8', errors='replace') as text:
                for number, line in enumerate(text, 1):
                    match = INCLUDE.match(line)
                    if not match or '/' not in match.group(1):
                        continue
                    target = match.group(1).split('/')[0]
                    if target in rank:
                        if rank[target] > own:
                            problems.append('%s:%d: %s includes %s from the layer above it (%s)'
                                            % (relative, number, folder, match.group(1), target))
                    elif target in OTHER_FOLDERS or target == top:
                        problems.append('%s:%d: %s includes %s, which is not part of the program\'s '
                                        'layers' % (relative, number, folder, match.group(1)))
    return problems


# An include of a layer above, as the preprocessor takes it: spaces and tabs may stand before and
# after the '#' and before the name.
UP_INCLUDE_SPELLINGS = [
    '#include "high/c.h"',
    '# include "high/c.h"',
    '#  include "high/c.h"',
    '#\tinclude "high/c.h"',
    ' \t# \t include\t"high/c.h"',
    '#include"high/c.h"',
]


def self_test():
    """The check finds an include up the layers, one of the tests and a folder out of the order."""
    with tempfile.TemporaryDirectory() as root:
        def write(path, text):
            os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
            with open(os.path.join(root, path), 'w') as out:
                out.write(text)

        write('low/a.h', '#pragma once\n#include "low/b.h"\n')
        write('low/b.h', '#pragma once\n')
        write('high/c.cpp', '#include "low/a.h"\n#include "high/c.h"\n')
        write('high/c.h', '#pragma once\n')
        write('app/main.cpp', '#include "high/c.h"\n#include "low/a.h"\n')
        clean = check(root, ['low', 'high'], 'app')
        if clean:
            print('self-test: a clean tree was refused:', *clean, sep='\n  ')
            return 1
        write('high/e.cpp', '#include "tests/support/x.h"\n')
        write('stray/f.cpp', '\n')
        expected = ['stray/', 'high/e.cpp:1:']
        # Every spelling of an include the compiler takes, each on the second line of its file.
        for number, spelling in enumerate(UP_INCLUDE_SPELLINGS):
            write('low/up%d.cpp' % number, '// a comment\n%s\n' % spelling)
            expected.append('low/up%d.cpp:2:' % number)
        found = check(root, ['low', 'high'], 'app')
        missing = [text for text in expected if not any(p.startswith(text) for p in found)]
        if missing or len(found) != len(expected):
            print('self-test: expected problems at', expected, 'found:', *found, sep='\n  ')
            return 1
    print('self-test: the layer check finds includes up the layers')
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--root', default=os.path.join(os.path.dirname(__file__), '..'))
    parser.add_argument('--layers', nargs='+')
    parser.add_argument('--top', default='app')
    parser.add_argument('--self-test', action='store_true')
    arguments = parser.parse_args()
    if arguments.self_test:
        return self_test()
    if not arguments.layers:
        parser.error('--layers is required')
    problems = check(os.path.abspath(arguments.root), arguments.layers, arguments.top)
    for problem in problems:
        print(problem)
    if problems:
        print('%d include(s) run up the layers; the order is in CMakeLists.txt, what each layer '
              'holds in docs/architecture.md' % len(problems))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
