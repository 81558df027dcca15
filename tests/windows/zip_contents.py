#!/usr/bin/env python3
"""What a player finds in the Windows zip: one folder with the game, the LAME
and FriBidi DLLs beside it, the data, the fonts, the README and the
licenses; Japanese names stored as UTF-8 (so Windows' own unzipping shows
them right); a GUI program that needs no DLL but the system's and those
two, with its manifest.

usage: zip_contents.py ZIP
"""
import struct
import sys
import zipfile

TOP = "sonabel-1.3-win64/"
WANTED = {
    "sonabel.exe", "libmp3lame-0.dll", "libfribidi-0.dll", "README.txt", "ピチューン効果音.wav",
    "Resorce/TOP.png", "Resorce/BGI.png", "Resorce/Bullet.png", "Resorce/Bullet2.png",
    "Resorce/Bullet_RED.png", "Resorce/Bullet_BLUE.png", "Resorce/Bullet_GREEN.png", "Resorce/Bullet_VIOLET.png",
    "songs/demo_song.wav", "songs/demo_song.mp3",
    "fonts/ipaexg.ttf", "fonts/ipaexm.ttf", "fonts/IPA_Font_License.txt",
    "licenses/SDL2.txt", "licenses/SDL2_image.txt", "licenses/SDL2_ttf.txt", "licenses/SDL2_mixer.txt",
    "licenses/freetype.txt", "licenses/LAME.txt", "licenses/versions.txt",
    "licenses/HarfBuzz.txt", "licenses/FriBidi.txt", "licenses/libpng.txt", "licenses/zlib.txt",
}
SYSTEM_DLLS = {"advapi32.dll", "comdlg32.dll", "gdi32.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll",
               "ole32.dll", "oleaut32.dll", "setupapi.dll", "shell32.dll", "user32.dll", "version.dll",
               "winmm.dll", "comctl32.dll", "shlwapi.dll", "dinput8.dll", "xinput1_4.dll", "hid.dll"}

faults = []


def imports_and_subsystem(exe):
    """The DLLs a PE program imports, and its subsystem."""
    pe = struct.unpack_from("<I", exe, 0x3C)[0]
    if exe[pe:pe + 4] != b"PE\0\0":
        sys.exit("sonabel.exe is no PE program")
    sections = struct.unpack_from("<H", exe, pe + 6)[0]
    opt_size = struct.unpack_from("<H", exe, pe + 20)[0]
    opt = pe + 24
    if struct.unpack_from("<H", exe, opt)[0] != 0x20B:
        sys.exit("sonabel.exe is no 64-bit program")
    subsystem = struct.unpack_from("<H", exe, opt + 68)[0]
    import_rva = struct.unpack_from("<I", exe, opt + 112 + 8)[0]
    table = []
    for i in range(sections):
        s = opt + opt_size + 40 * i
        vsize, vaddr, rsize, raddr = struct.unpack_from("<IIII", exe, s + 8)
        table.append((vaddr, max(vsize, rsize), raddr))

    def at(rva):
        for vaddr, size, raddr in table:
            if vaddr <= rva < vaddr + size:
                return rva - vaddr + raddr
        sys.exit(f"address {rva:#x} outside the sections")

    names = []
    pos = at(import_rva)
    while True:
        name_rva = struct.unpack_from("<I", exe, pos + 12)[0]
        if name_rva == 0:
            break
        start = at(name_rva)
        names.append(exe[start:exe.index(b"\0", start)].decode().lower())
        pos += 20
    return names, subsystem


with zipfile.ZipFile(sys.argv[1]) as z:
    infos = z.infolist()
    names = {i.filename for i in infos}
    outside = sorted(n for n in names if not n.startswith(TOP))
    if outside:
        faults.append(f"entries outside {TOP}: {outside}")
    files = {n[len(TOP):] for n in names if n.startswith(TOP) and not n.endswith("/")}
    if WANTED - files:
        faults.append(f"missing: {sorted(WANTED - files)}")
    if files - WANTED:
        faults.append(f"not expected: {sorted(files - WANTED)}")
    for i in infos:
        if any(ord(c) > 127 for c in i.filename) and not i.flag_bits & 0x800:
            faults.append(f"{i.filename}: name not marked as UTF-8")
    readme = z.read(TOP + "README.txt")
    if not readme.startswith(b"\xef\xbb\xbf") or b"\r\n" not in readme or b"\n" in readme.replace(b"\r\n", b""):
        faults.append("README.txt is not UTF-8 with a byte order mark and CRLF line ends")
    for word in ("遊び方".encode(), b"How to play", b"Twitter.html"):
        if word not in readme:
            faults.append(f"README.txt does not mention {word.decode()}")
    exe = z.read(TOP + "sonabel.exe")
    dlls, subsystem = imports_and_subsystem(exe)
    if subsystem != 2:
        faults.append(f"sonabel.exe is no GUI program (subsystem {subsystem})")
    foreign = sorted(set(dlls) - SYSTEM_DLLS - {"libmp3lame-0.dll", "libfribidi-0.dll"})
    if foreign:
        faults.append(f"sonabel.exe needs DLLs that are not shipped: {foreign}")
    if "libmp3lame-0.dll" not in dlls:
        faults.append("sonabel.exe does not take LAME from its DLL")
    if "libfribidi-0.dll" not in dlls:
        faults.append("sonabel.exe does not take FriBidi from its DLL")
    for mark in (b"activeCodePage", b"PerMonitorV2", b"Microsoft.Windows.Common-Controls"):
        if mark not in exe:
            faults.append(f"the manifest in sonabel.exe lacks {mark.decode()}")
    for dll in ("libmp3lame-0.dll", "libfribidi-0.dll"):
        needs, _ = imports_and_subsystem(z.read(TOP + dll))
        if set(needs) - SYSTEM_DLLS:
            faults.append(f"{dll} needs DLLs that are not shipped: {sorted(set(needs) - SYSTEM_DLLS)}")

if faults:
    print("\n".join(faults))
    sys.exit(1)
print(f"{len(files)} files; sonabel.exe imports {', '.join(dlls)}")
