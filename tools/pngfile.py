"""The PNG file the picture generators write: 8 bits a channel, one
compressed block of rows, each row led by the byte that names its filter.

Standard library only; the generators beside it import it as pngfile.
"""

import struct
import zlib

RGB = 2
RGBA = 6

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def write(path, width, height, colour_type, filtered_rows):
    """Writes the rows, already filtered, as a PNG of the colour type
    (RGB or RGBA) at the highest compression."""
    png = SIGNATURE
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(filtered_rows), 9))
    png += chunk(b"IEND", b"")

    with open(path, "wb") as f:
        f.write(png)
