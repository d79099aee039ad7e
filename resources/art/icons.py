"""Area and tool pictures: a rounded tile in the tool's colour with a white
symbol, drawn on a 64-unit grid and scaled to 64, 55 or 32 pixels."""
import math

from svg import doc, rect, circle, path, line, group, vgrad, mix, YELLOW, ORANGE, BROWN

W = '#FFFFFF'

# Tile colours: a restrained set, one per tool.
TILE = {
    'green': '#2E9E57', 'teal': '#14929C', 'blue': '#2F7ED1', 'navy': '#1D5AA6',
    'purple': '#6F55B8', 'orange': '#E3821A', 'red': '#D6453D', 'grey': '#7D8791',
}


def tile(colour):
    base = TILE[colour]
    defs = (vgrad('tile', [(0, mix(base, '#FFFFFF', 0.22)), (1, mix(base, '#000000', 0.08))])
            + '<filter id="soft" x="-20%" y="-20%" width="140%" height="140%">'
              '<feGaussianBlur stdDeviation="1.3"/></filter>')
    body = (rect(6, 7.5, 52, 52, '#0A2540', rx=13, opacity=0.28, filter='url(#soft)')
            + rect(6, 5, 52, 52, 'url(#tile)', rx=13)
            + rect(6.5, 5.5, 51, 51, 'none', rx=12.5, stroke='#FFFFFF', stroke_opacity=0.22, stroke_width=1))
    return defs, body, mix(base, '#000000', 0.18)


def sparkle(cx, cy, s, fill=W, **kw):
    k = s * 0.22
    d = (f'M{cx},{cy - s} C{cx + k},{cy - k} {cx + k},{cy - k} {cx + s},{cy} '
         f'C{cx + k},{cy + k} {cx + k},{cy + k} {cx},{cy + s} C{cx - k},{cy + k} {cx - k},{cy + k} {cx - s},{cy} '
         f'C{cx - k},{cy - k} {cx - k},{cy - k} {cx},{cy - s} Z')
    return path(d, fill=fill, **kw)


def arrow(x1, y1, x2, y2, colour, width, head=None):
    """A line with a filled arrow head at (x2, y2)."""
    head = head or width * 2.2
    a = math.atan2(y2 - y1, x2 - x1)
    bx, by = x2 - head * math.cos(a), y2 - head * math.sin(a)
    px, py = -math.sin(a) * head * 0.85, math.cos(a) * head * 0.85
    return (line(x1, y1, bx + head * 0.1 * math.cos(a), by + head * 0.1 * math.sin(a), colour, width)
            + path(f'M{x2},{y2} L{bx + px},{by + py} L{bx - px},{by - py} Z', fill=colour,
                   stroke=colour, stroke_width=width * 0.35, stroke_linejoin='round'))


def badge(cx, cy, colour, symbol, r=10.5):
    """A small round sign on a tile's corner: white ring, coloured disc, white symbol."""
    body = circle(cx, cy, r + 1.8, W) + circle(cx, cy, r, colour)
    s = r * 0.5
    if symbol == 'plus':
        body += line(cx - s, cy, cx + s, cy, W, 3.2) + line(cx, cy - s, cx, cy + s, W, 3.2)
    elif symbol == 'minus':
        body += line(cx - s, cy, cx + s, cy, W, 3.4)
    elif symbol == 'up':
        body += arrow(cx, cy + s * 1.1, cx, cy - s * 1.25, W, 2.8, head=5)
    elif symbol == 'down':
        body += arrow(cx, cy - s * 1.1, cx, cy + s * 1.25, W, 2.8, head=5)
    elif symbol == 'clock':
        body += (circle(cx, cy, r * 0.62, 'none', stroke=W, stroke_width=2)
                 + path(f'M{cx},{cy - r * 0.38} L{cx},{cy} L{cx + r * 0.3},{cy + r * 0.18}',
                        stroke=W, stroke_width=2, stroke_linecap='round', stroke_linejoin='round'))
    elif symbol == 'undo':
        body += round_arrow(cx, cy + 0.4, r * 0.5, 2.4, W, start=110, end=-175, head=3.3)
    elif symbol == 'sync':
        body += (round_arrow(cx, cy, r * 0.52, 2.2, W, start=-160, end=-20, head=3)
                 + round_arrow(cx, cy, r * 0.52, 2.2, W, start=20, end=160, head=3))
    elif symbol == 'bolt':
        body += path(f'M{cx + 1.5},{cy - 7} L{cx - 4.5},{cy + 1} L{cx - 0.5},{cy + 1} L{cx - 1.5},{cy + 7} '
                     f'L{cx + 4.5},{cy - 1} L{cx + 0.5},{cy - 1} Z', fill=W, stroke=W, stroke_width=0.8,
                     stroke_linejoin='round')
    return body


