"""Checks that every test of a build folder has exactly one kind among its labels, so that
`ctest -L KIND` picks each test once: unit, e2e, timing or slow.

Usage: kinds.py BUILD_DIR"""

import json
import subprocess
import sys

KINDS = {"unit", "e2e", "timing", "slow"}


def kinds_of(build_dir):
    listing = subprocess.run(["ctest", "--test-dir", build_dir, "--show-only=json-v1"],
                             check=True, capture_output=True, text=True).stdout
    found = {}
    for test in json.loads(listing)["tests"]:
        labels = next((prop["value"] for prop in test.get("properties", [])
                       if prop["name"] == "LABELS"), [])
        found[test["name"]] = sorted(KINDS.intersection(labels))
    return found


def main(build_dir):
    wrong = {name: kinds for name, kinds in kinds_of(build_dir).items() if len(kinds) != 1}
    for name, kinds in sorted(wrong.items()):
        print(f"{name}: {'no kind' if not kinds else 'kinds ' + ', '.join(kinds)}; "
              f"it needs one of {', '.join(sorted(KINDS))} among its labels", file=sys.stderr)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
