#!/usr/bin/env python3
"""Writes resources/RiggingSystem.png, the picture the rigging panel shows.

It is 844 by 306 pixels and is drawn from our own part models in Models/, so
that it shows the parts as the 3D view draws them: the triangles of the
Collada files are placed the way the part renderers place them, with the
numbers tools/make-models.py draws them from, and rasterised with flat
shading in an orthographic side view, 3x3 supersampled, with dark outlines
where one part meets another. The hoist, its chain and the front links, for
which there are no models, are meshes of the script's own.

The panel shows the picture at about half size, so one view of the whole
array would make the pick-point holes and the links too small to see. The
picture has three views instead: in the middle the whole system, the hoist
on its chain, the array frame and a curved array of eight modules; on the
left the frame close up with its row of pick-point holes and the chain's
shackle at the pick point in use; on the right a joint between two modules
close up, with the front link and the rear link and their pins. The parts of
the whole view that the close-ups show are marked on it.

Standard library only. Run it from anywhere: python3 tools/make-rigging-picture.py
"""

import array
import importlib.util
import math
import os
import sys
import time
import xml.etree.ElementTree as ElementTree

import pngfile

TOP = os.path.dirname (os.path.dirname (os.path.abspath (__file__)))
MODELS = os.path.join (TOP, "Models")
RESOURCES = os.path.join (TOP, "resources")

WIDTH, HEIGHT, SAMPLES = 844, 306, 3
SW, SH = WIDTH * SAMPLES, HEIGHT * SAMPLES

DEG = math.pi / 180.0
COLLADA = "{http://www.collada.org/2005/11/COLLADASchema}"


def load_model_geometry():
    """tools/make-models.py, for its placements and the array's geometry:
    the picture then moves with the models when they change."""
    # Loaded as a module, it would leave compiled bytecode in tools/.
    sys.dont_write_bytecode = True
    path = os.path.join (TOP, "tools", "make-models.py")
    spec = importlib.util.spec_from_file_location ("make_models", path)
    module = importlib.util.module_from_spec (spec)
    spec.loader.exec_module (module)
    return module


geo = load_model_geometry()

# --- matrices (row-major 4 x 4 lists, as in make-models.py) -------------------


def product (*matrices):
    m = geo.identity()

    for n in matrices:
        m = geo.mat_mul (m, n)

    return m


def translate (x, y, z=0.0):
    return geo.step_matrix (("T", x, y, z))


def rotate_z (degrees):
    return geo.step_matrix (("Rz", degrees))


def placement (name):
    return product (*[geo.step_matrix (step) for step in geo.PLACEMENTS[name]])


# --- the models ---------------------------------------------------------------


def read_collada (file_name):
    """The file's meshes as (material, triangles), each triangle three points."""
    root = ElementTree.parse (os.path.join (MODELS, file_name)).getroot()
    meshes = []

    for geometry in root.iter (COLLADA + "geometry"):
        mesh = geometry.find (COLLADA + "mesh")
        sources = {}

        for source in mesh.findall (COLLADA + "source"):
            sources["#" + source.get ("id")] = [float (v) for v in source.find (COLLADA + "float_array").text.split()]

        vertices = mesh.find (COLLADA + "vertices")
        vertex_source = vertices.find (COLLADA + "input").get ("source")

        for triangles in mesh.findall (COLLADA + "triangles"):
            inputs = triangles.findall (COLLADA + "input")
            stride = max (int (i.get ("offset")) for i in inputs) + 1
            offset = next (int (i.get ("offset")) for i in inputs if i.get ("semantic") == "VERTEX")
            positions = sources[vertex_source]
            indices = [int (v) for v in triangles.find (COLLADA + "p").text.split()][offset::stride]
            points = [tuple (positions[3 * i:3 * i + 3]) for i in indices]
            meshes.append ((triangles.get ("material"), [points[k:k + 3] for k in range (0, len (points) - 2, 3)]))

    return meshes


class Part:
    """A model with where it is drawn, in the array's inches."""

    def __init__ (self, meshes, matrix):
        self.meshes = meshes
        self.matrix = matrix


# --- meshes of our own: the hoist, its chain and the front links ---------------


