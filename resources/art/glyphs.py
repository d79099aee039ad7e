"""The glyph list ilGlyphs: 22 small pictures of 21 x 17 pixels side by side,
drawn over pure white (the colour the buttons leave out)."""
from svg import doc, rect, circle, path, line, group, vgrad, mix

CW, CH = 21, 17
GREEN, GREEN_D = '#2EA357', '#1E7A3F'
RED, RED_D = '#DD4037', '#A32A23'
NAVY, BLUE = '#024C96', '#2F7ED1'
FOLDER, FOLDER_D = '#F5C342', '#C9901E'
PAPER, EDGE = '#F7F9FB', '#6F7E8E'
INK = '#8A98A6'


def plus(cx, cy, s=3.6, colour=GREEN, outline=GREEN_D):
    # A thick plus with a thin darker outline so it reads on any face.
    d = (f'M{cx - 1.3},{cy - s} H{cx + 1.3} V{cy - 1.3} H{cx + s} V{cy + 1.3} H{cx + 1.3} V{cy + s} '
         f'H{cx - 1.3} V{cy + 1.3} H{cx - s} V{cy - 1.3} H{cx - 1.3} Z')
    return path(d, fill=colour, stroke=outline, stroke_width=0.8, stroke_linejoin='round')


def minus(cx, cy, s=3.8):
    return rect(cx - s, cy - 1.4, 2 * s, 2.8, RED, stroke=RED_D, stroke_width=0.8, rx=0.4)


def window(x=1.5, y=2.5, w=14, h=11):
    return (rect(x, y, w, h, PAPER, stroke=NAVY, stroke_width=1, rx=1)
            + rect(x, y, w, 3, NAVY, rx=1) + rect(x + 1.5, y + 4.5, w - 3, 1, '#C9D6E3')
            + rect(x + 1.5, y + 6.5, w - 6, 1, '#C9D6E3'))


def document(x=3.5, y=0.5, w=11, h=15):
    d = f'M{x},{y} H{x + w - 3.5} L{x + w},{y + 3.5} V{y + h} H{x} Z'
    return (path(d, fill=PAPER, stroke=EDGE, stroke_width=1, stroke_linejoin='round')
            + path(f'M{x + w - 3.5},{y} V{y + 3.5} H{x + w}', fill='#DCE2E8', stroke=EDGE, stroke_width=0.8)
            + line(x + 2, y + 6, x + w - 2, y + 6, INK, 1, cap='butt')
            + line(x + 2, y + 8.5, x + w - 2, y + 8.5, INK, 1, cap='butt')
            + line(x + 2, y + 11, x + w - 4, y + 11, INK, 1, cap='butt'))


def folder(x=1.5, y=2.5, w=15, h=11.5):
    back = f'M{x},{y + 1} Q{x},{y} {x + 1},{y} H{x + 5} L{x + 6.5},{y + 1.5} H{x + w - 1} Q{x + w},{y + 1.5} {x + w},{y + 2.5} V{y + h} H{x} Z'
    front = f'M{x},{y + h} L{x + 1.8},{y + 4.5} H{x + w + 1.2} L{x + w},{y + h} Z'
    return (path(back, fill=mix(FOLDER, FOLDER_D, 0.35), stroke=FOLDER_D, stroke_width=1, stroke_linejoin='round')
            + path(front, fill=FOLDER, stroke=FOLDER_D, stroke_width=1, stroke_linejoin='round'))


def arrow_right(cx, cy, colour=GREEN, outline=GREEN_D):
    d = f'M{cx - 4},{cy - 1.5} H{cx} V{cy - 4} L{cx + 4.5},{cy} L{cx},{cy + 4} V{cy + 1.5} H{cx - 4} Z'
    return path(d, fill=colour, stroke=outline, stroke_width=0.8, stroke_linejoin='round')


def disc(cx=8.5, cy=8.5, r=7.5):
    defs = ''
    return (circle(cx, cy, r, '#E4EAF0', stroke='#7E8C9A', stroke_width=1)
            + path(f'M{cx},{cy} L{cx - r + 1},{cy - 3} A{r - 1},{r - 1} 0 0 1 {cx - 3},{cy - r + 1} Z',
                   fill='#A9D4F5', opacity=0.9)
            + path(f'M{cx},{cy} L{cx + r - 1},{cy + 3} A{r - 1},{r - 1} 0 0 1 {cx + 3},{cy + r - 1} Z',
                   fill='#F7D98B', opacity=0.9)
            + circle(cx, cy, 2.6, '#F3F5F7', stroke='#7E8C9A', stroke_width=1) + circle(cx, cy, 0.9, '#9AA6B2'))


def funnel(x=2.5, colour=GREEN, outline=GREEN_D):
    d = f'M{x},{2} H{x + 15} L{x + 9},{9} V{14.5} L{x + 6},{16} V{9} Z'
    return path(d, fill=colour, stroke=outline, stroke_width=1, stroke_linejoin='round')


