"""Window chrome: skin frame pieces, title-bar buttons, picture-button sets,
bitmap progress bars, message-box signs and the help-button glyph."""
from svg import (doc, rect, circle, path, line, group, vgrad, NAVY, NAVY_DARK, NAVY_DEEP,
                 BLUE, RED, RED_DARK, YELLOW, GREEN, ORANGE, PURPLE, TEAL)

# --- skin frame -------------------------------------------------------------
# Title bar: 25 rows, a one-pixel dark outline, then the blue bar with a soft
# gloss; the frame below is light grey with an inner edge line.
OUTLINE = NAVY_DEEP
TITLE_TOP, TITLE_BOTTOM = '#1A67B3', NAVY
TITLE_SEAM = NAVY_DARK
FRAME = '#E1E6EC'
FRAME_INNER = '#C5CED8'


def _title_defs():
    return vgrad('tb', [(0, TITLE_TOP), (0.55, '#0B58A4'), (1, TITLE_BOTTOM)])


def _title_rows(w):
    # rows 1..23 gradient, row 0 outline, row 24 seam
    return (rect(0, 0, w, 25, OUTLINE) + rect(0, 1, w, 23, 'url(#tb)')
            + rect(0, 1, w, 1, '#3C80C4') + rect(0, 24, w, 1, TITLE_SEAM))


def skin(name, w, h):
    crisp = 'crispEdges'
    if name == 'Top':
        return doc(w, h, group(_title_rows(w), shape_rendering=crisp), defs=_title_defs())
    if name == 'TopLeft':
        body = _title_rows(w) + rect(0, 0, 1, 25, OUTLINE)
        return doc(w, h, group(body, shape_rendering=crisp), defs=_title_defs())
    if name == 'TopRight':
        body = _title_rows(w) + rect(w - 1, 0, 1, 25, OUTLINE)
        return doc(w, h, group(body, shape_rendering=crisp), defs=_title_defs())
    if name == 'Left':
        body = rect(0, 0, 1, h, OUTLINE) + rect(1, 0, 4, h, FRAME) + rect(5, 0, 1, h, FRAME_INNER)
        return doc(w, h, group(body, shape_rendering=crisp))
    if name == 'Right':
        body = rect(0, 0, 1, h, FRAME_INNER) + rect(1, 0, 4, h, FRAME) + rect(5, 0, 1, h, OUTLINE)
        return doc(w, h, group(body, shape_rendering=crisp))
    if name == 'Bottom':
        body = rect(0, 0, w, 1, FRAME_INNER) + rect(0, 1, w, 4, FRAME) + rect(0, 5, w, 1, OUTLINE)
        return doc(w, h, group(body, shape_rendering=crisp))
    if name in ('BottomLeft', 'BottomRight'):
        # Outline along the outer two edges, face inside, inner edge at the corner.
        body = (rect(0, 0, 6, 6, FRAME) + rect(5, 0, 1, 1, FRAME_INNER) + rect(0, 0, 1, 6, OUTLINE)
                + rect(0, 5, 6, 1, OUTLINE))
        if name == 'BottomRight':
            body = f'<g transform="translate(6,0) scale(-1,1)">{body}</g>'
        return doc(w, h, group(body, shape_rendering=crisp))
    if name in ('TopLeftMask', 'TopRightMask'):
        # Every pixel white: the shipped region is the full rectangle.
        return doc(w, h, rect(0, 0, w, h, '#FFFFFF'))
    raise KeyError(name)


# --- title-bar buttons ------------------------------------------------------
def _question_mark(cx, cy, s, colour, width):
    """A question mark drawn as a stroke (no font), s = half its height."""
    k = s / 10.0
    d = (f'M{cx - 4.2 * k},{cy - 4.6 * k} C{cx - 4.2 * k},{cy - 9.6 * k} {cx + 4.6 * k},{cy - 9.8 * k} '
         f'{cx + 4.6 * k},{cy - 4.4 * k} C{cx + 4.6 * k},{cy - 1.2 * k} {cx},{cy - 0.6 * k} {cx},{cy + 3.2 * k}')
    return (path(d, stroke=colour, stroke_width=width, stroke_linecap='round', stroke_linejoin='round')
            + circle(cx, cy + 8.2 * k, width * 0.62, colour))


