#!/usr/bin/env python3
"""Builds the programs' pictures from their drawings.

  build_art.py build MANIFEST FILE OUT   render one manifest entry into OUT (24-bit BMP)
  build_art.py group MANIFEST MODULE PROGDIR RESDIR
                                         render every entry drawn by MODULE in one pass
  build_art.py svg MANIFEST FILE         print the SVG of one entry
  build_art.py rc MANIFEST               print the resource-script fragment of the built-in pictures
  build_art.py check MANIFEST PROGDIR RESDIR RCFILE
                                         verify every built file against the manifest
  build_art.py sheet MANIFEST PROGDIR RESDIR OUT.png
                                         contact sheet of every built picture, for review

Every drawing is SVG text made by a module beside this script
(manifest column "source" = module:name); rsvg-convert renders it and the
manifest's rule says how transparency becomes colours. An "icon/" entry is
an icon file with the sizes ICON_SIZES, each drawn at its own size; each
program's resource script names its own icon.
"""
import importlib
import os
import re
import struct
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # keep the source folder clean
sys.path.insert(0, HERE)

import raster  # noqa: E402

RESOURCE_PREFIX = 'skin/'
ICON_PREFIX = 'icon/'
ICON_SIZES = (16, 32, 48, 256)


class Entry:
    def __init__(self, fields, lineno):
        if len(fields) < 4:
            raise ValueError(f'manifest line {lineno}: expected file | size | source | rule')
        self.file, size, self.source, rule = fields[:4]
        self.notes = fields[4] if len(fields) > 4 else ''
        w, _, h = size.partition('x')
        self.w, self.h = int(w), int(h)
        kind, _, colour = rule.partition(' ')
        if kind not in ('opaque', 'keyed', 'magenta', 'white', 'icon'):
            raise ValueError(f'manifest line {lineno}: unknown rule {rule!r}')
        self.rule = (kind, raster.parse_colour(colour) if colour else raster.WHITE)
        self.rule_text = rule

    @property
    def is_jpeg(self):
        return self.file.lower().endswith('.jpg')

    @property
    def embedded(self):
        return self.file.startswith(RESOURCE_PREFIX)

    @property
    def icon(self):
        return self.file.startswith(ICON_PREFIX)

    @property
    def resource_name(self):
        return os.path.splitext(self.file[len(RESOURCE_PREFIX):])[0]

    def target(self, progdir, resdir):
        if self.embedded:
            return os.path.join(resdir, self.file[len(RESOURCE_PREFIX):])
        if self.icon:
            return os.path.join(resdir, self.file[len(ICON_PREFIX):])
        return os.path.join(progdir, *self.file.split('/'))


def read_manifest(path):
    entries = []
    with open(path, encoding='utf-8') as f:
        for n, text in enumerate(f, 1):
            text = text.strip()
            if not text or text.startswith('#'):
                continue
            entries.append(Entry([p.strip() for p in text.split('|')], n))
    return entries


def find(entries, file):
    for e in entries:
        if e.file == file:
            return e
    raise SystemExit(f'no manifest entry for {file!r}')


def svg_of(entry, w=None, h=None):
    module, _, name = entry.source.partition(':')
    return importlib.import_module(module).draw(name, w or entry.w, h or entry.h)


def _rasterize(svg, w, h):
    png = subprocess.run(['rsvg-convert', '-f', 'png', '-w', str(w), '-h', str(h)],
                         input=svg.encode(), capture_output=True, check=True).stdout
    rw, rh, rgba = raster.read_png_rgba(png)
    if (rw, rh) != (w, h):
        raise SystemExit(f'rendered {rw}x{rh}, expected {w}x{h}')
    return rgba


def _save(entry, rgba, out):
    rgb = raster.apply_rule(entry.w, entry.h, rgba, entry.rule)
    os.makedirs(os.path.dirname(out) or '.', exist_ok=True)
    tmp = out + '.tmp'
    if entry.is_jpeg:
        raster.write_jpeg(tmp, entry.w, entry.h, rgb)
    else:
        raster.write_bmp24(tmp, entry.w, entry.h, rgb)
    os.replace(tmp, out)


def render(entry, out):
    if entry.icon:
        render_icon(entry, out)
        return
    _save(entry, _rasterize(svg_of(entry), entry.w, entry.h), out)


def render_icon(entry, out):
    images = [(s, _rasterize(svg_of(entry, s, s), s, s)) for s in ICON_SIZES]
    os.makedirs(os.path.dirname(out) or '.', exist_ok=True)
    tmp = out + '.tmp'
    raster.write_ico(tmp, images)
    os.replace(tmp, out)


def _scoped(svg, prefix):
    """Makes the ids of one drawing unique inside a shared sheet."""
    ids = set(re.findall(r'\bid="([^"]+)"', svg))
    for i in ids:
        svg = (svg.replace(f'id="{i}"', f'id="{prefix}{i}"').replace(f'url(#{i})', f'url(#{prefix}{i})')
                  .replace(f'href="#{i}"', f'href="#{prefix}{i}"'))
    return svg


