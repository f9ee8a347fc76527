#!/usr/bin/env python3
"""Writes art/potemu01.svg ... art/potemu10.svg.

The ten scenes share one drawing of the girl so that her look (chestnut
hair, two pigtails, red polka-dot bow, blue dress) stays the same in every
picture; only the pose, the face and the props change.
"""
import math
import os
import sys

W, H = 210, 180

LINE = "#4a2c20"
HAIR = "#c8743f"
HAIR_SHADE = "#a65a2c"
SKIN = "#ffe4cf"
SKIN_COOKED = "#ffbfa8"
BOW = "#e53b5a"
BOW_SHADE = "#b3223f"
DRESS = "#7cc4ea"
DRESS_SHADE = "#4f97c6"
BLUSH = "#ff8fa3"
MOUTH = "#c0394b"
TONGUE = "#ff9aa5"
EYE = "#3a2418"


def svg(body, bg):
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" '
        f'viewBox="0 0 {W} {H}">\n'
        f'<rect width="{W}" height="{H}" fill="{bg}"/>\n{body}\n</svg>\n'
    )


def clipped(content, y, cid):
    """Hides what is under a water line, so she looks immersed."""
    return (f'<clipPath id="{cid}"><rect x="0" y="0" width="{W}" height="{y}"/>'
            f'</clipPath><g clip-path="url(#{cid})">{content}</g>')


def g(content, x=0, y=0, s=1.0, rot=0):
    return (f'<g transform="translate({x} {y}) rotate({rot}) scale({s})">'
            f'{content}</g>')


def star(cx, cy, r, fill, rot=0):
    pts = []
    for i in range(10):
        rr = r if i % 2 == 0 else r * 0.45
        a = math.radians(rot - 90 + i * 36)
        pts.append(f"{cx + rr * math.cos(a):.1f},{cy + rr * math.sin(a):.1f}")
    return (f'<polygon points="{" ".join(pts)}" fill="{fill}" '
            f'stroke="{LINE}" stroke-width="1.2" stroke-linejoin="round"/>')


def bang(x, y, s=1.0, color="#e8303f"):
    """An exclamation mark drawn as shapes, so no font is needed."""
    return g(f'<path d="M -4 -18 L 4 -18 L 2 4 L -2 4 Z" fill="{color}" '
             f'stroke="{LINE}" stroke-width="1.2" stroke-linejoin="round"/>'
             f'<circle cx="0" cy="10" r="3.2" fill="{color}" stroke="{LINE}" '
             f'stroke-width="1.2"/>', x, y, s)


def question(x, y, s=1.0, color="#5b7bd6"):
    return g(f'<path d="M -6 -8 Q -6 -16 0 -16 Q 7 -16 7 -9 Q 7 -4 1 -1 '
             f'L 1 4" fill="none" stroke="{color}" stroke-width="4" '
             f'stroke-linecap="round" stroke-linejoin="round"/>'
             f'<circle cx="1" cy="11" r="2.6" fill="{color}"/>', x, y, s)


def steam(x, y, h=40, color="#b9c0cc", width=3.5):
    seg = h / 3
    return (f'<path d="M {x} {y} c -7 {-seg / 3:.1f} 7 {-seg * 2 / 3:.1f} 0 {-seg:.1f} '
            f'c -7 {-seg / 3:.1f} 7 {-seg * 2 / 3:.1f} 0 {-seg:.1f} '
            f'c -7 {-seg / 3:.1f} 7 {-seg * 2 / 3:.1f} 0 {-seg:.1f}" fill="none" '
            f'stroke="{color}" stroke-width="{width}" stroke-linecap="round" '
            f'opacity="0.9"/>')


