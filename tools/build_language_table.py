#!/usr/bin/env python3
"""Assembles the interface language table, resources/lang/languages.json.

Sources, all under tools/lang/:
  languages.txt      English name of each language, one a line, by index
  texts/NNN.json     the interface texts of language NNN:
                     {"index": N, "language": "<English name>", "texts": [...]}
  name_table.json    row d: the names of all languages written in language d
                     (made by make_name_table.py; rows may be empty)
  families.json      "<region word> <family name>" of each language
  regions.json       region word -> the region's name in each language

The output is one JSON object with the keys "languages", "families", "entries"
(row n: text n in every language), "nameTable" and "regions", in that order.

Usage: build_language_table.py [--output PATH] [--allow-missing]
  --allow-missing  fill the texts of languages without a file from English, to try
                   the program out before every translation exists; needs --output
                   (the table in resources/ is only ever built from complete texts).
Exits non-zero, naming the files at fault, when a source is missing or invalid.
Needs only the Python standard library.
"""
import argparse
import json
import os
import pathlib
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
LANG = ROOT / "tools" / "lang"
TEXTS = LANG / "texts"
DEFAULT_OUTPUT = ROOT / "resources" / "lang" / "languages.json"

LANGUAGE_COUNT = 108
TEXT_COUNT = 85
REGION_WORDS = ["欧洲", "东亚", "西亚", "南亚", "东南亚", "非洲", "美洲", "其他"]

sys.dont_write_bytecode = True  # keep tools/lang free of __pycache__
sys.path.insert(0, str(LANG))
import check_texts  # noqa: E402  (the same checks the translators run)


class Problems:
    def __init__(self):
        self.items = []

    def add(self, where, what):
        self.items.append(f"{where}: {what}")

    def __bool__(self):
        return bool(self.items)


def read_json(path, problems):
    try:
        return json.loads(path.read_text(encoding="utf-8"))
    except FileNotFoundError:
        problems.add(path.relative_to(ROOT), "missing")
    except (OSError, UnicodeDecodeError, json.JSONDecodeError) as e:
        problems.add(path.relative_to(ROOT), f"cannot be read: {e}")
    return None


def string_list(value, length, where, problems, allow_empty=False):
    """True when `value` is a list of `length` strings (non-empty unless allowed)."""
    if not isinstance(value, list):
        problems.add(where, f"not a list")
        return False
    if len(value) != length:
        problems.add(where, f"{len(value)} entries, want {length}")
        return False
    bad = [i for i, v in enumerate(value) if not isinstance(v, str) or (not allow_empty and not v.strip())]
    if bad:
        problems.add(where, f"entries {bad[:10]}{' ...' if len(bad) > 10 else ''} empty or not text")
        return False
    return True


def load_languages(problems):
    path = LANG / "languages.txt"
    try:
        names = path.read_text(encoding="utf-8").splitlines()
    except OSError as e:
        problems.add("tools/lang/languages.txt", f"cannot be read: {e}")
        return None
    while names and not names[-1].strip():
        names.pop()
    if string_list(names, LANGUAGE_COUNT, "tools/lang/languages.txt", problems):
        if len(set(names)) != len(names):
            problems.add("tools/lang/languages.txt", "a name occurs twice")
        return names
    return None


def load_texts(languages, allow_missing, problems, notes):
    """The texts of every language, by language index."""
    english_path = TEXTS / "000.json"
    english_data = read_json(english_path, problems)
    if english_data is None:
        return None
    english = english_data.get("texts") if isinstance(english_data, dict) else None
    if not string_list(english, TEXT_COUNT, "tools/lang/texts/000.json texts", problems):
        return None

    columns = []
    for i, language in enumerate(languages):
        path = TEXTS / f"{i:03d}.json"
        where = f"tools/lang/texts/{path.name}"
        if not path.exists():
            if allow_missing:
                notes.append(path.name)
                columns.append(list(english))
            else:
                problems.add(where, f"missing ({language})")
                columns.append(None)
            continue
        data = read_json(path, problems)
        if data is None:
            columns.append(None)
            continue
        if not isinstance(data, dict):
            problems.add(where, "not a JSON object")
            columns.append(None)
            continue
        if data.get("index") != i:
            problems.add(where, f"index is {data.get('index')!r}, want {i}")
        if data.get("language") != language:
            problems.add(where, f"language is {data.get('language')!r}, want {language!r}")
        found = check_texts.check(path, english)
        for p in found:
            problems.add(where, p)
        texts = data.get("texts")
        if not found and string_list(texts, TEXT_COUNT, where + " texts", problems):
            columns.append(texts)
        else:
            columns.append(None)

    extra = sorted(p.name for p in TEXTS.glob("*.json")
                   if not (p.stem.isdigit() and len(p.stem) == 3 and int(p.stem) < len(languages)))
    if extra:
        print("note: ignoring files in tools/lang/texts:", ", ".join(extra), file=sys.stderr)
    return columns