def round_arrow(cx, cy, r, width, colour, start, end, head=None):
    """An arc from angle start to angle end (degrees; 0 = east, 90 = south),
    turning the way end - start says, with an arrow head at its end."""
    a0, a1 = math.radians(start), math.radians(end)
    sweep = 1 if end > start else 0
    head = head or width * 1.6
    step = head * 0.55 / r * (1 if sweep else -1)  # leave room for the head
    x0, y0 = cx + r * math.cos(a0), cy + r * math.sin(a0)
    xe, ye = cx + r * math.cos(a1 - step), cy + r * math.sin(a1 - step)
    large = 1 if abs(end - start) - math.degrees(abs(step)) > 180 else 0
    x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
    tx, ty = (-math.sin(a1), math.cos(a1)) if sweep else (math.sin(a1), -math.cos(a1))
    nx, ny = math.cos(a1), math.sin(a1)
    bx, by = x1 - tx * head * 0.45, y1 - ty * head * 0.45
    tip = (x1 + tx * head * 0.75, y1 + ty * head * 0.75)
    return (path(f'M{x0:.2f},{y0:.2f} A{r},{r} 0 {large} {sweep} {xe:.2f},{ye:.2f}', stroke=colour,
                 stroke_width=width, stroke_linecap='round')
            + path(f'M{tip[0]:.2f},{tip[1]:.2f} L{bx + nx * head:.2f},{by + ny * head:.2f} '
                   f'L{bx - nx * head:.2f},{by - ny * head:.2f} Z',
                   fill=colour, stroke=colour, stroke_width=width * 0.3, stroke_linejoin='round'))


# --- symbols (white, on the tile; dark = a darker shade of the tile) --------
def s_monitor(dark):
    return (rect(13, 15, 38, 27, W, rx=3.5) + rect(16.5, 18.5, 31, 20, dark, rx=1.5)
            + path('M27,42 H37 L38.5,47.5 H25.5 Z', fill=W) + rect(21, 47, 22, 3.6, W, rx=1.8)
            + sparkle(31, 28.5, 7.5) + sparkle(41.5, 23, 3.2) + sparkle(23, 34, 2.6))


def gear(cx, cy, r, teeth, hole, tooth=0.28):
    pts = []
    n = teeth * 4
    for i in range(n):
        a = 2 * math.pi * (i - 0.5) / n
        rr = r if (i % 4) in (1, 2) else r * (1 - tooth)
        pts.append(f'{cx + rr * math.cos(a):.2f},{cy + rr * math.sin(a):.2f}')
    d = 'M' + ' L'.join(pts) + ' Z'
    d += (f' M{cx + hole},{cy} A{hole},{hole} 0 1 0 {cx - hole},{cy} A{hole},{hole} 0 1 0 {cx + hole},{cy} Z')
    return path(d, fill=W, fill_rule='evenodd', stroke=W, stroke_width=1.2, stroke_linejoin='round')


def s_gears(dark):
    return gear(26, 26, 14, 8, 5) + gear(42.5, 41.5, 10, 7, 3.6)


def s_box(dark, y=0):
    return (rect(12, 17 + y, 40, 9, W, rx=2.2) + path(f'M15,{27 + y} H49 V{48 + y} Q49,{51 + y} 46,{51 + y} '
                                                        f'H18 Q15,{51 + y} 15,{48 + y} Z', fill=W)
            + rect(26, 31 + y, 12, 4.2, dark, rx=2.1))


def s_wand(dark):
    return (line(17, 48, 38, 27, W, 5.5) + line(38, 27, 43, 22, YELLOW, 5.5)
            + sparkle(45, 15, 7.5, YELLOW) + sparkle(28, 17, 4) + sparkle(48, 34, 4))


def s_bin(dark, dx=0):
    return (rect(25 + dx, 11, 14, 6, 'none', rx=2.5, stroke=W, stroke_width=3)
            + rect(15 + dx, 16, 34, 5, W, rx=2.2)
            + path(f'M{18 + dx},23 H{46 + dx} L{43.5 + dx},49 Q{43.2 + dx},52 {40 + dx},52 H{24 + dx} '
                   f'Q{20.8 + dx},52 {20.5 + dx},49 Z', fill=W)
            + line(26 + dx, 28, 26.6 + dx, 46, dark, 2.4) + line(32 + dx, 28, 32 + dx, 46, dark, 2.4)
            + line(38 + dx, 28, 37.4 + dx, 46, dark, 2.4))


