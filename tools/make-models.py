#!/usr/bin/env python3
"""Writes the six part models (Collada) and the grille texture into Models/.

Every shape is laid out in the coordinates in which the part is drawn (inches,
y up, the viewer on the +z side): the module's own coordinates for the
cabinet, the frame's for the frames, the pin point for a pin, the rotated
rear-link pin for the rear link. Each renderer places its model with a fixed
matrix ending in a scale of 39.3701 inches per metre; the inverse of that
matrix is applied here, so the files are in metres and, drawn in place, the
parts land on the outlines and pins of the line array's geometry.

Standard library only. Run it from anywhere: python3 tools/make-models.py
"""

import math
import os
import sys

import pngfile

INCHES_PER_METRE = 39.3701
DEG = 0.017453292

# --- geometry of the line array (inches, degrees) ---------------------------

MODULE_ANGLE_OFFSET = -10.0
MODULE_OUTLINE = (-19.8, -12.5, 20.2, 12.3)  # x, y, width, height
NEXT_MODULE_OFFSET = (-2.305, -13.0733)
REAR_LINK_PIN = (-9.055118, 0.0)
REAR_LINK_LOWER_PIN_MULTIPLE_OF_4 = (-8.26277, -1.49043)
REAR_LINK_LOWER_PIN_OTHER = (-7.75474, -0.84586)
ALLOWED_SPLAY_ANGLES = (0, 2, 4, 6, 8, 10, 12, 14, 16, 20)
PIN_OFFSET_Z = 10.99  # pins sit on the cabinet's side

HANGING_FRAME_OUTLINE = (-21.06, -1.95, 21.72, 3.75)
PICK_POINTS = [i * -20.403543 / 31 for i in range(32)]
GROUND_FRAME_OUTLINE = (-26.778543, 1.593996, 33.153542, 3.6275)

# Where each renderer puts its model, as a product of steps applied from the
# right: ('T', x, y, z), ('Rz', deg), ('Ry', deg), ('S', factor).
PLACEMENTS = {
    "module": [("Rz", MODULE_ANGLE_OFFSET), ("T", 0.5, -6.638, 0.0), ("Ry", 90.0), ("S", INCHES_PER_METRE)],
    "frame": [("T", 0.1075, 0.2, 1.05), ("Ry", 90.0), ("S", INCHES_PER_METRE)],
    "crossbar": [("T", 0.1075, 0.2, 1.05), ("Ry", 90.0), ("S", INCHES_PER_METRE)],
    "ground": [("T", 0.0, 3.206496, 0.03806), ("Ry", 90.0), ("S", INCHES_PER_METRE)],
    "pin": [("T", 0.0, 0.0, 0.9), ("S", INCHES_PER_METRE)],
    "link": [("Rz", 10.0), ("T", 0.5, -36.425, -0.14), ("Ry", -90.0), ("S", INCHES_PER_METRE)],
}

# --- small matrix library (row-major 4 x 4 lists) -----------------------------


def mat_mul(a, b):
    return [[sum(a[r][k] * b[k][c] for k in range(4)) for c in range(4)] for r in range(4)]


def identity():
    return [[1.0 if r == c else 0.0 for c in range(4)] for r in range(4)]


def step_matrix(step, inverse=False):
    kind = step[0]
    m = identity()
    if kind == "T":
        sign = -1.0 if inverse else 1.0
        for i in range(3):
            m[i][3] = sign * step[1 + i]
    elif kind in ("Rz", "Ry"):
        angle = (-step[1] if inverse else step[1]) * DEG
        c, s = math.cos(angle), math.sin(angle)
        if kind == "Rz":
            m[0][0], m[0][1], m[1][0], m[1][1] = c, -s, s, c
        else:
            m[0][0], m[0][2], m[2][0], m[2][2] = c, s, -s, c
    elif kind == "S":
        f = 1.0 / step[1] if inverse else step[1]
        for i in range(3):
            m[i][i] = f
    return m


def inverse_placement(steps):
    m = identity()
    for step in steps:  # inverse of A B C is C^-1 B^-1 A^-1
        m = mat_mul(step_matrix(step, inverse=True), m)
    return m


def apply_point(m, p):
    return tuple(m[r][0] * p[0] + m[r][1] * p[1] + m[r][2] * p[2] + m[r][3] for r in range(3))