def bow(x=0, y=0, s=1.0, rot=0, fill=BOW, shade=BOW_SHADE, line=LINE):
    """Her red bow with white dots: the one thing she never goes without."""
    wing = ('M 0 0 C -6 -12 -20 -14 -22 -6 C -24 2 -22 10 -14 12 '
            'C -8 13 -3 6 0 0 Z')
    dots = ''.join(f'<circle cx="{cx}" cy="{cy}" r="1.9" fill="#fff"/>'
                   for cx, cy in ((-15, -4), (-10, 6), (-18, 5), (15, -4),
                                  (10, 6), (18, 5)))
    body = (f'<path d="{wing}" fill="{fill}" stroke="{line}" stroke-width="1.8" '
            f'stroke-linejoin="round"/>'
            f'<path d="{wing}" transform="scale(-1 1)" fill="{fill}" '
            f'stroke="{line}" stroke-width="1.8" stroke-linejoin="round"/>'
            f'{dots}'
            f'<ellipse cx="0" cy="1" rx="5" ry="6" fill="{shade}" '
            f'stroke="{line}" stroke-width="1.8"/>')
    return g(body, x, y, s, rot)


# --- face parts, in head coordinates (eyes at x = +-16, y = 8) -----------

def eye(kind, x, y):
    if kind == "open":
        return (f'<ellipse cx="{x}" cy="{y}" rx="5" ry="7" fill="{EYE}"/>'
                f'<circle cx="{x + 1.6}" cy="{y - 3}" r="2.1" fill="#fff"/>'
                f'<circle cx="{x - 1.8}" cy="{y + 3}" r="1" fill="#fff"/>')
    if kind == "wide":
        return (f'<ellipse cx="{x}" cy="{y}" rx="7" ry="8.5" fill="#fff" '
                f'stroke="{LINE}" stroke-width="1.8"/>'
                f'<circle cx="{x}" cy="{y + 1}" r="4.2" fill="{EYE}"/>'
                f'<circle cx="{x + 1.5}" cy="{y - 1}" r="1.6" fill="#fff"/>')
    if kind == "shock":
        return (f'<circle cx="{x}" cy="{y}" r="8" fill="#fff" '
                f'stroke="{LINE}" stroke-width="2"/>'
                f'<circle cx="{x}" cy="{y}" r="1.8" fill="{EYE}"/>')
    if kind == "happy":
        return (f'<path d="M {x - 6} {y + 2} Q {x} {y - 7} {x + 6} {y + 2}" '
                f'fill="none" stroke="{EYE}" stroke-width="2.8" '
                f'stroke-linecap="round"/>')
    if kind == "closed":
        return (f'<path d="M {x - 6} {y - 1} Q {x} {y + 6} {x + 6} {y - 1}" '
                f'fill="none" stroke="{EYE}" stroke-width="2.8" '
                f'stroke-linecap="round"/>')
    if kind == "squeeze":
        # > < for flustered
        d = 1 if x < 0 else -1
        return (f'<path d="M {x - 5 * d} {y - 5} L {x + 5 * d} {y} '
                f'L {x - 5 * d} {y + 5}" fill="none" stroke="{EYE}" '
                f'stroke-width="2.8" stroke-linecap="round" '
                f'stroke-linejoin="round"/>')
    if kind == "swirl":
        pts = []
        for i in range(40):
            a = i * 0.42
            r = 0.2 * i
            pts.append(f"{x + r * math.cos(a):.1f},{y + r * math.sin(a):.1f}")
        return (f'<polyline points="{" ".join(pts)}" fill="none" '
                f'stroke="{EYE}" stroke-width="1.8" stroke-linecap="round"/>')
    raise ValueError(kind)