def cross(cx, cy, s=4.2, width=2.6):
    return (line(cx - s, cy - s, cx + s, cy + s, RED_D, width + 1.2) + line(cx - s, cy + s, cx + s, cy - s, RED_D, width + 1.2)
            + line(cx - s, cy - s, cx + s, cy + s, RED, width) + line(cx - s, cy + s, cx + s, cy - s, RED, width))


def broom():
    upright = (rect(9.6, 0, 1.8, 8, '#8A5A2B') + rect(7.2, 7.5, 6.6, 2.2, '#5F6B78', rx=0.6)
               + path('M7,9.5 H14 L16,16.5 H5 Z', fill='#E5B35A', stroke='#A9741F', stroke_width=0.8,
                      stroke_linejoin='round')
               + line(8.6, 11, 8, 15.5, '#A9741F', 0.7) + line(10.5, 11, 10.5, 15.5, '#A9741F', 0.7)
               + line(12.4, 11, 13, 15.5, '#A9741F', 0.7))
    return group(upright, transform='rotate(28 10.5 9)')


def drive():
    return (rect(1.5, 6.5, 14, 7, '#D5DCE3', stroke='#6F7E8E', stroke_width=1, rx=1.5)
            + rect(3, 9.5, 6, 1.2, '#8A98A6') + circle(13, 10, 1.1, '#3CCB6B'))


def pencil():
    body = (rect(3, 6.5, 11, 4, '#F5C342', stroke='#B8860B', stroke_width=0.8)
            + rect(3, 6.5, 2.4, 4, '#E38F8F', stroke='#B05B5B', stroke_width=0.8)
            + path('M14,6.5 L18,8.5 L14,10.5 Z', fill='#F2DDB6', stroke='#B8860B', stroke_width=0.8,
                   stroke_linejoin='round')
            + path('M16.8,7.9 L18,8.5 L16.8,9.1 Z', fill='#404040'))
    return group(body, transform='rotate(-38 10.5 8.5)')


def printer():
    return (rect(5, 1, 11, 6, '#F5F7F9', stroke='#6F7E8E', stroke_width=1)
            + rect(1.5, 6, 18, 7, '#B5C0CB', stroke='#5D6B79', stroke_width=1, rx=1.5)
            + rect(5, 10.5, 11, 5.5, '#F5F7F9', stroke='#6F7E8E', stroke_width=1)
            + line(7, 12.5, 14, 12.5, INK, 0.9, cap='butt') + line(7, 14.3, 12, 14.3, INK, 0.9, cap='butt')
            + circle(16.6, 8.6, 0.9, '#3CCB6B'))


def emblem():
    defs = vgrad('em', [(0, '#5AA5EC'), (1, '#1A5DA8')])
    return defs, (circle(10.5, 8.5, 7.6, 'url(#em)', stroke='#124A86', stroke_width=0.9)
                  + path('M8.3,4.8 L14.2,8.5 L8.3,12.2 Z', fill='#F4F8FC', stroke='#F4F8FC', stroke_width=0.8,
                         stroke_linejoin='round'))


def checkbox(ticked):
    body = rect(3.5, 2.5, 12, 12, '#F9FBFC', stroke='#5D7891', stroke_width=1, rx=1.5)
    if ticked:
        body += path('M6.3,8.6 L9.1,11.4 L14.2,5.2', stroke=GREEN_D, stroke_width=2.4, stroke_linecap='round',
                     stroke_linejoin='round')
    return body


def cube():
    top = 'M10.5,1.5 L17.5,4.8 L10.5,8.1 L3.5,4.8 Z'
    left = 'M3.5,4.8 L10.5,8.1 V16 L3.5,12.6 Z'
    right = 'M17.5,4.8 L10.5,8.1 V16 L17.5,12.6 Z'
    return (path(top, fill='#FBE07A', stroke='#B8860B', stroke_width=0.8, stroke_linejoin='round')
            + path(left, fill='#F2C230', stroke='#B8860B', stroke_width=0.8, stroke_linejoin='round')
            + path(right, fill='#D9A514', stroke='#B8860B', stroke_width=0.8, stroke_linejoin='round'))


def crystal():
    outline = 'M5,5 L8,1.5 H13 L16,5 L10.5,16 Z'
    return (path(outline, fill='#6DB3F2', stroke='#1F5FA8', stroke_width=0.9, stroke_linejoin='round')
            + path('M5,5 H16 L10.5,16 Z', fill='#3E8FE0')
            + path('M8,5 L10.5,16 L13,5 Z', fill='#2A74C4')
            + path('M8,1.5 L8,5 M13,1.5 L13,5', stroke='#1F5FA8', stroke_width=0.7)
            + path(outline, fill='none', stroke='#1F5FA8', stroke_width=0.9, stroke_linejoin='round')
            + path('M9,2.3 L11.5,2.3 L10.3,4.4 Z', fill='#E6F3FF'))


