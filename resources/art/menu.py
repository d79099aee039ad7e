"""The scheduler's tray-menu pictures, 16 x 16 on a 16-unit grid: a switch
for the two states of a ticked item (on: green, knob right; off: grey, knob
left) and round signs for the two ways to end the program (disable: the
power sign, close: a cross)."""
from svg import doc, circle, rect, path, line, mix, GREEN, GREY, RED, ORANGE

W = '#FFFFFF'


def dark(colour):
    return mix(colour, '#000000', 0.25)


def switch(on):
    colour = GREEN if on else GREY
    knob = 11 if on else 5
    return (rect(0.8, 4, 14.4, 8, colour, rx=4, stroke=dark(colour), stroke_width=0.9)
            + circle(knob, 8, 2.9, W, stroke=dark(colour), stroke_width=0.6))


def disc(colour):
    # A flat disc with a slightly darker rim, so it holds on a light menu.
    return circle(8, 8, 7.2, colour, stroke=dark(colour), stroke_width=0.9)


def sign(name):
    if name == 'on':
        return switch(True)
    if name == 'off':
        return switch(False)
    if name == 'disable':
        return (disc(ORANGE) + path('M5.6,5.9 A3.7,3.7 0 1 0 10.4,5.9', stroke=W, stroke_width=1.7,
                                    stroke_linecap='round')
                + line(8, 3.6, 8, 8, W, 1.7))
    if name == 'close':
        return disc(RED) + line(5.3, 5.3, 10.7, 10.7, W, 2) + line(10.7, 5.3, 5.3, 10.7, W, 2)
    raise KeyError(name)


def draw(name, w, h):
    return doc(w, h, sign(name), view=(0, 0, 16, 16))
