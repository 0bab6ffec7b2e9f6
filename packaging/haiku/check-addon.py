#!/usr/bin/env python3
"""Checks an input-server filter add-on built for Haiku, from the file alone.

Usage: check-addon.py ADDON LIBRARY...

The add-on must be a shared object whose NEEDED entries are exactly the
libraries given (by their sonames: libbe.so, libroot.so and input_server for
Tandemix), that exports instantiate_input_filter, and whose every undefined
symbol one of those libraries exports, with the version it asks for. Weak
undefined symbols (the glue's optional hooks) may stay unresolved, as on
Haiku. Prints what it found; exits 1 naming each fault.
"""

import os
import re
import subprocess
import sys

ENTRY_POINT = "instantiate_input_filter"
READELF = os.environ.get("READELF", "readelf")


def readelf(*arguments):
    result = subprocess.run([READELF, "-W", *arguments], capture_output=True,
        text=True)
    if result.returncode != 0:
        raise SystemExit("check-addon: %s %s: %s" % (READELF,
            " ".join(arguments), result.stderr.strip()))
    return result.stdout


def dynamic_entries(path, tag):
    pattern = re.compile(r"\(%s\)\s+.*\[(.*)\]" % tag)
    return [match.group(1) for match in map(pattern.search,
        readelf("-d", path).splitlines()) if match]


class Symbol:
    def __init__(self, name, version, default, kind, binding, section):
        self.name = name
        self.version = version
        self.default = default
        self.kind = kind
        self.binding = binding
        self.defined = section != "UND"

    def text(self):
        return demangle(self.name) + ("@" + self.version if self.version
            else "")


def demangle(name):
    """The C++ name of a symbol, for people; the symbol itself when c++filt
    is not there."""
    try:
        result = subprocess.run(["c++filt", name], capture_output=True,
            text=True)
    except OSError:
        return name
    text = result.stdout.strip()
    return name if result.returncode != 0 or not text or text == name \
        else "%s (%s)" % (text, name)


def dynamic_symbols(path):
    """The dynamic symbols of path, with their versions."""
    symbols = []
    # Num: Value Size Type Bind Vis Ndx Name [(version index)]
    line_pattern = re.compile(r"^\s*\d+:\s+\S+\s+\S+\s+(\S+)\s+(\S+)\s+\S+"
        r"\s+(\S+)\s+(\S+)")
    for line in readelf("--dyn-syms", path).splitlines():
        match = line_pattern.match(line)
        if not match:
            continue
        kind, binding, section, name = match.groups()
        if not name:
            continue
        version, default = None, False
        if "@@" in name:
            name, version = name.split("@@", 1)
            default = True
        elif "@" in name:
            name, version = name.split("@", 1)
        symbols.append(Symbol(name, version, default, kind, binding, section))
    return symbols


def main(arguments):
    if len(arguments) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    addon, libraries = arguments[0], arguments[1:]
    faults = []

    header = readelf("-h", addon)
    if not re.search(r"Type:\s+DYN", header):
        faults.append("is not a shared object")

    sonames = {}
    for library in libraries:
        names = dynamic_entries(library, "SONAME")
        sonames[names[0] if names else os.path.basename(library)] = library

    needed = dynamic_entries(addon, "NEEDED")
    print("check-addon: %s needs %s" % (addon, ", ".join(needed) or "nothing"))
    for name in needed:
        if name not in sonames:
            faults.append("needs %s, which is none of %s" % (name,
                ", ".join(sorted(sonames))))
    for name in sorted(sonames):
        if name not in needed:
            faults.append("does not record that it needs %s" % name)

    symbols = dynamic_symbols(addon)
    entry = [symbol for symbol in symbols if symbol.name == ENTRY_POINT]
    if not entry or not entry[0].defined or entry[0].kind != "FUNC" \
            or entry[0].binding != "GLOBAL":
        faults.append("does not export the function %s" % ENTRY_POINT)
    else:
        print("check-addon: exports %s" % ENTRY_POINT)

    # Who exports what: (name, version) and, for the default version or an
    # unversioned symbol, (name, None) too.
    exports = {}
    for name, library in sorted(sonames.items()):
        for symbol in dynamic_symbols(library):
            if not symbol.defined:
                continue
            exports.setdefault((symbol.name, symbol.version), name)
            if symbol.default or symbol.version is None:
                exports.setdefault((symbol.name, None), name)

    providers = {}
    unresolved = []
    weak = []
    for symbol in symbols:
        if symbol.defined:
            continue
        provider = exports.get((symbol.name, symbol.version))
        if provider is None:
            (weak if symbol.binding == "WEAK" else unresolved).append(symbol)
        else:
            providers.setdefault(provider, []).append(symbol)
    count = sum(len(found) for found in providers.values())
    print("check-addon: %d symbols from elsewhere: %s" % (count, ", ".join(
        "%d from %s" % (len(found), name)
        for name, found in sorted(providers.items()))))
    if weak:
        print("check-addon: weak, left to the loader: %s" % ", ".join(
            symbol.text() for symbol in weak))
    for symbol in unresolved:
        faults.append("needs %s, which none of its libraries exports"
            % symbol.text())

    for fault in faults:
        print("check-addon: %s: %s" % (addon, fault), file=sys.stderr)
    if faults:
        return 1
    print("check-addon: %s: ok" % addon)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
