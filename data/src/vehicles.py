"""Road vehicles seen from above, drawn facing right; the left-moving
shape is the mirror image (200 + 2k right, 201 + 2k left).

Kinds 0..15 cars, 16..23 trucks, 24..27 buses, 28..31 motorbikes.
Widths keep every lane crossable: the player dies within (w + 8) / 2 of a
vehicle's centre and spends 7 frames within reach of a lane's row while
hopping through it, so a lane of four buses 80 pixels apart needs buses
of at most about 46 pixels (outline included) to leave a gap that opens
long enough; trucks, whose lanes hold one or two, may be longer.
"""
import zepdraw as D
from zeppal import R, INK

WHITE = R["cream"][4]
G = R["glass"]
TYRE = R["grey"][1]
HEAD = R["yellow"][4]
TAIL = R["red"][2]


def _body(img, x0, x1, y0, y1, ramp, round_front=2, round_back=1):
    """A top-lit box from x0..x1, y0..y1 with rounded corners; ramp is 5
    shades dark..light."""
    h = y1 - y0
    for y in range(y0, y1 + 1):
        t = (y - y0) / max(1, h)
        if t < 0.12:
            c = ramp[4]
        elif t < 0.35:
            c = ramp[3]
        elif t < 0.7:
            c = ramp[2]
        elif t < 0.9:
            c = ramp[1]
        else:
            c = ramp[0]
        edge = min(y - y0, y1 - y)
        a = x0 + max(0, round_back - edge)
        b = x1 - max(0, round_front - edge)
        D.hline(img, a, b, y, c)


def _wheels(img, xs, y0, y1, w=4):
    """Tyres standing 2 pixels out of the body above and below."""
    for x in xs:
        for (a, b) in ((y0 - 2, y0 - 1), (y1 + 1, y1 + 2)):
            D.rect(img, x, a, x + w - 1, b, TYRE)
            D.put(img, x + 1, a if a < y0 else b, R["grey"][4])


def _glass(img, x0, x1, y0, y1, slope=0):
    """Window seen from above; slope narrows its far end (a raked screen).
    A pale streak across it is the reflection of the sky."""
    for x in range(x0, x1 + 1):
        k = (x - x0) if slope > 0 else (x1 - x) if slope < 0 else 0
        k = min(k, 1) if slope else 0
        for y in range(y0 + k, y1 - k + 1):
            c = G[2] if y < (y0 + y1) // 2 else G[1]
            D.put(img, x, y, c)
    for i, x in enumerate(range(x0, x1 + 1)):
        D.put(img, x, y0 + 1 + (x1 - x0 - i) + (1 if slope else 0), G[3])


def _lights(img, xf, xb, y0, y1):
    for y in (y0 + 1, y1 - 1):
        D.put(img, xf, y, HEAD)
        D.put(img, xb, y, TAIL)


def _finish(img):
    D.outline(img)
    return img


def _canvas(length):
    return D.new(length + 2, 16)


