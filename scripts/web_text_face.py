#!/usr/bin/python3
"""The browser page's small face: the characters of the game's own texts
(every character in the game's sources, and printable ASCII) cut from IPAex
Gothic, so that the title can draw before the full faces have arrived.

A font made from an IPA font is a derived program of the IPA Font License:
it carries a name of its own (in its file name and in its name table), it is
licensed under the same terms, and the original ships beside it. What made
it (this script and the character list) is written beside it too.

usage: web_text_face.py ORIGINAL.ttf SOURCES_DIR OUT.ttf OUT_CHARACTERS.txt
Needs Debian's python3-fonttools (run by /usr/bin/python3).
"""
import pathlib
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "Sonabel Texts"
FILE_STEM = "sonabel-texts"


def game_characters(sources):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for path in sorted(pathlib.Path(sources).rglob("*")):
        if path.suffix in (".cpp", ".h"):
            chars.update(ch for ch in path.read_text(encoding="utf-8") if ord(ch) > 0x7E)
    return "".join(sorted(chars))


def rename(font):
    """A family name of its own in every record that named the original."""
    names = {1: FAMILY, 3: f"{FILE_STEM}-1.3", 4: FAMILY, 6: "SonabelTexts", 16: FAMILY, 17: "Regular"}
    table = font["name"]
    for record in list(table.names):
        if record.nameID in names:
            table.removeNames(nameID=record.nameID)
    for name_id, text in names.items():
        if name_id == 17:
            continue
        table.setName(text, name_id, 3, 1, 0x409)
        table.setName(text, name_id, 1, 0, 0)
    table.setName("Regular", 2, 3, 1, 0x409)
    table.setName("Regular", 2, 1, 0, 0)


def main():
    original, sources, out, out_chars = sys.argv[1:5]
    chars = game_characters(sources)
    options = subset.Options()
    # The outlines exactly as in the full face (hinting and metrics kept),
    # so a text drawn with either looks the same.
    options.hinting = True
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.recalc_timestamp = False
    font = TTFont(original)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=chars)
    subsetter.subset(font)
    rename(font)
    font.save(out)
    pathlib.Path(out_chars).write_text(chars + "\n", encoding="utf-8")


if __name__ == "__main__":
    main()