def apply_direction(m, d):
    v = [m[r][0] * d[0] + m[r][1] * d[1] + m[r][2] * d[2] for r in range(3)]
    length = math.sqrt(sum(x * x for x in v)) or 1.0
    return tuple(x / length for x in v)


def rotate2(p, degrees):
    a = degrees * DEG
    c, s = math.cos(a), math.sin(a)
    return (p[0] * c - p[1] * s, p[0] * s + p[1] * c)


# --- meshes: flat-shaded triangles with normals and texture coordinates -------


class Mesh:
    def __init__(self, name, material):
        self.name = name
        self.material = material
        self.triangles = []  # each: three (position, normal, uv)

    def add_polygon(self, points, normal, uvs):
        """A convex polygon, counter-clockwise seen from where its normal points."""
        self.add_shaded_polygon(points, [normal] * len(points), uvs)

    def add_shaded_polygon(self, points, normals, uvs):
        """As add_polygon, with a normal for each corner: a curved surface
        made of few faces then shades as the curve it stands for."""
        for i in range(1, len(points) - 1):
            self.triangles.append([(points[0], normals[0], uvs[0]),
                                   (points[i], normals[i], uvs[i]),
                                   (points[i + 1], normals[i + 1], uvs[i + 1])])


def face_normal(a, b, c):
    u = [b[i] - a[i] for i in range(3)]
    v = [c[i] - a[i] for i in range(3)]
    n = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
    length = math.sqrt(sum(x * x for x in n)) or 1.0
    return tuple(x / length for x in n)


def prism(mesh, outline, z0, z1, uv_scale=0.25, front_uv=None):
    """Extrudes a convex counter-clockwise outline (x, y) along z from z0 to z1.

    front_uv, when given, is the index of the side whose texture coordinates
    span the whole texture once per uv_scale inches (the grille face)."""
    n = len(outline)
    top = [(x, y, z1) for x, y in outline]
    bottom = [(x, y, z0) for x, y in reversed(outline)]
    mesh.add_polygon(top, (0.0, 0.0, 1.0), [(x * uv_scale, y * uv_scale) for x, y, _ in top])
    mesh.add_polygon(bottom, (0.0, 0.0, -1.0), [(x * uv_scale, y * uv_scale) for x, y, _ in bottom])
    for i in range(n):
        (xa, ya), (xb, yb) = outline[i], outline[(i + 1) % n]
        quad = [(xa, ya, z0), (xb, yb, z0), (xb, yb, z1), (xa, ya, z1)]
        length = math.hypot(xb - xa, yb - ya)
        if front_uv == i:
            uvs = [(0.0, 0.0), (0.0, length * uv_scale), ((z1 - z0) * uv_scale, length * uv_scale), ((z1 - z0) * uv_scale, 0.0)]
        else:
            uvs = [(0.0, 0.0), (length * uv_scale, 0.0), (length * uv_scale, (z1 - z0) * uv_scale), (0.0, (z1 - z0) * uv_scale)]
        mesh.add_polygon(quad, face_normal(*quad[:3]), uvs)


def box(mesh, x0, x1, y0, y1, z0, z1):
    prism(mesh, [(x1, y1), (x0, y1), (x0, y0), (x1, y0)], z0, z1)


def circle(cx, cy, r, segments):
    return [(cx + r * math.cos(2 * math.pi * i / segments), cy + r * math.sin(2 * math.pi * i / segments)) for i in range(segments)]


def cylinder_z(mesh, cx, cy, r, z0, z1, segments, caps=(True, True)):
    """A round bar along z. Its side is shaded round, so few segments keep
    the look; caps (bottom, top) that another part covers can be left out.

    How many segments a round edge needs follows from its size on the
    screen: zoomed in to 40 pixels an inch, its polygon must stay within
    half a pixel of the circle (see segments_for)."""
    outline = circle(cx, cy, r, segments)
    uv = lambda x, y: (x * 0.25, y * 0.25)

    if caps[1]:
        mesh.add_polygon([(x, y, z1) for x, y in outline], (0.0, 0.0, 1.0), [uv(x, y) for x, y in outline])

    if caps[0]:
        bottom = list(reversed(outline))
        mesh.add_polygon([(x, y, z0) for x, y in bottom], (0.0, 0.0, -1.0), [uv(x, y) for x, y in bottom])

    for i in range(segments):
        (xa, ya), (xb, yb) = outline[i], outline[(i + 1) % segments]
        na = ((xa - cx) / r, (ya - cy) / r, 0.0)
        nb = ((xb - cx) / r, (yb - cy) / r, 0.0)
        u0, u1 = i / segments, (i + 1) / segments
        mesh.add_shaded_polygon([(xa, ya, z0), (xb, yb, z0), (xb, yb, z1), (xa, ya, z1)], [na, nb, nb, na],
                                [(u0, 0.0), (u1, 0.0), (u1, 1.0), (u0, 1.0)])


