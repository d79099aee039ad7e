"""Pixel work for the art build: PNG in, colour-key rules, 24-bit BMP out.

Only the standard library is used, so the build needs nothing beyond
python3 and rsvg-convert.
"""
import math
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


# --- baseline JPEG (the report's pictures, which a browser shows) ---------------
_ZIGZAG = [
    0, 1, 8, 16, 9, 2, 3, 10, 17, 24, 32, 25, 18, 11, 4, 5, 12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6, 7, 14, 21,
    28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61,
    54, 47, 55, 62, 63]
# The example tables of the JPEG standard (Annex K): quantization in natural
# order, Huffman tables as code counts per length and symbols.
_Q_LUMA = [16, 11, 10, 16, 24, 40, 51, 61, 12, 12, 14, 19, 26, 58, 60, 55, 14, 13, 16, 24, 40, 57, 69, 56,
           14, 17, 22, 29, 51, 87, 80, 62, 18, 22, 37, 56, 68, 109, 103, 77, 24, 35, 55, 64, 81, 104, 113, 92,
           49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99]
_Q_CHROMA = [17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99, 99, 99,
             47, 66, 99, 99, 99, 99, 99, 99] + [99] * 32
_DC_LUMA = ([0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0], list(range(12)))
_DC_CHROMA = ([0, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0], list(range(12)))
_AC_LUMA = ([0, 2, 1, 3, 3, 2, 4, 3, 5, 5, 4, 4, 0, 0, 1, 0x7d], bytes.fromhex(
    '01020300041105122131410613516107227114328191a1082342b1c11552d1f02433627282090a161718191a25262728292a3435363738'
    '393a434445464748494a535455565758595a636465666768696a737475767778797a838485868788898a92939495969798999aa2a3a4a5'
    'a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae1e2e3e4e5e6e7e8e9eaf1f2f3f4f5f6f7f8f9fa'))
_AC_CHROMA = ([0, 2, 1, 2, 4, 4, 3, 4, 7, 5, 4, 4, 0, 1, 2, 0x77], bytes.fromhex(
    '000102031104052131061241510761711322328108144291a1b1c109233352f0156272d10a162434e125f11718191a262728292a353637'
    '38393a434445464748494a535455565758595a636465666768696a737475767778797a82838485868788898a92939495969798999aa2'
    'a3a4a5a6a7a8a9aab2b3b4b5b6b7b8b9bac2c3c4c5c6c7c8c9cad2d3d4d5d6d7d8d9dae2e3e4e5e6e7e8e9eaf2f3f4f5f6f7f8f9fa'))


def _huffman_codes(table):
    counts, symbols = table
    codes, code, k = {}, 0, 0
    for length, n in enumerate(counts, 1):
        for _ in range(n):
            codes[symbols[k]] = (code, length)
            code += 1
            k += 1
        code <<= 1
    return codes