def render_group(entries, outs, sheet_width=1024, gap=2):
    """Renders many drawings with one rsvg-convert run: each becomes a nested
    <svg> viewport (which clips it) on one sheet, cut apart afterwards. Icons
    are drawn once per size, on their own."""
    for e, out in zip(entries, outs):
        if e.icon:
            render_icon(e, out)
    pairs = [(e, out) for e, out in zip(entries, outs) if not e.icon]
    if not pairs:
        return
    entries, outs = [p[0] for p in pairs], [p[1] for p in pairs]
    places, x, y, rowh, width = [], 0, 0, 0, 0
    for e in entries:
        if x and x + e.w > sheet_width:
            x, y, rowh = 0, y + rowh + gap, 0
        places.append((x, y))
        x += e.w + gap
        rowh = max(rowh, e.h)
        width = max(width, x)
    W, H = width, y + rowh
    parts = []
    for n, (e, (px, py)) in enumerate(zip(entries, places)):
        svg = _scoped(svg_of(e), f'e{n}_')
        parts.append(svg.replace('<svg ', f'<svg x="{px}" y="{py}" ', 1))
    sheet = (f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
             f'width="{W}" height="{H}" viewBox="0 0 {W} {H}">' + ''.join(parts) + '</svg>')
    rgba = _rasterize(sheet, W, H)
    for e, (px, py), out in zip(entries, places, outs):
        cut = b''.join(rgba[4 * ((py + r) * W + px):4 * ((py + r) * W + px + e.w)] for r in range(e.h))
        _save(e, cut, out)


def rc_text(entries):
    lines = ['// Built-in pictures of both programs: the skin frame, the glyph list,',
             '// the message-box signs, the help glyph, the tray icons and the work',
             '// windows\' own animations. Generated from',
             '// resources/art/manifest by "build_art.py rc"; the .bmp files are built',
             '// by the kv_art target into the build tree (resources/skin), which the',
             '// resource compiler finds through its include path.', '']
    width = max(len(e.resource_name) for e in entries if e.embedded)
    for e in entries:
        if e.embedded:
            name = e.file[len(RESOURCE_PREFIX):]
            lines.append(f'{e.resource_name.ljust(width)} BITMAP "{name}"')
    return '\n'.join(lines) + '\n'


# --- checks -----------------------------------------------------------------
def check_entry(e, path):
    """Returns a list of problems of one built file."""
    if not os.path.exists(path):
        return [f'{e.file}: missing']
    if e.is_jpeg:
        size = raster.read_jpeg_size(path)
        if size is None:
            return [f'{e.file}: not a baseline JPEG']
        return [] if size == (e.w, e.h, 3) else [f'{e.file}: {size[0]}x{size[1]}, expected {e.w}x{e.h}']
    if e.icon:
        return check_icon(e, path)
    w, h, bits, rgb = raster.read_bmp24(path)
    if bits != 24 or rgb is None:
        return [f'{e.file}: not a plain 24-bit BMP']
    if (w, h) != (e.w, e.h):
        return [f'{e.file}: {w}x{h}, expected {e.w}x{e.h}']
    px = [tuple(rgb[i:i + 3]) for i in range(0, len(rgb), 3)]
    kind, colour = e.rule
    problems = []
    if kind == 'magenta':
        keys = [p for p in px if raster.is_button_key(*p)]
        if any(p != raster.MAGENTA for p in keys):
            problems.append(f'{e.file}: near-magenta pixels that are not the exact key')
        # Which corners lie outside the outline: caps have two, the middle
        # piece none (it is flat face), whole pictures all four.
        tl, tr, bl, br = 0, w - 1, (h - 1) * w, h * w - 1
        corners = {'.l': (tl, bl), '.r': (tr, br), '.m': ()}.get(e.source[-2:], (tl, tr, bl, br))
        if any(px[i] != raster.MAGENTA for i in corners):
            problems.append(f'{e.file}: a corner outside the outline is not the key colour')
        if e.source.endswith('.m') and keys:
            problems.append(f'{e.file}: a middle piece must not hold key pixels')
    elif kind == 'white':
        if px[(h - 1) * w] != raster.WHITE:
            problems.append(f'{e.file}: background is not pure white')
    elif kind == 'keyed':
        if px[(h - 1) * w] != colour:
            problems.append(f'{e.file}: bottom-left pixel is not the key colour')
    elif kind == 'opaque' and e.notes.startswith('edge'):
        # Pictures that sit on the window background: their border is that colour.
        border = px[:w] + px[-w:] + px[::w] + px[w - 1::w]
        if any(p != colour for p in border):
            problems.append(f'{e.file}: border differs from the background colour')
    if 'mask' in e.source.lower() and any(p != raster.WHITE for p in px):
        problems.append(f'{e.file}: a shipped mask must be entirely white')
    return problems


