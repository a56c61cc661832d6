"""Screen pictures as plain RGB bytes (3 per pixel, top row first), through ImageMagick."""
import struct
import subprocess

WIDTH = 256  # a screenshot holds both screens, 192 rows each, the upper first


def load_png(path):
    return subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                          check=True).stdout


def save_png(rgb, rows, path):
    subprocess.run(["convert", "-size", "%dx%d" % (WIDTH, rows), "-depth", "8", "rgb:-", path],
                   input=rgb, check=True)


def differing_pixels(a, b):
    if len(a) != len(b):
        raise ValueError("pictures of different sizes: %d and %d bytes" % (len(a), len(b)))
    return sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])


def page_to_rgb(raw):
    """A page of BGR555 pixels (little-endian 16-bit) as the display shows it: each 5-bit
    channel times 8. A pixel with bit 15 clear is transparent and shows the backdrop, black."""
    out = bytearray()
    for (v,) in struct.iter_unpack("<H", raw):
        if v & 0x8000:
            out += bytes(((v & 31) << 3, ((v >> 5) & 31) << 3, ((v >> 10) & 31) << 3))
        else:
            out += b"\0\0\0"
    return bytes(out)
