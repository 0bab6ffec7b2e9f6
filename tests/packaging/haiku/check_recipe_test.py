#!/usr/bin/env python3
"""Tests packaging/haiku/check-recipe.sh on copies of the project's recipe,
each with one fault the check is there to catch, and on the recipe itself.

Usage: check_recipe_test.py CHECK-RECIPE RECIPE
"""

import os
import subprocess
import sys
import tempfile

CHECK = os.path.abspath(sys.argv[1])
RECIPE = os.path.abspath(sys.argv[2])

def checksum(value):
    """A change that gives CHECKSUM_SHA256 another value."""
    def change(text):
        return "\n".join('CHECKSUM_SHA256="%s"' % value
            if line.startswith("CHECKSUM_SHA256=") else line
            for line in text.split("\n"))
    return change


# name, the text replaced in the recipe and what replaces it (or a function
# that changes the text), what the check must say (None: it passes).
CASES = [
    ("the recipe as it is", None, None),
    ("an add-on type Haiku does not have",
        ("add_on:tandemix = $portVersion", "addon:tandemix = $portVersion"),
        "PROVIDES lacks 'add_on:tandemix = 1.0.0'"),
    ("a resolvable of an unknown type beside the add-on",
        ("add_on:tandemix = $portVersion",
            "add_on:tandemix = $portVersion\n\tfilter:tandemix"),
        "whose type 'filter' is none of Haiku's"),
    ("the guide left out of INSTALL()",
        ('cp docs/user-guide.md LICENSE "$docDir/"', 'cp LICENSE "$docDir/"'),
        "INSTALL() installs"),
    ("the guide installed beside the add-on",
        ('cp docs/user-guide.md LICENSE "$docDir/"',
            'cp LICENSE "$docDir/"\n\tcp docs/user-guide.md "$addOnsDir/"'),
        "INSTALL() installs"),
    ("the description naming the guide in the source tree",
        ("documentation/packages/tandemix/user-guide.md", "docs/user-guide.md"),
        "DESCRIPTION does not name the guide in documentation/packages/tandemix"),
    ("no SOURCE_FILENAME",
        ('SOURCE_FILENAME="tandemix-$portVersion.tar.gz"', ""),
        "missing SOURCE_FILENAME"),
    ("a checksum left as zeros", checksum("0" * 64),
        "CHECKSUM_SHA256 is zeros"),
    ("a checksum that is not the release tarball's", checksum("1234abcd" * 8),
        "CHECKSUM_SHA256 is not the tarball of the release commit"),
]


def planted(text, change):
    if change is None:
        return text
    if callable(change):
        return change(text)
    old, new = change
    if old not in text:
        raise SystemExit("check_recipe_test: the recipe has no '%s'" % old)
    return text.replace(old, new, 1)


def main():
    with open(RECIPE) as file:
        original = file.read()
    failures = 0
    with tempfile.TemporaryDirectory(prefix="tandemix-check-recipe-") as folder:
        for name, change, expected in CASES:
            path = os.path.join(folder, os.path.basename(RECIPE))
            with open(path, "w") as file:
                file.write(planted(original, change))
            result = subprocess.run(["bash", CHECK, path], capture_output=True,
                text=True)
            output = result.stdout + result.stderr
            if expected is None:
                good = result.returncode == 0 and output.rstrip().endswith(
                    ": ok")
            else:
                good = result.returncode != 0 and expected in output
            if good:
                print("ok %s" % name)
            else:
                failures += 1
                print("FAILED %s: exit %d, output:\n%s" % (name,
                    result.returncode, output))
    print("%d passed, %d failed" % (len(CASES) - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