def mouth(kind, y=27):
    if kind == "talk":
        return (f'<path d="M -8 {y - 2} Q 0 {y - 4} 8 {y - 2} Q 7 {y + 9} 0 {y + 9} '
                f'Q -7 {y + 9} -8 {y - 2} Z" fill="{MOUTH}" stroke="{LINE}" '
                f'stroke-width="1.6" stroke-linejoin="round"/>'
                f'<ellipse cx="0" cy="{y + 6}" rx="4.2" ry="2.4" fill="{TONGUE}"/>')
    if kind == "smile":
        return (f'<path d="M -7 {y - 1} Q 0 {y + 6} 7 {y - 1}" fill="none" '
                f'stroke="{LINE}" stroke-width="2.2" stroke-linecap="round"/>')
    if kind == "o":
        return (f'<ellipse cx="0" cy="{y + 1}" rx="4" ry="5" fill="{MOUTH}" '
                f'stroke="{LINE}" stroke-width="1.6"/>')
    if kind == "wavy":
        return (f'<path d="M -9 {y} q 3 -3 6 0 t 6 0 t 6 0" fill="none" '
                f'stroke="{LINE}" stroke-width="2" stroke-linecap="round" '
                f'stroke-linejoin="round"/>')
    if kind == "scream":
        return (f'<ellipse cx="0" cy="{y + 3}" rx="8" ry="11" fill="{MOUTH}" '
                f'stroke="{LINE}" stroke-width="1.8"/>'
                f'<ellipse cx="0" cy="{y + 9}" rx="5" ry="3.5" fill="{TONGUE}"/>')
    if kind == "pout":
        return (f'<path d="M 0 {y} Q 4 {y + 3} 8 {y - 1}" fill="none" '
                f'stroke="{LINE}" stroke-width="2.2" stroke-linecap="round"/>')
    if kind == "flat":
        return (f'<path d="M -5 {y + 1} L 5 {y + 1}" stroke="{LINE}" '
                f'stroke-width="2" stroke-linecap="round"/>')
    raise ValueError(kind)


def brows(kind):
    if kind is None:
        return ""
    shapes = {
        "up": ("M -22 -9 Q -16 -14 -10 -10", "M 10 -10 Q 16 -14 22 -9"),
        "worried": ("M -22 -8 Q -16 -8 -10 -13", "M 10 -13 Q 16 -8 22 -8"),
        "think": ("M -22 -8 Q -16 -11 -10 -9", "M 10 -12 Q 16 -15 22 -12"),
    }[kind]
    return ''.join(f'<path d="{d}" fill="none" stroke="{HAIR_SHADE}" '
                   f'stroke-width="2.4" stroke-linecap="round"/>' for d in shapes)


def head(eyes=("open", "open"), mouth_kind="smile", blush=1, skin=SKIN,
         brow=None, ornament=True, hair=HAIR, hair_shade=HAIR_SHADE,
         bow_colors=(BOW, BOW_SHADE)):
    out = []
    # pigtails sit behind the head
    for s in (-1, 1):
        out.append(f'<ellipse cx="{s * 52}" cy="22" rx="12" ry="24" '
                   f'transform="rotate({s * -18} {s * 52} 22)" fill="{hair}" '
                   f'stroke="{LINE}" stroke-width="2"/>')
        out.append(f'<circle cx="{s * 46}" cy="0" r="5" fill="{bow_colors[0]}" '
                   f'stroke="{LINE}" stroke-width="1.6"/>')
    out.append(f'<ellipse cx="0" cy="-4" rx="47" ry="47" fill="{hair}" '
               f'stroke="{LINE}" stroke-width="2"/>')
    out.append(f'<ellipse cx="0" cy="9" rx="39" ry="35" fill="{skin}" '
               f'stroke="{LINE}" stroke-width="2"/>')
    # fringe: pointed locks over the forehead
    out.append(
        f'<path d="M -44 12 C -50 -28 -30 -51 0 -51 C 30 -51 50 -28 44 12 '
        f'Q 39 -4 32 -14 Q 28 -2 18 -4 Q 12 -12 8 -20 Q 2 -6 -8 -6 '
        f'Q -14 -12 -18 -18 Q -23 -6 -32 -6 Q -36 -10 -38 -14 '
        f'Q -42 0 -44 12 Z" fill="{hair}" stroke="{LINE}" stroke-width="2" '
        f'stroke-linejoin="round"/>')
    # a little shine on the hair
    out.append(f'<path d="M -26 -36 Q -14 -44 0 -44" fill="none" '
               f'stroke="#fff" stroke-width="3" stroke-linecap="round" '
               f'opacity="0.55"/>')
    out.append(brows(brow))
    if blush:
        r = 7 if blush == 1 else 9
        op = 0.55 if blush == 1 else 0.85
        for s in (-1, 1):
            out.append(f'<ellipse cx="{s * 27}" cy="22" rx="{r}" ry="{r * 0.6:.1f}" '
                       f'fill="{BLUSH}" opacity="{op}"/>')
            if blush == 2:
                for k in (-4, 0, 4):
                    out.append(f'<path d="M {s * 27 + k - 1.5} 24 l 3 -5" '
                               f'stroke="#e0506a" stroke-width="1.4" '
                               f'stroke-linecap="round"/>')
    out.append(eye(eyes[0], -16, 9))
    out.append(eye(eyes[1], 16, 9))
    out.append(mouth(mouth_kind))
    if ornament:
        out.append(bow(30, -38, 1.0, 20, *bow_colors))
    return ''.join(out)