def title_button(name, w, h):
    hover = name.endswith('_over')
    kind = name[:-5] if hover else name
    if kind == 'close':
        top, bottom, edge = ('#EE6A61', '#C9372F', '#F2A29C') if hover else ('#2D74BE', '#185DA5', '#6B9FD4')
    else:
        top, bottom, edge = ('#5198DF', '#2F78C4', '#A9CBEE') if hover else ('#2D74BE', '#185DA5', '#6B9FD4')
    defs = vgrad('f', [(0, top), (1, bottom)])
    body = rect(0.5, 0.5, w - 1, h - 1, 'url(#f)', rx=3.5, stroke=edge, stroke_width=1)
    cx, cy = w / 2, h / 2
    if kind == 'close':
        s = 3.6
        body += (line(cx - s, cy - s, cx + s, cy + s, '#FFFFFF', 1.9)
                 + line(cx - s, cy + s, cx + s, cy - s, '#FFFFFF', 1.9))
    else:
        body += _question_mark(cx, cy - 0.6, 6.0, '#FFFFFF', 1.8)
    return doc(w, h, body, defs=defs)


# --- picture-button sets ----------------------------------------------------
# Each set is drawn as one whole button 40 wide; the caps are its first and
# last 6 columns, the middle piece 8 columns from the flat centre.
CAP, MID, WHOLE = 6, 8, 40

BUTTON_STYLES = {
    # set: (normal (top, bottom, border, highlight), hover (...))
    'inside': (('#FFFFFF', '#DCE3EB', '#8497AC', '#FFFFFF'),
               ('#F2F8FF', '#C6DCF4', '#3F7EC2', '#FFFFFF')),
    'big': (('#2574C2', '#03468C', NAVY_DEEP, '#5C9AD6'),
            ('#4C95DE', '#1A63AF', NAVY, '#8CBCEB')),
    'top': (('#2A6CB2', '#165797', '#5B8FC6', '#4D86C1'),
            ('#3F86CF', '#2369B1', '#9CC2E8', '#67A0DA')),
}


