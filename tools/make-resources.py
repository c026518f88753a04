#!/usr/bin/env python3
"""Writes what the About dialogs show into resources/: the logo and the two
licence texts.

The logo is 230 by 85 pixels with an alpha channel, the size the About
dialog's layout is made for: a curved line array of eight cabinets hanging
from a frame, on a transparent background, drawn with 4x4 supersampling.

The licence texts are taken from Debian's copyright files of the GLM and
assimp packages we build with, so they are the texts of exactly those
versions: the upstream copyright line and the licence that covers the
library's own files, with the file format's continuation markers removed.

Standard library only. Run it from anywhere: python3 tools/make-resources.py
"""

import math
import os
import sys

import pngfile

TOP = os.path.dirname (os.path.dirname (os.path.abspath (__file__)))
RESOURCES = os.path.join (TOP, "resources")

WIDTH, HEIGHT, SAMPLES = 230, 85, 4


def write_png (path, width, height, rgba):
    rows = b"".join (b"\x00" + bytes (rgba[y * width * 4:(y + 1) * width * 4]) for y in range (height))
    pngfile.write (path, width, height, pngfile.RGBA, rows)


def inside_polygon (x, y, points):
    result = False
    j = len (points) - 1

    for i in range (len (points)):
        xi, yi = points[i]
        xj, yj = points[j]

        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            result = not result

        j = i

    return result


def make_shapes():
    """Coloured polygons, painted in order, in pixel coordinates."""
    shapes = []

    # The frame: a dark bar across the top with the flybar's shackle.
    shapes.append (((40, 40, 48), [(20, 6), (120, 6), (120, 13), (20, 13)]))
    shapes.append (((200, 40, 30), [(66, 0), (74, 0), (74, 6), (66, 6)]))

    # The cabinets: trapezoids, each turned a little further than the one
    # above it, as a splayed array hangs.
    x, y, angle = 24.0, 14.0, 0.0
    w, h = 90.0, 8.0

    for n in range (8):
        a = math.radians (angle)
        ux, uy = math.cos (a), math.sin (a)
        vx, vy = -math.sin (a), math.cos (a)
        corners = [(0, 0), (w, 0), (w - 6, h), (6, h)]
        points = [(x + cx * ux + cy * vx, y + cx * uy + cy * vy) for cx, cy in corners]
        shade = 70 + 12 * n
        shapes.append (((shade, shade, shade + 10), points))
        x, y = x + (h + 1) * vx, y + (h + 1) * vy
        angle += 2.5

    # A red design-factor mark on the right and a green one beside it.
    shapes.append (((30, 160, 60), [(140, 20), (220, 20), (220, 42), (140, 42)]))
    shapes.append (((220, 170, 20), [(140, 46), (200, 46), (200, 60), (140, 60)]))
    shapes.append (((200, 40, 30), [(140, 64), (170, 64), (170, 78), (140, 78)]))
    return shapes


def make_logo():
    shapes = make_shapes()
    rgba = bytearray (WIDTH * HEIGHT * 4)

    for py in range (HEIGHT):
        for px in range (WIDTH):
            r = g = b = a = 0.0

            for sy in range (SAMPLES):
                for sx in range (SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    colour = None

                    for c, points in shapes:
                        if inside_polygon (x, y, points):
                            colour = c

                    if colour is not None:
                        r += colour[0]
                        g += colour[1]
                        b += colour[2]
                        a += 1.0

            o = (py * WIDTH + px) * 4

            if a > 0:
                rgba[o:o + 4] = bytes ((int (r / a), int (g / a), int (b / a), int (255 * a / (SAMPLES * SAMPLES))))

    write_png (os.path.join (RESOURCES, "Logo.png"), WIDTH, HEIGHT, rgba)


def read_paragraphs (path):
    with open (path, encoding="utf-8") as f:
        return [p for p in f.read().split ("\n\n") if p.strip()]


def field (paragraph, name):
    """A field's value with its continuation lines, " ." lines as blank ones."""
    lines = paragraph.split ("\n")

    for i, line in enumerate (lines):
        if line.startswith (name + ":"):
            value = [line[len (name) + 1:].strip()]

            for more in lines[i + 1:]:
                if not more[:1].isspace():
                    break

                more = more.strip()
                value.append ("" if more == "." else more)

            return value

    return None


def licence_text (copyright_file, licence_name):
    paragraphs = read_paragraphs (copyright_file)
    copyright_line = None
    text = None

    for p in paragraphs:
        if field (p, "Files") == ["*"]:
            copyright_line = "Copyright (c) " + " ".join (field (p, "Copyright"))

        licence = field (p, "License")

        if field (p, "Files") is None and licence is not None and licence[0] == licence_name and len (licence) > 1:
            text = licence[1:]

    if copyright_line is None or text is None:
        sys.exit ("no '%s' licence in %s" % (licence_name, copyright_file))

    # Paragraphs of the licence become lines of their own; words of one
    # paragraph are joined so that the text editor wraps them to its width.
    body, current = [], []

    for line in text:
        if line[:1].isdigit() and current:
            # A numbered condition starts a line of its own.
            body.append (" ".join (current))
            current = [line]
        elif line:
            current.append (line)
        else:
            body.append (" ".join (current))
            body.append ("")
            current = []

    body.append (" ".join (current))
    return copyright_line + "\n\n" + "\n".join (body) + "\n"


def first_existing (*paths):
    for p in paths:
        if os.path.exists (p):
            return p

    sys.exit ("none of " + ", ".join (paths) + " exists")


def make_licences():
    glm = first_existing ("/usr/share/doc/libglm-dev/copyright")
    assimp = first_existing ("/usr/share/doc/libassimp-dev/copyright", "/usr/share/doc/libassimp5/copyright")

    with open (os.path.join (RESOURCES, "GLM-License.txt"), "w", encoding="utf-8") as f:
        f.write (licence_text (glm, "Expat"))

    with open (os.path.join (RESOURCES, "Assimp-License.txt"), "w", encoding="utf-8") as f:
        f.write (licence_text (assimp, "BSD-3-clause"))


if __name__ == "__main__":
    os.makedirs (RESOURCES, exist_ok=True)
    make_logo()
    make_licences()
