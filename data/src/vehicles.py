"""Road vehicles seen from above, drawn facing right; the left-moving
shape is the mirror image (200 + 2k right, 201 + 2k left).

Kinds 0..15 cars, 16..23 trucks, 24..27 buses, 28..31 motorbikes.
Widths keep every lane crossable: the player dies within (w + 8) / 2 of a
vehicle's centre and spends 7 frames within reach of a lane's row while
hopping through it, so a lane of four buses 80 pixels apart needs buses
of at most about 46 pixels (outline included) to leave a gap that opens
long enough; trucks, whose lanes hold one or two, may be longer.  The
width of every kind is also what spaces its lane, so a redraw keeps each
kind's width to the pixel (WIDTHS below).

Every kind has an outline of its own (a pickup's open bed, a formula
car's wings and bare wheels, a jeep's spare wheel, a van's brick, a
beetle's oval), not only a colour, and every one has its windscreen and
headlights at the front and red lamps at the back: the direction of
travel reads at a glance, before the colour does.
"""
import zepdraw as D
from zeppal import R, INK

WHITE = R["cream"][4]
G = R["glass"]
TYRE = R["grey"][1]
RIM = R["grey"][4]
HEAD = R["yellow"][4]
TAIL = R["red"][3]
CHROME = R["chrome"]
BAR = R["grey"][6]      # a motorbike's handlebar, mid grey,
GRIP = INK              # with dark grips

MID = 8        # a body of half-height h covers rows MID - h .. MID + h - 1


# ------------------------------------------------------------ the toolkit

def _canvas(length):
    return D.new(length + 2, 16)


def _profile(n, h, front=(), back=()):
    """Half-heights of n columns from the back: h everywhere, less by the
    amounts in back (from the rear end in) and front (from the nose in)."""
    p = [h] * n
    for i, cut in enumerate(back):
        p[i] -= cut
    for i, cut in enumerate(front):
        p[n - 1 - i] -= cut
    return p


def _hull(img, x0, prof, ramp):
    """A painted body lit from above: each column, a light top edge, a
    dark bottom edge. prof gives the half-height of columns x0, x0+1, ..."""
    for i, h in enumerate(prof):
        if h <= 0:
            continue
        x = x0 + i
        top, bot = MID - h, MID + h - 1
        for y in range(top, bot + 1):
            t = (y - top) / max(1, bot - top)
            if y == top:
                c = ramp[4]
            elif y == bot:
                c = ramp[0]
            elif t < 0.35:
                c = ramp[3]
            elif t < 0.75:
                c = ramp[2]
            else:
                c = ramp[1]
            D.put(img, x, y, c)


def _wheel(img, x, w, h_body, out=1, depth=2):
    """A pair of tyres at x..x+w-1 standing `out` rows out of a body of
    half-height h_body, `depth` rows of it showing in all."""
    for (a, b) in ((MID - h_body - out, MID - h_body - out + depth - 1),
                   (MID + h_body + out - depth, MID + h_body + out - 1)):
        D.rect(img, x, a, x + w - 1, b, TYRE)
    D.hline(img, x + 1, x + w - 2, MID - h_body - out, RIM)


