"""Pixel work for the art build: PNG in, colour-key rules, 24-bit BMP out.

Only the standard library is used, so the build needs nothing beyond
python3 and rsvg-convert.
"""
import struct
import zlib

# A picture-button face pixel in this class lies outside the button.
def is_button_key(r, g, b):
    return r >= 200 and g <= 50 and b >= 200


MAGENTA = (255, 0, 255)
WHITE = (255, 255, 255)


def parse_colour(text):
    text = text.lstrip('#')
    return (int(text[0:2], 16), int(text[2:4], 16), int(text[4:6], 16))


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def read_png_rgba(data):
    """Decodes an 8-bit RGB or RGBA non-interlaced PNG into (w, h, rgba bytes)."""
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG file')
    pos, idat, w = 8, [], None
    while pos < len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b'IHDR':
            w, h, depth, ctype, _, _, interlace = struct.unpack('>IIBBBBB', body)
            if depth != 8 or ctype not in (2, 6) or interlace:
                raise ValueError('unsupported PNG layout')
        elif kind == b'IDAT':
            idat.append(body)
        elif kind == b'IEND':
            break
    bpp = 4 if ctype == 6 else 3
    raw = zlib.decompress(b''.join(idat))
    stride = w * bpp
    out = bytearray(h * stride)
    prev = bytearray(stride)
    src = 0
    for y in range(h):
        ftype = raw[src]
        line = bytearray(raw[src + 1:src + 1 + stride])
        src += 1 + stride
        if ftype == 1:
            for i in range(bpp, stride):
                line[i] = (line[i] + line[i - bpp]) & 255
        elif ftype == 2:
            line = bytearray((a + b) & 255 for a, b in zip(line, prev))
        elif ftype == 3:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + ((left + prev[i]) >> 1)) & 255
        elif ftype == 4:
            for i in range(stride):
                left = line[i - bpp] if i >= bpp else 0
                upleft = prev[i - bpp] if i >= bpp else 0
                line[i] = (line[i] + _paeth(left, prev[i], upleft)) & 255
        out[y * stride:(y + 1) * stride] = line
        prev = line
    if bpp == 3:
        rgba = bytearray(w * h * 4)
        rgba[0::4], rgba[1::4], rgba[2::4] = out[0::3], out[1::3], out[2::3]
        rgba[3::4] = b'\xff' * (w * h)
        out = rgba
    return w, h, bytes(out)


def _over(c, a, bg):
    # c is straight (not premultiplied) colour.
    return (c * a + bg * (255 - a) + 127) // 255


def apply_rule(w, h, rgba, rule):
    """Turns RGBA pixels into RGB triples following a transparency rule.

    rule is (kind, colour):
      ('opaque', bg)   composite over bg.
      ('keyed', bg)    composite over bg; bg is the key colour (the bottom-left
                       pixel), so no drawn pixel may equal it exactly.
      ('magenta', bg)  pixels less than half covered become exact magenta (the
                       outline key); the rest is composited over bg and kept out
                       of the key class.
      ('white', _)     uncovered pixels become pure white (the glyph key); drawn
                       pixels never are pure white.
    """
    kind, bg = rule
    out = bytearray(w * h * 3)
    for i in range(w * h):
        r, g, b, a = rgba[4 * i:4 * i + 4]
        if kind == 'white':
            if a < 24:
                px = WHITE
            else:
                px = (_over(r, a, 255), _over(g, a, 255), _over(b, a, 255))
                if px == WHITE:
                    px = (254, 254, 254)
        elif kind == 'magenta':
            if a < 128:
                px = MAGENTA
            else:
                px = (_over(r, a, bg[0]), _over(g, a, bg[1]), _over(b, a, bg[2]))
                if is_button_key(*px):
                    px = (px[0], 51, px[2])
        else:
            px = (_over(r, a, bg[0]), _over(g, a, bg[1]), _over(b, a, bg[2]))
            if kind == 'keyed' and a > 0 and px == bg:
                px = (bg[0], bg[1], bg[2] - 1 if bg[2] > 0 else 1)
        out[3 * i:3 * i + 3] = bytes(px)
    if kind == 'keyed':
        # The key is read from the bottom-left pixel: make sure it is the key.
        j = 3 * (h - 1) * w
        out[j:j + 3] = bytes(bg)
    return bytes(out)