def limb(d, skin=SKIN, line=LINE):
    return (f'<path d="{d}" fill="none" stroke="{line}" stroke-width="10" '
            f'stroke-linecap="round" stroke-linejoin="round"/>'
            f'<path d="{d}" fill="none" stroke="{skin}" stroke-width="6.5" '
            f'stroke-linecap="round" stroke-linejoin="round"/>')


ARMS = {
    "down": ["M -20 50 Q -30 66 -32 80", "M 20 50 Q 30 66 32 80"],
    "wave": ["M -20 50 Q -30 66 -32 80", "M 20 50 Q 40 44 50 26"],
    "chin": ["M -20 50 Q -30 66 -32 80", "M 20 50 Q 24 52 14 40"],
    "cheeks": ["M -20 50 Q -44 46 -40 22", "M 20 50 Q 44 46 40 22"],
    "shy": ["M -20 50 Q -10 66 -4 70", "M 20 50 Q 10 66 4 70"],
}


def body(arms="down", skin=SKIN, dress=DRESS, dress_shade=DRESS_SHADE):
    front_arms = arms in ("chin", "cheeks")
    a = ARMS[arms]
    back = ''.join(limb(d, skin) for d in a) if not front_arms else ""
    legs = (limb("M -10 96 L -10 110", skin) + limb("M 10 96 L 10 110", skin))
    dress_shape = (f'<path d="M -16 38 Q 0 34 16 38 L 34 98 Q 0 106 -34 98 Z" '
                   f'fill="{dress}" stroke="{LINE}" stroke-width="2" '
                   f'stroke-linejoin="round"/>'
                   f'<path d="M -31 90 Q 0 98 31 90" fill="none" '
                   f'stroke="{dress_shade}" stroke-width="3"/>'
                   f'<path d="M -14 39 Q -8 52 0 42 Q 8 52 14 39 Q 0 36 -14 39 Z" '
                   f'fill="#fff" stroke="{LINE}" stroke-width="1.6" '
                   f'stroke-linejoin="round"/>'
                   f'<circle cx="0" cy="60" r="2.4" fill="#fff" stroke="{LINE}" '
                   f'stroke-width="1"/>'
                   f'<circle cx="0" cy="72" r="2.4" fill="#fff" stroke="{LINE}" '
                   f'stroke-width="1"/>')
    return legs + back + dress_shape, front_arms


def girl(x, y, s=1.0, rot=0, arms="down", **face):
    skin = face.get("skin", SKIN)
    torso, front_arms = body(arms, skin)
    front = ''.join(limb(d, skin) for d in ARMS[arms]) if front_arms else ""
    return g(torso + head(**face) + front, x, y, s, rot)


def speech_lines(x, y, color=LINE):
    return ''.join(
        f'<path d="M {x} {y + dy} l {dx} {ddy}" stroke="{color}" '
        f'stroke-width="2.2" stroke-linecap="round"/>'
        for dy, dx, ddy in ((-10, 9, -5), (0, 11, 0), (10, 9, 5)))


def floor(y, color="#e6ddd0"):
    return (f'<rect x="0" y="{y}" width="{W}" height="{H - y}" fill="{color}"/>'
            f'<path d="M 0 {y} L {W} {y}" stroke="#cbbfae" stroke-width="1.5"/>')


# --- pot and bowl ---------------------------------------------------------

POT_RIM_Y = 114


