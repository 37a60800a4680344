#!/usr/bin/env python3
"""Writes three executables whose packages go past the package budgets, as an attacker would
send them to an operator who runs `tamsel-pack check` or `preview` on them:

  overlapping.exe  a few central-directory entries that all point at one deflated member of
                   64 MiB of zeros: a small package that inflates to hundreds of MB;
  clashing.exe     the sample skin plus config/a and config/a/b (a file that is a folder too);
  pixels.exe       the sample skin with every picture a 4096x8192 RGBA picture (32 megapixels,
                   the most one picture may have; 128 MiB each when decoded).

Usage: hostile_packages.py IMAGE SAMPLE_SKIN OUT_DIR
"""
import io
import os
import struct
import sys
import zipfile
import zlib


def png_rgba(width, height):
    row = b"\0" + b"\0" * (width * 4)
    data = zlib.compress(row * height, 9)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", data) + chunk(b"IEND", b""))


def overlapping(copies):
    """One local member, `copies` central entries of the same name length pointing at it."""
    one = io.BytesIO()
    with zipfile.ZipFile(one, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("config/b00.bin", b"\0" * (64 * 1024 * 1024))
    raw = one.getvalue()
    central_at = raw.rindex(b"PK\x01\x02")
    end_at = raw.rindex(b"PK\x05\x06")
    local, central = raw[:central_at], raw[central_at:end_at]
    entries = b"".join(central.replace(b"config/b00.bin", b"config/b%02d.bin" % i) for i in range(copies))
    end = struct.pack("<4sHHHHIIH", b"PK\x05\x06", 0, 0, copies, copies, len(entries), len(local), 0)
    return local + entries + end


def skin_zip(sample, replace_pictures, extra):
    out = io.BytesIO()
    picture = png_rgba(4096, 8192) if replace_pictures else None
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for name in sorted(os.listdir(sample)):
            path = os.path.join(sample, name)
            if name.startswith(".") or name.endswith(".md") or not os.path.isfile(path):
                continue
            data = open(path, "rb").read()
            if picture and name.endswith(".png"):
                data = picture
            z.writestr("config/" + name, data)
        for name, data in extra:
            z.writestr(name, data)
    return out.getvalue()


def main():
    image_path, sample, out_dir = sys.argv[1:4]
    image = open(image_path, "rb").read()
    packages = {
        "overlapping.exe": overlapping(6),
        "clashing.exe": skin_zip(sample, False, [("config/a", b"a file"), ("config/a/b", b"inside it")]),
        "pixels.exe": skin_zip(sample, True, []),
    }
    for name, package in packages.items():
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(image + package)
        os.chmod(os.path.join(out_dir, name), 0o755)


if __name__ == "__main__":
    main()
