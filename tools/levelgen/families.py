"""Ornament families drawn by formula: each takes a size, a colour list and a few shape parameters.

A stage source names one with a line such as
    @ frames size=12x9 colours=0,4,5 hole=1
and the generator calls the function of that name with those parameters.
"""
import math

from font import glyph
from grid import EMPTY


def blank(w, h, value=EMPTY):
    return [[value] * w for _ in range(h)]


def centre(w, h):
    return (w - 1) / 2, (h - 1) / 2


def frames(w, h, colours, hole=0, band=1):
    """Nested rectangular frames, one colour per frame; the innermost `hole` frames left empty."""
    grid = blank(w, h)
    rings = (min(w, h) + 1) // 2
    for y in range(h):
        for x in range(w):
            ring = min(x, y, w - 1 - x, h - 1 - y)
            if ring < rings - hole:
                grid[y][x] = colours[(ring // band) % len(colours)]
    return grid


def diamond(w, h, colours, radius=99.0, band=1, hole=0.0):
    """Rhombus bands around the middle (taxicab distance); beyond `radius` and inside `hole` empty."""
    grid = blank(w, h)
    cx, cy = centre(w, h)
    for y in range(h):
        for x in range(w):
            d = abs(x - cx) + abs(y - cy)
            if hole <= d <= radius:
                grid[y][x] = colours[int(d // band) % len(colours)]
    return grid


def target(w, h, colours, radius=99.0, band=1.0, hole=0.0, squash=1.0):
    """Round rings around the middle; `squash` stretches them sideways."""
    grid = blank(w, h)
    cx, cy = centre(w, h)
    for y in range(h):
        for x in range(w):
            d = math.hypot((x - cx) / squash, y - cy)
            if hole <= d <= radius:
                grid[y][x] = colours[int(d // band) % len(colours)]
    return grid


def spiral(w, h, colours, gap=11):
    """A square spiral line walked in from the rim, its colour changing at every bend; `gap` between turns."""
    grid = blank(w, h, gap)
    x, y, dx, dy = 0, 0, 1, 0
    leg = 0
    grid[0][0] = colours[0]
    while True:
        moved = False
        while True:
            nx, ny = x + dx, y + dy
            ahead2 = (x + 2 * dx, y + 2 * dy)
            if not (0 <= nx < w and 0 <= ny < h) or grid[ny][nx] != gap:
                break
            if 0 <= ahead2[0] < w and 0 <= ahead2[1] < h and grid[ahead2[1]][ahead2[0]] != gap:
                break
            x, y = nx, ny
            grid[y][x] = colours[leg % len(colours)]
            moved = True
        if not moved:
            break
        dx, dy = -dy, dx
        leg += 1
    return grid


def waves(w, h, colours, amplitude=1.5, period=8.0, band=1, phase=0.0):
    """Horizontal bands bent into a sine wave."""
    grid = blank(w, h)
    for y in range(h):
        for x in range(w):
            shift = round(amplitude * math.sin(2 * math.pi * x / period + phase))
            grid[y][x] = colours[((y + shift) // band) % len(colours)]
    return grid


def plaid(w, h, colours, across="", down=""):
    """A woven check: warp threads coloured by column, weft by row, taking turns cell by cell."""
    warp = [int(c) for c in across.split(",")]
    weft = [int(c) for c in down.split(",")]
    grid = blank(w, h)
    for y in range(h):
        for x in range(w):
            grid[y][x] = warp[x % len(warp)] if (x + y) % 2 else weft[y % len(weft)]
    return grid


def blocks(w, h, colours, block=2):
    """A check of square blocks, the colours running along the diagonals."""
    grid = blank(w, h)
    for y in range(h):
        for x in range(w):
            grid[y][x] = colours[(x // block + y // block) % len(colours)]
    return grid


def bricks(w, h, colours, brick=3, mortar=8):
    """A brick wall: courses of bricks in turn, offset by half a brick, with mortar rows between."""
    grid = blank(w, h)
    for y in range(h):
        course = y // 2
        for x in range(w):
            if y % 2:
                grid[y][x] = mortar
            else:
                shift = (brick // 2) * (course % 2)
                grid[y][x] = colours[((x + shift) // brick + course) % len(colours)]
    return grid


def argyle(w, h, colours, cell=2):
    """Diamonds on the diagonals, as knitted into socks."""
    grid = blank(w, h)
    for y in range(h):
        for x in range(w):
            a, b = (x + y) // cell, (x - y + 1000 * cell) // cell
            grid[y][x] = colours[(a + b) % len(colours)]
    return grid


def mandala(w, h, colours, petals=6, radius=99.0, band=1.5, twist=0.0, hole=0.0):
    """Rings cut into petals: the colour steps with both the ring and the sector."""
    grid = blank(w, h)
    cx, cy = centre(w, h)
    for y in range(h):
        for x in range(w):
            d = math.hypot(x - cx, y - cy)
            if not hole <= d <= radius:
                continue
            angle = (math.atan2(y - cy, x - cx) + twist * d) % (2 * math.pi)
            sector = int(angle / (2 * math.pi) * petals)
            grid[y][x] = colours[(int(d // band) + sector) % len(colours)]
    return grid


# A five-pointed star, point up: outer corners at radius 1, inner corners at 0.45.
STAR = [((1.0 if i % 2 == 0 else 0.45) * math.sin(i * math.pi / 5),
         (1.0 if i % 2 == 0 else 0.45) * math.cos(i * math.pi / 5)) for i in range(10)]


def inside_polygon(x, y, corners):
    hit = False
    for (x1, y1), (x2, y2) in zip(corners, corners[1:] + corners[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def shape_mask(kind, w, h, scale):
    cx, cy = centre(w, h)
    r = min(w, h) / 2 * scale
    inside = blank(w, h, False)
    for y in range(h):
        for x in range(w):
            u, v = (x - cx) / r, (cy - y) / r
            if kind == "heart":
                v += 0.25
                a = u * u + v * v - 0.8
                hit = a * a * a - u * u * v * v * v <= 0
            elif kind == "star":
                hit = inside_polygon(u, v * 1.05 + 0.05, STAR)
            elif kind == "flower":
                t = math.atan2(v, u)
                hit = math.hypot(u, v) <= 0.62 + 0.38 * abs(math.cos(3 * t))
            else:
                raise ValueError(kind)
            inside[y][x] = hit
    return inside


def shape(w, h, colours, kind="heart", scale=1.0, hole=99):
    """A heart, star or flower filled with layers that follow its outline; layers from `hole` inward empty."""
    inside = shape_mask(kind, w, h, scale)
    depth = blank(w, h, -1)
    frontier = [(x, y) for y in range(h) for x in range(w) if inside[y][x] and any(
        not (0 <= x + dx < w and 0 <= y + dy < h) or not inside[y + dy][x + dx]
        for dx, dy in ((0, 1), (1, 0), (0, -1), (-1, 0)))]
    for x, y in frontier:
        depth[y][x] = 0
    layer = 0
    while frontier:
        layer += 1
        nxt = []
        for x, y in frontier:
            for dx, dy in ((0, 1), (1, 0), (0, -1), (-1, 0)):
                nx, ny = x + dx, y + dy
                if 0 <= nx < w and 0 <= ny < h and inside[ny][nx] and depth[ny][nx] < 0:
                    depth[ny][nx] = layer
                    nxt.append((nx, ny))
        frontier = nxt
    return [[colours[depth[y][x] % len(colours)] if inside[y][x] and depth[y][x] < hole else EMPTY
             for x in range(w)]
            for y in range(h)]


def word(w, h, colours, text="", back=EMPTY, row_colours=False):
    """Letters of the 3 x 5 font, centred; each letter one colour, or each row one colour."""
    grid = blank(w, h, back)
    width = 4 * len(text) - 1
    x0, y0 = (w - width) // 2, (h - 5) // 2
    for i, ch in enumerate(text):
        for gy, row in enumerate(glyph(ch)):
            for gx, on in enumerate(row):
                if on:
                    pick = gy if row_colours else i
                    grid[y0 + gy][x0 + 4 * i + gx] = colours[pick % len(colours)]
    return grid


FAMILIES = {f.__name__: f for f in (frames, diamond, target, spiral, waves, plaid, blocks, bricks, argyle, mandala, shape, word)}


def build(tokens, where):
    """('family', 'size=WxH', 'colours=a,b', 'name=value'...) -> (level name, grid)."""
    family = FAMILIES.get(tokens[0])
    if family is None:
        raise SystemExit(f"{where}: no family '{tokens[0]}'")
    params = {}
    for token in tokens[1:]:
        name, _, value = token.partition("=")
        params[name] = value
    w, h = (int(v) for v in params.pop("size").split("x"))
    colours = [int(v) for v in params.pop("colours", "0").split(",")]
    for name, value in params.items():
        if name in ("text", "kind", "across", "down"):
            continue
        if name == "row_colours":
            params[name] = value == "yes"
        else:
            params[name] = float(value) if "." in value else int(value)
    return " ".join(tokens), family(w, h, colours, **params)