def flames(big):
    out = []
    for i, x in enumerate((70, 88, 105, 122, 140)):
        h = (14 if big else 9) + (4 if i % 2 == 0 else 0)
        out.append(f'<path d="M {x - 7} 180 Q {x - 8} {180 - h * 0.6:.1f} {x} '
                   f'{180 - h} Q {x + 8} {180 - h * 0.6:.1f} {x + 7} 180 Z" '
                   f'fill="#ff8a2a" stroke="#e0531a" stroke-width="1.2"/>'
                   f'<path d="M {x - 3} 180 Q {x - 3} {180 - h * 0.35:.1f} {x} '
                   f'{180 - h * 0.6:.1f} Q {x + 3} {180 - h * 0.35:.1f} {x + 3} 180 Z" '
                   f'fill="#ffd23c"/>')
    return ''.join(out)


def pot(inside, water="#bfe6f7", water_front="#a9dbf2", big_fire=False,
        bubbles=()):
    y = POT_RIM_Y
    back = (f'<ellipse cx="105" cy="{y}" rx="74" ry="14" fill="#5c6774" '
            f'stroke="{LINE}" stroke-width="2"/>'
            f'<ellipse cx="105" cy="{y + 1}" rx="68" ry="11" fill="{water}"/>')
    front_water = (f'<path d="M 37 {y + 1} A 68 11 0 0 0 173 {y + 1} '
                   f'L 173 {y + 3} A 68 11 0 0 1 37 {y + 3} Z" '
                   f'fill="{water_front}" opacity="0.9"/>'
                   f'<path d="M 37 {y + 1} A 68 11 0 0 0 173 {y + 1}" '
                   f'fill="none" stroke="#fff" stroke-width="1.5" opacity="0.8"/>')
    bub = ''.join(f'<circle cx="{bx}" cy="{by}" r="{br}" fill="#fff" '
                  f'stroke="#7fb8d6" stroke-width="1.2"/>' for bx, by, br in bubbles)
    body_ = (f'<path d="M 31 {y} A 74 14 0 0 0 179 {y} L 172 160 '
             f'Q 170 168 160 168 L 50 168 Q 40 168 38 160 Z" fill="#8c99a8" '
             f'stroke="{LINE}" stroke-width="2" stroke-linejoin="round"/>'
             f'<path d="M 46 {y + 16} Q 48 140 52 158" fill="none" stroke="#d5dde6" '
             f'stroke-width="5" stroke-linecap="round"/>'
             f'<path d="M 33 {y + 10} A 72 13 0 0 0 177 {y + 10}" fill="none" '
             f'stroke="#6e7a88" stroke-width="2"/>')
    handles = ''.join(
        f'<rect x="{hx}" y="{y + 8}" width="18" height="9" rx="4.5" '
        f'fill="#4d5661" stroke="{LINE}" stroke-width="2"/>' for hx in (16, 176))
    return (flames(big_fire) + back + inside + front_water + bub + handles
            + body_)


def bowl_shape(inside, front=""):
    y = 110
    rim = (f'<ellipse cx="105" cy="{y}" rx="72" ry="15" fill="#fbf7f0" '
           f'stroke="{LINE}" stroke-width="2"/>')
    shell = (f'<path d="M 33 {y} A 72 15 0 0 0 177 {y} Q 172 156 124 164 '
             f'L 86 164 Q 38 156 33 {y} Z" fill="#fdfbf7" stroke="{LINE}" '
             f'stroke-width="2" stroke-linejoin="round"/>'
             f'<path d="M 40 {y + 18} Q 105 {y + 34} 170 {y + 18}" fill="none" '
             f'stroke="{BOW}" stroke-width="4"/>'
             + ''.join(f'<circle cx="{cx}" cy="{y + 31 + (0 if i % 2 else 3)}" '
                       f'r="3.2" fill="#3c5fa8"/>'
                       for i, cx in enumerate(range(60, 160, 16)))
             + f'<rect x="82" y="162" width="46" height="9" rx="3" fill="#f3ede2" '
             f'stroke="{LINE}" stroke-width="2"/>')
    return rim + inside + shell + front