def segments_for(r, pixels_per_inch=40.0, least=16):
    """The segments of a round edge of radius r whose polygon keeps within
    half a pixel of its circle, r (1 - cos(pi / n)) at the zoom given,
    rounded up to a multiple of 4 so that the outline is as wide as it is
    high, and never fewer than least (the parts were first drawn with 16
    segments a hole and 24 a bar, and must not look coarser than that)."""
    n = 4
    while r * (1.0 - math.cos(math.pi / n)) * pixels_per_inch > 0.5:
        n += 4
    return max(n, least)


def disc_z(mesh, cx, cy, r, z, segments, facing=1.0):
    """A flat round face at height z, seen from +z (facing 1) or -z (-1): a
    hole's dark bottom as the view shows it."""
    outline = circle(cx, cy, r, segments)

    if facing < 0:
        outline.reverse()

    mesh.add_polygon([(x, y, z) for x, y in outline], (0.0, 0.0, facing), [(0.0, 0.0)] * segments)


def swap_axes(mesh_from, mesh_to, mapping):
    """Copies triangles with their coordinates permuted, e.g. (0, 2, 1) turns
    a z-axis cylinder into a y-axis one. An odd permutation mirrors, so the
    triangles' winding is turned as well."""
    odd = sum(1 for i in range(3) for j in range(i + 1, 3) if mapping[i] > mapping[j]) % 2 == 1
    for tri in mesh_from.triangles:
        new = [(tuple(p[mapping[k]] for k in range(3)), tuple(n[mapping[k]] for k in range(3)), uv) for p, n, uv in tri]
        if odd:
            new = [new[0], new[2], new[1]]
        mesh_to.triangles.append(new)


def torus_z(mesh, cx, cy, cz, major, minor, segments, sides):
    """A ring about the z axis, shaded round. Its cross-section has a face
    towards +z, where the views look from, however few its sides."""
    phase = math.pi / 2 - math.pi / sides

    def point(i, j):
        u = 2 * math.pi * i / segments
        v = 2 * math.pi * j / sides + phase
        r = major + minor * math.cos(v)
        return (cx + r * math.cos(u), cy + r * math.sin(u), cz + minor * math.sin(v))

    def normal(i, j):
        u = 2 * math.pi * i / segments
        v = 2 * math.pi * j / sides + phase
        return (math.cos(v) * math.cos(u), math.cos(v) * math.sin(u), math.sin(v))

    for i in range(segments):
        for j in range(sides):
            corners = [(i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1)]
            mesh.add_shaded_polygon([point(*c) for c in corners], [normal(*c) for c in corners],
                                    [(0, 0), (1, 0), (1, 1), (0, 1)])


# --- the parts -----------------------------------------------------------------


def front_point(t):
    """A point on the module's front face, t inches down from the front link."""
    a = MODULE_ANGLE_OFFSET * DEG
    return (t * math.sin(a), -t * math.cos(a))


def front_outward(d):
    a = MODULE_ANGLE_OFFSET * DEG
    return (d * math.cos(a), d * math.sin(a))


def offset(p, q):
    return (p[0] + q[0], p[1] + q[1])


