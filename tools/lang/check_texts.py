#!/usr/bin/env python3
"""Checks per-language text files in tools/lang/texts against the English column.

Each file NNN.json holds {"index": N, "language": "<English name>", "texts": [85 strings]}.
A cell must be non-empty, use exactly the placeholders (%1..%9) of the English cell and
hold the same number of line breaks, with any trailing line breaks kept.
Usage: check_texts.py [NNN.json ...]   (no argument: every file)
"""
import json, re, sys, pathlib

here = pathlib.Path(__file__).resolve().parent / "texts"
placeholder = re.compile(r"%[1-9]")
_english = None


def english_texts():
    """The English texts (000.json), read once."""
    global _english
    if _english is None:
        _english = json.loads((here / "000.json").read_text(encoding="utf-8"))["texts"]
    return _english


def trailing_breaks(s):
    return len(s) - len(s.rstrip("\n"))


def check(path, english=None):
    """Problems found in one text file, as a list of messages (empty when it is fine)."""
    if english is None:
        english = english_texts()
    problems = []
    data = json.loads(path.read_text(encoding="utf-8"))
    texts = data.get("texts", [])
    if len(texts) != len(english):
        problems.append(f"{len(texts)} texts, want {len(english)}")
    for i, (en, t) in enumerate(zip(english, texts)):
        if not isinstance(t, str) or not t.strip():
            problems.append(f"text {i} is empty")
            continue
        if sorted(placeholder.findall(en)) != sorted(placeholder.findall(t)):
            problems.append(f"text {i}: placeholders {placeholder.findall(t)} != {placeholder.findall(en)}")
        if en.count("\n") != t.count("\n") or trailing_breaks(en) != trailing_breaks(t):
            problems.append(f"text {i}: line breaks differ from English")
        if "\\n" in t:
            problems.append(f"text {i}: literal backslash-n")
    return problems


def main(argv):
    files = [pathlib.Path(a) for a in argv] or sorted(here.glob("*.json"))
    bad = 0
    for f in files:
        p = check(f)
        if p:
            bad += 1
            print(f"{f.name}:", *p, sep="\n  ")
    print(f"{len(files)} files checked, {bad} with problems")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