def stadium_ring (cx, cy, cz, length, width, wire, plane, segments=8, sides=6):
    """A chain link: a wire bent into a stadium shape, in the plane 'xy' (seen
    as a ring from the side) or 'zy' (seen edge on)."""
    r = width / 2.0
    straight = length / 2.0 - r
    path = []

    for i in range (segments + 1):
        a = math.pi * i / segments
        path.append ((r * math.cos (a), straight + r * math.sin (a), math.cos (a), math.sin (a)))

    for i in range (segments + 1):
        a = math.pi + math.pi * i / segments
        path.append ((r * math.cos (a), -straight + r * math.sin (a), math.cos (a), math.sin (a)))

    triangles = []
    n = len (path)

    def point (i, j):
        u, v, nu, nv = path[i % n]
        b = 2 * math.pi * j / sides
        du, dv, dw = nu * wire * math.cos (b), nv * wire * math.cos (b), wire * math.sin (b)

        if plane == "xy":
            return (cx + u + du, cy + v + dv, cz + dw)

        return (cx + dw, cy + v + dv, cz + u + du)

    for i in range (n):
        for j in range (sides):
            a, b, c, d = point (i, j), point (i + 1, j), point (i + 1, j + 1), point (i, j + 1)
            triangles.append ((a, b, c))
            triangles.append ((a, c, d))

    return triangles


def both_windings (triangles):
    # Our own meshes are not wound with care; drawn both ways round, the depth
    # test keeps whichever side faces the viewer.
    return triangles + [(a, c, b) for a, b, c in triangles]


def box (x0, x1, y0, y1, z0, z1):
    triangles = []
    prism = geo.Mesh ("", "")
    geo.box (prism, x0, x1, y0, y1, z0, z1)

    for tri in prism.triangles:
        triangles.append (tuple (p for p, _, _ in tri))

    return triangles


def outline_prism (outline, z0, z1):
    mesh = geo.Mesh ("", "")
    geo.prism (mesh, outline, z0, z1)
    return [tuple (p for p, _, _ in tri) for tri in mesh.triangles]


def make_chain (x, y0, y1, z):
    """Links from y0 up to y1, alternately across and along the view."""
    pitch, width, wire = 1.05, 0.62, 0.15
    triangles = []
    y = y0 + pitch / 2 + wire
    n = 0

    while y - pitch / 2 < y1:
        plane = "xy" if n % 2 == 0 else "zy"
        triangles += stadium_ring (x, y, z, pitch + 2 * wire, width + 2 * wire, wire, plane)
        y += pitch
        n += 1

    return both_windings (triangles)


def make_shackle (x, y, z):
    """A long-bow shackle on the crossbar's lug, its pin through the lug and
    its bow standing clear above the frame, where the chain's hook takes it."""
    bow = []
    wire, r, legs = 0.17, 0.55, 2.2
    segments, sides = 14, 6

    def point (i, j):
        a = math.pi * i / segments
        b = 2 * math.pi * j / sides
        rr = r + wire * math.cos (b)
        return (x + rr * math.cos (a), y + legs + rr * math.sin (a) * 1.3, z + wire * math.sin (b))

    for i in range (segments):
        for j in range (sides):
            a, b, c, d = point (i, j), point (i + 1, j), point (i + 1, j + 1), point (i, j + 1)
            bow += [(a, b, c), (a, c, d)]

    for sx in (-1, 1):
        bow += box (x + sx * r - wire, x + sx * r + wire, y - 0.15, y + legs, z - wire, z + wire)

    pin = outline_prism (geo.circle (x, y, 0.24, 12), z - 0.9, z + 0.9)
    top = y + legs + r * 1.3
    return both_windings (bow), both_windings (pin), top