def sedan(L, ramp, roof=None, *, hood=None, cabin=None, extra=None, top=3, bot=12, nose=2):
    """The common car: hood, windscreen, roof with side windows, rear
    screen, boot."""
    img = _canvas(L)
    x0, x1 = 1, L
    hood = hood or L * 3 // 10
    cabin = cabin or L * 4 // 10
    _wheels(img, (x0 + 3, x1 - 7), top, bot)
    _body(img, x0, x1, top, bot, ramp, nose)
    cf = x1 - hood                       # front edge of the windscreen
    rb = cf - cabin                      # back edge of the rear screen
    _glass(img, cf - 3, cf, top + 1, bot - 1, slope=1)
    _glass(img, rb, rb + 1, top + 1, bot - 1, slope=-1)
    D.rect(img, rb + 2, top + 1, cf - 4, top + 1, G[2])   # side windows
    D.rect(img, rb + 2, bot - 1, cf - 4, bot - 1, G[1])
    roof = roof or ramp
    if cf - 4 >= rb + 2:
        _body(img, rb + 2, cf - 4, top + 2, bot - 2, roof, 1, 1)
        D.hline(img, rb + 2, cf - 4, top + 2, roof[4])
    # a crease down the bonnet
    D.hline(img, cf + 2, x1 - 2, (top + bot) // 2 - 1, ramp[3])
    _lights(img, x1, x0, top, bot)
    if extra:
        extra(img, x0, x1, top, bot, cf, rb)
    return _finish(img)


def _stripes(colour):
    def f(img, x0, x1, top, bot, cf, rb):
        mid = (top + bot) // 2
        for x in range(x0 + 1, x1):
            if not (rb - 1 <= x <= cf):
                D.put(img, x, mid - 1, colour)
                D.put(img, x, mid + 1, colour)
    return f


def _lightbar(img, x0, x1, top, bot, cf, rb):
    mid = (top + bot) // 2
    x = (cf + rb) // 2
    D.rect(img, x, top + 2, x + 1, mid, R["red"][3])
    D.rect(img, x, mid + 1, x + 1, bot - 2, R["blue"][3])
    # the doors: white on black, as police cars are
    D.rect(img, rb + 1, top, cf - 2, top, WHITE)
    D.rect(img, rb + 1, bot, cf - 2, bot, WHITE)


def _taxisign(img, x0, x1, top, bot, cf, rb):
    x = (cf + rb) // 2 - 1
    D.rect(img, x, top + 3, x + 2, bot - 3, R["orange"][2])
    D.rect(img, x + 1, top + 4, x + 1, bot - 4, WHITE)
    for x2 in range(x0 + 2, x1 - 1, 2):
        D.put(img, x2, bot - 1, INK)


def convertible(L, ramp):
    """An open car: seats and a driver instead of a roof."""
    img = _canvas(L)
    top, bot = 3, 12
    _wheels(img, (4, L - 6), top, bot)
    _body(img, 1, L, top, bot, ramp)
    cf = L - L * 3 // 10
    _glass(img, cf - 1, cf, top + 1, bot - 1)
    seat = R["maroon"]
    D.rect(img, cf - 10, top + 2, cf - 2, bot - 2, seat[0])
    for y0 in (top + 2, (top + bot) // 2 + 1):
        D.rect(img, cf - 5, y0, cf - 3, y0 + 2, seat[2])
        D.rect(img, cf - 9, y0, cf - 7, y0 + 2, seat[2])
    # the driver's head and a passenger's scarf
    D.rect(img, cf - 4, top + 2, cf - 3, top + 3, R["wood"][1])
    D.put(img, cf - 4, top + 2, R["wood"][3])
    D.rect(img, cf - 4, bot - 4, cf - 3, bot - 3, R["yellow"][3])
    _lights(img, L, 1, top, bot)
    return _finish(img)


def pickup(L, ramp):
    img = _canvas(L)
    top, bot = 3, 12
    _wheels(img, (4, L - 7), top, bot)
    _body(img, 1, L, top, bot, ramp)
    cf = L - 8
    _glass(img, cf - 2, cf, top + 1, bot - 1, slope=1)
    _body(img, cf - 8, cf - 3, top + 1, bot - 1, ramp, 1, 1)
    _glass(img, cf - 9, cf - 9, top + 2, bot - 2)
    # the open load bed, with a crate in it
    D.rect(img, 3, top + 2, cf - 11, bot - 2, ramp[0])
    D.rect(img, 5, top + 3, 9, top + 6, R["wood"][4])
    D.rect(img, 5, top + 6, 9, top + 6, R["wood"][2])
    _lights(img, L, 1, top, bot)
    return _finish(img)


def van(L, ramp):
    img = _canvas(L)
    top, bot = 2, 13
    _wheels(img, (4, L - 8), top, bot)
    _body(img, 1, L, top, bot, ramp, 3, 1)
    _glass(img, L - 5, L - 3, top + 1, bot - 1, slope=1)
    # roof ribs
    for x in range(5, L - 7, 4):
        D.rect(img, x, top + 2, x, bot - 2, ramp[3])
    _lights(img, L, 1, top, bot)
    return _finish(img)


def jeep(L, ramp):
    img = _canvas(L)
    top, bot = 3, 12
    _wheels(img, (4, L - 7), top, bot, w=5)
    _body(img, 1, L, top, bot, ramp, 1, 1)
    cf = L - 7
    _glass(img, cf, cf, top + 1, bot - 1)
    D.rect(img, 3, top + 1, cf - 2, bot - 1, R["olive"][3])   # canvas top
    for x in range(5, cf - 2, 3):
        D.rect(img, x, top + 1, x, bot - 1, R["olive"][1])
    # spare wheel on the back
    D.rect(img, 0, top + 3, 1, bot - 3, TYRE)
    _lights(img, L, 2, top, bot)
    return _finish(img)


def formula(L, ramp):
    """A racing car: open wheels, narrow nose, rear wing."""
    img = _canvas(L)
    mid = 8
    D.rect(img, 3, 2, 7, 4, TYRE)
    D.rect(img, 3, 11, 7, 13, TYRE)
    D.rect(img, L - 7, 3, L - 4, 4, TYRE)
    D.rect(img, L - 7, 11, L - 4, 12, TYRE)
    _body(img, 2, L, mid - 3, mid + 2, ramp, 2, 0)
    D.rect(img, 1, 3, 2, 12, ramp[2])            # rear wing
    D.rect(img, L - 2, 4, L - 1, 11, ramp[3])    # front wing
    D.rect(img, 12, mid - 2, 14, mid + 1, INK)   # cockpit
    D.rect(img, 12, mid - 2, 13, mid - 1, R["yellow"][3])  # helmet
    D.rect(img, 5, mid - 1, L - 4, mid - 1, WHITE)
    return _finish(img)


def beetle(L, ramp):
    """Round little car: domed roof, fenders."""
    img = _canvas(L)
    top, bot = 3, 12
    _wheels(img, (3, L - 7), top, bot)
    d = D.draw(img)
    d.ellipse([1, top, L, bot], fill=ramp[2])
    _body(img, 3, L - 2, top + 1, bot - 1, ramp, 3, 3)
    d.ellipse([6, top + 2, L - 6, bot - 2], fill=ramp[3])
    _glass(img, L - 6, L - 5, top + 2, bot - 2, slope=1)
    _glass(img, 5, 5, top + 3, bot - 3)
    D.put(img, 9, top + 3, ramp[4])
    D.put(img, 10, top + 3, ramp[4])
    _lights(img, L - 1, 2, top, bot)
    return _finish(img)


def hotrod(L, ramp):
    """Big bare rear tyres, a chrome engine ahead of the screen, flames."""
    img = _canvas(L)
    top, bot = 4, 11
    for (x, w, t) in ((3, 6, 1), (L - 6, 4, 2)):
        D.rect(img, x, t, x + w - 1, top, TYRE)
        D.rect(img, x, bot, x + w - 1, 15 - t, TYRE)
        D.hline(img, x + 1, x + w - 2, t, R["grey"][4])
    _body(img, 1, L - 1, top, bot, ramp, 3, 1)
    cf = L - 11
    _glass(img, cf - 2, cf - 1, top + 1, bot - 1)
    _body(img, cf - 8, cf - 3, top + 1, bot - 1, ramp, 1, 1)
    ch = R["chrome"]
    D.rect(img, cf + 1, top + 2, cf + 6, bot - 2, ch[2])
    for x in range(cf + 1, cf + 7, 2):
        D.rect(img, x, top + 2, x, bot - 2, ch[4])
    D.hline(img, cf - 2, cf + 6, top, ch[3])          # side pipes
    D.hline(img, cf - 2, cf + 6, bot, ch[1])
    f = R["flame"]
    for i, x in enumerate(range(cf + 7, L - 1)):
        D.put(img, x, top + 1 + (i % 2), f[2])
        D.put(img, x, bot - 1 - (i % 2), f[1])
    _lights(img, L - 1, 1, top, bot)
    return _finish(img)


def ambulance(L, ramp):
    img = _canvas(L)
    top, bot = 2, 13
    _wheels(img, (4, L - 8), top, bot)
    _body(img, 1, L, top, bot, ramp, 3, 1)
    _glass(img, L - 5, L - 3, top + 1, bot - 1, slope=1)
    D.hline(img, 1, L - 6, top + 1, R["red"][2])
    D.hline(img, 1, L - 6, bot - 1, R["red"][1])
    r = R["red"][2]
    mid = (top + bot) // 2
    x = (L - 6) // 2
    D.rect(img, x - 1, mid - 3, x + 1, mid + 4, r)
    D.rect(img, x - 4, mid - 1, x + 4, mid + 2, r)
    D.rect(img, L - 7, top + 2, L - 6, mid, R["blue"][4])
    D.rect(img, L - 7, mid + 1, L - 6, bot - 2, R["red"][3])
    _lights(img, L, 1, top, bot)
    return _finish(img)


def minicar(L, ramp):
    def stripes(img, x0, x1, top, bot, cf, rb):
        mid = (top + bot) // 2
        D.hline(img, cf + 1, x1 - 1, mid - 2, WHITE)
        D.hline(img, cf + 1, x1 - 1, mid + 1, WHITE)
    return sedan(L, ramp, R["cream"], hood=5, cabin=9, extra=stripes)


def limo(L, ramp):
    return sedan(L, ramp, hood=8, cabin=L - 14)


def wagon(L, ramp, roof):
    def rack(img, x0, x1, top, bot, cf, rb):
        for x in range(rb + 3, cf - 4, 3):
            D.rect(img, x, top + 2, x, bot - 2, R["chrome"][2])
    return sedan(L, ramp, roof, hood=7, cabin=L - 10, extra=rack)


CARS = [
    lambda: sedan(24, R["red"]),
    lambda: sedan(28, R["orange"], hood=11, cabin=7, extra=_stripes(INK), nose=4),  # sports
    lambda: beetle(20, R["lime"]),
    lambda: sedan(24, R["yellow"], extra=_taxisign),                           # taxi
    lambda: sedan(26, [INK, R["grey"][1], R["grey"][2], R["grey"][3], R["grey"][5]],
                  extra=_lightbar),                                           # police
    lambda: convertible(26, R["cyan"]),
    lambda: pickup(28, R["maroon"]),
    lambda: van(26, R["purple"]),
    lambda: jeep(22, R["olive"]),
    lambda: formula(26, R["magenta"]),
    lambda: sedan(22, R["teal"], hood=5, cabin=11),                            # hatchback
    lambda: limo(32, R["chrome"]),
    lambda: wagon(28, R["wood"][1:6], R["cream"]),                           # woody
    lambda: ambulance(28, R["cream"]),
    lambda: hotrod(28, R["pink"]),
    lambda: minicar(18, R["blue"]),
]


# ------------------------------------------------------------------ trucks

def _cab(img, x1, top, bot, ramp, length=10):
    """Truck cab at the front (right) end: roof, windscreen, mirrors."""
    x0 = x1 - length + 1
    _body(img, x0, x1, top + 1, bot - 1, ramp, 2, 1)
    _glass(img, x1 - 3, x1 - 1, top + 2, bot - 2, slope=1)
    D.rect(img, x0 + 1, top + 3, x1 - 5, bot - 3, ramp[3])
    D.put(img, x1 - 3, top, INK)
    D.put(img, x1 - 3, bot, INK)
    _lights(img, x1, x0, top + 1, bot - 1)
    return x0


def truck(L, cab_ramp, kind):
    img = _canvas(L)
    top, bot = 1, 14
    x1 = L
    _wheels(img, (3, 9, L - 8), top + 1, bot - 1, w=4)
    cx0 = _cab(img, x1, top, bot, cab_ramp)
    b0, b1 = 1, cx0 - 2                        # the load, behind a small gap
    D.rect(img, b1 + 1, 5, cx0 - 1, 10, R["grey"][2])
    if kind == "box":
        _body(img, b0, b1, top, bot, R["cream"], 0, 0)
        for x in range(b0 + 3, b1, 6):
            D.rect(img, x, top + 1, x, bot - 1, R["cream"][2])
        # the firm's badge: a green disc with a white hop-mark
        cx = (b0 + b1) // 2
        d = D.draw(img)
        d.ellipse([cx - 4, 4, cx + 4, 11], fill=R["zep"][2])
        d.ellipse([cx - 3, 4, cx + 3, 9], fill=R["zep"][4])
        D.rect(img, cx - 1, 6, cx + 1, 8, WHITE)
        D.hline(img, b0 + 1, b1 - 1, top + 2, R["red"][2])
        D.hline(img, b0 + 1, b1 - 1, bot - 2, R["red"][1])
    elif kind == "tanker":
        _body(img, b0, b1, top + 1, bot - 1, R["chrome"], 3, 3)
        for x in (b0 + 8, b1 - 8):
            D.rect(img, x, top + 2, x + 2, bot - 2, R["chrome"][1])
            D.rect(img, x, top + 3, x + 2, top + 4, R["chrome"][3])
        D.rect(img, b0 + 14, 7, b1 - 14, 8, R["orange"][2])
    elif kind == "logs":
        D.rect(img, b0, top + 1, b1, bot - 1, R["grey"][1])
        w = R["wood"]
        for i, y in enumerate(range(top + 2, bot - 1, 3)):
            D.rect(img, b0 + (i % 2), y, b1 - 1, y + 1, w[3])
            D.hline(img, b0 + (i % 2), b1 - 1, y + 1, w[2])
            D.put(img, b0 + (i % 2), y, w[5])
            D.put(img, b1 - 1, y, w[6])
    elif kind == "dump":
        _body(img, b0, b1, top, bot, R["yellow"], 1, 0)
        D.rect(img, b0 + 2, top + 2, b1 - 2, bot - 2, R["wood"][1])
        for (x, y) in ((4, 5), (7, 9), (11, 6), (14, 10), (18, 7), (9, 4), (16, 4), (21, 10), (6, 11), (20, 5)):
            if b0 + x < b1 - 2:
                D.put(img, b0 + x, y, R["sand"][2])
                D.put(img, b0 + x + 1, y, R["sand"][4])
    elif kind == "carrier":
        D.rect(img, b0, top + 1, b1, bot - 1, R["grey"][3])
        for x in range(b0, b1, 3):
            D.put(img, x, top + 1, R["grey"][7])
            D.put(img, x, bot - 1, R["grey"][1])
        for i, rr in enumerate((R["red"], R["blue"])):
            cx = b0 + 2 + i * 15
            _body(img, cx, cx + 12, top + 3, bot - 3, rr, 2, 1)
            _glass(img, cx + 7, cx + 8, top + 4, bot - 4)
    elif kind == "fire":
        _body(img, b0, b1, top, bot, R["red"], 0, 0)
        D.rect(img, b0 + 1, 6, b1 - 1, 9, R["chrome"][3])
        for x in range(b0 + 2, b1, 3):
            D.rect(img, x, 6, x, 9, R["chrome"][1])
        D.rect(img, b1 - 4, 3, b1 - 2, 4, R["blue"][4])
        D.rect(img, b1 - 4, 11, b1 - 2, 12, R["blue"][4])
    elif kind == "mixer":
        D.rect(img, b0, top + 2, b1, bot - 2, R["grey"][3])
        d = D.draw(img)
        d.ellipse([b0 + 1, top + 1, b1 - 1, bot - 1], fill=R["orange"][2])
        _body(img, b0 + 3, b1 - 3, top + 2, bot - 2, R["orange"], 2, 2)
        for x in range(b0 + 4, b1 - 3, 5):
            for k in range(4):
                D.put(img, x + k, top + 3 + k * 2, R["cream"][4])
                D.put(img, x + k, top + 4 + k * 2, R["cream"][3])
    elif kind == "container":
        _body(img, b0, b1, top, bot, R["teal"], 0, 0)
        for x in range(b0 + 2, b1, 3):
            D.rect(img, x, top + 1, x, bot - 1, R["teal"][1])
        D.rect(img, b0, top, b1, top, R["teal"][4])
    return _finish(img)


TRUCKS = [
    lambda: truck(44, R["blue"], "box"),
    lambda: truck(48, R["red"], "tanker"),
    lambda: truck(50, R["lime"], "logs"),
    lambda: truck(38, R["orange"], "dump"),
    lambda: truck(54, R["purple"], "carrier"),
    lambda: truck(50, R["red"], "fire"),
    lambda: truck(42, R["navy"], "mixer"),
    lambda: truck(54, R["grey"][6:11], "container"),
]


# ------------------------------------------------------------------- buses

def bus(L, ramp, roof, kind):
    img = _canvas(L)
    top, bot = 1, 14
    _wheels(img, (5, L - 12), top + 1, bot - 1, w=5)
    _body(img, 1, L, top, bot, ramp, 2, 1)
    # side windows seen over the roof edge
    for x in range(4, L - 4, 5):
        D.rect(img, x, top + 1, x + 3, top + 1, G[2])
        D.rect(img, x, bot - 1, x + 3, bot - 1, G[1])
    D.rect(img, 3, top + 2, L - 4, bot - 2, roof[2])
    D.rect(img, 3, top + 2, L - 4, top + 2, roof[4])
    D.rect(img, 3, bot - 2, L - 4, bot - 2, roof[1])
    _glass(img, L - 2, L - 1, top + 2, bot - 2)
    if kind == "school":
        D.rect(img, 3, 7, L - 4, 8, INK)
        D.rect(img, 8, 4, 12, 5, roof[4])
        D.rect(img, L - 16, 10, L - 12, 11, roof[4])
    elif kind == "city":
        for x in (8, 22):
            D.rect(img, x, 5, x + 6, 10, R["grey"][3])
            D.rect(img, x + 1, 6, x + 5, 9, R["grey"][6])
    elif kind == "coach":
        D.rect(img, 3, 7, L - 4, 8, R["orange"][3])
        D.rect(img, 5, 5, 14, 6, G[3])
        D.rect(img, 5, 9, 14, 10, G[2])
    elif kind == "open":
        # an open-top tour bus: rows of seats with heads
        for x in range(8, L - 6, 5):
            D.rect(img, x, 4, x + 2, 6, R["maroon"][1])
            D.rect(img, x, 9, x + 2, 11, R["maroon"][1])
            D.rect(img, x + 1, 4, x + 2, 5, [R["wood"][3], R["yellow"][3], R["skin"][2]][x % 3])
            D.rect(img, x + 1, 9, x + 2, 10, [R["skin"][2], R["wood"][2], R["yellow"][3]][x % 3])
    _lights(img, L, 1, top + 1, bot - 1)
    return _finish(img)


BUSES = [
    lambda: bus(42, R["yellow"], R["yellow"], "school"),
    lambda: bus(44, R["red"], R["cream"], "city"),
    lambda: bus(44, R["blue"], R["chrome"], "coach"),
    lambda: bus(42, R["lime"], R["lime"], "open"),
]


# ------------------------------------------------------------ motorbikes

def bike(ramp, helmet, kind):
    L = 20 if kind != "sidecar" else 20
    img = _canvas(L)
    mid = 8
    # wheels front and back, narrow
    D.rect(img, 1, mid - 1, 4, mid, TYRE)
    D.rect(img, L - 3, mid - 1, L, mid, TYRE)
    if kind == "sport":
        _body(img, 4, L - 2, mid - 2, mid + 1, ramp, 2, 1)
        D.rect(img, L - 5, mid - 1, L - 4, mid, G[2])
    elif kind == "scooter":
        _body(img, 3, L - 4, mid - 3, mid + 2, ramp, 1, 3)
        D.rect(img, 4, mid - 1, 8, mid, R["maroon"][2])
    elif kind == "chopper":
        D.rect(img, 3, mid - 1, L - 1, mid, R["chrome"][3])
        _body(img, 8, 13, mid - 2, mid + 1, ramp, 2, 2)
        D.rect(img, 4, mid - 3, 5, mid + 2, R["chrome"][2])    # exhausts
    elif kind == "sidecar":
        _body(img, 4, L - 3, mid - 2, mid + 1, ramp, 1, 1)
        d = D.draw(img)
        d.ellipse([5, mid + 2, L - 4, mid + 7], fill=ramp[2])
        _body(img, 6, L - 5, mid + 3, mid + 6, ramp, 2, 2)
        D.rect(img, 9, mid + 4, 11, mid + 5, helmet[1])
        D.put(img, 9, mid + 4, helmet[3])
    # the rider: shoulders, arms to the bars, helmet
    hx = 8 if kind != "chopper" else 7
    # leathers to match the machine, so each bike keeps its colour
    D.rect(img, hx - 1, mid - 4, hx + 2, mid + 3, ramp[1])
    D.hline(img, hx - 1, hx + 2, mid - 4, ramp[3])
    D.hline(img, hx + 3, L - 5, mid - 3, ramp[0])
    D.hline(img, hx + 3, L - 5, mid + 2, ramp[0])
    D.rect(img, L - 5, mid - 4, L - 5, mid + 3, R["chrome"][2])  # bars
    D.rect(img, hx, mid - 2, hx + 3, mid + 1, helmet[2])
    D.rect(img, hx, mid - 2, hx + 2, mid - 1, helmet[4])
    D.put(img, hx + 3, mid - 1, G[3])
    D.put(img, L, mid, HEAD)
    return _finish(img)


BIKES = [
    lambda: bike(R["red"], R["cream"], "sport"),
    lambda: bike(R["cyan"], R["pink"], "scooter"),
    lambda: bike([INK, R["grey"][0], R["grey"][2], R["grey"][4], R["grey"][7]], R["orange"], "chopper"),
    lambda: bike(R["olive"], R["yellow"], "sidecar"),
]


def vehicles():
    out = {}
    for k, make in enumerate(CARS + TRUCKS + BUSES + BIKES):
        img = make()
        out[200 + 2 * k] = img
        out[201 + 2 * k] = D.flip_h(img)
    return out
