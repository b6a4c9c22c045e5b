#!/usr/bin/env python3
"""Writes the seed corpora in fuzz/corpus/<target>/ from the texts the tests
and examples already use: the string literals of the template and dispatch
tests, the templates that the example and host-program scripts type, and
the tapes of the host-program tests and of the tape format's tests.

The seeds are committed; run this again after those tests change:
    python3 fuzz/make_seeds.py
It only adds files (named by the SHA-1 of their bytes, as libFuzzer names
them), so seeds kept by hand stay.
"""

import hashlib
import random
import re
import struct
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"
LONGEST = 200

LITERAL = re.compile(rb'"((?:[^"\\\n]|\\.)*)"')
# Adjacent literals ("\x80" "2") are one string in C++.
LITERAL_RUN = re.compile(rb'"(?:[^"\\\n]|\\.)*"(?:\s*"(?:[^"\\\n]|\\.)*")*')
SIMPLE_ESCAPES = {b"n": b"\n", b"t": b"\t", b"r": b"\r", b"0": b"\0", b"\\": b"\\",
                  b'"': b'"', b"'": b"'", b"v": b"\v", b"f": b"\f"}


def unescape(body: bytes) -> bytes:
    out = bytearray()
    i = 0
    while i < len(body):
        if body[i:i + 1] != b"\\":
            out += body[i:i + 1]
            i += 1
        elif body[i + 1:i + 2] == b"x":
            j = i + 2
            while j < len(body) and body[j:j + 1] in b"0123456789abcdefABCDEF":
                j += 1
            out.append(int(body[i + 2:j], 16) & 0xFF)
            i = j
        else:
            out += SIMPLE_ESCAPES.get(body[i + 1:i + 2], body[i + 1:i + 2])
            i += 2
    return bytes(out)


def cpp_literals(path: Path) -> list[bytes]:
    texts = []
    for run in LITERAL_RUN.finditer(path.read_bytes()):
        texts.append(b"".join(unescape(m.group(1)) for m in LITERAL.finditer(run.group(0))))
    # Include paths are no template text.
    return [t for t in texts if not t.endswith(b".h") and len(t) <= LONGEST]


def script_templates(path: Path) -> list[bytes]:
    found = re.findall(rb'^aCommand[1-9] "([^"\n]*)"', path.read_bytes(), re.MULTILINE)
    return [t for t in found if t]


def unique(texts):
    return list(dict.fromkeys(texts))


def write_seeds(target: str, seeds) -> None:
    folder = CORPUS / target
    folder.mkdir(parents=True, exist_ok=True)
    for seed in unique(seeds):
        (folder / hashlib.sha1(seed).hexdigest()).write_bytes(seed)
    print(f"{target}: {len(unique(seeds))} seeds")


# The fifteen values in the order the substitution fuzzer reads them:
# lt rt bt lsup lsdown lsleft lsright rsup rsdown rsleft rsright lsud rsud lslr rslr.
WORKED_EXAMPLE = [0.5, 0.25, -0.25, 0, 0, 0.5, 0, 0, 0, 0, 0, 0, 0, -0.5, 0]
FULL_TRAVEL = [1, 1, 0, 1, 0, 0, 1, 0, 1, 1, 0, 1, -1, 1, -1]
# NaN, infinities, -0, a subnormal, the largest float and ties at the fourth decimal.
ODD_VALUES = [float("nan"), float("inf"), float("-inf"), -0.0, 1e-45, 3.4028234e38,
              0.03125, -0.03125, 128 / 255, 1 / 255, -1, 0.00005, 2.5e-5, 1e10, -7e-46]


# A controller at rest. Replayed in name order among seeds with other values,
# these find a VariableTable that kept values from before.
AT_REST = [0.0] * 15


def values_header(values) -> bytes:
    return struct.pack("<15f", *values)


def dispatch_seed(templates, rng) -> bytes:
    # FuzzedDataProvider reads strings from the front, each ended by a
    # backslash and one more byte, and numbers from the back.
    front = b"".join(t.replace(b"\\", b"\\\\") + b"\\ " for t in templates)
    return front + bytes(rng.randrange(256) for _ in range(96))


# The names settings_rewrite_fuzzer picks from, in its order.
SETTINGS_NAMES = [b"aCommand1", b"aCommand2", b"stickweaver_LogMode", b"a"]


