#!/usr/bin/env python3
"""Writes tools/lang/name_table.json: the names of the 108 interface languages as
written in each of them, for the language menu.

Row d of the table lists the names of all languages (by index, as in languages.txt)
in language d. The names come from ICU's locale display names (the system ICU
library, loaded through ctypes, so no Python binding is needed; on Debian it comes
with libicu-dev or libicu72). Where ICU has no name of language i in language d,
the cell is taken from HAND_NAMES below, else it holds the English name. The rows of
Armenian, Kazakh and Navajo are left empty: the program shows English names there.

Run at authoring time only; the output is kept in the repository so that building the
language table needs no ICU:
    python3 tools/lang/make_name_table.py [--output PATH] [--report]
"""
import argparse
import ctypes
import ctypes.util
import json
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent

# Locale code of each language, by index. Norwegian is the macrolanguage "no"
# (ICU serves Bokmål for it); Sesotho and Southern Sotho are both "st".
LOCALES = [
    ("English", "en"), ("Simplified Chinese", "zh_Hans"), ("Traditional Chinese", "zh_Hant"),
    ("Japanese", "ja"), ("French", "fr"), ("Spanish", "es"), ("German", "de"),
    ("Russian", "ru"), ("Korean", "ko"), ("Italian", "it"), ("Portuguese", "pt"),
    ("Dutch", "nl"), ("Polish", "pl"), ("Turkish", "tr"), ("Arabic", "ar"), ("Hindi", "hi"),
    ("Vietnamese", "vi"), ("Thai", "th"), ("Indonesian", "id"), ("Malay", "ms"),
    ("Ukrainian", "uk"), ("Czech", "cs"), ("Swedish", "sv"), ("Greek", "el"),
    ("Hebrew", "he"), ("Persian", "fa"), ("Romanian", "ro"), ("Hungarian", "hu"),
    ("Finnish", "fi"), ("Danish", "da"), ("Norwegian", "no"), ("Slovak", "sk"),
    ("Bulgarian", "bg"), ("Croatian", "hr"), ("Serbian", "sr"), ("Lithuanian", "lt"),
    ("Slovenian", "sl"), ("Estonian", "et"), ("Catalan", "ca"), ("Galician", "gl"),
    ("Filipino", "fil"), ("Cebuano", "ceb"), ("Telugu", "te"), ("Tamil", "ta"),
    ("Kannada", "kn"), ("Punjabi", "pa"), ("Marathi", "mr"), ("Bengali", "bn"),
    ("Urdu", "ur"), ("Gujarati", "gu"), ("Odia", "or"), ("Assamese", "as"),
    ("Burmese", "my"), ("Malayalam", "ml"), ("Khmer", "km"), ("Lao", "lo"),
    ("Tibetan", "bo"), ("Dzongkha", "dz"), ("Afrikaans", "af"), ("Zulu", "zu"),
    ("Somali", "so"), ("Swahili", "sw"), ("Yoruba", "yo"), ("Igbo", "ig"), ("Hausa", "ha"),
    ("Amharic", "am"), ("Tigrinya", "ti"), ("Wolof", "wo"), ("Latvian", "lv"),
    ("Azerbaijani", "az"), ("Armenian", "hy"), ("Georgian", "ka"), ("Kyrgyz", "ky"),
    ("Uzbek", "uz"), ("Tajik", "tg"), ("Mongolian", "mn"), ("Hmong", "hmn"),
    ("Kazakh", "kk"), ("Malagasy", "mg"), ("Maori", "mi"), ("Hawaiian", "haw"),
    ("Navajo", "nv"), ("Inuktitut", "iu"), ("Yiddish", "yi"), ("Luxembourgish", "lb"),
    ("Icelandic", "is"), ("Irish", "ga"), ("Welsh", "cy"), ("Scots Gaelic", "gd"),
    ("Breton", "br"), ("Basque", "eu"), ("Esperanto", "eo"), ("Latin", "la"),
    ("Sanskrit", "sa"), ("Nepali", "ne"), ("Chichewa", "ny"), ("Sinhala", "si"),
    ("Pashto", "ps"), ("Kurdish", "ku"), ("Uyghur", "ug"), ("Belarusian", "be"),
    ("Tagalog", "tl"), ("Kinyarwanda", "rw"), ("Sesotho", "st"), ("Tswana", "tn"),
    ("Xhosa", "xh"), ("Southern Sotho", "st"), ("Cherokee", "chr"),
]

# Display languages whose row stays empty.
EMPTY_ROWS = {"Armenian", "Kazakh", "Navajo"}