def make_front_link():
    """The front link, which the models leave out: a plate along the front
    edge from the module above down to the front pin, with its fixed pin in
    the module above."""
    a = geo.MODULE_ANGLE_OFFSET * DEG
    ux, uy = math.sin (a), -math.cos (a)  # down the front face
    nx, ny = -uy, ux
    w, length = 0.62, 2.3
    outline = []

    for cx, cy, start in ((0.0, 0.0, 0.0), (-length * ux, -length * uy, math.pi)):
        for k in range (13):
            t = start + math.pi * k / 12
            outline.append ((cx + w * (nx * math.cos (t) + ux * math.sin (t)), cy + w * (ny * math.cos (t) + uy * math.sin (t))))

    if geo.face_normal ((*outline[0], 0.0), (*outline[1], 0.0), (*outline[2], 0.0))[2] < 0:
        outline.reverse()

    z = geo.PIN_OFFSET_Z
    plate = outline_prism (outline, z, z + 0.25)
    pin = outline_prism (geo.circle (-length * ux, -length * uy, 0.3, 14), z, z + 0.55)
    return [("steel", plate), ("steel", pin)]


def make_hoist (x, y):
    """A chain hoist's body above the chain, with its hook on top."""
    body = box (x - 5.5, x + 5.5, y, y + 9.0, -4.0, 4.0)
    body += box (x - 6.5, x - 5.5, y + 1.5, y + 7.5, -3.0, 3.0)
    body += box (x + 5.5, x + 7.0, y + 1.0, y + 8.0, -3.5, 3.5)
    band = box (x - 5.6, x + 5.6, y + 6.6, y + 7.4, -4.1, 4.1)
    hook = stadium_ring (x, y + 11.2, 0.0, 4.4, 2.6, 0.45, "xy", 10, 8)
    hook += box (x - 0.8, x + 0.8, y + 9.0, y + 9.6, -0.8, 0.8)
    return both_windings (body), both_windings (band), both_windings (hook)


# --- the scene ------------------------------------------------------------------

# The array shown: eight modules curving into a J, each splay one of the
# allowed angles. Module 1 hangs at the frame's angle; its splay only picks
# the hole its rear link takes in the frame.
SPLAYS = [0, 0, 2, 2, 4, 6, 8, 12]

# What the picture needs of the model's numbers beyond what the models are
# drawn from, as model/Speaker.cpp and model/FrameAssembly.cpp have them:
# weights in pounds, the module's centre of gravity before its angle offset,
# and where module 1 hangs on the frame.
MODULE_WEIGHT, MODULE_CENTRE = 63.771, (-6.6396, -6.608)
FRAME_WEIGHT = 35.4
FRAME_ATTACH_POINT = (-0.556102, -1.66)


def rear_lower_pin (splay):
    return geo.REAR_LINK_LOWER_PIN_MULTIPLE_OF_4 if splay % 4 == 0 else geo.REAR_LINK_LOWER_PIN_OTHER


def module_matrices (attach):
    """Module n's frame in the frame's coordinates, as the renderer chains
    them: each module turns by its splay about the front pin below the one
    above."""
    m = translate (attach[0], attach[1])
    result = []

    for n, splay in enumerate (SPLAYS):
        if n > 0:
            m = product (m, rotate_z (-splay))

        result.append (m)
        m = product (m, translate (*geo.NEXT_MODULE_OFFSET))

    return result


def centre_of_gravity (modules):
    """Of the frame and the modules, in the frame's coordinates; the frame's
    own is taken at the middle of its row of pick points."""
    centre = geo.rotate2 (MODULE_CENTRE, geo.MODULE_ANGLE_OFFSET)
    w = FRAME_WEIGHT
    x, y = w * geo.PICK_POINTS[-1] / 2, 0.0

    for m in modules:
        p = geo.apply_point (m, (centre[0], centre[1], 0.0))
        x += p[0] * MODULE_WEIGHT
        y += p[1] * MODULE_WEIGHT
        w += MODULE_WEIGHT

    return (x / w, y / w)