def s_broom(dark, fill=W, detail=None):
    detail = detail or dark
    upright = (rect(30, 6, 4.4, 25, fill, rx=2.2) + rect(24.5, 29, 15.4, 6, fill, rx=2)
               + path('M24,36 H40.4 L45,55 Q45.2,56.5 43.6,56.5 H20.8 Q19.2,56.5 19.4,55 Z', fill=fill)
               + line(27.5, 40, 26, 53, detail, 1.6) + line(32.2, 40, 32.2, 53, detail, 1.6)
               + line(37, 40, 38.5, 53, detail, 1.6))
    return group(upright, transform='rotate(32 32 33) translate(1 -2)')


def doc_shape(x, y, w, h, fold=9, fill=W, dark=None, lines=True):
    d = f'M{x + 2},{y} H{x + w - fold} L{x + w},{y + fold} V{y + h - 2} Q{x + w},{y + h} {x + w - 2},{y + h} H{x + 2} Q{x},{y + h} {x},{y + h - 2} V{y + 2} Q{x},{y} {x + 2},{y} Z'
    body = path(d, fill=fill)
    if dark:
        body += path(f'M{x + w - fold},{y} V{y + fold - 2} Q{x + w - fold},{y + fold} {x + w - fold + 2},{y + fold} H{x + w} Z',
                     fill=dark, opacity=0.45)
        if lines:
            for i, yy in enumerate(range(int(y + fold + 5), int(y + h - 4), 6)):
                body += line(x + 6, yy, x + w - (6 if i % 3 != 2 else 14), yy, dark, 2.2)
    return body


def folder_shape(fill=W, y=0, open_front=None):
    back = (f'M10,{19 + y} Q10,{15 + y} 14,{15 + y} H25 Q26.5,{15 + y} 27.5,{16.5 + y} L30,{20 + y} H50 '
            f'Q54,{20 + y} 54,{24 + y} V{47 + y} Q54,{51 + y} 50,{51 + y} H14 Q10,{51 + y} 10,{47 + y} Z')
    body = path(back, fill=fill, opacity=0.72 if open_front else None)
    if open_front:
        body += path(f'M10,{51 + y} L15.5,{30 + y} Q16.4,{27 + y} 19.5,{27 + y} H55.5 Q58.6,{27 + y} 57.8,{30 + y} '
                     f'L53.6,{48 + y} Q52.9,{51 + y} 49.8,{51 + y} Z', fill=open_front)
    return body


def s_shield(dark):
    d = 'M32,9 L50,15.5 V30 Q50,46 32,55 Q14,46 14,30 V15.5 Z'
    return (path(d, fill=W) + path('M32,9 L50,15.5 V30 Q50,46 32,55 Z', fill=dark, opacity=0.12)
            + circle(32, 28, 5, dark) + path('M29.2,30 H34.8 L36.5,41 H27.5 Z', fill=dark))


def cube(cx, cy, s, dark):
    h = s * 0.58
    top = f'M{cx},{cy - h} L{cx + s},{cy - h / 2} L{cx},{cy} L{cx - s},{cy - h / 2} Z'
    left = f'M{cx - s},{cy - h / 2} L{cx},{cy} L{cx},{cy + s} L{cx - s},{cy + s - h / 2} Z'
    right = f'M{cx + s},{cy - h / 2} L{cx},{cy} L{cx},{cy + s} L{cx + s},{cy + s - h / 2} Z'
    return (path(top, fill=W) + path(left, fill=mix(W, dark, 0.18)) + path(right, fill=mix(W, dark, 0.36)))


def s_cubes(dark):
    return (cube(23, 38, 9.5, dark) + cube(41, 38, 9.5, dark) + cube(32, 24, 9.5, dark)
            + sparkle(48, 14, 5))