def make_module():
    # A trapezoidal cabinet: the front face leans back by the angle offset,
    # the top is level and the bottom rises towards the rear steeply enough
    # that the next module, at the largest splay, clears it.
    half_depth = PIN_OFFSET_Z - 0.1
    rear_x = MODULE_OUTLINE[0] + 0.02
    top_y = MODULE_OUTLINE[1] + MODULE_OUTLINE[3] - 0.02
    front_top = front_point(0.23)
    front_bottom = front_point(12.62)
    rear_bottom_y = front_bottom[1] + (front_bottom[0] - rear_x) * math.tan(max(ALLOWED_SPLAY_ANGLES) * DEG)

    body = Mesh("Cabinet", "paint")
    prism(body, [front_top, (rear_x, top_y), (rear_x, rear_bottom_y), front_bottom], -half_depth, half_depth)

    grille = Mesh("Grille", "grille")
    a, b = front_point(0.6), front_point(12.2)
    grille_outline = [offset(a, front_outward(0.15)), a, b, offset(b, front_outward(0.15))]
    prism(grille, grille_outline, -half_depth + 0.35, half_depth - 0.35, uv_scale=1.0 / 4.0, front_uv=3)

    # Steel rigging strips on both sides: along the front edge, and under the
    # rear-link pin where the rear link's lower pins go in.
    rigging = Mesh("Rigging", "steel")
    for z0, z1 in ((half_depth, PIN_OFFSET_Z), (-PIN_OFFSET_Z, -half_depth)):
        p0, p1 = front_point(0.3), front_point(12.3)
        prism(rigging, [p0, (p0[0] - 1.4, p0[1]), (p1[0] - 1.4, p1[1]), p1], z0, z1)
        box(rigging, REAR_LINK_PIN[0] - 0.9, REAR_LINK_PIN[0] + 1.9, top_y - 3.4, top_y, z0, z1)

    return [body, grille, rigging]


def make_hanging_frame(distant=False):
    x, y, w, h = HANGING_FRAME_OUTLINE
    x0, x1, y1 = x + 0.06, x + w - 0.06, y + h - 0.05
    plates = Mesh("Side plates", "frame paint")
    holes = Mesh("Pick-point holes", "hole")
    tubes = Mesh("Spacer tubes", "steel")
    plate = [(x1, y1 - 0.4), (x1 - 0.4, y1), (x0 + 0.4, y1), (x0, y1 - 0.4), (x0, -0.8), (x0 + 0.4, -1.2), (x1 - 0.4, -1.2), (x1, -0.8)]
    for z0, z1 in ((11.1, 11.45), (-11.45, -11.1)):
        prism(plates, plate, z0, z1)
        box(plates, -1.4, 0.3, y + 0.05, -1.15, z0, z1)  # the lug that holds module 1
        # Each hole shows as a dark disc on both faces of the plate.
        for px in PICK_POINTS:
            hole = 8 if distant else segments_for(0.22)
            disc_z(holes, px, 0.0, 0.22, z1 + 0.02, segments=hole)
            disc_z(holes, px, 0.0, 0.22, z0 - 0.02, segments=hole, facing=-1.0)
    for tx in (x1 - 0.45, x0 + 0.45):
        # Between the plates, which cover its ends.
        cylinder_z(tubes, tx, 1.05, 0.35, -11.1, 11.1, segments=10 if distant else segments_for(0.35, least=24), caps=(False, False))
    return [plates, holes, tubes]


def make_crossbar(distant=False):
    beam = Mesh("Beam", "frame paint")
    pins = Mesh("Pins", "steel")
    box(beam, -0.45, 0.45, -0.45, 0.45, -11.05, 11.05)
    box(beam, -0.15, 0.15, 0.45, 1.4, -0.6, 0.6)  # lug for the hoist's shackle
    for z0, z1, h0, h1 in ((11.05, 11.75, 11.75, 11.95), (-11.75, -11.05, -11.95, -11.75)):
        # The shaft runs from the beam's end into the head.
        cylinder_z(pins, 0.0, 0.0, 0.2, z0, z1, segments=8 if distant else segments_for(0.2, least=24), caps=(False, False))
        cylinder_z(pins, 0.0, 0.0, 0.34, h0, h1, segments=8 if distant else segments_for(0.34, least=24))
    return [beam, pins]


