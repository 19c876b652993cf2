#!/usr/bin/env python3
"""The check of file-local names that guards the first start's grouped build, on small sources:
`file_local_names_tests.py CHECKER`."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECKER = sys.argv.pop(1) if len(sys.argv) > 1 else None
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "file-local-names")


def check(*arguments):
    return subprocess.run([sys.executable, CHECKER, *arguments], capture_output=True, text=True,
                          timeout=60)


def sources(folder):
    root = os.path.join(FIXTURES, folder)
    return sorted(os.path.join(root, name) for name in os.listdir(root))


class FileLocalNamesCheck(unittest.TestCase):
    # (fixture folder, exit status, the listing's lines for the names that clash)
    CASES = [
        ("clash", 1, ["  kLimit:", "    {clash}/first.cpp:4 (constant)", "    {clash}/second.cpp:8 (constant)",
                      "  scaled:", "    {clash}/first.cpp:6 (function)", "    {clash}/second.cpp:3 (function)"]),
        ("hidden", 1, ["  limit:", "    {hidden}/inner.cpp:6 (function in namespace reader)",
                       "    {hidden}/outer.cpp:4 (function)"]),
        ("apart", 0, []),
    ]

    def test_lists_the_names_two_sources_define_where_their_code_meets(self):
        for folder, status, listing in self.CASES:
            with self.subTest(folder=folder):
                result = check(*sources(folder))
                self.assertEqual(result.returncode, status, result.stderr)
                expected = [line.format(**{folder: os.path.join(FIXTURES, folder)}) for line in listing]
                self.assertEqual(result.stderr.splitlines()[1:], expected)

    def test_reads_a_group_file_and_writes_the_stamp_only_when_nothing_clashes(self):
        with tempfile.TemporaryDirectory() as folder:
            for fixture, status in (("apart", 0), ("clash", 1)):
                with self.subTest(fixture=fixture):
                    group = os.path.join(folder, fixture + ".cpp")
                    with open(group, "w", encoding="utf-8") as handle:
                        handle.write("// Generated\n")
                        handle.writelines(f'#include "{source}"\n' for source in sources(fixture))
                    stamp = os.path.join(folder, fixture + ".checked")
                    result = check("--group-file", group, "--stamp", stamp)
                    self.assertEqual(result.returncode, status, result.stderr)
                    self.assertEqual(os.path.exists(stamp), status == 0)

    def test_skips_generated_sources_and_fails_on_a_missing_one(self):
        generated = os.path.join(FIXTURES, "clash")
        result = check(*sources("clash"), "--skip-under", generated)
        self.assertEqual(result.returncode, 0, result.stderr)
        missing = os.path.join(FIXTURES, "clash", "missing.cpp")
        result = check(*sources("apart"), missing)
        self.assertEqual(result.returncode, 2)
        self.assertIn(f"{missing} does not exist", result.stderr)


if __name__ == "__main__":
    unittest.main()