def make_scene():
    module = read_collada ("KT460V.dae")
    frame = read_collada ("KT460V Array Frame Assy.dae")
    beam = read_collada ("Beam with Pins.dae")
    link = read_collada ("Rear Link.dae")
    pin = read_collada ("Q-Pin.dae")
    front_link = make_front_link()

    modules = module_matrices (FRAME_ATTACH_POINT)
    cog = centre_of_gravity (modules)

    # The hoist takes the pick point nearest above the centre of gravity,
    # and the frame tilts the little that puts the centre of gravity right
    # below it, as it would hang.
    pick = min (geo.PICK_POINTS, key=lambda p: abs (p - cog[0]))
    tilt = math.degrees (math.atan2 (pick - cog[0], -cog[1]))
    world = product (rotate_z (tilt), translate (-pick, 0.0))

    parts = [Part (frame, product (world, placement ("frame")))]

    # Crossbars where the renderer puts them: at the pick point in use and
    # at the frame's front end.
    for x in (0.0, pick):
        parts.append (Part (beam, product (world, translate (x, 0.0), placement ("crossbar"))))

    pin_offset = translate (0.0, 0.0, geo.PIN_OFFSET_Z)
    largest = max (geo.ALLOWED_SPLAY_ANGLES)

    for n, m in enumerate (modules):
        splay = SPLAYS[n]
        mm = product (world, m)
        parts.append (Part (module, product (mm, placement ("module"))))

        if n > 0:
            parts.append (Part (front_link, mm))

        # The rear link and the pins as the speaker renderer places them:
        # the link turned about its pin with the splay, the lower pin in the
        # hole for the splay, and the front and rear pins.
        raw = geo.REAR_LINK_PIN
        parts.append (Part (link, product (mm, rotate_z (splay - largest), translate (*raw), pin_offset, placement ("link"))))
        lower = rear_lower_pin (splay)
        parts.append (Part (pin, product (mm, translate (*lower), pin_offset, placement ("pin"))))
        parts.append (Part (pin, product (mm, pin_offset, placement ("pin"))))
        rear = geo.rotate2 (raw, splay - largest)
        parts.append (Part (pin, product (mm, translate (*rear), pin_offset, placement ("pin"))))

    # The hoist: the shackle on the lug of the crossbar in use, the chain up
    # from it and the hoist's body at the top of the whole view.
    shackle_bow, shackle_pin, shackle_top = make_shackle (0.0, 1.0, 0.0)
    chain_top = 14.0
    body, band, hook = make_hoist (0.0, chain_top)
    hoist = [("steel", shackle_bow), ("steel", shackle_pin),
             ("chain", make_chain (0.0, shackle_top - 0.4, chain_top + 0.5, 0.0)),
             ("hoist", body), ("hoist-band", band), ("steel", hook)]
    parts.append (Part (hoist, geo.identity()))
    return parts, world, modules


# --- drawing --------------------------------------------------------------------

BACKGROUND = (243, 244, 246)
PANEL = (250, 251, 252)
BORDER = (176, 180, 188)
INK = (28, 30, 34)
CALLOUT = (112, 120, 134)

COLOURS = {
    "paint": (86, 90, 98),
    "grille": (44, 46, 50),
    "steel": (196, 200, 207),
    "frame-paint": (58, 62, 70),
    "hole": (236, 238, 241),
    "pin-ring": (204, 38, 30),
    "chain": (150, 154, 160),
    "hoist": (64, 68, 76),
    "hoist-band": (200, 34, 48),
}

LIGHT = (-0.35, 0.55, 0.76)


class Canvas:
    """The supersampled picture: colour, what part each sample shows, and
    how near to the viewer it is."""

    def __init__ (self):
        n = SW * SH
        self.red = bytearray ([BACKGROUND[0]]) * n
        self.green = bytearray ([BACKGROUND[1]]) * n
        self.blue = bytearray ([BACKGROUND[2]]) * n
        self.ids = array.array ("i", [0]) * n
        self.depth = array.array ("d", [-1e9]) * n
        self.unlined = set()  # ids of meshes that are never inked

    def set (self, i, colour):
        self.red[i], self.green[i], self.blue[i] = colour


def spans (points, y0, y1):
    """For each sample row from y0 to y1, the runs of sample columns whose
    centres lie inside the polygon(s), by the even-odd rule. points is a list
    of closed contours in sample coordinates."""
    edges = []

    for contour in points:
        for i in range (len (contour)):
            (xa, ya), (xb, yb) = contour[i - 1], contour[i]

            if ya != yb:
                edges.append ((xa, ya, xb, yb))

    for y in range (y0, y1):
        yc = y + 0.5
        xs = sorted (xa + (yc - ya) * (xb - xa) / (yb - ya) for xa, ya, xb, yb in edges if (ya <= yc) != (yb <= yc))

        for k in range (0, len (xs) - 1, 2):
            yield y, math.ceil (xs[k] - 0.5), math.ceil (xs[k + 1] - 0.5)


