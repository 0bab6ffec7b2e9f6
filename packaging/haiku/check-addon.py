#!/usr/bin/env python3
"""Checks an input-server filter add-on built for Haiku, from the file alone,
as Haiku's runtime loader would load it into the input server.

Usage: check-addon.py ADDON --host PROGRAM LIBRARY...

PROGRAM is the input server (or what stands in for it), LIBRARY the system's
libraries the add-on is linked against (libbe.so and libroot.so for
Tandemix). The loader names every image it loads by its soname, and Haiku
links every program with -soname=_APP_, so the input server's image is
_APP_; a NEEDED entry is found as a loaded image of that name (or, for a name
with a "/", the program itself when the last part is the program's name),
else as a file of that name in the library folders
(src/system/runtime_loader: elf_load_image.cpp, load_image;
runtime_loader.cpp, open_executable). Anything else, such as the input
server's file name, makes load_add_on() fail.

The add-on must be a shared object whose every NEEDED entry the loader finds
that way in PROGRAM or one of the LIBRARY files, and which needs each of
them; PROGRAM's soname must be _APP_; it must export
instantiate_input_filter; and each symbol it leaves undefined must be one
PROGRAM or a LIBRARY exports, with the version it asks for. Weak undefined
symbols (the glue's optional hooks) may stay unresolved, as on Haiku. Prints
what it found; exits 1 naming each fault.
"""

import argparse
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


HOST_NAME = "_APP_"


def main(arguments):
    parser = argparse.ArgumentParser(usage="check-addon.py ADDON --host "
        "PROGRAM LIBRARY...", description=__doc__.split("\n\n")[0])
    parser.add_argument("addon")
    parser.add_argument("--host", required=True)
    parser.add_argument("libraries", nargs="*")
    arguments = parser.parse_intermixed_args(arguments)
    addon, host, libraries = arguments.addon, arguments.host, \
        arguments.libraries
    faults = []

    header = readelf("-h", addon)
    if not re.search(r"Type:\s+DYN", header):
        faults.append("is not a shared object")

    # The images the add-on can reach, each by the name the loader gives it
    # once loaded (its soname), and the libraries also by their file names.
    def soname(path):
        names = dynamic_entries(path, "SONAME")
        return names[0] if names else os.path.basename(path)

    hostName = soname(host)
    if hostName != HOST_NAME:
        faults.append("the input server %s is named %s, not %s: Haiku links "
            "every program with -soname=%s, so this is not the program the "
            "add-on is loaded into" % (host, hostName, HOST_NAME, HOST_NAME))
    images = {hostName: host}
    files = {}
    for library in libraries:
        images.setdefault(soname(library), library)
        files.setdefault(os.path.basename(library), library)

    def find(name):
        if name in images:
            return images[name]
        if "/" in name and name.rsplit("/", 1)[1] == hostName:
            return host
        return files.get(name)

    needed = dynamic_entries(addon, "NEEDED")
    print("check-addon: %s needs %s" % (addon, ", ".join(needed) or "nothing"))
    found = set()
    for name in needed:
        path = find(name)
        if path is None:
            faults.append("needs %s, which Haiku's runtime loader finds "
                "neither as a loaded image (the input server's is %s; "
                "libraries: %s) nor as a file in the library folders (%s)"
                % (name, hostName, ", ".join(sorted(set(images) - {hostName}))
                    or "none", ", ".join(sorted(files)) or "none"))
        else:
            found.add(path)
    for path in [host] + libraries:
        if path not in found:
            faults.append("does not record that it needs %s" % soname(path))
    sonames = {soname(path): path for path in [host] + libraries}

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