def make_ground_frame():
    x, y, w, h = GROUND_FRAME_OUTLINE
    x0, x1, y0, y1 = x + 0.06, x + w - 0.06, y, y + h - 0.05
    rails = Mesh("Side rails", "frame paint")
    cross = Mesh("Cross tubes", "frame paint")
    feet = Mesh("Feet", "steel")
    rail = [(x1, y1), (x0, y1), (x0, 3.8), (x0 + 0.6, 3.3), (x1 - 0.6, 3.3), (x1, 3.8)]
    for z0, z1 in ((11.1, 11.5), (-11.5, -11.1)):
        prism(rails, rail, z0, z1)
    for cx in (x1 - 1.0, -10.0, x0 + 1.0):
        box(cross, cx - 0.5, cx + 0.5, 3.5, y1 - 0.2, -11.1, 11.1)
    along_z = Mesh("", "")
    for fx in (x1 - 1.0, x0 + 1.0):
        for fz in (9.0, -9.0):
            # The jack stands on its pad and runs up into the rail.
            cylinder_z(along_z, fx, fz, 0.25, y0 + 0.3, 3.5, segments=segments_for(0.25, least=24), caps=(False, False))  # screw jack
            cylinder_z(along_z, fx, fz, 0.9, y0, y0 + 0.3, segments=segments_for(0.9, least=24))  # foot pad
    swap_axes(along_z, feet, (0, 2, 1))
    return [rails, cross, feet]


def make_pin(distant=False):
    """The quick-release pin. The ends that the head covers are left out."""
    steel = Mesh("Shaft and head", "steel")
    ring = Mesh("Ring", "pin ring")
    shaft, head, tip = (6, 8, 6) if distant else (segments_for(0.2, least=24), segments_for(0.36, least=24), segments_for(0.14, least=24))
    cylinder_z(steel, 0.0, 0.0, 0.2, -0.9, 0.45, segments=shaft, caps=(True, False))
    cylinder_z(steel, 0.0, 0.0, 0.36, 0.45, 0.7, segments=head)
    cylinder_z(steel, 0.0, 0.0, 0.14, 0.7, 0.85, segments=tip, caps=(False, True))
    if distant:
        torus_z(ring, 0.0, 0.0, 0.62, 0.5, 0.06, segments=8, sides=3)
    else:
        torus_z(ring, 0.0, 0.0, 0.62, 0.5, 0.06, segments=segments_for(0.56, least=32), sides=10)
    return [steel, ring]


def rear_link_holes():
    """The lower pin of every allowed splay angle, in the link's coordinates
    (the link is turned with the splay about the rotated rear-link pin)."""
    largest = max(ALLOWED_SPLAY_ANGLES)
    points = []
    for splay in ALLOWED_SPLAY_ANGLES:
        lower = REAR_LINK_LOWER_PIN_MULTIPLE_OF_4 if splay % 4 == 0 else REAR_LINK_LOWER_PIN_OTHER
        turned = rotate2(lower, largest - splay)
        points.append((turned[0] - REAR_LINK_PIN[0], turned[1] - REAR_LINK_PIN[1]))
    return points


def make_rear_link(distant=False):
    holes_at = rear_link_holes()
    mx = sum(p[0] for p in holes_at) / len(holes_at)
    my = sum(p[1] for p in holes_at) / len(holes_at)
    length = math.hypot(mx, my)
    u = (mx / length, my / length)
    n = (-u[1], u[0])
    along = [p[0] * u[0] + p[1] * u[1] for p in holes_at] + [0.0]
    across = [p[0] * n[0] + p[1] * n[1] for p in holes_at] + [0.0]
    a0, a1 = min(along) - 0.55, max(along) + 0.55
    c0, c1 = min(across) - 0.5, max(across) + 0.5

    def at(a, c):
        return (a * u[0] + c * n[0], a * u[1] + c * n[1])

    bar = Mesh("Bar", "steel")
    holes = Mesh("Holes", "hole")
    prism(bar, [at(a0, c0), at(a1, c0), at(a1, c1), at(a0, c1)], 0.0, 0.25)
    # The holes show on the link's outer face, the one the views look at.
    for hx, hy in holes_at + [(0.0, 0.0)]:
        disc_z(holes, hx, hy, 0.17, 0.27, segments=8 if distant else segments_for(0.17))
    return [bar, holes]


# --- materials -------------------------------------------------------------------

