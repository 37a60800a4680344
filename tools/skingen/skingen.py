#!/usr/bin/env python3
"""Draws the sample skin and writes its configuration.

    python3 tools/skingen/skingen.py skins/sample

Writes into the given folder: cg.txt (code page 936), main1.png (launcher
background), style.png (sprite sheet of the game window), logo.png, and the
three looks <n>_n.png, <n>_d.png, <n>_o.png of every launcher link button,
and beside the launcher's, the frame's and the buttons' pictures their doubled
twins <name>@2x.png for screens of 150 % and more: the same drawing made at
twice the resolution (every coordinate below stays in 96-DPI pixels; K says
how many output pixels each one has), not the 1x picture scaled.

Needs Pillow (Debian package python3-pil) and two font packages that the
project's machines already carry: fonts-wqy-microhei (Chinese labels) and
fonts-dejavu-core (the Latin word mark).  If the python3 first on PATH has no
Pillow but Debian's /usr/bin/python3 has, the script re-runs itself there.

The output is deterministic: no clock, no unseeded randomness, fixed PNG
settings.  The same Pillow, zlib and font files give the same bytes, so the
generated files are committed and a re-run shows up in git only when this
script changed.

Everything that cg.txt says about a picture (sprite-sheet rectangles, button
sizes, link positions) comes from the same tables the drawing code uses, so
the two cannot drift apart.  Edit the tables below, re-run, commit.
"""

import math
import os
import random
import sys

try:
    from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont
except ImportError:
    _debian = "/usr/bin/python3"
    if os.path.exists(_debian) and not os.environ.get("SKINGEN_REEXEC"):
        os.environ["SKINGEN_REEXEC"] = "1"
        os.execv(_debian, [_debian] + sys.argv)
    sys.exit("skingen: Pillow is missing; install it with: apt-get install python3-pil")

BOX = Image.Resampling.BOX
NEAREST = Image.Resampling.NEAREST

FONT_CJK = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"
FONT_SERIF_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"
FONT_SANS_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FONT_PACKAGES = {FONT_CJK: "fonts-wqy-microhei",
                 FONT_SERIF_BOLD: "fonts-dejavu-core",
                 FONT_SANS_BOLD: "fonts-dejavu-core"}

_font_cache = {}

# Output pixels per pixel of the drawing's coordinates: 1 for the pictures,
# 2 for their @2x twins.  Everything that makes or measures an image goes
# through the helpers below, which apply it.
K = 1


def font(path, size):
    key = (path, size, K)
    if key not in _font_cache:
        if not os.path.exists(path):
            sys.exit("skingen: font %s is missing; install it with: apt-get install %s"
                     % (path, FONT_PACKAGES[path]))
        _font_cache[key] = ImageFont.truetype(path, size * K)
    return _font_cache[key]


def new(mode, size, colour=0):
    """A new image of `size` drawing pixels."""
    return Image.new(mode, (size[0] * K, size[1] * K), colour)


def box_k(b):
    """A box (or point) of drawing pixels in output pixels."""
    return tuple(v * K for v in b)


def pixel_box(x0, y0, x1, y1):
    """Pillow's inclusive rectangle covering drawing pixels x0..x1, y0..y1."""
    return (x0 * K, y0 * K, x1 * K + K - 1, y1 * K + K - 1)


def blur(radius):
    return ImageFilter.GaussianBlur(radius * K)


def max_filter(size):
    n = size * K
    return ImageFilter.MaxFilter(n if n % 2 else n + 1)


def shift(im, dx, dy):
    return ImageChops.offset(im, dx * K, dy * K)


def size_of(im):
    """An image's size in drawing pixels."""
    return im.size[0] // K, im.size[1] // K


# --------------------------------------------------------------------------
# Settings that end up in cg.txt.  Tests of the client check edge cases
# against several of these values (see skins/sample/README.md); keep them.

DEV = "http://127.0.0.1:8765"

GLOBAL = {
    "title": "Tamsel-Online",
    "firstUrl": "",
    "gameheader": "/game/enter",
    "gameSiteDomain": "127.0.0.1",
    "urlplatform": DEV + "/api/platform",
    "platform": "tamsel",
    "gkey": "demo-game",
    "skey": "",
    "sign": "dev-signing-key",
    "server": "127.0.0.1",
    "port": 8765,
    "versionUrl": "/update/version.txt",
    "exeUrl": "/update/Launcher.exe",
    "version": "1.0.0",
    "closeMsg": "确定要退出游戏吗？",
    "clearFlashTitle": "清除缓存",
    "clearFlashMsg": "清除缓存会删除浏览器保存的游戏文件，下次进入游戏时需要重新下载。确定要清除吗？",
    "notityTitle": "Tamsel-Online（Alt+D 显示窗口）",
    "notifyCloseTitle": "Tamsel-Online 仍在后台运行",
    "minGameWidth": 1100,
    "minGameHeight": 650,
}

# Byte capacities of the client's text fields (terminator included); the
# generator refuses a value that would be cut.
CAPACITY = {"title": 128, "firstUrl": 128, "notityTitle": 64, "notifyCloseTitle": 64,
            "clearFlashTitle": 64, "clearFlashMsg": 128, "versionUrl": 128,
            "exeUrl": 128, "server": 64, "version": 64, "closeMsg": 64,
            "gameheader": 64, "urlplatform": 255, "platform": 255, "gkey": 255,
            "skey": 255, "sign": 255}


def colorref(rgb):
    """The INI's colour format: a decimal number 0x00BBGGRR."""
    r, g, b = rgb
    return r | (g << 8) | (b << 16)


# --------------------------------------------------------------------------
# Palette.  The client itself paints some things in fixed colours: the title
# text area is filled with (82, 7, 11) before the text is drawn, the GM chat
# window has the same background with a (139, 111, 47) frame, the server
# panel is black with bronze labels.  The skin is built around them so those
# fills do not show as blocks.

MAROON = (82, 7, 11)
BRONZE = (139, 111, 47)
GOLD_RING = (160, 126, 58)
EDGE_DARK = (24, 3, 4)
TITLE_TEXT = (250, 226, 170)

# The title bar, row by row (27 rows: its height is the height of the top
# frame pieces).  It is the same in every column, because the client stretches
# the top piece sideways.  Rows 6..21 are exactly MAROON: the title text area
# sits there and is filled with that colour by the client.
BAR = ([EDGE_DARK, GOLD_RING, (112, 22, 22), (102, 17, 19), (94, 12, 15), (87, 9, 12)]
       + [MAROON] * 16
       + [(76, 6, 10), (70, 5, 9), (62, 4, 8), (36, 3, 5), BRONZE])
BAR_HEIGHT = len(BAR)
assert BAR_HEIGHT == 27

TITLE_RECT = (38, 6, 320, 16)           # titlex, titley, titleWidth, titleHeight
LOGO_POS = (8, 2)                        # logx, logy
LOGO_SIZE = (24, 23)
assert all(BAR[y] == MAROON for y in range(TITLE_RECT[1], TITLE_RECT[1] + TITLE_RECT[3]))

# --------------------------------------------------------------------------
# Sprite sheet: every game picture (gamePic<n>) with its place.  Button
# pictures hold three frames under each other: normal, pressed, hover.

SHEET_SIZE = (412, 120)
FRAMES3 = 3
GAP = 3                                  # the pictures' `interval`