# Names ICU does not have: display language -> {language: name}. Used only for cells
# where ICU gives no name; a cell missing here falls back to the English name.
HAND_NAMES = {
    "Latin": {
        "English": "Anglica", "Simplified Chinese": "Sinica simplificata",
        "Traditional Chinese": "Sinica traditionalis", "Japanese": "Iaponica",
        "French": "Francogallica", "Spanish": "Hispanica", "German": "Theodisca",
        "Russian": "Russica", "Korean": "Coreana", "Italian": "Italiana",
        "Portuguese": "Lusitana", "Dutch": "Nederlandica", "Polish": "Polonica",
        "Turkish": "Turcica", "Arabic": "Arabica", "Hindi": "Hindica",
        "Vietnamese": "Vietnamica", "Indonesian": "Indonesiana", "Malay": "Malaica",
        "Ukrainian": "Ucrainica", "Czech": "Bohemica", "Swedish": "Suecica",
        "Greek": "Graeca", "Hebrew": "Hebraica", "Persian": "Persica",
        "Romanian": "Dacoromanica", "Hungarian": "Hungarica", "Finnish": "Finnica",
        "Danish": "Danica", "Norwegian": "Norvegica", "Slovak": "Slovaca",
        "Bulgarian": "Bulgarica", "Croatian": "Croatica", "Serbian": "Serbica",
        "Lithuanian": "Lituanica", "Slovenian": "Slovena", "Estonian": "Estonica",
        "Catalan": "Catalana", "Galician": "Gallaica", "Filipino": "Philippina",
        "Cebuano": "Cebuana", "Tamil": "Tamulica", "Kannada": "Cannadica",
        "Punjabi": "Panjabica", "Marathi": "Marathica", "Bengali": "Bengalica",
        "Gujarati": "Gujaratica", "Assamese": "Assamensis", "Burmese": "Birmanica",
        "Malayalam": "Malabarica", "Lao": "Laotiana", "Tibetan": "Tibetana",
        "Somali": "Somalica", "Swahili": "Suahilica", "Amharic": "Amharica",
        "Latvian": "Lettonica", "Armenian": "Armeniaca", "Georgian": "Georgiana",
        "Kyrgyz": "Kirgisica", "Uzbek": "Uzbecica", "Tajik": "Tadzikica",
        "Mongolian": "Mongolica", "Kazakh": "Kazachica", "Malagasy": "Malagasica",
        "Maori": "Maoriana", "Hawaiian": "Havaiana", "Luxembourgish": "Luxemburgica",
        "Icelandic": "Islandica", "Irish": "Hibernica", "Welsh": "Cambrica",
        "Scots Gaelic": "Gaelica Scotica", "Breton": "Britonica", "Basque": "Vasconica",
        "Latin": "Latina", "Sanskrit": "Sanscrita", "Nepali": "Nepalica",
        "Sinhala": "Sinhalensis", "Pashto": "Pashtunica", "Kurdish": "Curdica",
        "Uyghur": "Uigurica", "Belarusian": "Ruthenica Alba", "Tagalog": "Tagalica",
        "Sesotho": "Sesotho", "Tswana": "Setswana", "Southern Sotho": "Sotho Australis",
    },
    "Hmong": {
        "English": "Lus Askiv", "French": "Lus Fab Kis", "Vietnamese": "Lus Nyab Laj",
        "Thai": "Lus Thaib", "Lao": "Lus Nplog", "Hmong": "Hmoob",
    },
    "Inuktitut": {"English": "ᖃᓪᓗᓈᑎᑐᑦ", "Inuktitut": "ᐃᓄᒃᑎᑐᑦ"},
    "Chichewa": {
        "English": "Chingerezi", "French": "Chifalansa", "Portuguese": "Chipwitikizi",
        "Swahili": "Chiswahili", "Zulu": "Chizulu", "Chichewa": "Chichewa",
    },
    "Sesotho": {
        "English": "Senyesemane", "French": "Sefora", "Zulu": "Sezulu",
        "Sesotho": "Sesotho", "Tswana": "Setswana", "Xhosa": "Sexhosa",
        "Southern Sotho": "Sesotho sa Borwa",
    },
    "Tswana": {
        "English": "Sekgoa", "Afrikaans": "Seburu", "Zulu": "Sezulu",
        "Sesotho": "Sesotho", "Tswana": "Setswana", "Xhosa": "Sexhosa",
        "Southern Sotho": "Sesotho sa Borwa",
    },
    "Sanskrit": {"Hindi": "हिन्दी", "Marathi": "मराठी", "Nepali": "नेपाली"},
    "Yiddish": {"Turkish": "טערקיש"},
    "Esperanto": {"Cebuano": "cebua", "Hmong": "hmonga", "Navajo": "navaha", "Cherokee": "ĉeroka"},
    "Kurdish": {
        "Simplified Chinese": "çînî (hêsankirî)", "Traditional Chinese": "çînî (kevneşopî)",
        "Norwegian": "norwecî", "Hmong": "hmongî", "Latin": "latînî",
    },
    "Tajik": {
        "Zulu": "зулу", "Swahili": "суаҳилӣ", "Hmong": "ҳмонг", "Navajo": "навахо",
        "Sesotho": "сесото", "Tswana": "тсвана", "Xhosa": "хоса",
        "Southern Sotho": "сотои ҷанубӣ",
    },
    "Xhosa": {"Swahili": "IsiSwahili", "Sesotho": "IsiSuthu", "Tswana": "IsiTswana",
              "Southern Sotho": "IsiSuthu"},
}
HAND_NAMES["Southern Sotho"] = HAND_NAMES["Sesotho"]