def fill_2d (canvas, contours, colour):
    """Paints polygons given in pixels straight onto the picture."""
    scaled = [[(x * SAMPLES, y * SAMPLES) for x, y in c] for c in contours]
    top = max (0, math.floor (min (y for c in scaled for _, y in c)))
    bottom = min (SH, math.ceil (max (y for c in scaled for _, y in c)) + 1)

    for y, a, b in spans (scaled, top, bottom):
        a, b = max (a, 0), min (b, SW)

        if b > a:
            base = y * SW
            canvas.red[base + a:base + b] = bytes ([colour[0]]) * (b - a)
            canvas.green[base + a:base + b] = bytes ([colour[1]]) * (b - a)
            canvas.blue[base + a:base + b] = bytes ([colour[2]]) * (b - a)


def thick_line (a, b, width):
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = math.hypot (dx, dy) or 1.0
    nx, ny = -dy / length * width / 2, dx / length * width / 2
    return [(a[0] + nx, a[1] + ny), (b[0] + nx, b[1] + ny), (b[0] - nx, b[1] - ny), (a[0] - nx, a[1] - ny)]


def rounded_rect (x0, y0, x1, y1, r, segments=6):
    points = []

    for cx, cy, start in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)):
        for i in range (segments + 1):
            a = math.radians (start + 90 * i / segments)
            points.append ((cx + r * math.cos (a), cy + r * math.sin (a)))

    return points


class View:
    """A side view of the scene, from +z, into a rectangle of the picture:
    the point 'centre' (inches) lands on the rectangle's middle, 'scale'
    pixels to the inch, with outlines 'outline' samples to each side."""

    def __init__ (self, rect, centre, scale, outline):
        self.rect = rect
        self.centre = centre
        self.scale = scale
        self.outline = outline

    def to_pixels (self, p):
        x0, y0, x1, y1 = self.rect
        return ((x0 + x1) / 2 + (p[0] - self.centre[0]) * self.scale, (y0 + y1) / 2 - (p[1] - self.centre[1]) * self.scale)


def shade (colour, normal):
    lit = max (0.0, sum (normal[i] * LIGHT[i] for i in range (3)))
    flat = max (0.0, LIGHT[2])
    f = (0.42 + 0.58 * lit) / (0.42 + 0.58 * flat)
    return tuple (min (255, int (c * f + 0.5)) for c in colour)


# The pins' rings are thinner than an outline: inked, they would vanish, and
# they are what marks a quick-release pin.
UNLINED = ("pin-ring",)


def world_triangles (parts, unlined):
    """Every triangle placed, with the id of its mesh, so that outlines can
    be drawn where one mesh meets another."""
    result = []
    ident = 0

    for part in parts:
        for material, triangles in part.meshes:
            ident += 1
            m = part.matrix
            colour = COLOURS[material]

            if material in UNLINED:
                unlined.add (ident)

            for tri in triangles:
                result.append ((ident, colour, [geo.apply_point (m, p) for p in tri]))

    return result