def button_piece(name, w, h):
    """name = '<set>.<l|m|r>' or '<set>.o.<l|m|r>' (o = hover)."""
    parts = name.split('.')
    style = BUTTON_STYLES[parts[0]][1 if parts[1] == 'o' else 0]
    piece = parts[-1]
    top, bottom, border, hi = style
    defs = vgrad('f', [(0, top), (1, bottom)])
    body = (rect(0.5, 0.5, WHOLE - 1, h - 1, 'url(#f)', rx=4, stroke=border, stroke_width=1)
            + line(4, 1.5, WHOLE - 4, 1.5, hi, 1, cap='butt', stroke_opacity=0.8))
    x = {'l': 0, 'm': (WHOLE - MID) // 2, 'r': WHOLE - CAP}[piece]
    return doc(w, h, body, view=(x, 0, w, h), defs=defs)


# --- bitmap progress bars ---------------------------------------------------
BAR_COLOURS = {1: ('#4A97E4', '#1F68B8'), 2: ('#4CC07A', '#21894A'),
               3: ('#F2A444', '#D47612'), 4: ('#9079D2', '#5E45A8')}


def progress(name, w, h):
    n = int(name)
    if n == 0:
        defs = vgrad('f', [(0, '#DDE3EA'), (0.35, '#EEF2F6'), (1, '#F9FBFC')])
        body = rect(0.5, 0.5, w - 1, h - 1, 'url(#f)', stroke='#A9B8C8', stroke_width=1)
    else:
        top, bottom = BAR_COLOURS[n]
        defs = vgrad('f', [(0, top), (1, bottom)])
        body = (rect(0, 0, w, h, 'url(#f)') + rect(0, 1, w, h * 0.42, '#FFFFFF', opacity=0.18)
                + rect(0, 0, w, 1, bottom) + rect(0, h - 1, w, 1, bottom))
    return doc(w, h, group(body, shape_rendering='crispEdges'), defs=defs)


# --- message-box signs (32 x 32) and the help glyph --------------------------
def _disc(cx, cy, r, top, bottom):
    return (vgrad('d', [(0, top), (1, bottom)]),
            circle(cx, cy, r, 'url(#d)') + circle(cx, cy, r - 0.6, 'none', stroke='#FFFFFF',
                                                  stroke_opacity=0.25, stroke_width=1))


def message_icon(name, w, h):
    c = w / 2
    if name == 'question':
        defs, body = _disc(c, c, 14.6, '#4A97E4', '#1859A3')
        body += _question_mark(c, c - 1.5, 9.5, '#FFFFFF', 3.4)
    elif name == 'information':
        defs, body = _disc(c, c, 14.6, '#3FA7D8', '#1471A8')
        body += circle(c, 9.6, 2.3, '#FFFFFF') + rect(c - 2.1, 13.5, 4.2, 11.5, '#FFFFFF', rx=1.4)
    elif name == 'exclamation':
        defs = vgrad('d', [(0, '#FFD659'), (1, '#EBA314')])
        tri = 'M16,3.2 C17.2,3.2 17.9,3.9 18.5,5 L29.6,25.8 C30.6,27.7 29.6,29.4 27.4,29.4 L4.6,29.4 C2.4,29.4 1.4,27.7 2.4,25.8 L13.5,5 C14.1,3.9 14.8,3.2 16,3.2 Z'
        body = (path(tri, fill='url(#d)', stroke='#C98A0C', stroke_width=1)
                + path('M16,10.5 L16,19.5', stroke='#3B2F0A', stroke_width=3.4, stroke_linecap='round')
                + circle(16, 24.6, 2.0, '#3B2F0A'))
    elif name == 'stop':
        defs = vgrad('d', [(0, '#EE6158'), (1, '#B72E27')])
        import math
        pts = []
        for i in range(8):
            a = math.radians(22.5 + 45 * i)
            pts.append(f'{c + 15.2 * math.cos(a):.2f},{c + 15.2 * math.sin(a):.2f}')
        inner = []
        for i in range(8):
            a = math.radians(22.5 + 45 * i)
            inner.append(f'{c + 12.6 * math.cos(a):.2f},{c + 12.6 * math.sin(a):.2f}')
        body = (f'<polygon points="{" ".join(pts)}" fill="url(#d)" stroke="{RED_DARK}" stroke-width="0.8"/>'
                f'<polygon points="{" ".join(inner)}" fill="none" stroke="#FFFFFF" stroke-width="1.3"/>'
                + rect(8.5, 13.6, 15, 4.8, '#FFFFFF', rx=1.2))
    else:
        raise KeyError(name)
    return doc(w, h, body, defs=defs)


def help_glyph(name, w, h):
    c = w / 2
    defs, body = _disc(c, c, c - 1.2, '#4A97E4', '#1859A3')
    body += _question_mark(c, c - 0.6, w * 0.3, '#FFFFFF', w * 0.12)
    return doc(w, h, body, defs=defs)


def window_sign(name, w, h):
    """The main window's minimize and close signs: white, in the middle of the glyph."""
    c = w / 2
    if name == 'minimize':
        body = rect(c - 4, c - 1, 8, 2, '#FFFFFF', shape_rendering='crispEdges')
    else:
        s = 3.8
        body = (line(c - s, c - s, c + s, c + s, '#FFFFFF', 2) + line(c - s, c + s, c + s, c - s, '#FFFFFF', 2))
    return doc(w, h, body)


DRAWINGS = {
    'sign': window_sign,
    'skin': skin,
    'title': title_button,
    'button': button_piece,
    'progress': progress,
    'msgicon': message_icon,
    'help': help_glyph,
}


def draw(name, w, h):
    family, _, item = name.partition('/')
    return DRAWINGS[family](item, w, h)