# Names that replace ICU's even where it has one: the English row keeps the name the
# program uses everywhere else for this language (ICU says "Nyanja").
OVERRIDES = {"English": {"Chichewa": "Chichewa"}}

# "Sesotho" and "Southern Sotho" are one locale. The Southern Sotho column keeps ICU's
# name; the Sesotho column gets the endonym in the display language's own rendering,
# so that the two menu entries can be told apart.
SESOTHO = {
    "English": "Sesotho", "Simplified Chinese": "塞索托语", "Traditional Chinese": "塞索托文",
    "Japanese": "セソト語", "Korean": "세소토어", "Arabic": "السيسوتو", "Hebrew": "ססוטו",
    "Persian": "سسوتو", "Hindi": "सेसोथो", "Thai": "เซโซโท", "Greek": "Σεσότο",
    "Hungarian": "szeszotó", "Zulu": "isi-Sesotho", "Welsh": "Sesotheg",
}
SOUTHERN_SOTHO = {"Traditional Chinese": "南索托文"}  # ICU calls it 塞索托文


class Icu:
    """The few ICU C functions needed, bound through ctypes."""

    def __init__(self):
        uc = self._load("icuuc")
        i18n = self._load("icui18n")
        self.version = self._detect_suffix(uc)
        err = ctypes.c_int(0)
        # Names ICU lacks in a display locale must not come from the process's default
        # locale: with the root locale as default the lookup reports them as missing.
        self._fn(uc, "uloc_setDefault", None, [ctypes.c_char_p, ctypes.c_void_p])(b"und", ctypes.byref(err))
        self._open = self._fn(i18n, "uldn_openForContext", ctypes.c_void_p,
                              [ctypes.c_char_p, ctypes.POINTER(ctypes.c_int), ctypes.c_int32, ctypes.c_void_p])
        self._close = self._fn(i18n, "uldn_close", None, [ctypes.c_void_p])
        self._name = self._fn(i18n, "uldn_localeDisplayName", ctypes.c_int32,
                              [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_void_p, ctypes.c_int32, ctypes.c_void_p])

    @staticmethod
    def _load(name):
        path = ctypes.util.find_library(name)
        if not path:
            sys.exit(f"ICU library {name} not found (install libicu-dev)")
        return ctypes.CDLL(path)

    def _detect_suffix(self, uc):
        for v in range(99, 49, -1):
            if hasattr(uc, f"uloc_setDefault_{v}"):
                self.suffix = f"_{v}"
                return v
        self.suffix = ""
        return 0

    def _fn(self, lib, name, restype, argtypes):
        f = getattr(lib, name + self.suffix)
        f.restype = restype
        f.argtypes = argtypes
        return f

    def names(self, display, codes):
        """Names of `codes` in locale `display`; None where ICU has none."""
        # Dialect names ("Simplified Chinese"), capitalised for a menu, no substitutes.
        ctx = (ctypes.c_int * 4)(
            (0 << 8) + 1,   # UDISPCTX_DIALECT_NAMES
            (1 << 8) + 3,   # UDISPCTX_CAPITALIZATION_FOR_UI_LIST_OR_MENU
            (2 << 8) + 0,   # UDISPCTX_LENGTH_FULL
            (3 << 8) + 1)   # UDISPCTX_NO_SUBSTITUTE
        err = ctypes.c_int(0)
        handle = self._open(display.encode(), ctx, 4, ctypes.byref(err))
        if err.value > 0 or not handle:
            sys.exit(f"ICU cannot open display names for {display} (error {err.value})")
        out = []
        try:
            for code in codes:
                buf = (ctypes.c_uint16 * 256)()
                err = ctypes.c_int(0)
                n = self._name(handle, code.encode(), buf, 256, ctypes.byref(err))
                out.append(bytes(buf)[:2 * n].decode("utf-16-le") if err.value <= 0 and n > 0 else None)
        finally:
            self._close(handle)
        return out


