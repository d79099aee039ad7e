"""Small helpers for writing SVG text, and the one palette all art shares."""

# Palette: the title-bar blue and a few flat accents around it.
NAVY = '#024C96'        # title bars, primary
NAVY_DARK = '#013A75'
NAVY_DEEP = '#012C5A'
BLUE = '#2F7ED1'
SKY = '#7DB8EE'
PALE_BLUE = '#DCEAF8'
FACE = '#EEEEEE'        # dialog faces
CONTENT = '#F4F6F9'     # main window page area
STRIP = '#E2EAF3'       # main window area strip on the left
GREEN = '#2E9E57'
GREEN_LIGHT = '#5CC983'
RED = '#D6453D'
RED_DARK = '#A8302A'
ORANGE = '#E8891C'
YELLOW = '#F5C335'
TEAL = '#178F9A'
PURPLE = '#6F55B8'
BROWN = '#A86B32'
TAN = '#D9A566'
INK = '#33404D'
GREY = '#7D8995'
GREY_LIGHT = '#C6CED6'
PAPER = '#FDFDFD'


def doc(w, h, body, view=None, defs=''):
    """A complete SVG document of w x h pixels; view is the viewBox (defaults to 0 0 w h)."""
    vb = view or (0, 0, w, h)
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'width="{w}" height="{h}" viewBox="{vb[0]} {vb[1]} {vb[2]} {vb[3]}">'
            f'<defs>{defs}</defs>{body}</svg>')


def attrs(**kw):
    return ' '.join(f'{k.rstrip("_").replace("_", "-")}="{v}"' for k, v in kw.items() if v is not None)


def rect(x, y, w, h, fill, rx=0, **kw):
    return f'<rect {attrs(x=x, y=y, width=w, height=h, rx=rx or None, fill=fill, **kw)}/>'


def circle(cx, cy, r, fill, **kw):
    return f'<circle {attrs(cx=cx, cy=cy, r=r, fill=fill, **kw)}/>'


def path(d, fill='none', **kw):
    return f'<path {attrs(d=d, fill=fill, **kw)}/>'


def line(x1, y1, x2, y2, stroke, width, cap='round', **kw):
    return f'<line {attrs(x1=x1, y1=y1, x2=x2, y2=y2, stroke=stroke, stroke_width=width, stroke_linecap=cap, **kw)}/>'


def group(body, transform=None, **kw):
    return f'<g {attrs(transform=transform, **kw)}>{body}</g>'


def vgrad(gid, stops, x1=0, y1=0, x2=0, y2=1):
    """Linear gradient, top to bottom by default; stops are (offset, colour) pairs."""
    s = ''.join(f'<stop offset="{o}" stop-color="{c}"/>' for o, c in stops)
    return f'<linearGradient id="{gid}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}">{s}</linearGradient>'


def mix(c1, c2, t):
    """Colour between c1 (t=0) and c2 (t=1), as #rrggbb."""
    a = [int(c1[i:i + 2], 16) for i in (1, 3, 5)]
    b = [int(c2[i:i + 2], 16) for i in (1, 3, 5)]
    return '#' + ''.join(f'{round(x + (y - x) * t):02X}' for x, y in zip(a, b))
