"""The main window's background and the about picture.

Main window places (client pixels) the background has to suit:
  header band 0..55: toolbar buttons at tops 6 and 31 (right), window buttons at
                     left 624 and 652, top 2;
  area strip x 0..173 below the header: quick-navigation icons 55 x 55 at left 17,
                     tops 175..431, marker bevels 143 x 63 from left 14; kept one
                     flat colour so the icons (drawn on that colour) sit seamlessly;
  page title at left 284, top 62 (17-pixel bold text) on a header line of the page
                     (its accent, top 85, is a control sized to the title);
  notebook x 174..720, y 89..501 and the Back/Next row at top 505: one flat colour,
                     the colour every page picture is drawn on.
"""
from svg import doc, rect, circle, path, line, group, vgrad, mix, NAVY, NAVY_DARK, NAVY_DEEP, CONTENT, STRIP

HEADER_H = 56
STRIP_W = 174
PAGE_TITLE_Y = 88


def emblem(x, y, s, ink=NAVY, plate='#FFFFFF'):
    """The program's mark: a sail over two waves on a rounded plate, s pixels square."""
    k = s / 40.0
    body = (rect(0, 0, 40, 40, plate, rx=10)
            + path('M20.5,6 L20.5,25 L9,25 Z', fill=ink)
            + path('M23,9.5 Q31,16 31.5,25 L23,25 Z', fill=mix(ink, '#FFFFFF', 0.35))
            + path('M7,28 H33 L30.5,31 H9.5 Z', fill=ink)
            + path('M6,34.5 Q9.5,32 13,34.5 T20,34.5 T27,34.5 T34,34.5', stroke=mix(ink, '#FFFFFF', 0.3),
                   stroke_width=2, stroke_linecap='round'))
    return group(body, transform=f'translate({x} {y}) scale({k})')


def header(w, h, defs_id='hdr'):
    defs = vgrad(defs_id, [(0, '#1364B3'), (0.5, '#0A58A5'), (1, NAVY)])
    body = (rect(0, 0, w, h, f'url(#{defs_id})')
            # a soft wide swell across the band, lighter to the right
            + path(f'M{w * 0.35},{h} C{w * 0.55},{h * 0.35} {w * 0.78},{h * 0.2} {w},{h * 0.1} V{h} Z',
                   fill='#FFFFFF', opacity=0.05)
            + path(f'M{w * 0.55},{h} C{w * 0.7},{h * 0.55} {w * 0.85},{h * 0.45} {w},{h * 0.4} V{h} Z',
                   fill='#FFFFFF', opacity=0.05)
            + rect(0, 0, w, 1, '#3C80C4') + rect(0, h - 1, w, 1, NAVY_DEEP))
    return defs, body


def background(w, h):
    defs, body = header(w, HEADER_H)
    body += emblem(14, 8, 40)
    # area strip and page
    body += rect(0, HEADER_H, STRIP_W, h - HEADER_H, STRIP) + rect(STRIP_W - 1, HEADER_H, 1, h - HEADER_H, '#C9D5E2')
    body += rect(STRIP_W, HEADER_H, w - STRIP_W, h - HEADER_H, CONTENT)
    # page header line: a hairline; the window draws the accent under the
    # title, as wide as the title's text
    body += rect(190, PAGE_TITLE_Y - 2, w - 206, 1, '#D3DCE6')
    # outer frame of the borderless window
    body += rect(0.5, 0.5, w - 1, h - 1, 'none', stroke=NAVY_DEEP, stroke_width=1)
    return doc(w, h, body, defs=defs)


def about(w, h):
    band = 118
    defs, body = header(w, band, 'ab')
    body += emblem(w / 2 - 36, 23, 72)
    # two quiet swells along the foot of the band
    for k, (y, o) in enumerate(((band - 22, 0.10), (band - 12, 0.07))):
        body += path(f'M0,{y} Q{w * 0.25},{y - 9} {w * 0.5},{y} T{w},{y} V{band} H0 Z', fill='#FFFFFF', opacity=o)
    body += rect(0, band, w, h - band, '#EEEEEE') + rect(0, band, w, 3, mix(NAVY, '#FFFFFF', 0.75))
    # a quiet footer line
    body += rect(24, h - 34, w - 48, 1, '#D3DCE6')
    return doc(w, h, body, defs=defs)


def draw(name, w, h):
    if name == 'background':
        return background(w, h)
    if name == 'about':
        return about(w, h)
    raise KeyError(name)