MATERIALS = {
    # name: (ambient, diffuse, specular, shininess, texture)
    "paint": ((0.45, 0.45, 0.47), (0.3, 0.3, 0.32), (0.25, 0.25, 0.25), 24.0, None),
    "grille": ((0.3, 0.3, 0.3), (0.6, 0.6, 0.6), (0.35, 0.35, 0.35), 48.0, "grille.png"),
    "steel": ((0.35, 0.35, 0.37), (0.62, 0.63, 0.66), (0.9, 0.9, 0.9), 96.0, None),
    "frame paint": ((0.12, 0.12, 0.13), (0.16, 0.16, 0.18), (0.3, 0.3, 0.3), 32.0, None),
    "hole": ((0.02, 0.02, 0.02), (0.03, 0.03, 0.03), (0.05, 0.05, 0.05), 8.0, None),
    "pin ring": ((0.35, 0.05, 0.05), (0.8, 0.1, 0.08), (0.6, 0.6, 0.6), 64.0, None),
}

# --- writing ---------------------------------------------------------------------


def xml_id(text):
    return "".join(c if c.isalnum() else "-" for c in text)


def fmt(values):
    return " ".join(f"{v:.7g}" for v in values)


def write_collada(path, title, meshes, placement):
    to_model = inverse_placement(placement)
    used = []
    for mesh in meshes:
        if mesh.material not in used:
            used.append(mesh.material)

    out = ['<?xml version="1.0" encoding="utf-8"?>',
           '<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">',
           "  <asset>",
           "    <contributor><authoring_tool>tools/make-models.py</authoring_tool></contributor>",
           f"    <title>{title}</title>",
           '    <unit name="meter" meter="1"/>',
           "    <up_axis>Y_UP</up_axis>",
           "  </asset>"]

    images = [MATERIALS[m][4] for m in used if MATERIALS[m][4]]
    if images:
        out.append("  <library_images>")
        for image in images:
            out.append(f'    <image id="{xml_id(image)}" name="{xml_id(image)}"><init_from>{image}</init_from></image>')
        out.append("  </library_images>")

    out.append("  <library_effects>")
    for m in used:
        ambient, diffuse, specular, shininess, texture = MATERIALS[m]
        out.append(f'    <effect id="{xml_id(m)}-effect"><profile_COMMON>')
        if texture:
            image = xml_id(texture)
            out.append(f'      <newparam sid="{image}-surface"><surface type="2D"><init_from>{image}</init_from></surface></newparam>')
            out.append(f'      <newparam sid="{image}-sampler"><sampler2D><source>{image}-surface</source></sampler2D></newparam>')
        out.append('      <technique sid="common"><phong>')
        out.append("        <emission><color>0 0 0 1</color></emission>")
        out.append(f"        <ambient><color>{fmt(ambient)} 1</color></ambient>")
        if texture:
            out.append(f'        <diffuse><texture texture="{xml_id(texture)}-sampler" texcoord="UVMap"/></diffuse>')
        else:
            out.append(f"        <diffuse><color>{fmt(diffuse)} 1</color></diffuse>")
        out.append(f"        <specular><color>{fmt(specular)} 1</color></specular>")
        out.append(f"        <shininess><float>{shininess}</float></shininess>")
        out.append("      </phong></technique>")
        out.append("    </profile_COMMON></effect>")
    out.append("  </library_effects>")

    out.append("  <library_materials>")
    for m in used:
        out.append(f'    <material id="{xml_id(m)}-material" name="{m}"><instance_effect url="#{xml_id(m)}-effect"/></material>')
    out.append("  </library_materials>")

    out.append("  <library_geometries>")
    for mesh in meshes:
        gid = xml_id(mesh.name)
        positions, normals, uvs = [], [], []
        for tri in mesh.triangles:
            for p, n, uv in tri:
                positions.extend(apply_point(to_model, p))
                normals.extend(apply_direction(to_model, n))
                uvs.extend(uv)
        count = len(mesh.triangles) * 3
        out.append(f'    <geometry id="{gid}-mesh" name="{mesh.name}"><mesh>')
        for kind, data, stride, params in (("positions", positions, 3, "XYZ"), ("normals", normals, 3, "XYZ"), ("map", uvs, 2, "ST")):
            out.append(f'      <source id="{gid}-{kind}">')
            out.append(f'        <float_array id="{gid}-{kind}-array" count="{len(data)}">{fmt(data)}</float_array>')
            out.append(f'        <technique_common><accessor source="#{gid}-{kind}-array" count="{count}" stride="{stride}">')
            out.append("".join(f'<param name="{c}" type="float"/>' for c in params))
            out.append("        </accessor></technique_common>")
            out.append("      </source>")
        out.append(f'      <vertices id="{gid}-vertices"><input semantic="POSITION" source="#{gid}-positions"/></vertices>')
        out.append(f'      <triangles material="{xml_id(mesh.material)}" count="{len(mesh.triangles)}">')
        out.append(f'        <input semantic="VERTEX" source="#{gid}-vertices" offset="0"/>')
        out.append(f'        <input semantic="NORMAL" source="#{gid}-normals" offset="0"/>')
        out.append(f'        <input semantic="TEXCOORD" source="#{gid}-map" offset="0" set="0"/>')
        out.append(f"        <p>{' '.join(str(i) for i in range(count))}</p>")
        out.append("      </triangles>")
        out.append("    </mesh></geometry>")
    out.append("  </library_geometries>")

    out.append('  <library_visual_scenes><visual_scene id="Scene" name="Scene">')
    for mesh in meshes:
        gid = xml_id(mesh.name)
        mid = xml_id(mesh.material)
        out.append(f'    <node id="{gid}" name="{mesh.name}" type="NODE">')
        out.append(f'      <instance_geometry url="#{gid}-mesh"><bind_material><technique_common>')
        out.append(f'        <instance_material symbol="{mid}" target="#{mid}-material"><bind_vertex_input semantic="UVMap" input_semantic="TEXCOORD" input_set="0"/></instance_material>')
        out.append("      </technique_common></bind_material></instance_geometry>")
        out.append("    </node>")
    out.append("  </visual_scene></library_visual_scenes>")
    out.append('  <scene><instance_visual_scene url="#Scene"/></scene>')
    out.append("</COLLADA>")

    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(out) + "\n")