def s_defrag(dark):
    body = ''
    pattern = '1111' '1110' '1001' '0100'
    for i, on in enumerate(pattern):
        x, y = 14 + (i % 4) * 9.5, 14 + (i // 4) * 9.5
        body += rect(x, y, 8, 8, W if on == '1' else mix(W, dark, 0.55), rx=1.6)
    return body


def s_scissors(dark):
    return (line(26, 40, 42, 12, W, 4.6) + line(38, 40, 22, 12, W, 4.6)
            + circle(23, 46, 6.2, 'none', stroke=W, stroke_width=4) + circle(41, 46, 6.2, 'none', stroke=W, stroke_width=4)
            + circle(32, 28.5, 2.1, dark))


def s_cylinder(dark):
    body = ''
    for i, y in enumerate((38, 28, 18)):
        body += (path(f'M16,{y} V{y + 8} A16,5.5 0 0 0 48,{y + 8} V{y} Z', fill=W)
                 + path(f'M16,{y + 8} A16,5.5 0 0 0 48,{y + 8}', stroke=dark, stroke_width=1.6, stroke_opacity=0.5))
    body += '<ellipse cx="32" cy="18" rx="16" ry="5.5" fill="#FFFFFF"/>'
    body += f'<ellipse cx="32" cy="18" rx="11" ry="3.2" fill="{dark}" opacity="0.35"/>'
    return body


def s_cookie(dark):
    mask = ('<mask id="bite"><rect width="64" height="64" fill="#FFFFFF"/>'
            '<circle cx="47" cy="18" r="7.5" fill="#000000"/><circle cx="52" cy="27" r="5" fill="#000000"/></mask>')
    body = group(circle(32, 32, 19, '#FFF1DC') + circle(32, 32, 19, 'none', stroke='#E7C08E', stroke_width=1.5),
                 mask='url(#bite)')
    for x, y, r in ((24, 24, 2.8), (34, 22, 2.2), (25, 37, 2.6), (36, 33, 3), (31, 44, 2.4), (42, 41, 2.2), (19, 31, 1.8)):
        body += circle(x, y, r, BROWN)
    return mask + body


def s_browser(dark):
    return (rect(10, 13, 44, 38, W, rx=4) + rect(10, 13, 44, 9, mix(W, dark, 0.22), rx=4)
            + rect(10, 18, 44, 4, mix(W, dark, 0.22))
            + circle(15.5, 17.5, 1.6, dark) + circle(20.5, 17.5, 1.6, dark) + circle(25.5, 17.5, 1.6, dark)
            + rect(14, 26, 36, 7.5, YELLOW, rx=3.7) + circle(18.5, 29.75, 2, dark)
            + line(22.5, 29.75, 40, 29.75, dark, 1.8)
            + line(16, 39, 46, 39, mix(W, dark, 0.45), 2.4) + line(16, 45, 38, 45, mix(W, dark, 0.45), 2.4))


def s_history(dark):
    return (round_arrow(33, 32, 17.5, 4.2, W, start=140, end=-180, head=7)
            + path('M32,20 V32 L40,37', stroke=W, stroke_width=4, stroke_linecap='round', stroke_linejoin='round'))


def s_rocket(dark):
    body = (path('M32,8 C40,14 43,24 42,36 L22,36 C21,24 24,14 32,8 Z', fill=W)
            + path('M23.5,25 Q15,30 14.5,43 L23,38 Z', fill=W) + path('M40.5,25 Q49,30 49.5,43 L41,38 Z', fill=W)
            + circle(32, 22, 4.2, dark)
            + path('M25,38 H39 L37,42 H27 Z', fill=mix(W, dark, 0.3))
            + path('M27.5,43 Q32,58 36.5,43 Z', fill=YELLOW) + path('M29.8,43 Q32,52 34.2,43 Z', fill=ORANGE))
    return group(body, transform='rotate(30 32 32)')


def s_power(dark):
    return (round_arrow_plain(32, 33, 15, 5, W, -60, 240)
            + line(32, 12, 32, 31, W, 5))


def round_arrow_plain(cx, cy, r, width, colour, start, end):
    a0, a1 = math.radians(start), math.radians(end)
    x0, y0 = cx + r * math.cos(a0), cy + r * math.sin(a0)
    x1, y1 = cx + r * math.cos(a1), cy + r * math.sin(a1)
    return path(f'M{x0:.2f},{y0:.2f} A{r},{r} 0 1 1 {x1:.2f},{y1:.2f}', stroke=colour, stroke_width=width,
                stroke_linecap='round')


def s_sliders(dark):
    body = ''
    for x, k in ((20, 38), (32, 22), (44, 32)):
        body += line(x, 14, x, 50, mix(W, dark, 0.35), 3.4) + circle(x, k, 5.6, W) + circle(x, k, 2.2, dark)
    return body


def s_window(dark, y=0):
    return (rect(11, 14 + y, 42, 34, W, rx=4) + rect(11, 14 + y, 42, 9, mix(W, dark, 0.3), rx=4)
            + rect(11, 19 + y, 42, 4, mix(W, dark, 0.3))
            + rect(16, 28 + y, 14, 14, mix(W, dark, 0.2), rx=2)
            + line(35, 30 + y, 47, 30 + y, mix(W, dark, 0.4), 2.4)
            + line(35, 35 + y, 47, 35 + y, mix(W, dark, 0.4), 2.4)
            + line(35, 40 + y, 43, 40 + y, mix(W, dark, 0.4), 2.4))


def s_drive(dark):
    return (rect(10, 34, 44, 17, W, rx=4) + circle(46, 42.5, 2.4, '#5CE08A')
            + line(16, 42.5, 34, 42.5, mix(W, dark, 0.4), 2.4)
            + arrow(32, 9, 32, 30, W, 4.6, head=9))


def s_cloud(dark):
    d = ('M19,46 Q10,46 10,38 Q10,30 18.5,29.5 Q20,18 31.5,18 Q41,18 44,27 Q54,27 54,36.5 Q54,46 45,46 Z')
    return path(d, fill=W) + arrow(32, 42, 32, 25, dark, 4.2, head=8)


def s_links(dark):
    chain = (rect(7, 26, 24, 12.5, 'none', rx=6.25, stroke=W, stroke_width=4.5)
             + rect(33, 26, 24, 12.5, 'none', rx=6.25, stroke=W, stroke_width=4.5))
    return (group(chain, transform='rotate(-45 32 32)')
            + line(27.5, 21, 24.5, 15.5, YELLOW, 2.6) + line(22, 25, 16.5, 23, YELLOW, 2.6)
            + line(36.5, 43, 39.5, 48.5, YELLOW, 2.6) + line(42, 39, 47.5, 41, YELLOW, 2.6))


def s_duplicates(dark):
    return (doc_shape(13, 9, 26, 34, fill=mix(W, dark, 0.25)) + doc_shape(25, 20, 26, 34, dark=dark))


def s_large(dark):
    return (doc_shape(15, 8, 34, 48, fold=11, dark=dark, lines=False)
            + arrow(24, 46, 40, 24, dark, 3.6, head=8) + arrow(40, 24, 24, 46, dark, 3.6, head=8))


def s_split(dark):
    # a page cut in two along a jagged line, the lower half pulled away
    zig = ' '.join(f'L{x},{y}' for x, y in ((42, 30), (37.5, 27), (33, 30), (28.5, 27), (24, 30), (19.5, 27), (16, 29.5)))
    top = f'M16,10 Q16,8 18,8 H38 L47,17 V27.5 L46.5,27 {zig} Z'
    low = ' '.join(f'L{x},{y}' for x, y in ((19.5, 35), (24, 38), (28.5, 35), (33, 38), (37.5, 35), (42, 38), (46.5, 35)))
    bottom = f'M16,37.5 {low} L47,35.5 V50 Q47,52 45,52 H18 Q16,52 16,50 Z'
    return (path(top, fill=W) + path('M38,8 V15 Q38,17 40,17 H47 Z', fill=dark, opacity=0.45)
            + line(21, 16, 33, 16, dark, 2.2) + line(21, 21, 41, 21, dark, 2.2)
            + group(path(bottom, fill=W) + line(21, 44, 41, 44, dark, 2.2), transform='translate(2 3)'))


def s_combine(dark):
    left = 'M12,16 H28 V48 H12 Q10,48 10,46 V18 Q10,16 12,16 Z'
    right = 'M36,16 H52 Q54,16 54,18 V46 Q54,48 52,48 H36 Z'
    return (path(left, fill=W) + path(right, fill=W)
            + line(15, 24, 25, 24, dark, 2.2) + line(15, 30, 25, 30, dark, 2.2) + line(15, 36, 23, 36, dark, 2.2)
            + line(39, 24, 49, 24, dark, 2.2) + line(39, 30, 49, 30, dark, 2.2) + line(39, 36, 45, 36, dark, 2.2)
            + path('M29.5,27 L34.5,32 L29.5,37', stroke=YELLOW, stroke_width=3.2, stroke_linecap='round',
                   stroke_linejoin='round'))


def s_launch(dark):
    return (s_window(dark) + circle(44, 44, 10.5, W) + circle(44, 44, 8.6, dark)
            + path('M41.5,39.5 L49,44 L41.5,48.5 Z', fill=W, stroke=W, stroke_width=1, stroke_linejoin='round'))


def s_clock(dark):
    return (circle(32, 32, 19, W) + circle(32, 32, 15.5, dark)
            + path('M32,21 V32 L40,37', stroke=W, stroke_width=4, stroke_linecap='round', stroke_linejoin='round')
            + circle(32, 32, 2.4, W))


def s_palette(dark):
    d = ('M32,12 C45,12 54,20 54,30 C54,37 48,39 43,38 C39,37.5 37,40 38.5,44 C40.5,49 37,53 31,53 '
         'C19,53 10,44 10,32 C10,20 20,12 32,12 Z')
    return (path(d, fill=W) + circle(22, 27, 4, '#D6453D') + circle(31, 20.5, 4, YELLOW)
            + circle(42, 23.5, 4, '#2E9E57') + circle(20, 39, 4, '#2F7ED1'))


# --- the pictures -------------------------------------------------------------
def _p(colour, *layers):
    return colour, layers


PICTURES = {
    'clean_my_computer': _p('green', s_monitor),
    'system_configuration': _p('blue', s_gears),
    'backup_your_data': _p('orange', lambda d: s_box(d, -2), lambda d: badge(46, 46, '#1D5AA6', 'sync')),
    'advanced_features': _p('purple', s_wand),
    'restore_deleted': _p('red', lambda d: s_bin(d, -4), lambda d: badge(45, 45, '#2E9E57', 'undo')),
    'junk_files': _p('green', s_broom, lambda d: sparkle(46, 44, 5.5) + sparkle(17, 17, 3.5) + sparkle(53, 33, 2.6)),
    'large_files': _p('teal', s_large),
    'old_files': _p('orange', lambda d: doc_shape(14, 9, 30, 40, dark=d),
                    lambda d: badge(44.5, 44.5, '#6F55B8', 'clock')),
    'empty_folders': _p('blue', lambda d: folder_shape(W, 0, open_front=W)),
    'broken_links': _p('red', s_links),
    'folder_cleaner': _p('purple', lambda d: folder_shape(W, -3),
                         lambda d: group(s_broom(d, fill=YELLOW, detail=BROWN),
                                         transform='translate(23 22) scale(0.55)')),
    'internet_privacy': _p('navy', s_shield),
    'duplicate_files': _p('teal', s_duplicates),
    'registry_cleaner': _p('blue', s_cubes),
    'defragment': _p('green', s_defrag),
    'split_and_combine': _p('purple', s_scissors),
    'cache': _p('teal', lambda d: group(s_cylinder(d), transform='translate(-4 0)'),
                lambda d: badge(45, 45, '#E3821A', 'bolt')),
    'cookies': _p('orange', s_cookie),
    'url': _p('blue', s_browser),
    'history': _p('purple', s_history),
    'document': _p('green', lambda d: doc_shape(17, 9, 30, 45, dark=d)),
    'split': _p('purple', s_split),
    'combine': _p('teal', s_combine),
    'backup_files': _p('orange', lambda d: s_box(d, -2), lambda d: badge(46, 46, '#2E9E57', 'up')),
    'restore_backup': _p('green', lambda d: s_box(d, -2), lambda d: badge(46, 46, '#2F7ED1', 'undo')),
    'backup_local': _p('blue', s_drive),
    'backup_remote': _p('teal', s_cloud),
    'startup_manager': _p('green', s_rocket),
    'shutdown_manager': _p('red', s_power, lambda d: badge(46, 46, '#1D5AA6', 'clock', r=9.5)),
    'system_tweak': _p('purple', s_sliders),
    'uninstall': _p('orange', lambda d: s_window(d, -3), lambda d: badge(46, 46, '#D6453D', 'minus')),
    'app_launcher': _p('teal', s_launch),
    'scheduler_on': _p('green', s_clock),
    'scheduler_off': _p('grey', s_clock),
    'wordpad': _p('blue', lambda d: doc_shape(17, 9, 30, 45, dark=d)),
    'paint': _p('orange', s_palette),
    'directx': _p('purple', s_cubes),
}


def draw(name, w, h):
    colour, layers = PICTURES[name]
    defs, body, dark = tile(colour)
    for layer in layers:
        body += layer(dark)
    return doc(w, h, body, view=(0, 0, 64, 64), defs=defs)
