// xpeek.cpp - what an X display shows, for the scenario tests that drive
// the window under Xvfb:
//
//   xpeek cursor               the pointer's image where it is now: "W H VISIBLE",
//                              VISIBLE the pixels that are not see-through
//   xpeek grab WIN FILE.png    the window's pixels (WIN: a window id, or root)
//   xpeek match WIN SHOT.png   whether WIN shows the game's 320 x 200 screen
//                              (a script's shot) whole at 4:3, centred in it
//                              with black around: "MATCHED TOTAL BORDER",
//                              BORDER "black" or the first pixel that is not
//
// Exit status 0 when it could look, 1 when it could not.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xfixes.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int SCREEN_W = 320, SCREEN_H = 200; // the game's screen
constexpr int ACROSS = 4, DOWN = 3;           // the shape it is shown in
constexpr int TOLERANCE = 24;                 // per channel: the scaler's smooth step

struct picture {
    int w = 0, h = 0;
    std::vector<uint32_t> px; // 0xRRGGBB
    uint32_t at(int x, int y) const
    {
        return px[(size_t)y * w + x];
    }
};

bool grab(Display *d, const char *which, picture *p)
{
    Window win = strcmp(which, "root") ? (Window)strtoul(which, nullptr, 0) : DefaultRootWindow(d);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, win, &a))
        return false;
    XImage *img = XGetImage(d, win, 0, 0, (unsigned)a.width, (unsigned)a.height, AllPlanes, ZPixmap);
    if (!img)
        return false;
    p->w = a.width;
    p->h = a.height;
    p->px.resize((size_t)p->w * p->h);
    for (int y = 0; y < p->h; y++)
        for (int x = 0; x < p->w; x++)
            p->px[(size_t)y * p->w + x] = (uint32_t)XGetPixel(img, x, y) & 0xFFFFFFu;
    XDestroyImage(img);
    return true;
}

bool read_png(const char *file, picture *p)
{
    png_image im;
    memset(&im, 0, sizeof im);
    im.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&im, file))
        return false;
    im.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(im));
    if (!png_image_finish_read(&im, nullptr, rgb.data(), 0, nullptr))
        return false;
    p->w = (int)im.width;
    p->h = (int)im.height;
    p->px.resize((size_t)p->w * p->h);
    for (size_t i = 0; i < p->px.size(); i++)
        p->px[i] = (uint32_t)rgb[3 * i] << 16 | (uint32_t)rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
    return true;
}

bool write_png(const char *file, const picture &p)
{
    std::vector<uint8_t> rgb(p.px.size() * 3);
    for (size_t i = 0; i < p.px.size(); i++) {
        rgb[3 * i] = (uint8_t)(p.px[i] >> 16);
        rgb[3 * i + 1] = (uint8_t)(p.px[i] >> 8);
        rgb[3 * i + 2] = (uint8_t)p.px[i];
    }
    png_image im;
    memset(&im, 0, sizeof im);
    im.version = PNG_IMAGE_VERSION;
    im.width = (png_uint_32)p.w;
    im.height = (png_uint_32)p.h;
    im.format = PNG_FORMAT_RGB;
    return png_image_write_to_file(&im, file, 0, rgb.data(), 0, nullptr) != 0;
}

bool close_to(uint32_t a, uint32_t b)
{
    for (int s = 0; s < 24; s += 8)
        if (abs((int)((a >> s) & 0xFF) - (int)((b >> s) & 0xFF)) > TOLERANCE)
            return false;
    return true;
}

// Each screen pixel against the window at the middle of where it lands in
// the largest 4:3 rectangle centred in the window; then every window pixel
// outside that rectangle must be black.
void match(const picture &win, const picture &shot)
{
    int dw = win.w, dh = win.w * DOWN / ACROSS;
    if (dh > win.h) {
        dh = win.h;
        dw = win.h * ACROSS / DOWN;
    }
    int dx = (win.w - dw) / 2, dy = (win.h - dh) / 2;
    int matched = 0;
    for (int y = 0; y < SCREEN_H; y++)
        for (int x = 0; x < SCREEN_W; x++) {
            int wx = dx + (2 * x + 1) * dw / (2 * SCREEN_W), wy = dy + (2 * y + 1) * dh / (2 * SCREEN_H);
            matched += close_to(win.at(wx, wy), shot.at(x, y));
        }
    std::string border = "black";
    for (int y = 0; y < win.h && border == "black"; y++)
        for (int x = 0; x < win.w; x++)
            if ((x < dx || x >= dx + dw || y < dy || y >= dy + dh) && win.at(x, y) != 0) {
                border = std::to_string(x) + "," + std::to_string(y);
                break;
            }
    printf("%d %d %s\n", matched, SCREEN_W * SCREEN_H, border.c_str());
}

int usage()
{
    fprintf(stderr, "usage: xpeek cursor | xpeek grab WIN FILE.png | xpeek match WIN SHOT.png\n");
    return 1;
}

int run(Display *d, int argc, char **argv)
{
    std::string cmd = argv[1];
    if (cmd == "cursor" && argc == 2) {
        int ev, err;
        if (!XFixesQueryExtension(d, &ev, &err))
            return fprintf(stderr, "xpeek: no XFixes\n"), 1;
        XFixesCursorImage *c = XFixesGetCursorImage(d);
        if (!c)
            return fprintf(stderr, "xpeek: no cursor image\n"), 1;
        int visible = 0;
        for (int i = 0; i < c->width * c->height; i++)
            visible += (c->pixels[i] >> 24 & 0xFF) != 0;
        printf("%d %d %d\n", c->width, c->height, visible);
        XFree(c);
        return 0;
    }
    picture win;
    if (argc != 4 || (cmd != "grab" && cmd != "match"))
        return usage();
    if (!grab(d, argv[2], &win))
        return fprintf(stderr, "xpeek: cannot read window %s\n", argv[2]), 1;
    if (cmd == "grab")
        return write_png(argv[3], win) ? 0 : (fprintf(stderr, "xpeek: cannot write %s\n", argv[3]), 1);
    picture shot;
    if (!read_png(argv[3], &shot) || shot.w != SCREEN_W || shot.h != SCREEN_H)
        return fprintf(stderr, "xpeek: %s is not a 320 x 200 PNG\n", argv[3]), 1;
    match(win, shot);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return usage();
    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        fprintf(stderr, "xpeek: cannot open the display\n");
        return 1;
    }
    int status = run(d, argc, argv);
    XCloseDisplay(d);
    return status;
}