def write_png(path, width, height, pixel):
    """An 8-bit RGB PNG; pixel(x, y) gives (r, g, b), y = 0 the top row."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    pngfile.write(path, width, height, pngfile.RGB, rows)


def grille_pixel(x, y):
    # Perforated steel: staggered round holes at a pitch of one inch (the
    # grille's texture coordinates run one tile per 4 inches), with a faint
    # brushed grain on the metal.
    pitch = 64
    row = y // (pitch // 2)
    cx = (x + (pitch // 2 if row % 2 else 0)) % pitch - pitch / 2 + 0.5
    cy = y % (pitch // 2) - pitch / 4 + 0.5
    if cx * cx + cy * cy < 13.0 ** 2:
        return (12, 12, 14)
    grain = ((x * 7 + y * 13) % 11) - 5
    return (178 + grain, 182 + grain, 188 + grain)


def main():
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(top, "Models")
    os.makedirs(folder, exist_ok=True)

    write_png(os.path.join(folder, "grille.png"), 256, 256, grille_pixel)

    parts = [
        ("KT460V.dae", "KT460V module", make_module(), "module"),
        ("KT460V Array Frame Assy.dae", "KT460V array frame", make_hanging_frame(), "frame"),
        ("Rear Link.dae", "Rear link", make_rear_link(), "link"),
        ("Q-Pin.dae", "Quick-release pin", make_pin(), "pin"),
        ("Beam with Pins.dae", "Beam with pins", make_crossbar(), "crossbar"),
        ("Ground Stack Assembly.dae", "Ground stack frame", make_ground_frame(), "ground"),
    ]
    # Where a part is only a few pixels across (below 11 pixels an inch) the
    # views draw it with fewer faces: eight or six a round edge, a pin's ring
    # of three sides, within half a pixel of round there.
    parts += [
        ("Q-Pin Distant.dae", "Quick-release pin seen from afar", make_pin(distant=True), "pin"),
        ("Rear Link Distant.dae", "Rear link seen from afar", make_rear_link(distant=True), "link"),
        ("KT460V Array Frame Assy Distant.dae", "KT460V array frame seen from afar", make_hanging_frame(distant=True), "frame"),
        ("Beam with Pins Distant.dae", "Beam with pins seen from afar", make_crossbar(distant=True), "crossbar"),
    ]
    for file_name, title, meshes, placement in parts:
        write_collada(os.path.join(folder, file_name), title, meshes, PLACEMENTS[placement])
        print(f"{file_name}: {sum(len(m.triangles) for m in meshes)} triangles")


if __name__ == "__main__":
    main()
