#!/usr/bin/env python3
"""Stand-ins for the Windows faces the game asks for, made from Debian's free
IPAex fonts: the outlines of IPAex Gothic named "メイリオ" and of IPAex Mincho
named "HGS教科書体", each inside a collection (.ttc) beside faces that carry
only a name and no outlines, so that a font opened at the wrong place of the
collection cannot be drawn with.

  make_stand_in_fonts.py OUT_DIR IPAEX_GOTHIC IPAEX_MINCHO

writes OUT_DIR/meiryo.ttc   ["Meiryo UI" (names only), "メイリオ"]
       OUT_DIR/HGRKK.TTC    ["HGP教科書体" (names only), "HGS教科書体",
                             "HG教科書体" (names only)]
and prints, one a line, "FILE|ENTRY" for the installed fonts' list, each
entry naming the collection's faces in another order than the file's.
"""
import os
import struct
import sys


def read_tables(path):
    data = open(path, "rb").read()
    version, count = struct.unpack(">IH", data[:6])
    if version not in (0x00010000, 0x4F54544F):
        sys.exit(f"{path}: not a single TrueType or OpenType font")
    tables = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        tables[tag] = data[offset:offset + length]
    return version, tables


def name_table(japanese, english, style="Regular"):
    """Family (1) and full name (4) in English and Japanese, the style (2)
    and a PostScript name (6), as Windows' own fonts have them."""
    records = [
        (3, 1, 0x409, 1, english), (3, 1, 0x409, 2, style), (3, 1, 0x409, 4, english),
        (3, 1, 0x409, 6, "".join(c for c in english if c.isascii() and c.isalnum()) or "StandIn"),
        (3, 1, 0x411, 1, japanese), (3, 1, 0x411, 4, japanese),
    ]
    records.sort(key=lambda r: r[:4])
    strings = b""
    head = struct.pack(">HHH", 0, len(records), 6 + 12 * len(records))
    for platform, encoding, language, name_id, text in records:
        raw = text.encode("utf-16-be")
        head += struct.pack(">HHHHHH", platform, encoding, language, name_id, len(raw), len(strings))
        strings += raw
    return head + strings


def checksum(data):
    data += b"\0" * (-len(data) % 4)
    return sum(struct.unpack(f">{len(data) // 4}I", data)) & 0xFFFFFFFF


def collection(faces):
    """faces: (sfnt version, {tag: bytes}) each. Tables that are the same
    bytes are stored once."""
    header = struct.pack(">4sII", b"ttcf", 0x00010000, len(faces))
    directories_at = len(header) + 4 * len(faces)
    offsets, at = [], directories_at
    for _, tables in faces:
        offsets.append(at)
        at += 12 + 16 * len(tables)
    body, stored = b"", {}
    data_at = at + (-at % 4)
    directories = b""
    for version, tables in faces:
        count = len(tables)
        power = 1 << (count.bit_length() - 1)
        directory = struct.pack(">IHHHH", version, count, power * 16, power.bit_length() - 1, count * 16 - power * 16)
        for tag in sorted(tables):
            table = tables[tag]
            if table not in stored:
                stored[table] = data_at + len(body)
                body += table + b"\0" * (-len(table) % 4)
            directory += struct.pack(">4sIII", tag, checksum(table), stored[table], len(table))
        directories += directory
    out = header + b"".join(struct.pack(">I", o) for o in offsets) + directories
    out += b"\0" * (data_at - len(out))
    return out + body


def face(source, japanese, english):
    version, tables = source
    tables = dict(tables)
    tables[b"name"] = name_table(japanese, english)
    return version, tables


def names_only(japanese, english):
    return 0x00010000, {b"name": name_table(japanese, english)}


def main():
    out_dir, gothic_path, mincho_path = sys.argv[1:4]
    gothic, mincho = read_tables(gothic_path), read_tables(mincho_path)
    os.makedirs(out_dir, exist_ok=True)
    with open(os.path.join(out_dir, "meiryo.ttc"), "wb") as f:
        f.write(collection([names_only("Meiryo UI", "Meiryo UI"), face(gothic, "メイリオ", "Meiryo")]))
    with open(os.path.join(out_dir, "HGRKK.TTC"), "wb") as f:
        f.write(collection([names_only("HGP教科書体", "HGPKyokashotai"),
                            face(mincho, "HGS教科書体", "HGSKyokashotai"),
                            names_only("HG教科書体", "HGKyokashotai")]))
    print("meiryo.ttc|メイリオ & Meiryo UI (TrueType)")
    print("HGRKK.TTC|HG教科書体 & HGP教科書体 & HGS教科書体 (TrueType)")


if __name__ == "__main__":
    main()
