#!/usr/bin/env python3
"""Writes a Haiku package's .PackageInfo from a HaikuPorts recipe, as
haikuporter does when it packages the port: the recipe stays the one place of
the summary, description, copyright, license, home page, source, provides,
requires and version.

Usage: package-info.py RECIPE [--architecture ARCH] [--vendor TEXT]
           [--packager TEXT] [--output FILE]

The recipe is sourced by bash with the variables haikuporter sets
(portName and portVersion from the file name NAME-VERSION.recipe), so what is
written is what haikuporter would read. The version is VERSION-REVISION.
"""

import argparse
import os
import subprocess
import sys

FIELDS = ["SUMMARY", "DESCRIPTION", "HOMEPAGE", "COPYRIGHT", "LICENSE",
    "REVISION", "SOURCE_URI", "PROVIDES", "REQUIRES"]


def read_recipe(path):
    name = os.path.basename(path)
    if not name.endswith(".recipe") or "-" not in name:
        raise SystemExit("package-info: %s: not named NAME-VERSION.recipe"
            % path)
    portName, portVersion = name[:-len(".recipe")].rsplit("-", 1)
    prefix = "/packages/%s-%s/.self" % (portName, portVersion)
    environment = dict(os.environ, portName=portName,
        portVersion=portVersion, secondaryArchSuffix="", prefix=prefix,
        addOnsDir=prefix + "/add-ons",
        docDir=prefix + "/documentation/packages/" + portName,
        jobArgs="-j1")
    script = 'set -e; source "$1"; shift; for f; do printf "%s\\0" "${!f-}"; done'
    result = subprocess.run(["bash", "-c", script, "recipe", path] + FIELDS,
        env=environment, capture_output=True)
    if result.returncode != 0:
        raise SystemExit("package-info: %s: sourcing failed: %s" % (path,
            result.stderr.decode(errors="replace").strip()))
    values = result.stdout.decode().split("\0")[:len(FIELDS)]
    fields = dict(zip(FIELDS, values))
    for field in FIELDS:
        if not fields.get(field):
            raise SystemExit("package-info: %s: no %s" % (path, field))
    return portName, portVersion, fields


def items(text):
    """The entries of a multi-line recipe field, one a line, without blank
    lines and comments."""
    lines = (line.strip() for line in text.splitlines())
    return [line for line in lines if line and not line.startswith("#")]


def quoted(text):
    return '"%s"' % text.replace("\\", "\\\\").replace('"', '\\"')


def package_info(recipe, architecture, vendor, packager):
    name, version, fields = read_recipe(recipe)
    lines = [
        "name\t\t\t%s" % name,
        "version\t\t\t%s-%s" % (version, fields["REVISION"]),
        "architecture\t%s" % architecture,
        "summary\t\t\t%s" % quoted(fields["SUMMARY"]),
        "description\t\t%s" % quoted(fields["DESCRIPTION"]),
        "packager\t\t%s" % quoted(packager),
        "vendor\t\t\t%s" % quoted(vendor),
    ]

    def block(keyword, entries, quote):
        lines.append("%s {" % keyword)
        for entry in entries:
            lines.append("\t%s" % (quoted(entry) if quote else entry))
        lines.append("}")

    block("copyrights", items(fields["COPYRIGHT"]), True)
    block("licenses", items(fields["LICENSE"]), True)
    block("urls", items(fields["HOMEPAGE"]), True)
    block("source-urls", items(fields["SOURCE_URI"]), True)
    block("provides", items(fields["PROVIDES"]), False)
    block("requires", items(fields["REQUIRES"]), False)
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("recipe")
    parser.add_argument("--architecture", default="x86_64")
    parser.add_argument("--vendor", default="Tandemix developers")
    parser.add_argument("--packager", default="Tandemix developers")
    parser.add_argument("--output")
    arguments = parser.parse_args()
    text = package_info(arguments.recipe, arguments.architecture,
        arguments.vendor, arguments.packager)
    if arguments.output:
        with open(arguments.output, "w") as file:
            file.write(text)
    else:
        sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
