"""Writes a generator's files, or with --check only compares them (exit 1 when one differs),
so a test can see that the committed output matches its generator."""

import sys


def write_or_check(outputs, argv=None):
    """`outputs`: path -> text. Answers the exit status."""
    argv = sys.argv[1:] if argv is None else argv
    if "--check" not in argv:
        for path, text in outputs.items():
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        return 0
    status = 0
    for path, text in outputs.items():
        try:
            with open(path, encoding="utf-8") as f:
                same = f.read() == text
        except OSError:
            same = False
        if not same:
            print(f"{path} differs from its generator", file=sys.stderr)
            status = 1
    return status
