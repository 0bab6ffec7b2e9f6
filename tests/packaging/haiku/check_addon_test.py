#!/usr/bin/env python3
"""Tests packaging/haiku/check-addon.py on small shared objects made here
with the host's compiler: an add-on that passes, and one for each fault the
check is there to catch.

Usage: check_addon_test.py CHECK-ADDON [CC]
"""

import os
import subprocess
import sys
import tempfile

CHECK = os.path.abspath(sys.argv[1])
CC = sys.argv[2] if len(sys.argv) > 2 else "cc"

LIBRARY_SOURCES = {
    "libbe.so": "int be_thing(void) { return 1; }\n"
        "int be_versioned(void) { return 2; }\n",
    "libroot.so": "int root_thing(void) { return 3; }\n",
    "libextra.so": "int extra_thing(void) { return 4; }\n",
    "input_server": "int host_thing(void) { return 5; }\n",
}
# The input server as Haiku links every program, and as the add-on's link
# stub was once linked: under its file name.
SONAMES = {"input_server": "_APP_", "stub/input_server": "input_server"}
VERSIONS = "V1 { global: be_versioned; be_thing; local: *; };\n"

ADDON = """
int be_thing(void);
int be_versioned(void);
int root_thing(void);
int host_thing(void);
%(extra)s
__attribute__((weak)) void optional_hook(void);
%(visibility)s void* instantiate_input_filter(void)
{
    if (optional_hook)
        optional_hook();
    return (void*)(long)(be_thing() + be_versioned() + root_thing()
        + host_thing() %(use)s);
}
"""

SYSTEM = ["libbe.so", "libroot.so"]
LINKED = ["input_server"] + SYSTEM
EXTRA = {"extra": "int extra_thing(void);", "use": "+ extra_thing()"}

# name, what the add-on's source gets, the files it is linked with, the
# input server and the libraries the check is given, the exit status and
# what the check must say.
CASES = [
    ("passes", {}, LINKED, "input_server", SYSTEM, 0, "ok"),
    ("the input server's file name as a NEEDED name", {},
        ["stub/input_server"] + SYSTEM, "input_server", SYSTEM, 1,
        "needs input_server, which Haiku's runtime loader finds neither as a "
        "loaded image (the input server's is _APP_"),
    ("checked against an input server not named _APP_", {},
        ["stub/input_server"] + SYSTEM, "stub/input_server", SYSTEM, 1,
        "is named input_server, not _APP_"),
    ("a library too many", EXTRA, LINKED + ["libextra.so"], "input_server",
        SYSTEM, 1, "needs libextra.so, which Haiku's runtime loader finds "
        "neither"),
    ("a library not recorded", {}, LINKED, "input_server",
        SYSTEM + ["libextra.so"], 1,
        "does not record that it needs libextra.so"),
    ("the input server not recorded", {}, SYSTEM, "input_server", SYSTEM, 1,
        "does not record that it needs _APP_"),
    ("no entry point", {"visibility": "static __attribute__((used))"},
        LINKED, "input_server", SYSTEM, 1,
        "does not export the function instantiate_input_filter"),
    ("a version nobody exports", {}, LINKED, "input_server",
        ["plain/libbe.so", "libroot.so"], 1,
        "needs be_versioned@V1, which none of its libraries exports"),
    ("a symbol nobody exports", {"extra": "int missing_thing(void);",
        "use": "+ missing_thing()"}, LINKED, "input_server", SYSTEM, 1,
        "needs missing_thing, which none of its libraries exports"),
]


def run(command, folder):
    result = subprocess.run(command, cwd=folder, capture_output=True,
        text=True)
    if result.returncode != 0:
        raise SystemExit("%s: %s" % (" ".join(command), result.stderr))


def main():
    failures = 0
    with tempfile.TemporaryDirectory(prefix="tandemix-check-addon-") as folder:
        with open(os.path.join(folder, "versions"), "w") as file:
            file.write(VERSIONS)
        os.mkdir(os.path.join(folder, "stub"))
        for library, source in LIBRARY_SOURCES.items():
            with open(os.path.join(folder, library + ".c"), "w") as file:
                file.write(source)
        for library in list(LIBRARY_SOURCES) + ["stub/input_server"]:
            flags = ["-Wl,--version-script=versions"] \
                if library == "libbe.so" else []
            source = os.path.basename(library) + ".c"
            run([CC, "-shared", "-fPIC", "-nostdlib",
                "-Wl,-soname=" + SONAMES.get(library, library)]
                + flags + [source, "-o", library], folder)
        # libbe.so as it would be without symbol versions.
        os.mkdir(os.path.join(folder, "plain"))
        run([CC, "-shared", "-fPIC", "-nostdlib", "-Wl,-soname=libbe.so",
            "libbe.so.c", "-o", "plain/libbe.so"], folder)
        for name, parts, linked, host, given, status, expected in CASES:
            values = {"extra": "", "use": "", "visibility": ""}
            values.update(parts)
            with open(os.path.join(folder, "addon.c"), "w") as file:
                file.write(ADDON % values)
            run([CC, "-shared", "-fPIC", "-nostdlib", "addon.c", "-o",
                "Tandemix"] + linked, folder)
            result = subprocess.run([sys.executable, CHECK, "Tandemix",
                "--host", host] + given,
                cwd=folder, capture_output=True, text=True)
            output = result.stdout + result.stderr
            if result.returncode != status or expected not in output:
                failures += 1
                print("FAILED %s: exit %d (wanted %d), output:\n%s"
                    % (name, result.returncode, status, output))
            else:
                print("ok %s" % name)
    print("%d passed, %d failed" % (len(CASES) - failures, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