def load_name_table(problems):
    where = "tools/lang/name_table.json"
    table = read_json(LANG / "name_table.json", problems)
    if table is None:
        return None
    if not isinstance(table, list) or len(table) != LANGUAGE_COUNT:
        problems.add(where, f"want a list of {LANGUAGE_COUNT} rows")
        return None
    ok = True
    for d, row in enumerate(table):
        if row == []:
            continue  # no names in this language: the program shows English names
        ok &= string_list(row, LANGUAGE_COUNT, f"{where} row {d}", problems)
    return table if ok else None


def load_regions(problems):
    where = "tools/lang/regions.json"
    regions = read_json(LANG / "regions.json", problems)
    if regions is None:
        return None
    if not isinstance(regions, dict) or list(regions) != REGION_WORDS:
        problems.add(where, f"want an object with the keys {' '.join(REGION_WORDS)} in this order")
        return None
    ok = True
    for key, names in regions.items():
        if string_list(names, LANGUAGE_COUNT, f"{where} {key}", problems, allow_empty=True):
            if not names[0].strip():
                problems.add(f"{where} {key}", "no English name")
                ok = False
        else:
            ok = False
    return regions if ok else None


def load_families(problems):
    where = "tools/lang/families.json"
    families = read_json(LANG / "families.json", problems)
    if families is None or not string_list(families, LANGUAGE_COUNT, where, problems):
        return None
    order = []
    for i, entry in enumerate(families):
        region, blank, family = entry.partition(" ")
        if not blank or not family.strip() or family != family.strip():
            problems.add(where, f"entry {i} {entry!r} is not '<region> <family>'")
            continue
        if region not in REGION_WORDS:
            problems.add(where, f"entry {i} has the unknown region {region!r}")
            continue
        if region not in order:
            order.append(region)
    if order != REGION_WORDS:
        problems.add(where, f"regions first appear as {' '.join(order)}, want {' '.join(REGION_WORDS)}")
        return None
    return families


def dump(table):
    """Compact JSON, one row of entries and of the name table a line."""
    def j(value):
        return json.dumps(value, ensure_ascii=False, separators=(",", ":"))

    def rows(values):
        return "[\n" + ",\n".join(j(v) for v in values) + "\n]"

    regions = ",\n".join(f"{j(k)}:{j(v)}" for k, v in table["regions"].items())
    return ("{" + f'"languages":{j(table["languages"])},\n'
            + f'"families":{j(table["families"])},\n'
            + f'"entries":{rows(table["entries"])},\n'
            + f'"nameTable":{rows(table["nameTable"])},\n'
            + '"regions":{\n' + regions + "\n}}\n")


def write(path, text):
    path.parent.mkdir(parents=True, exist_ok=True)
    fd, tmp = tempfile.mkstemp(dir=path.parent, prefix=path.name + ".")
    try:
        with os.fdopen(fd, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)
        os.replace(tmp, path)
    except BaseException:
        os.unlink(tmp)
        raise


def main(argv=None):
    ap = argparse.ArgumentParser(description="Assemble resources/lang/languages.json.")
    ap.add_argument("--output", type=pathlib.Path, help=f"where to write (default {DEFAULT_OUTPUT.relative_to(ROOT)})")
    ap.add_argument("--allow-missing", action="store_true",
                    help="fill languages without a text file from English (needs --output)")
    args = ap.parse_args(argv)

    output = args.output or DEFAULT_OUTPUT
    if args.allow_missing and (args.output is None or output.resolve() == DEFAULT_OUTPUT.resolve()):
        ap.error("--allow-missing builds a trial table only: give --output elsewhere than the committed table")

    problems, filled = Problems(), []
    languages = load_languages(problems)
    columns = load_texts(languages, args.allow_missing, problems, filled) if languages else None
    name_table = load_name_table(problems)
    families = load_families(problems)
    regions = load_regions(problems)

    if problems:
        print("language table not built:", file=sys.stderr)
        for p in problems.items:
            print("  " + p, file=sys.stderr)
        return 1

    entries = [[columns[lang][n] for lang in range(LANGUAGE_COUNT)] for n in range(TEXT_COUNT)]
    table = {"languages": languages, "families": families, "entries": entries,
             "nameTable": name_table, "regions": regions}
    text = dump(table)
    assert json.loads(text) == table
    write(output, text)

    print(f"{output}: {LANGUAGE_COUNT} languages, {TEXT_COUNT} texts, "
          f"{len(text.encode('utf-8'))} bytes")
    if filled:
        print(f"texts filled from English for {len(filled)} languages: {' '.join(filled)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
