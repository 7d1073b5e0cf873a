#!/usr/bin/env python3
"""Writes small seed corpora for the fuzzers into OUT/<fuzzer>/, from the project's own skin
fixtures and the themes a build drew: fuzz/make_seeds.py BUILD OUT"""
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
MAGIC = b"OVMSSTL"


def write(folder, name, data):
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_bytes(data)


def skins(out):
    # The skin fuzzer's first byte picks the reader; 0 reads the file as it stands.
    for sub in ("sample", "variants", "random"):
        for f in sorted((ROOT / "tests/theme/skins" / sub).iterdir()):
            if f.suffix.lower().endswith("skn"):
                write(out / "fuzz_skin_file", f"{sub}-{f.name}", b"\0" + f.read_bytes())


def theme_bodies(build):
    for f in sorted((build / "bin/themes").glob("*.theme")):
        data = f.read_bytes()
        if not data.startswith(MAGIC):
            continue
        body = data[len(MAGIC):]
        try:
            body = zlib.decompress(body)
        except zlib.error:
            pass
        yield f.stem, body


def themes(build, out):
    for name, body in theme_bodies(build):
        write(out / "fuzz_theme_stream", name, body)


def bmp(width, height, rgb):
    row = bytes(rgb[::-1]) * width
    row += b"\0" * ((4 - len(row) % 4) % 4)
    pixels = row * height
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return b"BM" + struct.pack("<IHHI", 14 + len(info) + len(pixels), 0, 0, 14 + len(info)) + info + pixels


def names(items):
    return b"".join(n.encode("utf-16-le") + b"\0\0" for n in items) + b"\0\0"


def libraries(build, out):
    windres = shutil.which("x86_64-w64-mingw32-windres")
    ld = shutil.which("x86_64-w64-mingw32-ld")
    tool = build / "bin/sonolift-theme"
    if not windres or not ld or not tool.exists():
        print("make_seeds: no MinGW tools or theme tool; the resource fuzzer starts empty", file=sys.stderr)
        return
    with tempfile.TemporaryDirectory() as d:
        d = pathlib.Path(d)
        theme = next(iter(sorted((build / "bin/themes").glob("*.theme"))), None)
        ini = "[SysMetrics]\r\nCaptionBarHeight = 24\r\n[Button.Pushbutton]\r\nImageFile = FACE_BMP\r\n"
        if theme and subprocess.run([str(tool), "unpack", str(theme), str(d / "unpacked")],
                                    capture_output=True).returncode == 0:
            ini = (d / "unpacked/theme.ini").read_text(encoding="utf-8", errors="replace")
        (d / "face.bmp").write_bytes(bmp(6, 4, (40, 90, 200)))
        (d / "colornames.bin").write_bytes(names(["NormalColor"]))
        (d / "sizenames.bin").write_bytes(names(["NormalSize"]))
        (d / "fileresnames.bin").write_bytes(names(["NORMAL_INI"]))
        (d / "normal.bin").write_bytes(b"\xff\xfe" + ini[:20000].encode("utf-16-le"))
        (d / "theme.rc").write_text(
            'FACE_BMP BITMAP "face.bmp"\n1 COLORNAMES "colornames.bin"\n1 SIZENAMES "sizenames.bin"\n'
            '1 FILERESNAMES "fileresnames.bin"\nNORMAL_INI TEXTFILE "normal.bin"\n')
        # No C compiler is needed: "cat" preprocesses, and the library holds resources alone.
        subprocess.run([windres, "--preprocessor=cat", "-O", "coff", "-i", "theme.rc", "-o", "theme.o"],
                       cwd=d, check=True)
        subprocess.run([ld, "--dll", "-e", "0", "-s", "-o", "theme.dll", "theme.o"], cwd=d, check=True)
        write(out / "fuzz_pe_resources", "theme.dll", (d / "theme.dll").read_bytes())


def main():
    build, out = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    skins(out)
    themes(build, out)
    libraries(build, out)


if __name__ == "__main__":
    main()