# number: (x, y, width, height, interval, count, what it is)
PICTURES = {
    1: (0, 35, 28, 26, GAP, FRAMES3, "maximise button"),
    2: (28, 35, 28, 26, GAP, FRAMES3, "restore button"),
    3: (56, 35, 28, 26, GAP, FRAMES3, "minimise button"),
    4: (84, 35, 28, 26, GAP, FRAMES3, "close button (also the GM chat window's close button)"),
    5: (294, 35, 43, 22, GAP, FRAMES3, "GM chat button (stretched to the GM's name)"),
    6: (112, 35, 28, 26, GAP, FRAMES3, "hide-to-tray button"),
    7: (140, 35, 28, 26, GAP, FRAMES3, "full-screen button"),
    8: (170, 35, 60, 22, GAP, FRAMES3, "text button (caption from the button's title)"),
    9: (0, 0, 6, 27, 0, 1, "frame: top-left corner"),
    10: (8, 0, 58, 27, 0, 1, "frame: top band, the title bar (stretched sideways)"),
    11: (68, 0, 6, 27, 0, 1, "frame: top-right corner"),
    12: (76, 0, 3, 2, 0, 1, "frame: left side (stretched downwards)"),
    13: (81, 0, 3, 2, 0, 1, "frame: right side (stretched downwards)"),
    14: (86, 0, 4, 5, 0, 1, "frame: bottom-left corner"),
    15: (92, 0, 2, 3, 0, 1, "frame: bottom band (stretched sideways)"),
    16: (96, 0, 4, 5, 0, 1, "frame: bottom-right corner"),
    17: (232, 35, 60, 22, GAP, FRAMES3, "gold text button (recharge; server list anchor)"),
    18: (339, 35, 70, 22, GAP, FRAMES3, "server panel's change-server button (stretched)"),
}
EDGE_PICTURES = [9, 10, 11, 12, 13, 14, 15, 16]   # edgeImage1..8

# Text buttons use these caption colours (the `color` key).
TEXT_BUTTON_CAPTION = (240, 214, 160)
GOLD_BUTTON_CAPTION = (84, 14, 12)
GM_CAPTION = (255, 236, 170)

# The title bar buttons (gamebutton<n>), in section order.  x < 0 counts from
# the window's right edge; the server list anchor (type 13) counts from the
# left.  Icon buttons sit at y 0 and cover title-bar rows 0..25, the text
# buttons sit at y 2.
BUTTONS = [
    dict(type=5, x=-28, y=0, image=4, tips="关闭", note="关闭（需确认）"),
    dict(type=6, x=-56, y=0, image=1, tips="最大化", note="最大化（还原状态时显示）"),
    dict(type=10, x=-56, y=0, image=2, tips="还原", note="还原（最大化状态时显示）"),
    dict(type=7, x=-84, y=0, image=3, tips="最小化", note="最小化"),
    dict(type=8, x=-112, y=0, image=6, shortCut=9, tips="隐藏到托盘（Alt+D）",
         note="隐藏到托盘；shortCut=9 即 Alt+D，再按一次恢复窗口"),
    dict(type=11, x=-140, y=0, image=7, shortCut=8, tips="全屏（F8）", note="切换全屏（F8）"),
    dict(type=16, x=-210, y=2, image=8, title="清除缓存", color=TEXT_BUTTON_CAPTION,
         tips="清除浏览器缓存", note="清除缓存（需确认）"),
    dict(type=15, x=-272, y=2, image=8, title="刷新游戏", color=TEXT_BUTTON_CAPTION,
         tips="重新载入游戏页面", note="刷新游戏页面"),
    dict(type=12, x=-334, y=2, image=8, title="客服中心", color=TEXT_BUTTON_CAPTION,
         url=DEV + "/service", tips="联系客服", note="客服中心（页面可替换其地址）"),
    dict(type=1, x=-396, y=2, image=17, title="充值", color=GOLD_BUTTON_CAPTION,
         url=DEV + "/pay", tips="账号充值", note="充值页面"),
    dict(type=1, x=-458, y=2, image=8, title="官网", color=TEXT_BUTTON_CAPTION,
         url=DEV + "/", tips="打开官方网站", note="官方网站"),
    dict(type=13, x=404, y=2, image=17, title="选服", color=GOLD_BUTTON_CAPTION,
         tips="选择服务器", note="服务器列表：按钮本身不显示，只决定列表面板的位置（x 从左边缘计算）"),
    dict(type=14, x=-555, y=2, image=5, title="GM", color=GM_CAPTION, tips="与GM在线交谈",
         note="GM 聊天：游戏页面报告 GM 后才显示，宽度随 GM 名字变化，右端位置不变"),
]

MENUS = [dict(title="全屏", type=3, shortCut=11)]

# --------------------------------------------------------------------------
# Launcher window (main1.png) layout, in pixels of the picture.

LAUNCHER_SIZE = (1243, 784)
PANEL = (14, 10, 1229, 768)              # the opaque window body; the rest is shadow
PANEL_RADIUS = 18
PAGE = (818, 156, 372, 436)              # the login page area: x, y, width, height
BAR_TOP = 622                            # top of the bottom strip with the link buttons

LINK_BUTTON_SIZE = (170, 52)
CAPTION_BUTTON_SIZE = (32, 26)

# The launcher links (link<n>), in section order.
LINKS = [
    dict(type=1, url=DEV + "/", x=40, y=648, label="官方网站", icon="home", note="官方网站"),
    dict(type=1, url=DEV + "/register", x=224, y=648, label="注册账号", icon="user",
         note="注册账号"),
    dict(type=1, url=DEV + "/pay", x=408, y=648, label="账号充值", icon="coin", accent=True,
         note="账号充值"),
    dict(type=1, url=DEV + "/forum", x=592, y=648, label="游戏论坛", icon="chat",
         note="游戏论坛"),
    dict(type=4, url=DEV + "/login", x=PAGE[0], y=PAGE[1], width=PAGE[2], height=PAGE[3],
         note="登录页面（嵌入的网页区域）"),
    # No url key here on purpose: the client's default for a missing address
    # is "_blank", and its tests check that default on link6.
    dict(type=2, url=None, x=1150, y=22, icon="min", note="最小化"),
    # An empty url: the close button opens nothing.
    dict(type=3, url="", x=1186, y=22, icon="close", note="关闭"),
]


# --------------------------------------------------------------------------
# Drawing helpers.  Shapes are drawn as coverage masks four times larger and
# box-filtered down, which gives antialiased edges with plain Pillow.

SS = 4


def lerp(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(len(a)))


def stops_at(stops, t):
    if t <= stops[0][0]:
        return stops[0][1]
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            return lerp(c0, c1, (t - t0) / (t1 - t0) if t1 > t0 else 0)
    return stops[-1][1]


def vgrad(w, h, stops, y0=0, span=None):
    """A vertical gradient w x h; row y has the colour at (y - y0 + .5) / span."""
    span = span or h
    col = Image.new("RGB", (1, h * K))
    for y in range(h * K):
        col.putpixel((0, y), stops_at(stops, ((y + 0.5) / K - y0) / span))
    return col.resize((w * K, h * K), NEAREST)


def rows_image(w, rows):
    """An image w wide whose row y has the colour rows[y]."""
    col = Image.new("RGB", (1, len(rows) * K))
    for y in range(len(rows) * K):
        col.putpixel((0, y), rows[y // K])
    return col.resize((w * K, len(rows) * K), NEAREST)


def rrect_points(box, radii):
    x0, y0, x1, y1 = box
    tl, tr, br, bl = radii
    pts = []

    def arc(cx, cy, r, a0, a1):
        if r <= 0:
            pts.append((cx, cy))
            return
        n = max(3, int(r * 4))
        for i in range(n + 1):
            a = math.radians(a0 + (a1 - a0) * i / n)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))

    arc(x0 + tl, y0 + tl, tl, 180, 270)
    arc(x1 - tr, y0 + tr, tr, 270, 360)
    arc(x1 - br, y1 - br, br, 0, 90)
    arc(x0 + bl, y1 - bl, bl, 90, 180)
    return pts


