#!/usr/bin/env python3
"""Counts the native test phase's checks: each GoogleTest case of a program
that ctest runs whole (its XML file in RESULTS), and each other ctest entry
(from ctest's JUnit file) as one. Prints "native tests: N passed, N failed"
and, when there are any, the skipped ones.

    count-tests.py CTEST_JUNIT.xml RESULTS_DIR
"""
import os
import sys
import xml.etree.ElementTree as ET


def outcome(case):
    if case.find('failure') is not None or case.find('error') is not None:
        return 'failed'
    if case.find('skipped') is not None or case.get('result') == 'skipped' or case.get('status') == 'notrun':
        return 'skipped'
    return 'passed'


def main(junit, results):
    cases_of = {}
    for folder, _, files in os.walk(results):
        for name in files:
            if name.endswith('.xml'):
                cases_of[name[:-4]] = list(ET.parse(os.path.join(folder, name)).iter('testcase'))
    counts = {'passed': 0, 'failed': 0, 'skipped': 0}
    for entry in ET.parse(junit).iter('testcase'):
        cases = cases_of.get(entry.get('name'), [])
        for case in cases:
            counts[outcome(case)] += 1
        # An entry without cases of its own counts once; a program whose
        # cases passed but which failed all the same (a crash, a leak found
        # at its end, a timeout) counts one failure more.
        if not cases or (outcome(entry) == 'failed' and all(outcome(c) != 'failed' for c in cases)):
            counts[outcome(entry)] += 1
    skipped = ', %d skipped' % counts['skipped'] if counts['skipped'] else ''
    print('native tests: %d passed, %d failed%s' % (counts['passed'], counts['failed'], skipped))
    return 0


if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:]))