def settings_seed(values, file: bytes) -> bytes:
    # A count, then for each value a byte for its name and one for its
    # length, then its bytes; the rest is the file.
    seed = bytes([len(values)])
    for name, value in values:
        seed += bytes([SETTINGS_NAMES.index(name), len(value)]) + value
    return seed + file


def settings_files(paths) -> list[bytes]:
    files = []
    for path in paths:
        for text in cpp_literals(path):
            if b"\n" in text or b"aCommand" in text or text.startswith(b"\xef\xbb\xbf"):
                files.append(text)
    return unique(files)


def main() -> None:
    tests = ROOT / "tests"
    scripts = sorted((tests / "host_program" / "scripts").glob("*.txt"))
    scripts += sorted((ROOT / "examples").glob("*.txt"))
    typed = unique(t for s in scripts for t in script_templates(s))

    expressions = cpp_literals(tests / "templates" / "expression_evaluator_test.cpp")
    lines = cpp_literals(tests / "templates" / "command_line_test.cpp")
    substitutions = cpp_literals(tests / "templates" / "variable_substitution_test.cpp")
    dispatched = cpp_literals(tests / "module" / "command_dispatch_test.cpp")
    templates = unique(substitutions + dispatched + typed)

    write_seeds("expression_fuzzer", expressions + lines)
    write_seeds("command_line_fuzzer", lines + expressions + typed)

    substitution_seeds = [values_header(WORKED_EXAMPLE) + t for t in templates]
    substitution_seeds += [values_header(FULL_TRAVEL) + t for t in typed]
    substitution_seeds += [values_header(ODD_VALUES) + t for t in typed + [b"lt rt bt lsup lsdown"
                           b" lsleft lsright rsup rsdown rsleft rsright lsud rsud lslr rslr"]]
    substitution_seeds += [values_header(AT_REST) + t for t in typed]
    write_seeds("substitution_fuzzer", substitution_seeds)

    # The first byte picks the controller values; 0 and 255 are the extremes.
    write_seeds("templates_fuzzer", [bytes([b]) + t for t in templates for b in (0, 255)])

    numbers = cpp_literals(tests / "templates" / "number_text_test.cpp")
    write_seeds("direct_set_fuzzer", [b"boost_power " + n for n in numbers] + lines + dispatched)

    rng = random.Random(20240607)
    dispatch_texts = dispatched + typed
    groups = [dispatch_texts[i:i + 9] for i in range(0, len(dispatch_texts), 9)]
    groups += [[b"boost_power lt*2", b"steer lslr", b"sens ltx", b"fov 60+rt*50",
                b"echo lt", b"lt", b"boost_power 1", b"2(3)", b"stickweaver_LogMode bt+2"]]
    write_seeds("dispatch_fuzzer", [dispatch_seed(g, rng) for g in groups for _ in range(3)])

    host_tests = tests / "host_program"
    files = settings_files([host_tests / "settings_text_test.cpp",
                            host_tests / "settings_file_test.cpp",
                            host_tests / "config_file_test.cpp"])
    files += [b"", b"\xef\xbb\xbf", b"aCommand1 \"echo lt\"\r\naCommand1 \"x\" // note\r\n"]
    value_sets = [
        [(b"aCommand1", b"boost_power lt*2")],
        [(b"aCommand1", b"echo new one lt"), (b"stickweaver_LogMode", b"2")],
        [(b"aCommand2", b""), (b"a", b"x // y; z")],
        [(b"aCommand1", b"say \"hi\""), (b"aCommand2", b"  two  blanks ")],
        [],
    ]
    write_seeds("settings_rewrite_fuzzer",
                [settings_seed(v, f) for f in files if len(f) <= LONGEST for v in value_sets])
    # Tapes: the host tests' own, and the texts of the format's tests.
    tapes = [t.read_bytes() for t in sorted((tests / "host_program" / "scripts" / "files")
                                            .glob("*.tape"))]
    tapes += [t for t in cpp_literals(tests / "tape" / "tape_format_test.cpp")
              if t.startswith(b"stickweaver tape")]
    tapes += [b"stickweaver tape 1\nslot 3\nrate 59.94\n255 0 -32768 32767 -1 1\n= 5\n-\n= 2\n"
              b"0 0 0 0 0 0 # rest\n",
              b"stickweaver tape 1\r\nslot 0\r\nrate 120\r\n1 2 3 4 5 6\r\n",
              b"stickweaver tape 1\nslot 0\nrate 120\n0 0 0 0 0 0\n= 4999\n"]
    write_seeds("tape_fuzzer", tapes)


if __name__ == "__main__":
    main()