class Mask:
    """A coverage mask in final-pixel coordinates (pixel i spans [i, i + 1))."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.im = Image.new("L", (w * SS * K, h * SS * K), 0)
        self.d = ImageDraw.Draw(self.im)

    @staticmethod
    def _p(pts):
        return [(x * SS * K - 0.5, y * SS * K - 0.5) for x, y in pts]

    def poly(self, pts, fill=255):
        self.d.polygon(self._p(pts), fill=fill)
        return self

    def rect(self, box, fill=255):
        return self.rrect(box, 0, fill)

    def rrect(self, box, r, fill=255):
        # Pillow fills polygons including their outline, half a (large) pixel
        # beyond the true edge; pulling the outline in by that much makes
        # straight edges land exactly on pixel boundaries.
        e = 0.5 / (SS * K)
        radii = r if isinstance(r, tuple) else (r, r, r, r)
        x0, y0, x1, y1 = box
        pts = rrect_points((x0 + e, y0 + e, x1 - e, y1 - e), [max(0, q - e) for q in radii])
        return self.poly(pts, fill)

    def ellipse(self, cx, cy, rx, ry, fill=255):
        s = SS * K
        self.d.ellipse([(cx - rx) * s, (cy - ry) * s, (cx + rx) * s - 1, (cy + ry) * s - 1], fill=fill)
        return self

    def line(self, pts, width, fill=255):
        w = max(1, int(round(width * SS * K)))
        self.d.line(self._p(pts), fill=fill, width=w, joint="curve")
        r = width / 2
        for x, y in (pts[0], pts[-1]):       # round caps
            self.ellipse(x, y, r, r, fill)
        return self

    def ring(self, box, r, width):
        """The outline of a rounded rectangle, `width` pixels thick, inside box."""
        inner = Mask(self.w, self.h)
        x0, y0, x1, y1 = box
        inner.rrect((x0 + width, y0 + width, x1 - width, y1 - width), max(0, r - width))
        outer = Mask(self.w, self.h)
        outer.rrect(box, r)
        self.im = ImageChops.lighter(self.im, ImageChops.subtract(outer.im, inner.im))
        self.d = ImageDraw.Draw(self.im)
        return self

    def cut(self, other):
        self.im = ImageChops.subtract(self.im, other.im)
        self.d = ImageDraw.Draw(self.im)
        return self

    def get(self, offset=(0, 0)):
        m = self.im.resize((self.w * K, self.h * K), BOX)
        if offset != (0, 0):
            m = shift(m, *offset)
        return m


def text_mask(size, xy, text, fnt, anchor="la"):
    m = new("L", size)
    ImageDraw.Draw(m).text(box_k(xy), text, fill=255, font=fnt, anchor=anchor)
    return m


def paint(base, fill, mask, opacity=1.0):
    """Blends fill (a colour or an image of base's size) onto base through mask."""
    if opacity < 1.0:
        mask = mask.point(lambda v: int(v * opacity + 0.5))
    if isinstance(fill, tuple):
        base.paste(fill, (0, 0, base.width, base.height), mask)
    else:
        base.paste(fill, (0, 0), mask)


def scaled(mask, opacity):
    return mask.point(lambda v: int(v * opacity + 0.5))


def no_key_black(im):
    """The launcher's child windows sit on a dialog whose pure black is the
    transparent key colour; a pure black pixel in a button would be a hole."""
    r, g, b = im.split()[:3]
    black = ImageChops.lighter(ImageChops.lighter(r, g), b).point(lambda v: 255 if v == 0 else 0)
    im.paste((1, 1, 1), (0, 0, im.width, im.height), black)
    return im


# --------------------------------------------------------------------------
# Icons, drawn into a Mask in the coordinates of their button.

def icon_close(m, cx, cy, s=4.5, w=1.7):
    m.line([(cx - s, cy - s), (cx + s, cy + s)], w)
    m.line([(cx + s, cy - s), (cx - s, cy + s)], w)


def icon_maximise(m, cx, cy):
    outer = (cx - 5.5, cy - 5.5, cx + 5.5, cy + 5.5)
    m.rect(outer)
    m.cut(Mask(m.w, m.h).rect((outer[0] + 1.4, outer[1] + 2.4, outer[2] - 1.4, outer[3] - 1.4)))


def icon_restore(m, cx, cy):
    back = (cx - 2.5, cy - 7, cx + 6, cy + 1.5)
    front = (cx - 6, cy - 3.5, cx + 2.5, cy + 5)
    b = Mask(m.w, m.h).rect(back).cut(
        Mask(m.w, m.h).rect((back[0] + 1.4, back[1] + 2.2, back[2] - 1.4, back[3] - 1.4)))
    b.cut(Mask(m.w, m.h).rect((front[0], front[1] - 0.01, front[2] + 1.2, front[3] + 1.2)))
    m.im = ImageChops.lighter(m.im, b.im)
    m.d = ImageDraw.Draw(m.im)
    m.rect(front)
    m.cut(Mask(m.w, m.h).rect((front[0] + 1.4, front[1] + 2.2, front[2] - 1.4, front[3] - 1.4)))


def icon_minimise(m, cx, cy):
    m.rect((cx - 5.5, cy + 3, cx + 5.5, cy + 5))


def icon_tray(m, cx, cy):
    m.line([(cx, cy - 7), (cx, cy + 1.5)], 1.6)
    m.line([(cx - 3.6, cy - 2), (cx, cy + 1.8), (cx + 3.6, cy - 2)], 1.6)
    m.line([(cx - 6, cy + 1.5), (cx - 6, cy + 6), (cx + 6, cy + 6), (cx + 6, cy + 1.5)], 1.5)


def icon_fullscreen(m, cx, cy):
    x0, y0, x1, y1, a = cx - 6, cy - 6, cx + 6, cy + 6, 4
    w = 1.6
    m.line([(x0, y0 + a), (x0, y0), (x0 + a, y0)], w)
    m.line([(x1 - a, y0), (x1, y0), (x1, y0 + a)], w)
    m.line([(x1, y1 - a), (x1, y1), (x1 - a, y1)], w)
    m.line([(x0 + a, y1), (x0, y1), (x0, y1 - a)], w)


def icon_home(m, ox, oy):
    m.line([(ox + 2, oy + 12), (ox + 12, oy + 3), (ox + 22, oy + 12)], 2.2)
    m.ring((ox + 5, oy + 10, ox + 19, oy + 22), 1, 2)
    m.rect((ox + 10, oy + 15, ox + 14, oy + 22))


def icon_user(m, ox, oy):
    m.ellipse(ox + 9, oy + 7.5, 4.2, 4.2)
    m.rrect((ox + 2, oy + 13.5, ox + 16, oy + 22), (6, 6, 1.5, 1.5))
    m.line([(ox + 20, oy + 4), (ox + 20, oy + 12)], 2.2)
    m.line([(ox + 16, oy + 8), (ox + 24, oy + 8)], 2.2)


def icon_coin(m, ox, oy):
    cx, cy = ox + 12, oy + 12.5
    m.ellipse(cx, cy, 10, 10)
    m.cut(Mask(m.w, m.h).ellipse(cx, cy, 8, 8))
    m.line([(cx - 3.6, cy - 5), (cx, cy - 0.5), (cx + 3.6, cy - 5)], 1.7)
    m.line([(cx, cy - 0.5), (cx, cy + 5.5)], 1.7)
    m.line([(cx - 3.4, cy + 0.8), (cx + 3.4, cy + 0.8)], 1.5)
    m.line([(cx - 3.4, cy + 3.4), (cx + 3.4, cy + 3.4)], 1.5)


def icon_chat(m, ox, oy):
    back = Mask(m.w, m.h)
    back.ring((ox + 8, oy + 8, ox + 24, oy + 19), 3, 1.8)
    back.poly([(ox + 18, oy + 18), (ox + 21.5, oy + 23), (ox + 21.5, oy + 18)])
    front = Mask(m.w, m.h)
    front.rrect((ox + 0, oy + 2, ox + 16, oy + 13.5), 3)
    front.poly([(ox + 3, oy + 13), (ox + 3, oy + 18), (ox + 8, oy + 13)])
    halo = Mask(m.w, m.h)
    halo.rrect((ox - 1.5, oy + 0.5, ox + 17.5, oy + 15), 4)
    halo.poly([(ox + 1.5, oy + 13), (ox + 1.5, oy + 20.5), (ox + 9.5, oy + 13)])
    back.cut(halo)
    m.im = ImageChops.lighter(ImageChops.lighter(m.im, back.im), front.im)
    m.d = ImageDraw.Draw(m.im)


TITLE_ICONS = {1: icon_maximise, 2: icon_restore, 3: icon_minimise, 4: icon_close,
               6: icon_tray, 7: icon_fullscreen}


# --------------------------------------------------------------------------
# Game window frame and sprite sheet.

def frame_pieces():
    """Draws a small whole window frame and cuts the eight pieces from it, so
    that the pieces join exactly when the client puts them together.

    Outside the rounded top corners the pieces are transparent.  Their colour
    there is black, the colour the client fills its window with, and the
    antialiased rim is blended onto black too: a client that copies the pixels
    without blending (as a plain GDI blit does) shows the same picture as one
    that blends them."""
    w, h = 70, 40
    radius = 5
    corners = (radius, radius, 0, 0)
    outer = Mask(w, h).rrect((0, 0, w, h), corners).get()
    ring = Mask(w, h).rrect((1, 1, w - 1, h - 1), tuple(max(0, c - 1) for c in corners)).get()
    body = Mask(w, h).rrect((2, 2, w - 2, h - 2), tuple(max(0, c - 2) for c in corners)).get()

    img = new("RGB", (w, h), (0, 0, 0))
    paint(img, EDGE_DARK, outer)
    paint(img, GOLD_RING, ring)
    body_rows = [BAR[max(2, y)] if y < BAR_HEIGHT else MAROON for y in range(h)]
    paint(img, rows_image(w, body_rows), body)
    img.paste((0, 0, 0), box_k((3, BAR_HEIGHT, w - 3, h - 3)))      # where the game page lies
    img = img.convert("RGBA")
    img.putalpha(outer)

    cut = lambda x, y, cw, ch: img.crop(box_k((x, y, x + cw, y + ch)))
    sizes = {n: PICTURES[n][2:4] for n in EDGE_PICTURES}
    pieces = {
        9: cut(0, 0, *sizes[9]),
        10: cut(6, 0, *sizes[10]),
        11: cut(w - sizes[11][0], 0, *sizes[11]),
        12: cut(0, BAR_HEIGHT, *sizes[12]),
        13: cut(w - sizes[13][0], BAR_HEIGHT, *sizes[13]),
        14: cut(0, h - sizes[14][1], *sizes[14]),
        15: cut(6, h - sizes[15][1], *sizes[15]),
        16: cut(w - sizes[16][0], h - sizes[16][1], *sizes[16]),
    }
    assert size_of(pieces[10]) == (58, 27)
    return pieces


def bar_backdrop(w, h, top):
    """The title bar behind a picture that the client shows at y = top."""
    return rows_image(w, BAR[top:top + h])


def icon_button_frames(number):
    """Normal, pressed and hover look of a title-bar icon button: the icon
    sits on the bar itself, a plate lights up under the mouse.  The frames
    are opaque and carry the bar's own rows as their background, so they fit
    the bar whether or not the client blends them."""
    _, _, w, h, _, _, _ = PICTURES[number]
    danger = number == 4
    frames = []
    for state in ("normal", "pressed", "hover"):
        im = bar_backdrop(w, h, 0)
        plate = Mask(w, h).rrect((2, 3, w - 2, h - 2), 4)
        if state == "hover":
            stops = [(0, (214, 54, 46)), (1, (168, 26, 24))] if danger else \
                    [(0, (150, 42, 36)), (1, (110, 22, 22))]
            paint(im, vgrad(w, h, stops, 3, h - 5), plate.get())
            edge = Mask(w, h).ring((2, 3, w - 2, h - 2), 4, 1).get()
            paint(im, (255, 170, 150) if danger else (214, 172, 92), edge, 0.55)
        elif state == "pressed":
            stops = [(0, (120, 14, 14)), (1, (140, 20, 20))] if danger else \
                    [(0, (44, 4, 6)), (1, (60, 6, 9))]
            paint(im, vgrad(w, h, stops, 3, h - 5), plate.get())
            edge = Mask(w, h).ring((2, 3, w - 2, h - 2), 4, 1).get()
            paint(im, BRONZE, edge, 0.6)
        icon = Mask(w, h)
        TITLE_ICONS[number](icon, w / 2, 13.5)
        shift = (1, 1) if state == "pressed" else (0, 0)
        colour = {"normal": (232, 204, 146), "pressed": (214, 180, 120),
                  "hover": (255, 255, 255) if danger else (255, 240, 206)}[state]
        paint(im, colour, icon.get(shift))
        frames.append(im)
    return frames


def plate_button_frames(w, h, backdrop, looks, radius=4):
    """Three looks of a plate button; looks[state] = (top, bottom, border, highlight)."""
    frames = []
    for state in ("normal", "pressed", "hover"):
        top, bottom, border, highlight = looks[state]
        im = backdrop.copy()
        box = (0, 0, w, h)
        paint(im, vgrad(w, h, [(0, top), (1, bottom)]), Mask(w, h).rrect(box, radius).get())
        if highlight:
            hl = Mask(w, h).rect((radius, 1, w - radius, 2)).get()
            paint(im, (255, 240, 210), hl, highlight)
        paint(im, border, Mask(w, h).ring(box, radius, 1).get())
        frames.append(im)
    return frames


def text_button_frames(number):
    _, _, w, h, _, _, _ = PICTURES[number]
    backdrop = bar_backdrop(w, h, 2)
    if number == 17:
        looks = {"normal": ((236, 196, 104), (178, 128, 52), (106, 62, 20), 0.35),
                 "pressed": ((164, 114, 44), (196, 146, 62), (92, 52, 16), 0),
                 "hover": ((254, 220, 134), (210, 158, 70), (124, 74, 26), 0.45)}
    else:
        looks = {"normal": ((100, 20, 22), (70, 8, 12), (132, 98, 46), 0.12),
                 "pressed": ((46, 5, 8), (64, 8, 12), (139, 111, 47), 0),
                 "hover": ((152, 42, 36), (106, 20, 20), (222, 182, 98), 0.25)}
    return plate_button_frames(w, h, backdrop, looks)


def gm_button_frames(number):
    # The client stretches this picture to the width of the GM's name and
    # blinks it by swapping the hover and normal looks, so the two differ
    # strongly and there is no icon to distort.
    _, _, w, h, _, _, _ = PICTURES[number]
    looks = {"normal": ((36, 104, 80), (18, 62, 46), (190, 160, 86), 0.2),
             "pressed": ((14, 44, 32), (24, 70, 52), (150, 120, 60), 0),
             "hover": ((236, 132, 44), (196, 76, 22), (255, 222, 150), 0.4)}
    return plate_button_frames(w, h, bar_backdrop(w, h, 2), looks, radius=5)


def change_button_frames(number):
    # Sits on the server panel, whose background is black.
    _, _, w, h, _, _, _ = PICTURES[number]
    looks = {"normal": ((116, 82, 38), (66, 42, 18), (198, 158, 86), 0.18),
             "pressed": ((54, 34, 14), (84, 58, 26), (150, 116, 60), 0),
             "hover": ((152, 110, 52), (94, 62, 28), (238, 198, 112), 0.3)}
    return plate_button_frames(w, h, new("RGB", (w, h), (0, 0, 0)), looks)


def draw_sheet():
    sheet = new("RGBA", SHEET_SIZE, (0, 0, 0, 0))
    drawn = dict(frame_pieces())
    for n in TITLE_ICONS:
        drawn[n] = icon_button_frames(n)
    drawn[5] = gm_button_frames(5)
    drawn[8] = text_button_frames(8)
    drawn[17] = text_button_frames(17)
    drawn[18] = change_button_frames(18)
    assert sorted(drawn) == sorted(PICTURES)
    for n, (x, y, w, h, gap, count, _) in PICTURES.items():
        frames = drawn[n] if isinstance(drawn[n], list) else [drawn[n]]
        assert len(frames) == count
        for k, frame in enumerate(frames):
            assert frame.size == (w * K, h * K), (n, frame.size)
            fy = y + k * (h + gap)
            assert 0 <= x and x + w <= SHEET_SIZE[0] and 0 <= fy and fy + h <= SHEET_SIZE[1], n
            sheet.paste(frame.convert("RGBA"), box_k((x, fy)))
    return sheet


def draw_medallion(size, backdrop):
    """The game's emblem: a gold medallion with a T."""
    w, h = size
    im = backdrop.copy()
    cx, cy = w / 2, h / 2
    r = min(w, h) / 2 - 0.5
    s = r / 11.0
    paint(im, (40, 4, 6), Mask(w, h).ellipse(cx, cy + 0.6 * s, r, r).get(), 0.6)
    paint(im, vgrad(w, h, [(0, (255, 228, 150)), (0.5, (206, 156, 70)), (1, (130, 86, 30))]),
          Mask(w, h).ellipse(cx, cy, r, r).get())
    paint(im, vgrad(w, h, [(0, (132, 24, 24)), (1, (58, 6, 10))]),
          Mask(w, h).ellipse(cx, cy, r - 2.1 * s, r - 2.1 * s).get())
    t = Mask(w, h)
    t.rect((cx - 4.8 * s, cy - 5.2 * s, cx + 4.8 * s, cy - 3.0 * s))
    t.rect((cx - 1.15 * s, cy - 5.2 * s, cx + 1.15 * s, cy + 5.0 * s))
    t.rect((cx - 2.8 * s, cy + 4.0 * s, cx + 2.8 * s, cy + 5.4 * s))
    paint(im, vgrad(w, h, [(0, (255, 236, 170)), (1, (214, 164, 80))]), t.get())
    return im


def draw_logo():
    return draw_medallion(LOGO_SIZE, bar_backdrop(LOGO_SIZE[0], LOGO_SIZE[1], LOGO_POS[1]))


# --------------------------------------------------------------------------
# Launcher background.

def ridge_line(rng, width, base, waves):
    params = [(rng.uniform(0, 2 * math.pi), length, amp) for length, amp in waves]
    # 1 - 2|sin| has sharp crests and round troughs: peaks, not dunes.
    return [base - sum(a * (1 - 2 * abs(math.sin(x * math.pi / length + p)))
                       for p, length, a in params)
            for x in range(width + 1)]


def draw_castle(m, x, base):
    """A castle silhouette standing on `base`, its keep's left edge at x."""
    def tower(x0, x1, top, roof):
        m.rect((x0, top, x1, base))
        mid = (x0 + x1) / 2
        m.poly([(x0 - 3, top + 1), (mid, top - roof), (x1 + 3, top + 1)])
        m.line([(mid, top - roof), (mid, top - roof - 10)], 1.5)
        m.poly([(mid + 0.5, top - roof - 10), (mid + 9, top - roof - 7), (mid + 0.5, top - roof - 4)])

    m.rect((x + 10, base - 70, x + 150, base))                 # curtain wall
    for i in range(8):                                          # battlements
        m.rect((x + 12 + i * 18, base - 78, x + 22 + i * 18, base - 70))
    tower(x - 6, x + 22, base - 118, 34)
    tower(x + 56, x + 96, base - 168, 52)                       # keep
    tower(x + 126, x + 152, base - 128, 36)
    tower(x + 34, x + 52, base - 100, 24)
    tower(x + 102, x + 118, base - 108, 26)


def castle_windows(x, base):
    return [(x + 6, base - 100), (x + 72, base - 146), (x + 80, base - 146), (x + 76, base - 118),
            (x + 136, base - 110), (x + 41, base - 86), (x + 108, base - 92), (x + 76, base - 40)]


def draw_scene(w, h):
    rng = random.Random(20240917)
    img = vgrad(w, h, [(0.0, (12, 8, 30)), (0.25, (38, 16, 58)), (0.46, (104, 30, 60)),
                       (0.60, (196, 82, 62)), (0.68, (242, 150, 78)), (0.74, (250, 196, 120))])

    # Stars, fading out towards the glowing horizon.
    stars = new("L", (w, h))
    sd = ImageDraw.Draw(stars)
    for _ in range(260):
        x, y = rng.randrange(w), int(rng.random() ** 1.6 * 380)
        v = int(rng.uniform(60, 255) * max(0.0, 1 - y / 400))
        sd.rectangle(pixel_box(x, y, x, y), fill=v)
        if rng.random() < 0.12:
            for px, py in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                sd.rectangle(pixel_box(px, py, px, py), fill=v // 2)
    paint(img, (255, 246, 226), stars)

    # The moon and its halo.
    mx, my, mr = 650, 176, 44
    halo = new("L", (w, h))
    ImageDraw.Draw(halo).ellipse(box_k((mx - 120, my - 120, mx + 120, my + 120)), fill=120)
    paint(img, (255, 214, 170), halo.filter(blur(60)))
    paint(img, vgrad(w, h, [(0, (255, 248, 226)), (1, (250, 216, 170))], my - mr, 2 * mr),
          Mask(w, h).ellipse(mx, my, mr, mr).get())
    craters = Mask(w, h)
    for dx, dy, r in ((-14, -10, 9), (12, 8, 12), (-6, 20, 6), (18, -18, 5)):
        craters.ellipse(mx + dx, my + dy, r, r)
    paint(img, (228, 180, 140), craters.get(), 0.35)

    # Mountain ranges, far to near, each with warm haze at its foot.
    ranges = [
        (420, [(260, 34), (120, 14), (47, 5)], (126, 52, 92)),
        (480, [(330, 46), (140, 20), (61, 8)], (86, 30, 66)),
        (545, [(410, 40), (170, 24), (73, 9)], (50, 14, 38)),
        (610, [(520, 30), (210, 16), (89, 7)], (26, 6, 18)),
    ]
    # The castle stands under the moon, right of the word mark, so that its
    # towers are outlined against the moon's halo.
    castle_x, castle_base = 476, 482
    for i, (base, waves, colour) in enumerate(ranges):
        ridge = ridge_line(rng, w, base, waves)
        if i == 1:
            # Raise a hill under the castle so that it stands on rock, not on
            # a ledge: flat under its walls, falling away on both sides.
            centre, half = castle_x + 73, 80
            for x in range(w + 1):
                d = max(0, abs(x - centre) - half)
                rock = 3 * (1 - 2 * abs(math.sin(x * math.pi / 23.0))) if d else 0
                ridge[x] = min(ridge[x], castle_base - 4 + d * d / 45.0 - rock)
        m = Mask(w, h)
        m.poly([(0, h)] + [(x, ridge[x]) for x in range(0, w + 1, 3)] + [(w, h)])
        if i == 1:
            draw_castle(m, castle_x, castle_base)
        top = int(min(ridge))
        paint(img, vgrad(w, h, [(0, lerp(colour, (255, 255, 255), 0.05)), (1, colour)], top, 160),
              m.get())
        if i == 1:
            lit = new("L", (w, h))
            for x, y in castle_windows(castle_x, castle_base):
                ImageDraw.Draw(lit).rectangle(pixel_box(x - 1, y - 3, x + 1, y + 3), fill=255)
            glow = lit.filter(blur(4)).point(lambda v: min(255, v * 3))
            paint(img, (255, 170, 80), glow, 0.7)
            paint(img, (255, 228, 150), lit)
        # Warm haze in the valley below the ridge; a pure Gaussian band, so it
        # has no visible edge.
        fog = Image.new("L", (1, h * K), 0)
        for y in range(h * K):
            fy = (y + 0.5) / K - 0.5
            fog.putpixel((0, y), int(round(70 * math.exp(-((fy - base - 30) / 40.0) ** 2))))
        fog = fog.resize((w * K, h * K), NEAREST)
        haze = (250, 170, 120) if i < 2 else (150, 70, 80)
        paint(img, haze, fog, 0.8 if i < 3 else 0.3)

    # Darken the corners a little.
    vignette = new("L", (w, h))
    ImageDraw.Draw(vignette).ellipse(box_k((-w * 0.15, -h * 0.35, w * 1.15, h * 1.25)), fill=255)
    vignette = ImageChops.invert(vignette.filter(blur(120)))
    paint(img, (8, 2, 6), vignette, 0.75)
    return img


def draw_wordmark(img):
    w, h = size_of(img)
    x, y = 64, 82
    big = font(FONT_SERIF_BOLD, 108)
    m = text_mask((w, h), (x, y), "TAMSEL", big)
    shadow = shift(m, 3, 5).filter(blur(6))
    paint(img, (10, 2, 4), shadow, 0.85)
    glow = m.filter(max_filter(9)).filter(blur(10))
    paint(img, (255, 150, 60), glow, 0.35)
    outline = m.filter(max_filter(5))
    paint(img, (58, 12, 10), outline)
    bbox = tuple(v // K for v in m.getbbox())
    paint(img, vgrad(w, h, [(0, (255, 246, 204)), (0.45, (244, 200, 110)), (0.55, (206, 146, 60)),
                             (1, (255, 214, 130))], bbox[1], bbox[3] - bbox[1]), m)

    small = font(FONT_SANS_BOLD, 26)
    cx = (bbox[0] + bbox[2]) // 2
    letters = "ONLINE"
    spacing = 22
    widths = [small.getlength(c) / K for c in letters]
    total = sum(widths) + spacing * (len(letters) - 1)
    lx = cx - total / 2
    ly = bbox[3] + 18
    sm = new("L", (w, h))
    sdraw = ImageDraw.Draw(sm)
    for c, cw in zip(letters, widths):
        sdraw.text(box_k((lx, ly)), c, font=small, fill=255)
        lx += cw + spacing
    paint(img, (20, 4, 6), shift(sm, 2, 2).filter(blur(2)), 0.8)
    paint(img, (246, 222, 168), sm)
    rule = Mask(w, h)
    rule.rect((bbox[0] + 6, ly + 15, cx - total / 2 - 18, ly + 16))
    rule.rect((cx + total / 2 + 10, ly + 15, bbox[2] - 6, ly + 16))
    rule.poly([(cx - total / 2 - 12, ly + 15.5), (cx - total / 2 - 8, ly + 11.5),
               (cx - total / 2 - 4, ly + 15.5), (cx - total / 2 - 8, ly + 19.5)])
    paint(img, (226, 184, 100), rule.get())

    tag = font(FONT_CJK, 26)
    tm = text_mask((w, h), (cx, ly + 52), "热血征途 · 一触即发", tag, anchor="mt")
    paint(img, (20, 4, 6), shift(tm, 2, 2).filter(blur(2)), 0.9)
    paint(img, (255, 236, 200), tm)


def draw_login_frame(img):
    w, h = size_of(img)
    px, py, pw, ph = PAGE
    outer = (px - 20, py - 60, px + pw + 20, py + ph + 20)
    plate = Mask(w, h).rrect(outer, 12).get()
    paint(img, (0, 0, 0), plate.filter(blur(8)), 0.55)
    paint(img, vgrad(w, h, [(0, (58, 14, 20)), (1, (26, 6, 12))], outer[1], outer[3] - outer[1]),
          plate, 0.9)
    paint(img, (196, 154, 78), Mask(w, h).ring(outer, 12, 2).get())
    inner = (outer[0] + 5, outer[1] + 5, outer[2] - 5, outer[3] - 5)
    paint(img, (196, 154, 78), Mask(w, h).ring(inner, 8, 1).get(), 0.45)

    # Corner ornaments: small gold diamonds on the frame.
    orn = Mask(w, h)
    for x, y in ((outer[0], outer[1]), (outer[2], outer[1]), (outer[0], outer[3]), (outer[2], outer[3])):
        orn.poly([(x, y - 7), (x + 7, y), (x, y + 7), (x - 7, y)])
    paint(img, (58, 12, 10), orn.get())
    orn2 = Mask(w, h)
    for x, y in ((outer[0], outer[1]), (outer[2], outer[1]), (outer[0], outer[3]), (outer[2], outer[3])):
        orn2.poly([(x, y - 5), (x + 5, y), (x, y + 5), (x - 5, y)])
    paint(img, (236, 196, 110), orn2.get())

    # Heading above the page.
    cx = px + pw / 2
    hy = outer[1] + 30
    heading = text_mask((w, h), (cx, hy), "账 号 登 录", font(FONT_CJK, 22), anchor="mm")
    paint(img, (240, 206, 130), heading)
    rule = Mask(w, h)
    rule.rect((outer[0] + 40, hy, cx - 70, hy + 1))
    rule.rect((cx + 70, hy, outer[2] - 40, hy + 1))
    for x in (cx - 62, cx + 62):
        rule.poly([(x, hy - 3.5), (x + 4, hy + 0.5), (x, hy + 4.5), (x - 4, hy + 0.5)])
    paint(img, (196, 154, 78), rule.get())

    # The page area itself: the client keeps it hidden until the login page
    # has loaded, so the picture shows through meanwhile.
    page = (px, py, px + pw, py + ph)
    paint(img, vgrad(w, h, [(0, (34, 12, 18)), (1, (20, 6, 10))], py, ph),
          Mask(w, h).rect(page).get())
    paint(img, (120, 92, 50), Mask(w, h).ring((px - 1, py - 1, px + pw + 1, py + ph + 1), 0, 1).get())
    wait = text_mask((w, h), (cx, py + ph / 2), "正在打开登录页面……", font(FONT_CJK, 16),
                     anchor="mm")
    paint(img, (170, 140, 110), wait)


def draw_panel_chrome(img):
    w, h = size_of(img)
    x0, y0, x1, y1 = PANEL
    # Darker strip under the window's own caption row.
    top = new("L", (w, h))
    td = ImageDraw.Draw(top)
    for y in range(y0, y0 + 70):
        td.rectangle(pixel_box(x0, y, x1, y), fill=int(170 * (1 - (y - y0) / 70.0) ** 1.5))
    paint(img, (6, 2, 8), top)
    emblem = draw_medallion((30, 30), img.crop(box_k((30, 20, 60, 50))))
    img.paste(emblem, box_k((30, 20)))
    paint(img, (255, 236, 196), text_mask((w, h), (70, 35), "Tamsel-Online",
                                          font(FONT_SANS_BOLD, 16), anchor="lm"))
    paint(img, (214, 184, 140), text_mask((w, h), (210, 35), "游戏登录器",
                                          font(FONT_CJK, 15), anchor="lm"))

    # Bottom strip with the link buttons and the health notice.
    strip = Mask(w, h).rect((x0, BAR_TOP, x1, y1)).get()
    paint(img, vgrad(w, h, [(0, (44, 10, 16)), (1, (16, 4, 8))], BAR_TOP, y1 - BAR_TOP), strip, 0.93)
    paint(img, (10, 2, 4), Mask(w, h).rect((x0, BAR_TOP, x1, BAR_TOP + 1)).get())
    gold = Mask(w, h).rect((x0, BAR_TOP + 1, x1, BAR_TOP + 2)).get()
    paint(img, (190, 148, 72), gold)
    tx = PAGE[0]
    paint(img, (226, 190, 116), text_mask((w, h), (tx, 646), "健康游戏忠告", font(FONT_CJK, 14)))
    notice = font(FONT_CJK, 13)
    for i, line in enumerate(("抵制不良游戏，拒绝盗版游戏。注意自我保护，谨防受骗上当。",
                              "适度游戏益脑，沉迷游戏伤身。合理安排时间，享受健康生活。")):
        paint(img, (176, 150, 126), text_mask((w, h), (tx, 670 + i * 21), line, notice))
    foot = font(FONT_CJK, 12)
    paint(img, (140, 112, 92), text_mask((w, h), (40, 730),
                                          "版本 %s　·　Tamsel Online 版权所有" % GLOBAL["version"],
                                          foot))
    paint(img, (140, 112, 92), text_mask((w, h), (tx, 730), "本游戏适合16岁以上的玩家进入", foot))


def draw_launcher():
    w, h = LAUNCHER_SIZE
    x0, y0, x1, y1 = PANEL
    scene = draw_scene(w, h)
    draw_wordmark(scene)
    draw_login_frame(scene)
    draw_panel_chrome(scene)

    body = Mask(w, h).rrect(PANEL, PANEL_RADIUS).get()
    rim = Mask(w, h).ring(PANEL, PANEL_RADIUS, 1).get()
    paint(scene, (20, 4, 6), rim)
    rim2 = Mask(w, h).ring((x0 + 1, y0 + 1, x1 - 1, y1 - 1), PANEL_RADIUS - 1, 1).get()
    paint(scene, (176, 136, 66), rim2, 0.75)

    shadow = shift(body, 0, 4).filter(blur(5))
    out = new("RGBA", (w, h), (0, 0, 0, 0))
    out.putalpha(scaled(shadow, 0.62))
    panel = scene.convert("RGBA")
    panel.putalpha(body)
    return Image.alpha_composite(out, panel)


# --------------------------------------------------------------------------
# Launcher link buttons.  They are drawn onto the piece of the background
# they cover and saved opaque, so they look right on any client, blending
# or not, and match the background to the pixel.

LINK_ICONS = {"home": icon_home, "user": icon_user, "coin": icon_coin, "chat": icon_chat}


def link_button_looks(background, link):
    x, y = link["x"], link["y"]
    if link["icon"] in ("min", "close"):
        w, h = CAPTION_BUTTON_SIZE
    else:
        w, h = LINK_BUTTON_SIZE
    under = background.crop(box_k((x, y, x + w, y + h)))
    assert under.getextrema()[3] == (255, 255), "link button over a transparent area"
    under = under.convert("RGB")
    looks = {}
    for state in ("n", "d", "o"):
        im = under.copy()
        shift = (1, 1) if state == "d" else (0, 0)
        if link["icon"] in ("min", "close"):
            danger = link["icon"] == "close"
            plate = Mask(w, h).rrect((1, 1, w - 1, h - 1), 4).get()
            if state == "o":
                paint(im, (206, 46, 40) if danger else (130, 44, 40), plate, 0.85)
            elif state == "d":
                paint(im, (140, 20, 20) if danger else (50, 8, 10), plate, 0.85)
            icon = Mask(w, h)
            if danger:
                icon_close(icon, w / 2, h / 2, 5, 1.8)
            else:
                icon.rect((w / 2 - 6, h / 2 + 3, w / 2 + 6, h / 2 + 5))
            paint(im, (255, 255, 255) if state == "o" else (236, 214, 170), icon.get(shift))
        else:
            accent = link.get("accent", False)
            if accent:
                colours = {"n": ((240, 200, 106), (180, 128, 50), (110, 64, 22), (86, 16, 14)),
                           "o": ((255, 224, 138), (212, 160, 70), (128, 76, 26), (70, 10, 10)),
                           "d": ((168, 118, 46), (198, 148, 64), (96, 56, 18), (86, 16, 14))}
            else:
                colours = {"n": ((98, 24, 26), (54, 10, 14), (182, 142, 70), (246, 224, 172)),
                           "o": ((158, 46, 38), (100, 20, 20), (242, 204, 120), (255, 248, 226)),
                           "d": ((40, 7, 9), (70, 16, 18), (150, 112, 52), (220, 190, 140))}
            top, bottom, border, ink = colours[state]
            box = (1, 1, w - 1, h - 1)
            paint(im, (0, 0, 0), Mask(w, h).rrect(box, 8).get().filter(blur(1.5)),
                  0.5)
            paint(im, vgrad(w, h, [(0, top), (1, bottom)]), Mask(w, h).rrect(box, 7).get())
            if state != "d":
                paint(im, (255, 244, 220), Mask(w, h).rect((9, 2, w - 9, 3)).get(),
                      0.45 if accent else 0.18)
            paint(im, border, Mask(w, h).ring(box, 7, 1.5).get())
            icon = Mask(w, h)
            LINK_ICONS[link["icon"]](icon, 22, 13)
            paint(im, ink, icon.get(shift))
            label = text_mask((w, h), (58 + shift[0], h / 2 + shift[1]), link["label"],
                              font(FONT_CJK, 19), anchor="lm")
            paint(im, ink, label)
        looks[state] = no_key_black(im)
    return looks


# --------------------------------------------------------------------------
# cg.txt

def ini_value(v):
    if isinstance(v, tuple):
        return str(colorref(v))
    return str(v)


def check_capacity(key, value, capacity):
    n = len(str(value).encode("gbk"))
    assert n < capacity, "%s is %d bytes, the client keeps %d" % (key, n, capacity - 1)


def write_ini():
    g = GLOBAL
    L = []
    add = L.append

    def kv(key, value):
        if key in CAPACITY:
            check_capacity(key, value, CAPACITY[key])
        add("%s=%s" % (key, ini_value(value)))

    add("; Tamsel 客户端皮肤配置。本文件以 GBK（代码页 936）保存，打包后为 config/cg.txt。")
    add("; 由 tools/skingen/skingen.py 生成：请修改脚本后重新生成，不要直接编辑本文件。")
    add("; 以 ; 开头的行是注释；值后面不能再写注释。颜色写成十进制数 0x00BBGGRR（16777215 为白色）。")
    add("")
    add("[global]")
    add("; 窗口标题：游戏窗口和登录器的标题，也是退出确认框的标题。")
    kv("title", g["title"])
    add("; 超过 2 个字节时跳过登录器，直接用这个地址打开游戏窗口；留空则先打开登录器。")
    kv("firstUrl", g["firstUrl"])
    add("; 登录页跳转到含有此标记的地址时，该地址即为游戏地址，登录器关闭并打开游戏窗口。")
    kv("gameheader", g["gameheader"])
    add("; 游戏站点的域名：游戏窗口只在此域名的页面加载完成后才显示网页。")
    kv("gameSiteDomain", g["gameSiteDomain"])
    add("")
    add("; 平台接口：查询用户名、区服、服务器列表、注销地址和 GM 聊天地址。")
    add("; sign 是签名密钥，只参与计算签名，不会发送。skey 在进入游戏时由游戏地址中的 skey= 参数替换。")
    for key in ("urlplatform", "platform", "gkey", "skey", "sign"):
        kv(key, g[key])
    add("")
    add("; 自动更新：登录器启动时从 http://server:port/versionUrl 读取版本号，")
    add("; 比本版本新时下载 exeUrl 并替换自身。server 留空即不检查更新。")
    for key in ("server", "port", "versionUrl", "exeUrl", "version"):
        kv(key, g[key])
    add("")
    add("; 提示文字：退出确认、清除缓存确认、托盘图标提示。")
    for key in ("closeMsg", "clearFlashTitle", "clearFlashMsg", "notityTitle", "notifyCloseTitle"):
        kv(key, g[key])
    add("")
    add("; 游戏窗口：还原时的大小（也是可拖动到的最小尺寸）。")
    kv("minGameWidth", g["minGameWidth"])
    kv("minGameHeight", g["minGameHeight"])
    add("; 标题栏：logo.png 的位置，标题文字区域（左、上、宽、高）及文字颜色。")
    kv("logx", LOGO_POS[0])
    kv("logy", LOGO_POS[1])
    for key, value in zip(("titlex", "titley", "titleWidth", "titleHeight"), TITLE_RECT):
        kv(key, value)
    kv("titleColor", TITLE_TEXT)
    add("; 登录器上层对话框的透明色（黑色）。")
    kv("loginCenterColor", 0)
    add("; 窗口边框的八块图片（gamePic 编号）：左上、上、右上、左、右、左下、下、右下。")
    add("; 上边那块的高度就是标题栏的高度；上、下两块横向拉伸，左、右两块纵向拉伸。")
    for i, n in enumerate(EDGE_PICTURES, 1):
        kv("edgeImage%d" % i, n)
    add("; 各类小节的数量：link、menu、gamePic、gamebutton。")
    kv("linkCount", len(LINKS))
    kv("menuCount", len(MENUS))
    add("picCount = %d" % len(PICTURES))
    kv("gameButtonCount", len(BUTTONS))

    add("")
    add("; ---- 登录器链接 link1..linkCount -------------------------------------------")
    add("; type=1 图片按钮，点击在浏览器中打开 url；type=2 最小化；type=3 关闭登录器；")
    add("; 三种按钮的图片是 <n>_n.png（常态）、<n>_d.png（按下）、<n>_o.png（悬停），按钮大小取 _n 图片的大小。")
    add("; type=4 嵌入的网页区域，大小为 width×height，显示 url（通常是登录页面）。")
    add("; 不写 url 时默认为 _blank。坐标以登录器窗口左上角为原点。")
    for n, link in enumerate(LINKS, 1):
        add("")
        add("[link%d]" % n)
        add("; " + link["note"])
        kv("type", link["type"])
        if link["url"] is not None:
            kv("url", link["url"])
        kv("x", link["x"])
        kv("y", link["y"])
        if link["type"] == 4:
            kv("width", link["width"])
            kv("height", link["height"])

    add("")
    add("; ---- 功能键 menu1..menuCount（不显示菜单，只把 F1–F12 绑定到功能）-----------")
    add("; type=1 退出（需确认），type=2 清除缓存（需确认），type=3 切换全屏；shortCut=功能键编号 1–12。")
    for n, menu in enumerate(MENUS, 1):
        add("")
        add("[menu%d]" % n)
        for key in ("title", "type", "shortCut"):
            kv(key, menu[key])

    add("")
    add("; ---- 游戏图片 gamePic1..picCount：从 style.png 中截取的矩形 ----------------")
    add("; x、y 为第一帧的左上角，width×height 为每帧大小；按钮图片有三帧，上下排列，")
    add("; 依次为常态、按下、悬停，帧与帧之间相隔 interval 像素。")
    for n in sorted(PICTURES):
        x, y, w, h, gap, count, what = PICTURES[n]
        add("")
        add("[gamePic%d]" % n)
        add("; " + PICTURE_NOTES[n])
        for key, value in zip(("x", "y", "width", "height", "interval", "count"),
                              (x, y, w, h, gap, count)):
            kv(key, value)

    add("")
    add("; ---- 标题栏按钮 gamebutton1..gameButtonCount --------------------------------")
    add("; x 为负数时从窗口右边缘向左计算；type=13 的 x 从左边缘计算。image 为 gamePic 编号，按钮大小取该图片的大小。")
    add("; type：1 打开 url，5 关闭，6 最大化，7 最小化，8 隐藏到托盘，10 还原，11 全屏，")
    add(";       12 客服（打开 url），13 服务器列表（不显示，只决定面板位置），14 GM 聊天，15 刷新，16 清除缓存。")
    add("; title 为按钮上的文字，color 为文字颜色，tips 为鼠标提示，shortCut 为绑定的功能键（1–12）。")
    add("; gamebutton1 的图片也用作 GM 聊天窗口的关闭按钮；shortCut=9 的功能同时由 Alt+D 触发。")
    for n, b in enumerate(BUTTONS, 1):
        add("")
        add("[gamebutton%d]" % n)
        add("; " + b["note"])
        for key in ("type", "x", "y", "image", "shortCut", "title", "color", "url", "tips"):
            if key in b:
                if key in ("title", "tips"):
                    check_capacity(key, b[key], 32)
                if key == "url":
                    check_capacity(key, b[key], 256)
                kv(key, b[key])
    add("")
    return "\r\n".join(L).encode("gbk")


PICTURE_NOTES = {
    1: "最大化按钮", 2: "还原按钮", 3: "最小化按钮", 4: "关闭按钮（GM 聊天窗口的关闭按钮也用它）",
    5: "GM 聊天按钮（按 GM 名字的宽度拉伸，闪烁时交替显示悬停和常态）", 6: "隐藏到托盘按钮",
    7: "全屏按钮", 8: "文字按钮底图（文字由 title 决定）",
    9: "边框：左上角", 10: "边框：上边（标题栏，横向拉伸）", 11: "边框：右上角",
    12: "边框：左边（纵向拉伸）", 13: "边框：右边（纵向拉伸）", 14: "边框：左下角",
    15: "边框：下边（横向拉伸）", 16: "边框：右下角",
    17: "金色文字按钮底图（充值；服务器列表按钮）", 18: "服务器列表面板的“换 服”按钮（拉伸到按钮大小）",
}



# --------------------------------------------------------------------------

def save_png(im, path):
    # Fixed settings and no metadata, so the bytes depend only on the pixels.
    im.save(path, format="PNG", optimize=False, compress_level=9)


def main(argv):
    if len(argv) != 2:
        sys.exit("usage: %s <skin folder>" % argv[0])
    out = argv[1]
    os.makedirs(out, exist_ok=True)

    with open(os.path.join(out, "cg.txt"), "wb") as f:
        f.write(write_ini())
    global K
    for K, suffix in ((1, ""), (2, "@2x")):
        save_png(draw_sheet(), os.path.join(out, "style%s.png" % suffix))
        save_png(draw_logo(), os.path.join(out, "logo%s.png" % suffix))
        background = draw_launcher()
        save_png(background, os.path.join(out, "main1%s.png" % suffix))
        for n, link in enumerate(LINKS, 1):
            if link["type"] in (1, 2, 3):
                for state, im in link_button_looks(background, link).items():
                    save_png(im, os.path.join(out, "%d_%s%s.png" % (n, state, suffix)))


if __name__ == "__main__":
    main(sys.argv)