def chopsticks(x1, y1, x2, y2, gap=7):
    out = []
    for k in (0, 1):
        dx = gap * k
        out.append(f'<path d="M {x1 + dx} {y1 - dx * 0.3:.1f} L {x2 + dx * 0.3:.1f} {y2}" '
                   f'stroke="{LINE}" stroke-width="6" stroke-linecap="round"/>'
                   f'<path d="M {x1 + dx} {y1 - dx * 0.3:.1f} L {x2 + dx * 0.3:.1f} {y2}" '
                   f'stroke="#c98b4f" stroke-width="3.6" stroke-linecap="round"/>')
    return ''.join(out)


# --- the ten scenes ------------------------------------------------------

def p01():
    # talking, smiling, waving hello; the bubble holds a little note
    note = (f'<path d="M 37 30 L 37 16 L 47 13 L 47 27" fill="none" '
            f'stroke="{BOW}" stroke-width="2.2" stroke-linejoin="round"/>'
            f'<ellipse cx="34" cy="31" rx="4" ry="3" fill="{BOW}"/>'
            f'<ellipse cx="44" cy="28" rx="4" ry="3" fill="{BOW}"/>')
    bubble = (f'<path d="M 18 22 Q 18 6 40 6 Q 62 6 62 22 Q 62 38 44 38 '
              f'L 54 52 L 34 38 Q 18 38 18 22 Z" fill="#fff" stroke="{LINE}" '
              f'stroke-width="1.6" stroke-linejoin="round"/>')
    return svg(floor(168) +
               girl(108, 64, 0.95, arms="wave", eyes=("open", "open"),
                    mouth_kind="talk") +
               bubble + note +
               star(176, 30, 7, "#ffd84a") + star(190, 52, 4.5, "#ffd84a"),
               "#fff8ee")


def p02():
    # touched: a finger pokes her cheek and she blushes in surprise
    sleeve = "#9aa9e0"
    finger = (f'<path d="M 216 100 L 176 92" stroke="{LINE}" stroke-width="17" '
              f'stroke-linecap="round"/>'
              f'<path d="M 216 100 L 176 92" stroke="{sleeve}" '
              f'stroke-width="13.5" stroke-linecap="round"/>'
              + limb("M 139 86 L 158 87") +
              f'<ellipse cx="165" cy="90" rx="9" ry="8" fill="{SKIN}" '
              f'stroke="{LINE}" stroke-width="1.8"/>'
              + limb("M 142 86 L 160 87"))
    pokes = ''.join(f'<path d="M {x1} {y1} L {x2} {y2}" stroke="#e8303f" '
                    f'stroke-width="2.2" stroke-linecap="round"/>'
                    for x1, y1, x2, y2 in ((138, 72, 142, 64), (148, 72, 154, 66),
                                           (138, 100, 142, 107)))
    return svg(floor(168) +
               girl(100, 64, 0.95, arms="shy", eyes=("wide", "wide"),
                    mouth_kind="wavy", blush=2, brow="up") +
               finger + pokes + bang(28, 40, 1.0) +
               '<path d="M 46 12 q 4 -6 8 0 q 4 -6 8 0 q -8 10 -8 12 '
               'q 0 -2 -8 -12 Z" fill="#ff6f8f" stroke="#c0394b" '
               'stroke-width="1.2"/>',
               "#fff0f3")


def p03():
    # thinking it over with a wink, finger on her chin
    bubbles = (f'<circle cx="150" cy="50" r="4" fill="#fff" stroke="{LINE}" '
               f'stroke-width="1.5"/>'
               f'<circle cx="160" cy="36" r="6" fill="#fff" stroke="{LINE}" '
               f'stroke-width="1.5"/>'
               f'<ellipse cx="180" cy="18" rx="20" ry="14" fill="#fff" '
               f'stroke="{LINE}" stroke-width="1.5"/>')
    return svg(floor(168) +
               girl(96, 66, 0.95, arms="chin", eyes=("open", "happy"),
                    mouth_kind="pout", brow="think") +
               bubbles + question(180, 20, 0.85),
               "#f1f5ff")