def render (canvas, view, triangles):
    x0, y0, x1, y1 = [v * SAMPLES for v in view.rect]
    s = view.scale * SAMPLES
    ox, oy = (x0 + x1) / 2 - view.centre[0] * s, (y0 + y1) / 2 + view.centre[1] * s
    depth, ids = canvas.depth, canvas.ids
    red, green, blue = canvas.red, canvas.green, canvas.blue

    for ident, colour, q in triangles:
        pts = [(ox + p[0] * s, oy - p[1] * s, p[2]) for p in q]
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]

        if max (xs) < x0 or min (xs) > x1 or max (ys) < y0 or min (ys) > y1:
            continue

        # Seen from +z, counter-clockwise faces the viewer; in sample rows
        # (y down) that is a negative area.
        (ax, ay, az), (bx, by, bz), (cx, cy, cz) = pts
        area = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay)

        if area > -1e-6:
            continue

        u = [q[1][i] - q[0][i] for i in range (3)]
        v = [q[2][i] - q[0][i] for i in range (3)]
        n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
        length = math.sqrt (sum (k * k for k in n)) or 1.0
        r, g, b = shade (colour, [k / length for k in n])

        # The depth as a plane over the samples: z = z0 + dzdx x + dzdy y.
        dzdx = ((bz - az) * (cy - ay) - (cz - az) * (by - ay)) / area
        dzdy = ((cz - az) * (bx - ax) - (bz - az) * (cx - ax)) / area
        z0 = az - dzdx * ax - dzdy * ay

        top = max (int (y0), math.floor (min (ys)))
        bottom = min (int (y1), math.ceil (max (ys)) + 1)

        for y, a, e in spans ([[(ax, ay), (bx, by), (cx, cy)]], top, bottom):
            a, e = max (a, int (x0)), min (e, int (x1))
            base = y * SW
            zy = z0 + dzdy * (y + 0.5) + dzdx * 0.5

            for x in range (a, e):
                z = zy + dzdx * x
                i = base + x

                if z > depth[i]:
                    depth[i] = z
                    ids[i] = ident
                    red[i] = r
                    green[i] = g
                    blue[i] = b


def draw_outlines (canvas, view):
    """Inks the samples near where one mesh meets another or the background,
    and where a mesh passes in front of itself."""
    x0, y0, x1, y1 = [v * SAMPLES for v in view.rect]
    r = view.outline
    jump = 0.35
    ids, depth = canvas.ids, canvas.depth
    marked = []

    for y in range (y0, y1):
        base = y * SW
        row = ids[base + x0:base + x1]
        zs = depth[base + x0:base + x1]
        up = ids[max (y0, y - r) * SW + x0:max (y0, y - r) * SW + x1]
        down = ids[min (y1 - 1, y + r) * SW + x0:min (y1 - 1, y + r) * SW + x1]
        zup = depth[max (y0, y - r) * SW + x0:max (y0, y - r) * SW + x1]
        zdown = depth[min (y1 - 1, y + r) * SW + x0:min (y1 - 1, y + r) * SW + x1]
        w = x1 - x0

        for x in range (w):
            k = row[x]
            left, right = max (0, x - r), min (w - 1, x + r)

            if (row[left] != k or row[right] != k or up[x] != k or down[x] != k
                    or (k and (abs (zs[left] - zs[x]) > jump or abs (zs[right] - zs[x]) > jump
                               or abs (zup[x] - zs[x]) > jump or abs (zdown[x] - zs[x]) > jump))):
                marked.append (base + x0 + x)

    for i in marked:
        if ids[i] not in canvas.unlined:
            canvas.set (i, INK)