def write_bmp24(path, w, h, rgb):
    """Writes a BMP3 file: BITMAPINFOHEADER, 24 bits, bottom-up, no compression."""
    row = (w * 3 + 3) & ~3
    pad = b'\0' * (row - w * 3)
    body = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytearray(rgb[3 * w * y:3 * w * (y + 1)])
        line[0::3], line[2::3] = line[2::3], line[0::3]  # RGB -> BGR
        body += line + pad
    header = struct.pack('<2sIHHI', b'BM', 54 + len(body), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + body)


def read_bmp24(path):
    """Reads back a file written by write_bmp24: (w, h, bits, rgb bytes top-down)."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:2] != b'BM':
        raise ValueError('not a BMP file')
    offset, = struct.unpack('<I', data[10:14])
    size, w, h, planes, bits, comp = struct.unpack('<IiiHHI', data[14:34])
    if size != 40 or bits != 24 or comp != 0 or h <= 0:
        return w, h, bits, None
    row = (w * 3 + 3) & ~3
    rgb = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytearray(data[offset + y * row:offset + y * row + w * 3])
        line[0::3], line[2::3] = line[2::3], line[0::3]
        rgb += line
    return w, h, bits, bytes(rgb)


# --- icons ----------------------------------------------------------------------
def png_rgba(w, h, rgba):
    """An 8-bit RGBA PNG of the pixels."""
    raw = b''.join(b'\0' + rgba[4 * w * y:4 * w * (y + 1)] for y in range(h))

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def _icon_dib(s, rgba):
    """A 32-bit icon image: header (double height), BGRA bottom-up, AND mask."""
    xor = bytearray()
    mask = bytearray()
    mask_row = ((s + 31) // 32) * 4
    for y in range(s - 1, -1, -1):
        row = rgba[4 * s * y:4 * s * (y + 1)]
        bgra = bytearray(row)
        bgra[0::4], bgra[2::4] = row[2::4], row[0::4]
        xor += bgra
        bits = bytearray(mask_row)
        for x in range(s):
            if row[4 * x + 3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack('<IiiHHIIiiII', 40, s, 2 * s, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + bytes(xor) + bytes(mask)


def write_ico(path, images):
    """Writes an icon file of (size, rgba) images: 32-bit images with an AND
    mask, the 256-pixel one as PNG (as Windows stores large icons)."""
    blobs = [(s, png_rgba(s, s, rgba) if s >= 256 else _icon_dib(s, rgba)) for s, rgba in images]
    out = struct.pack('<HHH', 0, 1, len(blobs))
    offset = 6 + 16 * len(blobs)
    for s, blob in blobs:
        out += struct.pack('<BBBBHHII', s % 256, s % 256, 0, 0, 1, 32, len(blob), offset)
        offset += len(blob)
    with open(path, 'wb') as f:
        f.write(out + b''.join(blob for _, blob in blobs))


def read_ico(path):
    """The images of an icon file: [(size, bits, is_png, rgba or None)], rgba only for DIB images."""
    with open(path, 'rb') as f:
        data = f.read()
    reserved, kind, count = struct.unpack('<HHH', data[:6])
    if reserved != 0 or kind != 1:
        raise ValueError('not an icon file')
    images = []
    for i in range(count):
        w, h, _, _, _, bits, size, offset = struct.unpack('<BBBBHHII', data[6 + 16 * i:22 + 16 * i])
        blob = data[offset:offset + size]
        s = w or 256
        if blob[:8] == b'\x89PNG\r\n\x1a\n':
            images.append((s, bits, True, read_png_rgba(blob)[2]))
            continue
        rgba = bytearray()
        for y in range(s - 1, -1, -1):
            row = blob[40 + 4 * s * y:40 + 4 * s * (y + 1)]
            px = bytearray(row)
            px[0::4], px[2::4] = row[2::4], row[0::4]
            rgba += px
        images.append((s, bits, False, bytes(rgba)))
    return images