def tidy(name):
    # A few ICU names end in a stray colon (Sanskrit data).
    return name.strip().rstrip(":").strip()


def script_of(text):
    for ch in text:
        if ch.isalpha():
            o = ord(ch)
            if o < 0x250 or 0x1E00 <= o < 0x1F00:
                return "Latn"
            if 0x400 <= o < 0x530:
                return "Cyrl"
            return "other"
    return "other"


def match_case(word, like):
    return word[0].lower() + word[1:] if like[:1].islower() else word


def sesotho_name(display, southern):
    """Name for the Sesotho column in `display`, given its Southern Sotho name."""
    if display in SESOTHO:
        return SESOTHO[display]
    if re.search(r"ses[eo]t|сесот", southern, re.IGNORECASE):
        return southern  # already the endonym
    script = script_of(southern)
    if script == "Latn":
        return match_case("Sesotho", southern)
    if script == "Cyrl":
        return match_case("Сесото", southern)
    return southern


def tagalog_name(filipino):
    """Name for the Tagalog column where ICU gives it the Filipino name."""
    script = script_of(filipino)
    if script == "Latn":
        return match_case("Tagalog", filipino)
    if script == "Cyrl":
        return match_case("Тагалог", filipino)
    return filipino


def build(icu, english):
    names = [n for n, _ in LOCALES]
    codes = [c for _, c in LOCALES]
    i_sesotho, i_southern = names.index("Sesotho"), names.index("Southern Sotho")
    i_filipino, i_tagalog = names.index("Filipino"), names.index("Tagalog")
    table, stats = [], {"icu": 0, "hand": 0, "english": 0, "sesotho": 0, "tagalog": 0}
    filled, used = [], set()
    for d, (display, code) in enumerate(LOCALES):
        if display in EMPTY_ROWS:
            table.append([])
            continue
        hand = HAND_NAMES.get(display, {})
        forced = OVERRIDES.get(display, {})
        row = []
        for i, got in enumerate(icu.names(code, codes)):
            if names[i] in forced:
                row.append(forced[names[i]])
                stats["hand"] += 1
                filled.append((display, names[i], forced[names[i]]))
            elif got is not None:
                row.append(tidy(got))
                stats["icu"] += 1
            elif names[i] in hand:
                row.append(hand[names[i]])
                used.add((display, names[i]))
                stats["hand" if hand[names[i]] != english[i] else "english"] += 1
                filled.append((display, names[i], hand[names[i]]))
            else:
                row.append(english[i])
                stats["english"] += 1
        if display not in HAND_NAMES or names[i_southern] not in HAND_NAMES[display]:
            southern = SOUTHERN_SOTHO.get(display, row[i_southern])
            row[i_southern] = southern
            sesotho = sesotho_name(display, southern)
            if sesotho != row[i_sesotho]:
                stats["sesotho"] += 1
            row[i_sesotho] = sesotho
        # ICU files Tagalog under Filipino in locales that have no name of its own for it.
        if row[i_tagalog] == row[i_filipino]:
            row[i_tagalog] = tagalog_name(row[i_filipino])
            stats["tagalog"] += row[i_tagalog] != row[i_filipino]
        table.append(row)
    unused = [(d, n) for d, m in HAND_NAMES.items() for n in m if (d, n) not in used]
    return table, stats, filled, unused


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--output", default=str(HERE / "name_table.json"))
    ap.add_argument("--report", action="store_true", help="list the hand-filled cells")
    args = ap.parse_args()

    english = (HERE / "languages.txt").read_text(encoding="utf-8").splitlines()
    if english != [n for n, _ in LOCALES]:
        sys.exit("languages.txt does not match the locale list of this script")

    icu = Icu()
    table, stats, filled, unused = build(icu, english)

    lines = ",\n".join(json.dumps(row, ensure_ascii=False) for row in table)
    pathlib.Path(args.output).write_text("[\n" + lines + "\n]\n", encoding="utf-8")

    print(f"ICU {icu.version}: {len(table)} rows written to {args.output}")
    print(f"cells from ICU {stats['icu']}, filled by hand {stats['hand']}, "
          f"English fallback {stats['english']}, Sesotho column renamed {stats['sesotho']}, "
          f"Tagalog column renamed {stats['tagalog']}")
    if unused:
        print("hand names not needed (ICU has them):", unused)
    if args.report:
        for display, lang, name in filled:
            print(f"  {display}: {lang} = {name}")


if __name__ == "__main__":
    main()