def p04():
    # the alarm: red flashing lamp, she is frightened
    rays = ''.join(
        f'<path d="M 105 90 L {105 + 200 * math.cos(math.radians(a)):.1f} '
        f'{90 + 200 * math.sin(math.radians(a)):.1f} L '
        f'{105 + 200 * math.cos(math.radians(a + 9)):.1f} '
        f'{90 + 200 * math.sin(math.radians(a + 9)):.1f} Z" fill="#ffd6d6"/>'
        for a in range(0, 360, 24))
    lamp = (f'<path d="M 10 46 L 10 30 A 14 14 0 0 1 38 30 L 38 46 Z" '
            f'fill="#ff3b3b" stroke="{LINE}" stroke-width="2"/>'
            f'<rect x="6" y="45" width="36" height="8" rx="2" fill="#666" '
            f'stroke="{LINE}" stroke-width="2"/>'
            f'<path d="M 17 26 Q 20 20 26 20" fill="none" stroke="#fff" '
            f'stroke-width="3" stroke-linecap="round"/>' +
            ''.join(f'<path d="M {24 + 20 * math.cos(math.radians(a)):.1f} '
                    f'{32 + 20 * math.sin(math.radians(a)):.1f} l '
                    f'{8 * math.cos(math.radians(a)):.1f} '
                    f'{8 * math.sin(math.radians(a)):.1f}" stroke="#ff3b3b" '
                    f'stroke-width="3" stroke-linecap="round"/>'
                    for a in (-150, -90, -30, 10)))
    gloom = ''.join(f'<path d="M {x} 38 L {x} 52" stroke="#6a7fd0" '
                    f'stroke-width="2" stroke-linecap="round"/>'
                    for x in (92, 100, 108))
    sweat = (f'<path d="M 146 42 Q 152 52 149 56 Q 144 58 142 53 Q 142 48 146 42 Z" '
             f'fill="#9fd8ff" stroke="#4a8fc0" stroke-width="1.2"/>')
    return svg(rays +
               girl(105, 70, 0.95, arms="cheeks", eyes=("shock", "shock"),
                    mouth_kind="scream", blush=0, brow="worried") +
               gloom + sweat + lamp + bang(176, 34, 1.2) + bang(192, 60, 0.8),
               "#fff1ec")


def p05():
    # she has fallen over and lies dazed on the floor
    shadow = '<ellipse cx="112" cy="160" rx="82" ry="8" fill="#d8cdbd"/>'
    stars = (star(40, 64, 7, "#ffd84a", 10) + star(64, 50, 5, "#ffd84a", 30) +
             star(22, 50, 4.5, "#ffd84a"))
    return svg(floor(140) + shadow +
               girl(96, 112, 0.78, rot=-90, arms="down",
                    eyes=("swirl", "swirl"), mouth_kind="wavy", blush=0) +
               stars,
               "#f6f2ec")


def p06():
    # afterwards: a dim, empty room, only her bow is left on the floor
    return svg(f'<rect x="0" y="0" width="{W}" height="{H}" fill="#d9dae1"/>'
               '<path d="M 84 0 L 126 0 L 170 152 L 40 152 Z" fill="#ececf1" '
               'opacity="0.7"/>'
               '<ellipse cx="105" cy="152" rx="65" ry="13" fill="#e6e6ec"/>'
               f'<rect x="0" y="132" width="{W}" height="48" fill="#c9c8cf" '
               'opacity="0.6"/>'
               '<path d="M 0 132 L 210 132" stroke="#b3b2ba" stroke-width="1.5"/>'
               '<ellipse cx="106" cy="152" rx="22" ry="4" fill="#b3b2ba"/>' +
               bow(106, 142, 1.15, -8, "#b5707d", "#8e5562", "#5a4c50"),
               "#d9dae1")