def refresh():
    import math

    def arc(a0, a1):
        r, cx, cy = 5.6, 10.5, 8.5
        x0, y0 = cx + r * math.cos(math.radians(a0)), cy + r * math.sin(math.radians(a0))
        x1, y1 = cx + r * math.cos(math.radians(a1)), cy + r * math.sin(math.radians(a1))
        t = math.radians(a1 + 90)
        hx, hy = x1 + 2.6 * math.cos(t), y1 + 2.6 * math.sin(t)
        n = (math.cos(math.radians(a1)) * 2.6, math.sin(math.radians(a1)) * 2.6)
        return (path(f'M{x0:.2f},{y0:.2f} A{r},{r} 0 0 1 {x1:.2f},{y1:.2f}', stroke=GREEN_D, stroke_width=3.4)
                + path(f'M{x0:.2f},{y0:.2f} A{r},{r} 0 0 1 {x1:.2f},{y1:.2f}', stroke=GREEN, stroke_width=2)
                + path(f'M{hx:.2f},{hy:.2f} L{x1 + n[0]:.2f},{y1 + n[1]:.2f} L{x1 - n[0]:.2f},{y1 - n[1]:.2f} Z',
                       fill=GREEN, stroke=GREEN_D, stroke_width=0.8, stroke_linejoin='round'))
    return arc(200, 330) + arc(20, 150)


def life_ring():
    import math
    cx, cy, r = 10.5, 8.5, 7.5
    body = (circle(cx, cy, r - 2, 'none', stroke='#F4F6F8', stroke_width=4.2)
            + circle(cx, cy, r, 'none', stroke='#8A98A6', stroke_width=0.8)
            + circle(cx, cy, r - 4.1, 'none', stroke='#8A98A6', stroke_width=0.8))
    for a in (45, 135, 225, 315):
        a0, a1 = math.radians(a - 22), math.radians(a + 22)
        rr = r - 2
        body += path(f'M{cx + rr * math.cos(a0):.2f},{cy + rr * math.sin(a0):.2f} '
                     f'A{rr},{rr} 0 0 1 {cx + rr * math.cos(a1):.2f},{cy + rr * math.sin(a1):.2f}',
                     stroke=RED, stroke_width=4.2)
    return body


def g(body, defs=''):
    return defs, body


GLYPHS = [
    lambda: g(window(1.5, 1.5, 14, 12) + plus(15.5, 12.5)),           # 0 window with a green plus
    lambda: g(document(2.5, 0.5) + plus(15.5, 12.5)),                   # 1 document with a green plus
    lambda: g(folder(0.5, 1.5) + plus(15.5, 12.5)),                     # 2 folder with a green plus
    lambda: g(disc(8.5, 8.5) + arrow_right(15.5, 11.5)),                # 3 compact disc with a green arrow
    lambda: g(folder(0.5, 1.5) + arrow_right(15.5, 11.5)),              # 4 folder with a green arrow
    lambda: g(broom()),                                                 # 5 broom
    lambda: g(window(1.5, 1.5, 14, 12) + minus(15.5, 12.5)),           # 6 window with a red minus
    lambda: g(folder(0.5, 1.5) + minus(15.5, 12.5)),                   # 7 folder with a red minus
    lambda: g(drive() + plus(16, 5.5, colour=RED, outline=RED_D)),      # 8 disk drive with a red plus
    lambda: g(window(1.5, 1.5, 14, 12) + group(pencil(), transform='translate(4 3) scale(0.75)')),  # 9 window + pencil
    lambda: g(funnel(1) + cross(15.5, 11.5, 3.3, 2.2)),                 # 10 red cross over a green funnel
    lambda: g(funnel(3)),                                               # 11 green funnel
    lambda: g(printer()),                                               # 12 printer
    lambda: g(cross(10.5, 8.5)),                                        # 13 red cross
    lambda: g(disc(8.5, 8.5) + group(arrow_right(0, 0), transform='translate(15.5 11.5) rotate(180)')),  # 14 restore
    lambda: emblem(),                                                   # 15 blue round emblem
    lambda: g(checkbox(True)),                                          # 16 ticked check box
    lambda: g(checkbox(False)),                                         # 17 empty check box
    lambda: g(cube()),                                                  # 18 yellow cube
    lambda: g(crystal()),                                               # 19 blue crystal
    lambda: g(refresh()),                                               # 20 two green circular arrows
    lambda: g(life_ring()),                                             # 21 life ring
]


def draw(name, w, h):
    assert name == 'strip' and w == CW * len(GLYPHS) and h == CH
    defs, body = '', ''
    for i, make in enumerate(GLYPHS):
        d, b = make()
        defs += d + f'<clipPath id="c{i}"><rect x="0" y="0" width="{CW}" height="{CH}"/></clipPath>'
        body += f'<g transform="translate({i * CW} 0)"><g clip-path="url(#c{i})">{b}</g></g>'
    return doc(w, h, body, defs=defs)
