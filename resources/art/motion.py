"""The work windows' own animations, for systems whose shell cannot play its
clips: a strip of equal frames side by side, played left to right in a loop.

  copy    a sheet flies from one folder into another (progress window)
  delete  a sheet flies from a folder into the waste bin (please-wait window)
"""
import math

from svg import group, path, rect, mix, NAVY, BLUE, GREY, GREY_LIGHT, PAPER, TAN, YELLOW

FRAMES = 12
FW, FH = 192, 48    # one frame


def folder(x, y, front=True):
    """A folder 36 x 28 with its front flap (drawn after whatever goes in)."""
    back = (f'M{x},{y + 3} Q{x},{y} {x + 3},{y} H{x + 12} L{x + 15},{y + 3} H{x + 33} Q{x + 36},{y + 3} '
            f'{x + 36},{y + 6} V{y + 25} Q{x + 36},{y + 28} {x + 33},{y + 28} H{x + 3} Q{x},{y + 28} {x},{y + 25} Z')
    body = path(back, fill=mix(TAN, '#000000', 0.08))
    if front:
        body += folder_front(x, y)
    return body


def folder_front(x, y):
    return (path(f'M{x},{y + 25} L{x + 3},{y + 10} Q{x + 3.5},{y + 8} {x + 6},{y + 8} H{x + 36} '
                 f'Q{x + 38.5},{y + 8} {x + 38},{y + 10} L{x + 35.5},{y + 25.5} Q{x + 35},{y + 28} {x + 32.5},{y + 28} '
                 f'H{x + 2.5} Q{x},{y + 28} {x},{y + 25} Z', fill=YELLOW)
            + path(f'M{x + 3.4},{y + 9.6} H{x + 37.5}', stroke=mix(YELLOW, '#FFFFFF', 0.55), stroke_width=1))


def sheet(cx, cy, angle, scale=1.0):
    """A written sheet 16 x 20 centred on (cx, cy)."""
    body = (path('M-8,-10 H3 L8,-5 V10 H-8 Z', fill=PAPER, stroke=GREY, stroke_width=0.9, stroke_linejoin='round')
            + path('M3,-10 V-5 H8', fill=mix(PAPER, GREY_LIGHT, 0.6), stroke=GREY, stroke_width=0.9,
                   stroke_linejoin='round'))
    for k, w in enumerate((10, 12, 8, 11)):
        body += rect(-5, -4 + 3.4 * k, w, 1.2, mix(BLUE, '#FFFFFF', 0.35))
    return group(body, transform=f'translate({cx:.2f} {cy:.2f}) rotate({angle:.1f}) scale({scale:.3f})')


def bin_(x, y, lid):
    """A waste bin 26 x 30 at (x, y); lid = how far the lid is lifted (0..1)."""
    dark = mix(NAVY, '#000000', 0.1)
    body = (path(f'M{x + 2},{y + 6} H{x + 24} L{x + 22},{y + 29} Q{x + 21.8},{y + 30} {x + 20.8},{y + 30} '
                 f'H{x + 5.2} Q{x + 4.2},{y + 30} {x + 4},{y + 29} Z', fill=BLUE)
            + ''.join(path(f'M{x + k},{y + 10} L{x + k - (k - 13) * 0.08},{y + 26}', stroke=mix(BLUE, '#FFFFFF', 0.45),
                           stroke_width=1.6, stroke_linecap='round') for k in (8, 13, 18)))
    lid_body = (rect(x, y + 2, 26, 4, dark, rx=1.5) + rect(x + 9, y, 8, 3, dark, rx=1.2))
    # the lid lifts and tips back to let the sheet in
    body += group(lid_body, transform=f'translate(0 {-5 * lid:.2f}) rotate({-14 * lid:.1f} {x + 26} {y + 6})')
    return body


def frame_copy(i):
    t = i / FRAMES
    x0, x1 = 34, 158
    cx = x0 + (x1 - x0) * t
    cy = 30 - 18 * math.sin(math.pi * t)
    angle = -25 + 50 * t
    # the sheet rises out of the left folder and sinks into the right one
    return (folder(16, 16, front=False) + folder(140, 16, front=False)
            + sheet(cx, cy, angle) + folder_front(16, 16) + folder_front(140, 16))


def frame_delete(i):
    t = i / FRAMES
    x0, x1 = 34, 158
    cx = x0 + (x1 - x0) * t
    cy = 30 - 19 * math.sin(math.pi * min(1.0, t * 1.05))
    angle = -20 + 70 * t
    scale = 1.0 - 0.3 * t
    lid = max(0.0, min(1.0, (t - 0.35) / 0.3)) if t < 0.9 else 1.0 - (t - 0.9) / 0.1
    return (folder(16, 16, front=False) + sheet(cx, cy, angle, scale) + folder_front(16, 16)
            + bin_(145, 16, lid))


def strip(frame, w, h):
    if (w, h) != (FW * FRAMES, FH):
        raise ValueError(f'a strip is {FW * FRAMES}x{FH}')
    body = ''.join(group(frame(i), transform=f'translate({i * FW} 0)') for i in range(FRAMES))
    return ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
            f'width="{w}" height="{h}" viewBox="0 0 {w} {h}"><defs></defs>{body}</svg>')


def draw(name, w, h):
    if name == 'copy':
        return strip(frame_copy, w, h)
    if name == 'delete':
        return strip(frame_delete, w, h)
    raise KeyError(name)