def p07():
    # in the pot: water up to her chin, the fire just lit
    inside = (clipped(girl(105, 84, 0.78, arms="down", eyes=("open", "open"),
                           mouth_kind="smile", blush=1), POT_RIM_Y + 2, "water") +
              ''.join(f'<ellipse cx="{hx}" cy="{POT_RIM_Y - 10}" rx="6" ry="5" '
                      f'fill="{SKIN}" stroke="{LINE}" stroke-width="1.6"/>'
                      for hx in (58, 152)))
    return svg(pot(inside, bubbles=((70, 112, 2.5), (140, 117, 2))),
               "#f0f8ff")


def p08():
    # cooked: rosy, eyes shut in bliss, steam rising, green onions floating
    inside = (clipped(girl(105, 84, 0.78, arms="down", eyes=("closed", "closed"),
                           mouth_kind="smile", blush=2, skin=SKIN_COOKED),
                      POT_RIM_Y + 2, "water") +
              ''.join(f'<ellipse cx="{hx}" cy="{POT_RIM_Y - 10}" rx="6" ry="5" '
                      f'fill="{SKIN_COOKED}" stroke="{LINE}" stroke-width="1.6"/>'
                      for hx in (58, 152)))
    onions = ''.join(f'<circle cx="{ox}" cy="{oy}" r="4" fill="#c8eb8a" '
                     f'stroke="#5c9a2e" stroke-width="1.8"/>'
                     for ox, oy in ((64, 118), (146, 116), (120, 121)))
    sparkle = star(30, 40, 6, "#fff3a0") + star(184, 70, 5, "#fff3a0")
    return svg(steam(52, 96, 44) + steam(160, 96, 50) + steam(106, 34, 30) +
               pot(inside + onions, water="#ffe0c2", water_front="#f8cfa6",
                   big_fire=True,
                   bubbles=((76, 112, 3.5), (134, 118, 3), (96, 120, 2.5))) +
               sparkle,
               "#fff4e6")


def p09():
    # being eaten: in a soup bowl, chopsticks on their way to her
    inside = (f'<ellipse cx="105" cy="111" rx="66" ry="11" fill="#f2c27b"/>' +
              clipped(girl(98, 92, 0.5, arms="down", eyes=("closed", "closed"),
                           mouth_kind="smile", blush=2, skin=SKIN_COOKED),
                      112, "soup"))
    front = (f'<path d="M 39 111 A 66 11 0 0 0 171 111 L 171 113 '
             f'A 66 11 0 0 1 39 113 Z" fill="#e9b064"/>')
    return svg('<rect x="0" y="160" width="210" height="20" fill="#f0e2cc"/>' +
               steam(70, 90, 40) + steam(140, 88, 46) +
               bowl_shape(inside, "") + front +
               ''.join(f'<circle cx="{cx}" cy="{cy}" r="4" fill="#c8eb8a" '
                       f'stroke="#5c9a2e" stroke-width="1.8"/>'
                       for cx, cy in ((60, 112), (140, 110))) +
               chopsticks(198, 14, 124, 100, 8),
               "#fffaf0")


def p10():
    # the empty bowl, chopsticks laid across, her bow left beside it
    inside = (f'<ellipse cx="105" cy="112" rx="64" ry="10" fill="#efe6d6"/>'
              f'<ellipse cx="92" cy="114" rx="5" ry="1.8" fill="#f2c27b"/>'
              f'<ellipse cx="126" cy="111" rx="3" ry="1.2" fill="#f2c27b"/>')
    sticks = (chopsticks(20, 104, 190, 100, 0) +
              chopsticks(22, 96, 192, 92, 0))
    return svg('<rect x="0" y="160" width="210" height="20" fill="#f0e2cc"/>' +
               bowl_shape(inside, sticks) +
               bow(180, 146, 0.8, 12) +
               star(30, 40, 5, "#ffe680") + star(180, 36, 4, "#ffe680"),
               "#fbfbf8")


SCENES = [p01, p02, p03, p04, p05, p06, p07, p08, p09, p10]


def main():
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(
        os.path.abspath(__file__))
    for i, scene in enumerate(SCENES, 1):
        with open(os.path.join(out_dir, f"potemu{i:02d}.svg"), "w",
                  encoding="utf-8") as f:
            f.write(scene())


if __name__ == "__main__":
    main()