def _screen(img, x0, x1, h, bright=True):
    """Glass across the car from x0 to x1 (inclusive) at half-height h: the
    windscreen bright with the sky in it, a rear window dark."""
    hi, lo = (G[3], G[2]) if bright else (G[1], G[0])
    for x in range(x0, x1 + 1):
        for y in range(MID - h, MID + h):
            D.put(img, x, y, hi if y < MID - h // 2 else lo)
    if bright:
        # a streak of reflected sky
        for k, x in enumerate(range(x0, x1 + 1)):
            D.put(img, x, MID - h + 1 + k, WHITE)


def _cabin(img, xr, xf, h, roof, ws=3, rw=2):
    """The glasshouse from column xr (back) to xf (front) at half-height h:
    dark side windows all round a lighter roof, a dark rear window of rw
    columns, and a windscreen of ws columns, bright with the sky in it, the
    one thing that tells the front from the back at a glance."""
    for x in range(xr, xf + 1):
        for y in range(MID - h, MID + h):
            D.put(img, x, y, G[1] if y < MID else G[0])
    _screen(img, xr, xr + rw - 1, h, bright=False)
    _screen(img, xf - ws + 1, xf, h)
    r0, r1 = xr + rw, xf - ws
    if r1 >= r0:
        _hull(img, r0, [h - 1] * (r1 - r0 + 1), roof)


def _roof_tone(ramp):
    """A roof a shade lighter than its body: the light falls on it."""
    return [ramp[1], ramp[2], ramp[3], ramp[4], ramp[4]]


def _lamps(img, xf, xb, hf, hb=None):
    """Headlights on the nose at column xf, tail lamps at column xb."""
    hb = hf if hb is None else hb
    for y in (MID - hf + 1, MID + hf - 2):
        D.put(img, xf, y, HEAD)
    for y in (MID - hb + 1, MID + hb - 2):
        D.put(img, xb, y, TAIL)


def _mirrors(img, x, h, colour):
    D.put(img, x, MID - h - 1, colour)
    D.put(img, x, MID + h, colour)


def _finish(img):
    D.outline(img)
    return img


def _tone(ramp):
    """Five shades from any ramp of five or more."""
    if len(ramp) == 5:
        return ramp
    n = len(ramp)
    return [ramp[round(i * (n - 1) / 4)] for i in range(5)]


# ------------------------------------------------------------------- cars

def sedan(L=24, ramp=R["red"]):
    """Three boxes: boot, cabin, bonnet; mirrors at the screen's foot."""
    img = _canvas(L)
    _wheel(img, 4, 4, 5)
    _wheel(img, L - 7, 4, 5)
    _hull(img, 1, _profile(L, 5, front=(2, 1), back=(1,)), ramp)
    ws = L - 8                                   # windscreen foot
    _cabin(img, ws - 10, ws, 4, _roof_tone(ramp), ws=3, rw=2)
    _mirrors(img, ws - 1, 5, ramp[2])
    D.hline(img, ws + 2, L - 2, MID - 1, ramp[3])   # the bonnet's crease
    _lamps(img, L, 1, 4)
    return _finish(img)


def sports(L=28, ramp=R["orange"]):
    """A low wedge: the nose narrows, a wing stands over the tail, fat
    tyres behind, the engine under louvres behind a small cabin."""
    img = _canvas(L)
    _wheel(img, 5, 5, 5, out=1, depth=3)
    _wheel(img, L - 8, 4, 5, out=1, depth=2)
    prof = _profile(L - 2, 5, front=(3, 2, 2, 1, 1, 1))
    _hull(img, 3, prof, ramp)
    # the rear wing on two struts, wider than the body
    D.rect(img, 1, MID - 6, 2, MID + 5, ramp[3])
    D.hline(img, 1, 2, MID - 6, ramp[4])
    D.hline(img, 1, 2, MID + 5, ramp[1])
    ws = L - 10
    _cabin(img, ws - 5, ws, 3, _roof_tone(ramp), ws=3, rw=1)
    # the engine behind the seats, under louvres
    D.rect(img, 4, MID - 3, ws - 7, MID + 2, INK)
    for x in range(5, ws - 7, 2):
        D.rect(img, x, MID - 3, x, MID + 2, ramp[1])
    # twin stripes down the bonnet
    D.hline(img, ws + 1, L - 1, MID - 2, WHITE)
    D.hline(img, ws + 1, L - 1, MID + 1, WHITE)
    D.put(img, L, MID - 1, HEAD)
    D.put(img, L, MID, HEAD)
    _lamps(img, L - 1, 3, 3, 5)
    return _finish(img)


def beetle(L=20, ramp=R["lime"]):
    """Round all over: an oval body, fenders bulging over the wheels, a
    domed roof with a split rear window."""
    img = _canvas(L)
    prof = [3, 4, 5, 6, 6, 6, 5, 5, 5, 5, 5, 5, 5, 5, 6, 6, 6, 5, 4, 3]
    _hull(img, 1, prof, ramp)
    for x in (3, 14):                      # tyres under the fenders' edges
        D.hline(img, x, x + 2, MID - 7, TYRE)
        D.hline(img, x, x + 2, MID + 6, TYRE)
    d = D.draw(img)
    d.ellipse([5, MID - 4, 14, MID + 3], fill=ramp[3])   # the dome
    d.ellipse([6, MID - 4, 11, MID - 1], fill=ramp[4])
    D.rect(img, 13, MID - 3, 14, MID + 2, G[2])          # a curved screen
    D.rect(img, 13, MID - 3, 13, MID - 1, G[3])
    D.put(img, 14, MID - 3, WHITE)
    D.put(img, 15, MID - 2, G[1])
    D.put(img, 15, MID + 1, G[1])
    D.rect(img, 5, MID - 2, 5, MID - 1, G[0])            # split rear window
    D.rect(img, 5, MID, 5, MID + 1, G[0])
    D.put(img, 18, MID - 4, HEAD)
    D.put(img, 18, MID + 3, HEAD)
    D.put(img, 2, MID - 2, TAIL)
    D.put(img, 2, MID + 1, TAIL)
    return _finish(img)


def taxi(L=24, ramp=R["yellow"]):
    """A square-cornered saloon with a lit sign on the roof and a band of
    checks down each side."""
    img = _canvas(L)
    _wheel(img, 4, 4, 5)
    _wheel(img, L - 7, 4, 5)
    _hull(img, 1, _profile(L, 5, front=(1,), back=(1,)), ramp)
    ws = L - 8
    _cabin(img, ws - 10, ws, 4, _roof_tone(ramp), ws=3, rw=2)
    for x in range(2, L):
        D.put(img, x, MID - 5, INK if x % 2 else WHITE)
        D.put(img, x, MID + 4, WHITE if x % 2 else INK)
    sx = ws - 6                                   # the roof sign
    D.rect(img, sx - 1, MID - 3, sx + 2, MID + 2, INK)
    D.rect(img, sx, MID - 2, sx + 1, MID + 1, R["orange"][3])
    D.rect(img, sx, MID - 2, sx, MID + 1, WHITE)
    _mirrors(img, ws - 1, 5, ramp[2])
    _lamps(img, L, 1, 4)
    return _finish(img)


def police(L=26):
    """Black bonnet and boot, white doors and roof, a red and blue light
    bar across the roof and a push bar ahead of the nose."""
    k = [INK, R["grey"][0], R["grey"][1], R["grey"][2], R["grey"][4]]
    w = [R["grey"][7], R["grey"][9], R["grey"][10], R["grey"][11], WHITE]
    img = _canvas(L)
    _wheel(img, 4, 4, 5)
    _wheel(img, L - 8, 4, 5)
    _hull(img, 1, _profile(L - 2, 5, front=(2, 1), back=(1,)), k)
    ws = L - 10
    _hull(img, ws - 11, [5] * 12, w)             # the white doors
    _cabin(img, ws - 10, ws, 4, w, ws=3, rw=2)
    bx = ws - 6                                   # the light bar
    D.rect(img, bx, MID - 5, bx + 1, MID - 1, R["red"][3])
    D.rect(img, bx, MID, bx + 1, MID + 4, R["blue"][3])
    D.put(img, bx, MID - 4, R["red"][4])
    D.put(img, bx, MID + 1, R["blue"][4])
    D.rect(img, L, MID - 3, L, MID + 2, R["grey"][5])   # the push bar
    D.put(img, L - 1, MID - 3, R["grey"][5])
    D.put(img, L - 1, MID + 2, R["grey"][5])
    _mirrors(img, ws - 1, 5, w[2])
    _lamps(img, L - 2, 1, 4)
    return _finish(img)


def convertible(L=26, ramp=R["cyan"]):
    """An open car with a tapering boat tail: two seats, a driver and a
    passenger, a low screen, the folded hood behind them."""
    img = _canvas(L)
    _wheel(img, 5, 4, 5)
    _wheel(img, L - 7, 4, 5)
    _hull(img, 1, _profile(L, 5, front=(2, 1), back=(3, 2, 1, 1)), ramp)
    ws = L - 9
    D.rect(img, ws - 9, MID - 4, ws - 1, MID + 3, R["maroon"][0])   # the well
    for y0 in (MID - 4, MID):
        D.rect(img, ws - 5, y0, ws - 3, y0 + 3, R["maroon"][2])     # seat backs
        D.hline(img, ws - 5, ws - 3, y0, R["maroon"][3])
    # the driver (dark hair) and the passenger (a yellow scarf)
    D.rect(img, ws - 3, MID - 3, ws - 2, MID - 2, R["wood"][1])
    D.put(img, ws - 2, MID - 3, R["skin"][3])
    D.rect(img, ws - 3, MID + 1, ws - 2, MID + 2, R["yellow"][3])
    D.put(img, ws - 2, MID + 1, R["skin"][3])
    D.rect(img, ws - 9, MID - 3, ws - 8, MID + 2, R["sand"][1])     # folded hood
    D.hline(img, ws - 9, ws - 8, MID - 3, R["sand"][3])
    _screen(img, ws, ws, 4)                                        # a low screen
    D.put(img, ws, MID - 4, CHROME[4])
    D.put(img, ws, MID + 3, CHROME[2])
    D.hline(img, ws + 2, L - 2, MID - 1, ramp[3])
    _lamps(img, L, 4, 4, 3)
    return _finish(img)


def pickup(L=28, ramp=R["maroon"]):
    """A cab in front, an open load bed behind with a crate in it; a notch
    in the outline where the cab ends."""
    img = _canvas(L)
    _wheel(img, 4, 4, 5)
    _wheel(img, L - 7, 4, 5)
    bed = 12                                     # the bed is columns 1..bed
    _hull(img, 1, [5] * bed, ramp)
    _hull(img, bed + 2, _profile(L - bed - 1, 5, front=(2, 1)), ramp)
    D.rect(img, bed + 1, MID - 4, bed + 1, MID + 3, R["grey"][1])   # the gap
    D.rect(img, 2, MID - 4, bed - 1, MID + 3, ramp[0])            # bed floor
    for x in range(3, bed - 1, 2):
        D.rect(img, x, MID - 4, x, MID + 3, R["maroon"][1])
    D.rect(img, 3, MID - 3, 7, MID, R["wood"][4])                 # the crate
    D.hline(img, 3, 7, MID, R["wood"][2])
    D.rect(img, 5, MID - 3, 5, MID, R["wood"][2])
    ws = L - 8
    _cabin(img, bed + 2, ws, 4, _roof_tone(ramp), ws=3, rw=1)
    _mirrors(img, ws - 1, 5, ramp[2])
    D.hline(img, ws + 2, L - 2, MID - 1, ramp[3])
    _lamps(img, L, 1, 4)
    return _finish(img)


def van(L=26, ramp=R["purple"]):
    """A tall brick with a stub of a bonnet: a plain roof, lit from above,
    a light band along each side, the line of the sliding door, the screen
    right at the front. (Ribs across the roof are the container truck's.)"""
    img = _canvas(L)
    _wheel(img, L - 7, 4, 5, out=1)
    _hull(img, 1, _profile(L - 3, 6, front=(1,), back=(1,)), ramp)
    _hull(img, L - 3, [5, 5, 4], ramp)               # the stub bonnet
    ws = L - 4
    _screen(img, ws - 2, ws, 5)
    band = R["cream"]
    D.hline(img, 2, ws - 3, MID - 5, band[4])       # the light bands
    D.hline(img, 2, ws - 3, MID + 4, band[2])
    D.rect(img, 3, MID - 3, ws - 4, MID + 2, ramp[3])    # the roof panel
    D.hline(img, 3, ws - 4, MID - 3, ramp[4])
    D.hline(img, 3, ws - 4, MID + 2, ramp[2])
    door = ws - 9                                   # the sliding door
    D.rect(img, door, MID + 3, door, MID + 4, ramp[0])
    D.rect(img, door + 6, MID + 3, door + 6, MID + 4, ramp[0])
    D.hline(img, door, door + 6, MID + 5, ramp[0])  # and its rail
    _mirrors(img, ws - 1, 6, ramp[2])
    _lamps(img, L, 1, 4, 6)
    return _finish(img)


def jeep(L=22, ramp=R["olive"]):
    """A narrow box on big bare wheels, open seats behind an upright
    screen, a roll bar, a spare wheel on its back."""
    img = _canvas(L)
    body0 = 3
    _hull(img, body0, _profile(L - body0 + 1, 4, front=(1,)), ramp)
    for x in (body0 + 1, L - 6):
        D.rect(img, x, MID - 7, x + 4, MID - 5, TYRE)
        D.rect(img, x, MID + 4, x + 4, MID + 6, TYRE)
        D.hline(img, x + 1, x + 3, MID - 7, RIM)
        D.hline(img, x, x + 4, MID - 5, ramp[3])     # mudguards
        D.hline(img, x, x + 4, MID + 4, ramp[1])
    D.rect(img, 1, MID - 3, 2, MID + 2, TYRE)        # the spare wheel
    D.rect(img, 1, MID - 1, 2, MID, RIM)
    ws = L - 7
    D.rect(img, ws - 8, MID - 3, ws - 1, MID + 2, R["olive"][0])     # the tub
    D.rect(img, ws - 3, MID - 3, ws - 2, MID - 1, R["sand"][2])      # seats
    D.rect(img, ws - 3, MID, ws - 2, MID + 2, R["sand"][2])
    D.rect(img, ws - 7, MID - 4, ws - 7, MID + 3, CHROME[3])         # roll bar
    _screen(img, ws, ws, 4)
    D.put(img, ws, MID - 4, CHROME[4])
    D.put(img, ws, MID + 3, CHROME[2])
    cx = (ws + L) // 2 + 1                                           # a star
    for (dx, dy) in ((0, 0), (1, 0), (-1, 0), (0, 1), (0, -1)):
        D.put(img, cx + dx, MID - 1 + dy, WHITE)
    _lamps(img, L, body0, 3)
    return _finish(img)


def formula(L=26, ramp=R["magenta"]):
    """A racing car: bare wheels standing clear of a needle nose, a wide
    front wing, a rear wing, a helmet in an open cockpit."""
    img = _canvas(L)
    for (x, w, t) in ((4, 5, 2), (L - 8, 4, 3)):
        D.rect(img, x, MID - 7 + (t - 2), x + w - 1, MID - 5, TYRE)
        D.rect(img, x, MID + 4, x + w - 1, MID + 6 - (t - 2), TYRE)
        D.hline(img, x + 1, x + w - 2, MID - 7 + (t - 2), RIM)
    _hull(img, 4, [2] * 2 + [3] * 9 + [2] * 3, ramp)
    _hull(img, 18, [1] * (L - 18), ramp)
    D.rect(img, L - 1, MID - 5, L, MID + 4, ramp[3])           # front wing
    D.hline(img, L - 1, L, MID - 5, ramp[4])
    D.hline(img, L - 1, L, MID + 4, ramp[1])
    D.rect(img, 1, MID - 6, 3, MID + 5, ramp[2])               # rear wing
    D.hline(img, 1, 3, MID - 6, ramp[4])
    D.hline(img, 1, 3, MID + 5, ramp[0])
    D.rect(img, 11, MID - 1, 15, MID, INK)                     # cockpit
    D.rect(img, 12, MID - 1, 13, MID, R["yellow"][3])          # helmet
    D.put(img, 14, MID - 1, G[3])
    D.hline(img, 5, 10, MID - 1, WHITE)
    D.hline(img, 16, L - 2, MID - 1, WHITE)
    return _finish(img)


def hatchback(L=22, ramp=R["teal"]):
    """Two boxes: a short bonnet and a long cabin down to a square tail
    with a big hatch window."""
    img = _canvas(L)
    _wheel(img, 3, 4, 5)
    _wheel(img, L - 7, 4, 5)
    _hull(img, 1, _profile(L, 5, front=(2, 1)), ramp)
    ws = L - 5
    _cabin(img, 2, ws, 4, _roof_tone(ramp), ws=3, rw=3)
    D.rect(img, 1, MID - 4, 1, MID + 3, ramp[1])          # the tailgate
    _mirrors(img, ws - 1, 5, ramp[2])
    _lamps(img, L, 1, 5)
    return _finish(img)


def limo(L=32, ramp=_tone(R["chrome"])):
    """A stretched saloon: a cabin three doors long with a sunroof."""
    img = _canvas(L)
    _wheel(img, 4, 4, 5)
    _wheel(img, L - 7, 4, 5)
    _hull(img, 1, _profile(L, 5, front=(2, 1), back=(1,)), ramp)
    ws = L - 9
    _cabin(img, 7, ws, 4, [INK, R["navy"][0], R["navy"][1], R["navy"][2], R["navy"][3]],
           ws=3, rw=2)
    for x in (13, 19):                                    # door pillars
        D.put(img, x, MID - 4, ramp[3])
        D.put(img, x, MID + 3, ramp[1])
    D.rect(img, 15, MID - 2, 17, MID + 1, G[1])           # sunroof
    D.hline(img, 15, 17, MID - 2, G[2])
    _mirrors(img, ws - 1, 5, ramp[2])
    D.hline(img, ws + 2, L - 2, MID - 1, ramp[3])
    _lamps(img, L, 1, 4)
    return _finish(img)


def wagon(L=28, ramp=R["wood"][1:6], roof=R["cream"]):
    """A woody estate: wooden sides, a long roof to the tail with a rack,
    a surfboard on it hanging out behind."""
    img = _canvas(L)
    b0 = 3
    _wheel(img, b0 + 3, 4, 5)
    _wheel(img, L - 7, 4, 5)
    _hull(img, b0, _profile(L - b0 + 1, 5, front=(2, 1)), ramp)
    ws = L - 8
    _hull(img, ws + 1, _profile(L - ws, 5, front=(2, 1)), roof)   # cream bonnet
    for x in range(b0 + 1, ws, 4):                                # the planks
        D.put(img, x, MID - 5, ramp[1])
        D.put(img, x, MID + 4, ramp[0])
    _cabin(img, b0, ws, 3, _roof_tone(roof), ws=3, rw=1)
    for x in range(b0 + 3, ws - 3, 3):                            # the rack
        D.rect(img, x, MID - 3, x, MID + 2, CHROME[1])
    sb = R["yellow"]                                              # surfboard
    D.rect(img, 2, MID - 2, ws - 6, MID, sb[3])
    D.hline(img, 2, ws - 6, MID - 2, sb[4])
    D.hline(img, 1, 1, MID - 1, sb[2])
    D.hline(img, 3, ws - 7, MID - 1, R["red"][2])
    _mirrors(img, ws - 1, 5, roof[2])
    _lamps(img, L, b0, 4)
    return _finish(img)


def ambulance(L=28, ramp=R["cream"]):
    """A tall box behind a narrower cab: a step in the outline, lamps on
    the box's front corners, a red cross on the roof."""
    img = _canvas(L)
    box = 19
    _wheel(img, L - 7, 4, 5)
    _hull(img, 1, _profile(box, 6, back=(1,)), ramp)
    _hull(img, box + 1, _profile(L - box, 5, front=(2, 1)), ramp)
    ws = L - 5
    _cabin(img, box + 1, ws, 4, _roof_tone(ramp), ws=3, rw=0)
    r = R["red"]
    D.hline(img, 2, box - 1, MID - 5, r[2])
    D.hline(img, 2, box - 1, MID + 4, r[1])
    cx = box // 2 + 1
    D.rect(img, cx - 1, MID - 4, cx + 1, MID + 3, r[2])
    D.rect(img, cx - 4, MID - 2, cx + 4, MID + 1, r[2])
    D.hline(img, cx - 4, cx + 4, MID - 2, r[3])
    D.rect(img, box - 1, MID - 6, box, MID - 4, R["blue"][4])
    D.rect(img, box - 1, MID + 3, box, MID + 5, R["red"][3])
    _lamps(img, L, 1, 4, 6)
    return _finish(img)


def hotrod(L=28, ramp=R["pink"]):
    """Huge rear tyres standing out of a slim body, a chrome engine block
    with its blower out in the open ahead of a chopped screen, chrome side
    pipes along the body, little front wheels, flames on the nose."""
    img = _canvas(L)
    for y0, y1 in ((1, MID - 4), (MID + 3, 14)):       # the rear tyres
        D.rect(img, 3, y0, 9, y1, TYRE)
        D.hline(img, 4, 8, y0, R["grey"][3])
        for x in range(4, 9, 2):
            D.put(img, x, (y0 + y1) // 2, R["grey"][2])
    for y0, y1 in ((MID - 5, MID - 4), (MID + 3, MID + 4)):   # front wheels
        D.rect(img, L - 5, y0, L - 2, y1, TYRE)
    _hull(img, 1, _profile(L - 1, 3, front=(1,), back=(1,)), ramp)
    ws = 12
    _cabin(img, ws - 6, ws, 3, _roof_tone(ramp), ws=2, rw=1)
    ch = CHROME
    D.rect(img, ws + 2, MID - 3, ws + 9, MID + 2, ch[2])    # the engine
    D.hline(img, ws + 2, ws + 9, MID - 3, ch[4])
    D.hline(img, ws + 2, ws + 9, MID + 2, ch[1])
    for x in range(ws + 3, ws + 9, 2):
        D.put(img, x, MID - 2, ch[3])
        D.put(img, x, MID + 1, ch[1])
    D.rect(img, ws + 4, MID - 1, ws + 7, MID, ch[4])          # the blower
    D.hline(img, ws + 4, ws + 7, MID, ch[3])
    D.rect(img, ws + 8, MID - 1, ws + 8, MID, INK)            # its intake
    D.hline(img, ws - 6, ws + 8, MID - 4, ch[4])              # side pipes
    D.hline(img, ws - 6, ws + 8, MID + 3, ch[2])
    f = R["flame"]
    for i, x in enumerate(range(ws + 10, L - 1)):
        D.put(img, x, MID - 2 + (i % 2), f[2])
        D.put(img, x, MID + 1 - (i % 2), f[1])
    _lamps(img, L - 1, 1, 3)
    return _finish(img)


def minicar(L=18, ramp=R["blue"]):
    """Tiny and round: an oval bubble roof a good shade lighter than the
    body, a stub of a bonnet with two white stripes, big round lamps."""
    img = _canvas(L)
    _wheel(img, 3, 3, 5)
    _wheel(img, L - 5, 3, 5)
    _hull(img, 1, _profile(L, 5, front=(1,), back=(1,)), ramp)
    ws = L - 5
    d = D.draw(img)
    d.ellipse([2, MID - 4, ws, MID + 3], fill=G[0])           # the glasshouse
    d.ellipse([3, MID - 3, ws - 2, MID + 2], fill=ramp[4])    # the bubble
    d.ellipse([4, MID - 3, ws - 5, MID - 1], fill=WHITE)      # its sheen
    D.rect(img, ws - 1, MID - 2, ws, MID + 1, G[2])           # windscreen
    D.put(img, ws, MID - 2, G[3])
    D.hline(img, ws + 1, L - 1, MID - 2, WHITE)
    D.hline(img, ws + 1, L - 1, MID + 1, WHITE)
    _lamps(img, L, 1, 4)
    D.put(img, L, MID - 4, HEAD)
    D.put(img, L, MID + 3, HEAD)
    return _finish(img)


CARS = [
    lambda: sedan(),
    lambda: sports(),
    lambda: beetle(),
    lambda: taxi(),
    lambda: police(),
    lambda: convertible(),
    lambda: pickup(),
    lambda: van(),
    lambda: jeep(),
    lambda: formula(),
    lambda: hatchback(),
    lambda: limo(),
    lambda: wagon(),
    lambda: ambulance(),
    lambda: hotrod(),
    lambda: minicar(),
]


# ------------------------------------------------- older helpers, still used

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


# ------------------------------------------------------------------ trucks

def _cab(img, x1, top, bot, ramp, length=10):
    """Truck cab at the front (right) end: roof, windscreen, mirrors."""
    x0 = x1 - length + 1
    _body(img, x0, x1, top + 1, bot - 1, ramp, 2, 1)
    _screen(img, x1 - 4, x1 - 2, MID - top - 2)
    D.rect(img, x0 + 1, top + 3, x1 - 6, bot - 3, ramp[3])
    D.hline(img, x0 + 1, x1 - 6, top + 3, ramp[4])
    D.put(img, x1 - 4, top, INK)
    D.put(img, x1 - 4, bot, INK)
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
    """A long box with a row of side windows and a wide windscreen across
    its front; a school bus has a bonnet ahead of the screen, a city bus a
    flat front and back, a coach a rounded nose, the tour bus no roof."""
    img = _canvas(L)
    top, bot = 1, 14
    nose = 5 if kind == "school" else 0     # the bonnet, narrower than the box
    front = L - nose
    _wheels(img, (5, L - 12), top + 1, bot - 1, w=5)
    rf, rb = {"school": (1, 1), "city": (1, 1), "coach": (4, 2), "open": (2, 1)}[kind]
    _body(img, 1, front, top, bot, ramp, rf, rb)
    if nose:
        _body(img, front + 1, L, top + 3, bot - 3, ramp, 2, 0)
        D.hline(img, front + 1, L - 2, MID - 1, ramp[3])
    # side windows seen over the roof edge
    for x in range(4, front - 5, 5):
        D.rect(img, x, top + 1, x + 3, top + 1, G[2])
        D.rect(img, x, bot - 1, x + 3, bot - 1, G[1])
    D.rect(img, 3, top + 2, front - 5, bot - 2, roof[2])
    D.rect(img, 3, top + 2, front - 5, top + 2, roof[4])
    D.rect(img, 3, bot - 2, front - 5, bot - 2, roof[1])
    _screen(img, front - 3, front - 1, MID - top - 1)
    if kind == "school":
        D.rect(img, 3, 7, front - 6, 8, INK)
        D.rect(img, 8, 4, 12, 5, roof[4])
        D.rect(img, front - 16, 10, front - 12, 11, roof[4])
    elif kind == "city":
        for x in (8, 22):
            D.rect(img, x, 5, x + 6, 10, R["grey"][3])
            D.rect(img, x + 1, 6, x + 5, 9, R["grey"][6])
    elif kind == "coach":
        D.rect(img, 3, 7, front - 6, 8, R["orange"][3])
        D.rect(img, 5, 5, 14, 6, G[3])
        D.rect(img, 5, 9, 14, 10, G[2])
    elif kind == "open":
        # an open-top tour bus: rows of seats with heads
        for x in range(8, front - 6, 5):
            D.rect(img, x, 4, x + 2, 6, R["maroon"][1])
            D.rect(img, x, 9, x + 2, 11, R["maroon"][1])
            D.rect(img, x + 1, 4, x + 2, 5, [R["wood"][3], R["yellow"][3], R["skin"][2]][x % 3])
            D.rect(img, x + 1, 9, x + 2, 10, [R["skin"][2], R["wood"][2], R["yellow"][3]][x % 3])
    if nose:
        _lights(img, L, 1, top + 3, bot - 3)
        D.put(img, 1, top + 2, TAIL)
        D.put(img, 1, bot - 2, TAIL)
    else:
        _lights(img, L, 1, top + 1, bot - 1)
    return _finish(img)


BUSES = [
    lambda: bus(42, R["yellow"], R["yellow"], "school"),
    lambda: bus(44, R["red"], R["cream"], "city"),
    lambda: bus(44, R["blue"], R["chrome"], "coach"),
    lambda: bus(42, R["lime"], R["lime"], "open"),
]


# ------------------------------------------------------------ motorbikes

def _tyre(img, x0, x1, y):
    """A tyre seen from above: a dark bar two rows thick, its tread a
    shade lighter along the top."""
    D.rect(img, x0, y, x1, y + 1, TYRE)
    D.hline(img, x0 + 1, x1 - 1, y, R["grey"][2])


def _rider(img, sx, y, jacket, helmet, bx):
    """A rider from above on a bike whose middle rows are y, y + 1: a
    back, shoulders wider than the bike in the jacket's colour (columns
    sx, sx + 1), arms forward to the grips of a mid-grey handlebar at
    column bx, seven pixels across with dark grips, and a 3 x 3 helmet
    over the shoulders whose visor, to the front, is the bike's brightest
    spot."""
    D.rect(img, sx - 2, y, sx - 1, y + 1, jacket[1])         # the back
    D.rect(img, sx, y - 2, sx + 1, y + 3, jacket[2])         # the shoulders
    D.hline(img, sx, sx + 1, y - 2, jacket[3])
    D.hline(img, sx, sx + 1, y + 3, jacket[1])
    D.hline(img, sx + 2, bx - 1, y - 2, jacket[3])           # the arms
    D.hline(img, sx + 2, bx - 1, y + 3, jacket[1])
    D.rect(img, bx, y - 2, bx, y + 4, BAR)                   # the handlebar
    D.put(img, bx, y - 2, GRIP)
    D.put(img, bx, y + 4, GRIP)
    D.rect(img, sx, y, sx + 1, y + 2, helmet[2])             # the helmet
    D.put(img, sx, y, helmet[3])
    D.hline(img, sx, sx + 1, y + 2, helmet[1])
    D.rect(img, sx + 2, y, sx + 2, y + 2, G[2])              # the visor
    D.put(img, sx + 2, y + 1, WHITE)


def bike(ramp, helmet, kind):
    """A motorbike from above, 20 pixels from tyre to tyre: two dark tyres
    in line under a machine four rows wide, a rider in a helmet with its
    visor to the front and a handlebar across; the machine's own parts
    tell the kinds apart (a sports fairing, a scooter's apron and top box,
    a chopper's long fork and teardrop tank, a sidecar)."""
    L = 20
    img = _canvas(L)
    y = MID - 1                     # the bike's two middle rows: y, y + 1
    if kind == "sidecar":
        y = MID - 3

    def machine(x0, x1):
        D.rect(img, x0, y - 1, x1, y + 2, ramp[2])
        D.hline(img, x0, x1, y - 1, ramp[3])
        D.hline(img, x0, x1, y + 2, ramp[1])

    if kind == "sport":
        _tyre(img, 1, 5, y)
        _tyre(img, 16, 20, y)
        machine(4, 16)
        D.rect(img, 15, y, 16, y + 1, G[1])                # the screen
        D.put(img, 17, y, HEAD)
        D.put(img, 17, y + 1, HEAD)
        D.put(img, 4, y, TAIL)
        D.put(img, 4, y + 1, TAIL)
        _rider(img, 8, y, _tone(R["navy"]), helmet, 13)
    elif kind == "scooter":
        _tyre(img, 3, 7, y)
        _tyre(img, 17, 20, y)
        machine(5, 16)
        D.rect(img, 1, y - 1, 4, y + 2, ramp[3])           # the top box
        D.hline(img, 1, 4, y - 1, ramp[4])
        D.hline(img, 1, 4, y + 2, ramp[1])
        D.put(img, 1, y, TAIL)
        D.put(img, 1, y + 1, TAIL)
        D.rect(img, 5, y, 8, y + 1, R["maroon"][2])        # the seat
        D.rect(img, 14, y - 2, 16, y + 3, ramp[3])         # the apron
        D.hline(img, 14, 16, y - 2, ramp[4])
        D.hline(img, 14, 16, y + 3, ramp[1])
        D.rect(img, 17, y, 17, y + 1, HEAD)                # a round lamp
        _rider(img, 9, y, _tone(R["purple"]), helmet, 13)
    elif kind == "chopper":
        _tyre(img, 1, 6, y)
        _tyre(img, 17, 20, y)
        D.hline(img, 12, 19, y - 1, CHROME[3])             # the long fork,
        D.hline(img, 12, 19, y + 2, CHROME[2])             # a leg each side
        D.rect(img, 3, y - 1, 9, y + 2, ramp[2])           # the frame
        D.hline(img, 2, 9, y + 3, CHROME[2])               # an exhaust pipe
        D.rect(img, 9, y - 1, 12, y + 2, R["orange"][2])   # a teardrop tank
        D.hline(img, 9, 11, y - 1, R["orange"][3])
        D.hline(img, 9, 12, y + 2, R["orange"][1])
        D.put(img, 20, y, HEAD)
        _rider(img, 6, y, R["wood"][1:6], helmet, 12)
    elif kind == "sidecar":
        _tyre(img, 1, 5, y)
        _tyre(img, 16, 20, y)
        machine(4, 15)
        D.put(img, 16, y, HEAD)
        # the sidecar, a boat of its own below the bike, with a passenger
        sc = ramp
        d = D.draw(img)
        d.ellipse([5, y + 5, 17, y + 10], fill=sc[2])
        D.hline(img, 7, 15, y + 5, sc[3])
        D.hline(img, 7, 15, y + 10, sc[0])
        D.rect(img, 8, y + 6, 13, y + 9, INK)
        D.rect(img, 10, y + 6, 12, y + 8, R["yellow"][2])   # the passenger
        D.put(img, 10, y + 6, R["yellow"][3])
        D.rect(img, 13, y + 6, 13, y + 8, G[2])
        D.put(img, 13, y + 7, WHITE)
        D.put(img, 14, y + 7, TYRE)
        D.put(img, 15, y + 7, TYRE)
        _rider(img, 8, y, _tone(R["moss"]), helmet, 13)
    return _finish(img)


BIKES = [
    lambda: bike(R["red"], R["yellow"], "sport"),
    lambda: bike(R["cyan"], R["pink"], "scooter"),
    lambda: bike([INK, R["grey"][0], R["grey"][2], R["grey"][4], R["grey"][7]], R["orange"], "chopper"),
    lambda: bike(R["olive"], R["yellow"], "sidecar"),
]


# The width (opaque extent, outline included) of every kind, 0..31: the
# game spaces a lane by it and kills within (width + 8) / 2 of the centre,
# so a redraw keeps it to the pixel.
WIDTHS = [26, 30, 22, 26, 28, 28, 30, 28, 24, 28, 24, 34, 30, 30, 29, 20,
          46, 50, 52, 40, 56, 52, 44, 56,
          44, 46, 46, 44,
          22, 22, 22, 22]


def _extent(img):
    box = img.point(lambda v: 255 if v else 0).getbbox()
    return box[2] - box[0]


def vehicles():
    out = {}
    for k, make in enumerate(CARS + TRUCKS + BUSES + BIKES):
        img = make()
        assert _extent(img) == WIDTHS[k], (k, _extent(img), WIDTHS[k])
        assert img.height <= 16, k
        out[200 + 2 * k] = img
        out[201 + 2 * k] = D.flip_h(img)
    return out