def downsample (canvas):
    """The picture in pixels: the mean of each pixel's samples, as RGB rows."""
    n = SAMPLES * SAMPLES
    rows = []

    for py in range (HEIGHT):
        sums = []

        for channel in (canvas.red, canvas.green, canvas.blue):
            acc = [0] * WIDTH

            for sy in range (SAMPLES):
                start = (py * SAMPLES + sy) * SW

                for sx in range (SAMPLES):
                    acc = list (map (int.__add__, acc, channel[start + sx:start + SW:SAMPLES]))

            sums.append (acc)

        row = bytearray (WIDTH * 3)
        row[0::3] = bytes ((v + n // 2) // n for v in sums[0])
        row[1::3] = bytes ((v + n // 2) // n for v in sums[1])
        row[2::3] = bytes ((v + n // 2) // n for v in sums[2])
        rows.append (bytes (row))

    return rows


def write_png (path, width, height, rows):
    """An 8-bit RGB PNG. Each row takes whichever of the None, Sub and Up
    filters leaves the smallest differences, the usual guess at what zlib
    packs best; the picture's flat areas then become runs of zeros."""
    data = bytearray()
    previous = bytes (width * 3)

    for row in rows:
        sub = bytes ((row[i] - (row[i - 3] if i >= 3 else 0)) & 255 for i in range (len (row)))
        up = bytes ((row[i] - previous[i]) & 255 for i in range (len (row)))
        choices = [(0, row), (1, sub), (2, up)]
        kind, best = min (choices, key=lambda c: sum (min (b, 256 - b) for b in c[1]))
        data.append (kind)
        data += best
        previous = row

    pngfile.write (path, width, height, pngfile.RGB, data)


def callout_mark (whole, detail):
    x0, y0, x1, y1 = detail.rect
    hw, hh = (x1 - x0) / 2 / detail.scale, (y1 - y0) / 2 / detail.scale
    cx, cy = detail.centre
    a = whole.to_pixels ((cx - hw, cy + hh, 0.0))
    b = whole.to_pixels ((cx + hw, cy - hh, 0.0))
    return [(a[0], a[1]), (b[0], a[1]), (b[0], b[1]), (a[0], b[1])]


def callout_lines (canvas, whole, detail, corners):
    """Lines from the mark of what a close-up shows to two corners of the
    close-up, drawn before the parts so that they pass behind them."""
    mark = callout_mark (whole, detail)

    for m, d in corners:
        fill_2d (canvas, [thick_line (mark[m], d, 1.0)], CALLOUT)


def callout (canvas, whole, detail):
    """Marks on the whole view what a close-up shows."""
    mark = callout_mark (whole, detail)
    a, b = mark[0], mark[2]
    inner = [(a[0] + 1.2, a[1] + 1.2), (b[0] - 1.2, a[1] + 1.2), (b[0] - 1.2, b[1] - 1.2), (a[0] + 1.2, b[1] - 1.2)]
    fill_2d (canvas, [mark, inner], CALLOUT)


def frame_panel (canvas, view):
    """The close-up's border, drawn over the parts that run out of it."""
    x0, y0, x1, y1 = view.rect
    outer = rounded_rect (x0 - 1, y0 - 1, x1 + 1, y1 + 1, 7)
    inner = rounded_rect (x0, y0, x1, y1, 6)
    corners = [(x0 - 1, y0 - 1), (x1 + 1, y0 - 1), (x1 + 1, y1 + 1), (x0 - 1, y1 + 1)]
    fill_2d (canvas, [corners, outer], BACKGROUND)
    fill_2d (canvas, [outer, inner], BORDER)


def main():
    started = time.time()
    parts, world, modules = make_scene()
    canvas = Canvas()
    triangles = world_triangles (parts, canvas.unlined)

    # The close-ups look at the frame around the pick point in use and at
    # the joint above module 6, where the splay is large enough to see.
    x, _, w, _ = geo.HANGING_FRAME_OUTLINE
    middle = geo.apply_point (world, (x + w / 2, 1.5, 0.0))
    joint = geo.apply_point (product (world, modules[5]), (-7.0, 1.0, 0.0))
    left = View ((6, 6, 346, 300), (middle[0], middle[1]), 13.0, 3)
    whole = View ((346, 0, 498, HEIGHT), (-4.2, -35.5), 2.3, 1)
    right = View ((498, 6, 838, 300), (joint[0], joint[1]), 13.0, 3)

    for view in (left, right):
        fill_2d (canvas, [rounded_rect (*view.rect, 6)], PANEL)

    callout_lines (canvas, whole, left, [(0, (left.rect[2], left.rect[1])), (3, (left.rect[2], left.rect[3]))])
    callout_lines (canvas, whole, right, [(1, (right.rect[0], right.rect[1])), (2, (right.rect[0], right.rect[3]))])

    for view in (left, whole, right):
        render (canvas, view, triangles)
        draw_outlines (canvas, view)

    for view in (left, right):
        frame_panel (canvas, view)

    callout (canvas, whole, left)
    callout (canvas, whole, right)

    rows = downsample (canvas)
    path = os.path.join (RESOURCES, "RiggingSystem.png")
    write_png (path, WIDTH, HEIGHT, rows)
    print ("%s: %d bytes, %d triangles, %.1f s" % (os.path.relpath (path, TOP), os.path.getsize (path), len (triangles), time.time() - started))


if __name__ == "__main__":
    main()