def _scaled(table, quality):
    scale = 5000 // quality if quality < 50 else 200 - 2 * quality
    return [min(255, max(1, (q * scale + 50) // 100)) for q in table]


class _Bits:
    def __init__(self):
        self.out, self.acc, self.n = bytearray(), 0, 0

    def put(self, code, length):
        self.acc = (self.acc << length) | code
        self.n += length
        while self.n >= 8:
            self.n -= 8
            byte = (self.acc >> self.n) & 255
            self.out.append(byte)
            if byte == 0xFF:
                self.out.append(0)  # byte stuffing
        self.acc &= (1 << self.n) - 1

    def flush(self):
        if self.n:
            self.put((1 << (8 - self.n)) - 1, 8 - self.n)


def _magnitude(v):
    size = abs(v).bit_length()
    return size, (v if v >= 0 else v + (1 << size) - 1)


_COS = [[math.cos((2 * x + 1) * u * math.pi / 16) * (math.sqrt(0.5) if u == 0 else 1.0) for x in range(8)]
        for u in range(8)]


def _fdct_quantize(block, q):
    rows = [[sum(block[y * 8 + x] * _COS[u][x] for x in range(8)) / 2 for u in range(8)] for y in range(8)]
    out = [0] * 64
    for v in range(8):
        for u in range(8):
            s = sum(rows[y][u] * _COS[v][y] for y in range(8)) / 2
            out[v * 8 + u] = int(round(s / q[v * 8 + u]))
    return out


def write_jpeg(path, w, h, rgb, quality=92):
    """Writes a baseline JFIF file (YCbCr, no subsampling) from RGB triples."""
    qs = (_scaled(_Q_LUMA, quality), _scaled(_Q_CHROMA, quality))
    planes = ([], [], [])
    for i in range(w * h):
        r, g, b = rgb[3 * i:3 * i + 3]
        planes[0].append(0.299 * r + 0.587 * g + 0.114 * b - 128)
        planes[1].append(-0.168736 * r - 0.331264 * g + 0.5 * b)
        planes[2].append(0.5 * r - 0.418688 * g - 0.081312 * b)
    tables = [(_huffman_codes(_DC_LUMA), _huffman_codes(_AC_LUMA)),
              (_huffman_codes(_DC_CHROMA), _huffman_codes(_AC_CHROMA))]
    bits, prev = _Bits(), [0, 0, 0]
    for by in range(0, h, 8):
        for bx in range(0, w, 8):
            for c in range(3):
                # Edge blocks repeat the last row and column of the picture.
                block = [planes[c][min(by + y, h - 1) * w + min(bx + x, w - 1)] for y in range(8) for x in range(8)]
                coef = _fdct_quantize(block, qs[min(c, 1)])
                dc_codes, ac_codes = tables[min(c, 1)]
                size, value = _magnitude(coef[0] - prev[c])
                prev[c] = coef[0]
                bits.put(*dc_codes[size])
                if size:
                    bits.put(value, size)
                run = 0
                for k in range(1, 64):
                    v = coef[_ZIGZAG[k]]
                    if v == 0:
                        run += 1
                        continue
                    while run > 15:
                        bits.put(*ac_codes[0xF0])
                        run -= 16
                    size, value = _magnitude(v)
                    bits.put(*ac_codes[(run << 4) | size])
                    bits.put(value, size)
                    run = 0
                if run:
                    bits.put(*ac_codes[0x00])
    bits.flush()

    def segment(marker, body):
        return struct.pack('>BBH', 0xFF, marker, len(body) + 2) + body

    data = b'\xff\xd8' + segment(0xE0, b'JFIF\0\x01\x01\x00\x00\x01\x00\x01\x00\x00')
    for n, q in enumerate(qs):
        data += segment(0xDB, bytes([n]) + bytes(q[_ZIGZAG[k]] for k in range(64)))
    data += segment(0xC0, struct.pack('>BHHB', 8, h, w, 3) + bytes([1, 0x11, 0, 2, 0x11, 1, 3, 0x11, 1]))
    for cls_id, table in ((0x00, _DC_LUMA), (0x10, _AC_LUMA), (0x01, _DC_CHROMA), (0x11, _AC_CHROMA)):
        data += segment(0xC4, bytes([cls_id]) + bytes(table[0]) + bytes(table[1]))
    data += segment(0xDA, bytes([3, 1, 0x00, 2, 0x11, 3, 0x11, 0, 63, 0]))
    data += bytes(bits.out) + b'\xff\xd9'
    with open(path, 'wb') as f:
        f.write(data)


def read_jpeg_size(path):
    """(w, h, components) of a baseline JPEG file, or None when it is not one."""
    with open(path, 'rb') as f:
        data = f.read()
    if data[:2] != b'\xff\xd8' or data[-2:] != b'\xff\xd9':
        return None
    pos = 2
    while pos + 4 <= len(data) and data[pos] == 0xFF:
        marker, length = data[pos + 1], struct.unpack('>H', data[pos + 2:pos + 4])[0]
        if marker == 0xC0:
            _, h, w, n = struct.unpack('>BHHB', data[pos + 4:pos + 10])
            return w, h, n
        pos += 2 + length
    return None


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