def check_icon(e, path):
    images = raster.read_ico(path)
    problems = []
    if sorted(s for s, *_ in images) != sorted(ICON_SIZES):
        problems.append(f'{e.file}: sizes {[s for s, *_ in images]}, expected {list(ICON_SIZES)}')
    for s, bits, _, rgba in images:
        alpha = rgba[3::4]
        if bits != 32:
            problems.append(f'{e.file}: the {s}-pixel image is not 32-bit')
        if not any(alpha) or all(a == 255 for a in alpha):
            problems.append(f'{e.file}: the {s}-pixel image has no shape (all or nothing covered)')
    return problems


def check(manifest, progdir, resdir, rcfile):
    entries = read_manifest(manifest)
    problems = []
    files = [e.file.lower() for e in entries]
    if len(set(files)) != len(files):
        problems.append('manifest names a file twice')
    for e in entries:
        problems += check_entry(e, e.target(progdir, resdir))
    with open(rcfile, encoding='utf-8') as f:
        if f.read() != rc_text(entries):
            problems.append(f'{rcfile} is out of date: regenerate it with "build_art.py rc"')
    for p in problems:
        print(p)
    print(f'{len(entries)} pictures checked, {len(problems)} problems')
    return 1 if problems else 0


# --- contact sheet ------------------------------------------------------------
def write_png(path, w, h, rgb):
    raw = b''.join(b'\0' + rgb[3 * w * y:3 * w * (y + 1)] for y in range(h))
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
                + chunk(b'IDAT', zlib.compress(raw, 6)) + chunk(b'IEND', b''))


def sheet(manifest, progdir, resdir, out, scale=2, width=1500, only=None):
    entries = [e for e in read_manifest(manifest) if not only or only in e.file]
    tiles = []
    for e in entries:
        if e.icon:
            # every size of the icon, over the sheet's colour
            for size, _, _, rgba in raster.read_ico(e.target(progdir, resdir)):
                rgb = bytes(raster._over(rgba[i + c], rgba[i + 3], (0x9a, 0xa0, 0xa8)[c])
                            for i in range(0, len(rgba), 4) for c in range(3))
                tiles.append((size, size, rgb, 1))
            continue
        if e.is_jpeg:  # drawn again rather than decoded
            w, h = e.w, e.h
            rgb = raster.apply_rule(w, h, _rasterize(svg_of(e), w, h), e.rule)
        else:
            w, h, _, rgb = raster.read_bmp24(e.target(progdir, resdir))
        s = 1 if w * scale > width else scale
        if w > 300 and h < 40:
            w = min(w, 300)  # long strips: a piece is enough
            rgb = b''.join(rgb[3 * e.w * y:3 * e.w * y + 3 * w] for y in range(h))
            s = scale
        tiles.append((w, h, rgb, s))
    x = y = rowh = 0
    places = []
    for w, h, rgb, s in tiles:
        if x + w * s > width:
            x, y, rowh = 0, y + rowh + 8, 0
        places.append((x, y))
        x += w * s + 8
        rowh = max(rowh, h * s)
    H = y + rowh
    canvas = bytearray(b'\x9a\xa0\xa8' * width * H)
    for (w, h, rgb, s), (px, py) in zip(tiles, places):
        for yy in range(h * s):
            src = rgb[3 * w * (yy // s):3 * w * (yy // s + 1)]
            if s > 1:
                src = b''.join(src[3 * i:3 * i + 3] * s for i in range(w))
            o = 3 * ((py + yy) * width + px)
            canvas[o:o + len(src)] = src
    write_png(out, width, H, bytes(canvas))


def main(argv):
    if len(argv) < 3:
        raise SystemExit(__doc__)
    cmd, manifest = argv[1], argv[2]
    if cmd == 'build':
        render(find(read_manifest(manifest), argv[3]), argv[4])
    elif cmd == 'group':
        # group MANIFEST MODULE PROGDIR RESDIR: every entry drawn by one module
        entries = [e for e in read_manifest(manifest) if e.source.partition(':')[0] == argv[3]]
        render_group(entries, [e.target(argv[4], argv[5]) for e in entries])
    elif cmd == 'svg':
        sys.stdout.write(svg_of(find(read_manifest(manifest), argv[3])))
    elif cmd == 'rc':
        sys.stdout.write(rc_text(read_manifest(manifest)))
    elif cmd == 'list':
        for e in read_manifest(manifest):
            print(e.file)
    elif cmd == 'check':
        return check(manifest, argv[3], argv[4], argv[5])
    elif cmd == 'sheet':
        sheet(manifest, argv[3], argv[4], argv[5], only=argv[6] if len(argv) > 6 else None)
    else:
        raise SystemExit(__doc__)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
