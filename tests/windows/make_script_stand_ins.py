#!/usr/bin/env python3
"""Stand-ins for the faces Windows ships for the scripts the game's Japanese
face lacks, made from Debian's free Noto faces, each under the Windows face
name the game's text falls back to:

  make_script_stand_ins.py OUT_DIR NOTO_TRUETYPE_DIR NOTO_CJK_TTC

writes into OUT_DIR malgun.ttf (Malgun Gothic: Noto Sans CJK KR), msyh.ttf
(Microsoft YaHei: Noto Sans CJK SC), LeelawUI.ttf (Leelawadee UI: Noto
Sans Thai), segoeui.ttf (Segoe UI: Noto Sans, for Latin, Greek and
Cyrillic), arial.ttf (Arial: Noto Sans Arabic) and seguiemj.ttf (Segoe UI
Emoji: Noto Color Emoji), and prints "FILE|ENTRY" for the installed fonts'
list, one a line.
"""
import os
import struct
import sys

from make_stand_in_fonts import face, read_tables


def face_of_collection(path, index):
    """The tables of one face of a collection (.ttc)."""
    data = open(path, "rb").read()
    tag, _, count = struct.unpack(">4sII", data[:12])
    if tag != b"ttcf" or index >= count:
        sys.exit(f"{path}: no face {index} in a collection")
    at = struct.unpack(">I", data[12 + 4 * index:16 + 4 * index])[0]
    version, tables_count = struct.unpack(">IH", data[at:at + 6])
    tables = {}
    for i in range(tables_count):
        record = data[at + 12 + 16 * i:at + 28 + 16 * i]
        name, _, offset, length = struct.unpack(">4sIII", record)
        tables[name] = data[offset:offset + length]
    return version, tables


def single_font(version, tables):
    count = len(tables)
    power = 1 << (count.bit_length() - 1)
    head = struct.pack(">IHHHH", version, count, power * 16, power.bit_length() - 1, count * 16 - power * 16)
    at = 12 + 16 * count
    body = b""
    for tag in sorted(tables):
        table = tables[tag]
        data = table + b"\0" * (-len(table) % 4)
        checksum = sum(struct.unpack(f">{len(data) // 4}I", data)) & 0xFFFFFFFF
        head += struct.pack(">4sIII", tag, checksum, at + len(body), len(table))
        body += data
    return head + body


def main():
    out_dir, noto_dir, cjk = sys.argv[1:4]
    os.makedirs(out_dir, exist_ok=True)
    stand_ins = [
        ("malgun.ttf", "Malgun Gothic", face_of_collection(cjk, 1)),
        ("msyh.ttf", "Microsoft YaHei", face_of_collection(cjk, 2)),
        ("LeelawUI.ttf", "Leelawadee UI", read_tables(os.path.join(noto_dir, "NotoSansThai-Regular.ttf"))),
        ("segoeui.ttf", "Segoe UI", read_tables(os.path.join(noto_dir, "NotoSans-Regular.ttf"))),
        ("arial.ttf", "Arial", read_tables(os.path.join(noto_dir, "NotoSansArabic-Regular.ttf"))),
        ("seguiemj.ttf", "Segoe UI Emoji", read_tables(os.path.join(noto_dir, "NotoColorEmoji.ttf"))),
    ]
    for file, name, source in stand_ins:
        with open(os.path.join(out_dir, file), "wb") as f:
            f.write(single_font(*face(source, name, name)))
        print(f"{file}|{name} (TrueType)")


if __name__ == "__main__":
    main()
