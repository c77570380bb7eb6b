"""Screen capture of an X11 window, for checking what the engine drew.

The module offers no frame read-back, so the tests (and the example game's
--screenshot option) read the pixels the X server holds for the window.
Talks to libX11 through ctypes: no package beyond the X client library that
GLFW already needs. Linux/X11 only.
"""

import ctypes
import ctypes.util
import os
import struct
import subprocess
import zlib

_Z_PIXMAP = 2
_ALL_PLANES = ctypes.c_ulong(-1).value


class _XImage(ctypes.Structure):
    # Leading fields of Xlib's XImage; only these are read.
    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_ubyte)),
        ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int),
        ("bits_per_pixel", ctypes.c_int),
        ("red_mask", ctypes.c_ulong),
        ("green_mask", ctypes.c_ulong),
        ("blue_mask", ctypes.c_ulong),
    ]


class _XWindowAttributes(ctypes.Structure):
    # Leading fields of Xlib's XWindowAttributes; only width and height are read,
    # but the struct must be large enough for the whole record.
    _fields_ = [
        ("x", ctypes.c_int),
        ("y", ctypes.c_int),
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("rest", ctypes.c_ubyte * 256),
    ]


def _xlib():
    lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    lib.XOpenDisplay.restype = ctypes.c_void_p
    lib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    lib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    lib.XDefaultRootWindow.restype = ctypes.c_ulong
    lib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    lib.XGetWindowAttributes.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_XWindowAttributes)]
    lib.XGetImage.restype = ctypes.POINTER(_XImage)
    lib.XGetImage.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
        ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    lib.XDestroyImage.argtypes = [ctypes.POINTER(_XImage)]
    lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    return lib


def _channel(value, mask):
    """Scale the bits of one colour channel to 0..255."""
    if not mask:
        return 0
    shift = (mask & -mask).bit_length() - 1
    top = mask >> shift
    return ((value & mask) >> shift) * 255 // top


class Frame:
    """An RGB copy of a window's pixels; (0, 0) is the top-left pixel."""

    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = rgb  # bytes, 3 per pixel, row by row from the top

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def count(self, predicate, box=None):
        """Number of pixels inside box (x0, y0, x1, y1), exclusive ends, whose
        colour satisfies predicate; the whole frame when box is None."""
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        x0, y0 = max(x0, 0), max(y0, 0)
        x1, y1 = min(x1, self.width), min(y1, self.height)
        return sum(1 for y in range(y0, y1) for x in range(x0, x1)
                   if predicate(self.pixel(x, y)))

    def bbox(self, predicate):
        """Smallest box (x0, y0, x1, y1), exclusive ends, holding every pixel
        whose colour satisfies predicate; None when there is none."""
        points = [(x, y) for y in range(self.height) for x in range(self.width)
                  if predicate(self.pixel(x, y))]
        if not points:
            return None
        xs, ys = [p[0] for p in points], [p[1] for p in points]
        return min(xs), min(ys), max(xs) + 1, max(ys) + 1

    def save_png(self, path):
        rows = b"".join(b"\x00" + self.rgb[y * self.width * 3:(y + 1) * self.width * 3]
                        for y in range(self.height))

        def chunk(kind, data):
            body = kind + data
            return (struct.pack(">I", len(data)) + body
                    + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)
        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                      + chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b""))


def grab(window=None, display=None):
    """Capture a window (an X window id; the root window when None)."""
    lib = _xlib()
    name = (display or os.environ.get("DISPLAY", "")).encode()
    dpy = lib.XOpenDisplay(name)
    if not dpy:
        raise RuntimeError("cannot open X display %r" % name.decode())
    try:
        lib.XSync(dpy, 0)
        win = window if window is not None else lib.XDefaultRootWindow(dpy)
        attrs = _XWindowAttributes()
        if not lib.XGetWindowAttributes(dpy, win, ctypes.byref(attrs)):
            raise RuntimeError("no such window: %r" % win)
        image = lib.XGetImage(dpy, win, 0, 0, attrs.width, attrs.height, _ALL_PLANES, _Z_PIXMAP)
        if not image:
            raise RuntimeError("XGetImage failed for window %r" % win)
        try:
            return _to_frame(image.contents)
        finally:
            lib.XDestroyImage(image)
    finally:
        lib.XCloseDisplay(dpy)


def _to_frame(img):
    step = img.bits_per_pixel // 8
    if step not in (2, 3, 4):
        raise RuntimeError("unsupported pixel size: %d bits" % img.bits_per_pixel)
    raw = ctypes.string_at(img.data, img.bytes_per_line * img.height)
    masks = (img.red_mask, img.green_mask, img.blue_mask)
    if step == 4 and masks == (0xFF0000, 0xFF00, 0xFF):
        return Frame(img.width, img.height, _bgrx_to_rgb(raw, img))
    return Frame(img.width, img.height, _masked_to_rgb(raw, img, step, masks))


def _bgrx_to_rgb(raw, img):
    # The usual 24-bit TrueColor layout: one 32-bit word per pixel.
    width = img.width
    little = img.byte_order == 0
    out = bytearray(width * img.height * 3)
    for y in range(img.height):
        row = raw[y * img.bytes_per_line:y * img.bytes_per_line + width * 4]
        dst = y * width * 3
        for channel, offset in enumerate((2, 1, 0) if little else (1, 2, 3)):
            out[dst + channel:dst + width * 3:3] = row[offset::4]
    return bytes(out)


def _masked_to_rgb(raw, img, step, masks):
    order = "little" if img.byte_order == 0 else "big"
    out = bytearray(img.width * img.height * 3)
    o = 0
    for y in range(img.height):
        row = y * img.bytes_per_line
        for x in range(img.width):
            value = int.from_bytes(raw[row + x * step:row + x * step + step], order)
            out[o:o + 3] = bytes(_channel(value, m) for m in masks)
            o += 3
    return bytes(out)


def start_x_server():
    """Start an Xvfb of the caller's own; returns (display name, process).

    -displayfd lets Xvfb pick a free display number and write it once it
    accepts connections; an empty read means it died first."""
    read_end, write_end = os.pipe()
    try:
        server = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-noreset", "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    finally:
        os.close(write_end)
    with os.fdopen(read_end) as numbers:
        number = numbers.readline().strip()
    if not number:
        server.wait()
        raise RuntimeError("Xvfb exited with status %s before it took connections" % server.returncode)
    return ":" + number, server


def find_window(title, timeout=10):
    """Id of the visible window whose title matches title (a regular expression),
    waiting up to timeout seconds for it to appear."""
    result = subprocess.run(
        ["xdotool", "search", "--sync", "--onlyvisible", "--name", title],
        capture_output=True, text=True, timeout=timeout, check=True)
    return int(result.stdout.split()[0])
