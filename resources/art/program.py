"""The programs' icons: the program's mark (a sail over two waves) in white on
a navy tile; the scheduler's carries a small clock. Drawn for each icon size
on its own, so the small sizes keep only what still reads."""
from svg import doc, rect, circle, path, vgrad, mix, NAVY, NAVY_DEEP, ORANGE

W = '#FFFFFF'


def tile(size):
    """The navy tile on a 40-unit grid, slightly inset with a soft rim."""
    defs = vgrad('pt', [(0, '#1A6DBE'), (0.55, '#0A58A5'), (1, NAVY_DEEP)])
    inset = 0 if size <= 16 else 1
    r = 7 if size <= 16 else 9
    body = rect(inset, inset, 40 - 2 * inset, 40 - 2 * inset, 'url(#pt)', rx=r)
    if size > 16:
        body += rect(inset + 0.6, inset + 0.6, 40 - 2 * inset - 1.2, 40 - 2 * inset - 1.2, 'none', rx=r - 0.6,
                     stroke=W, stroke_opacity=0.25, stroke_width=0.8)
    return defs, body


def mark(size):
    """Sail, hull and waves, as in the about picture, in white."""
    body = (path('M20.5,6 L20.5,25 L9,25 Z', fill=W)
            + path('M23,9.5 Q31,16 31.5,25 L23,25 Z', fill=mix(NAVY, W, 0.72))
            + path('M7,28 H33 L30.5,31 H9.5 Z', fill=W))
    if size <= 16:
        # One bold wave: the thin one would vanish.
        body += path('M6,35 Q10,32.5 14,35 T22,35 T30,35 T34,35', stroke=mix(NAVY, W, 0.75), stroke_width=2.6,
                     stroke_linecap='round')
    else:
        body += path('M6,34.5 Q9.5,32 13,34.5 T20,34.5 T27,34.5 T34,34.5', stroke=mix(NAVY, W, 0.7),
                     stroke_width=2, stroke_linecap='round')
    return body


def clock(cx, cy, r, size):
    """A round orange clock with a white rim, as the tool badges draw it."""
    hand = 1.5 if size > 16 else 2.2
    ticks = ''
    if size >= 48:
        for dx, dy in ((0, -1), (1, 0), (0, 1), (-1, 0)):
            ticks += path(f'M{cx + dx * r * 0.68},{cy + dy * r * 0.68} L{cx + dx * r * 0.85},{cy + dy * r * 0.85}',
                          stroke=W, stroke_width=1, stroke_linecap='round')
    return (circle(cx, cy, r + 1.2, W) + circle(cx, cy, r, ORANGE) + ticks
            + path(f'M{cx},{cy - r * 0.5} L{cx},{cy} L{cx + r * 0.38},{cy + r * 0.2}', stroke=W,
                   stroke_width=hand, stroke_linecap='round', stroke_linejoin='round'))


def program_icon(size, clock_badge=False):
    defs, body = tile(size)
    body += mark(size)
    if clock_badge:
        # The scheduler: a clock on the lower right corner.
        body += clock(31, 31, 6.6 if size > 16 else 7.6, size)
    return doc(size, size, body, view=(0, 0, 40, 40), defs=defs)


def draw(name, w, h):
    if name == 'kvn':
        return program_icon(w)
    if name == 'kvnsched':
        return program_icon(w, clock_badge=True)
    raise KeyError(name)
