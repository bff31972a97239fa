// gsk_cmd.cpp - zeptool gsk: shape archives from indexed PNGs and back.
//
// build   writes STEM.gsk / STEM.gso from PNG files (or directories of
//         them).  A file named by a decimal number, NNN.png, becomes the
//         shape "NAME@NNN" with NAME the archive's base name, so the art
//         lists find it as @-number NNN; any other file keeps its base name.
//         The hot spot stored is the centre (W / 2, H / 2); --no-hotspot
//         writes records without one (the layout of glyph archives).
// list    every index entry: name, @-number, offset, size, hot spot.
// extract every shape as an indexed PNG (NNN.png for numbered shapes).
// sheet   every shape enlarged on one contact sheet with its name.
//
// The shapes are read back through the game's own archive reader, so what
// the tool shows is what the game loads.
#include "tools/tool.h"

#include "art/artfail.h"
#include "art/getshap.h"
#include "art/rixfile.h"
#include "platform/pc.h"
#include "tools/art_io.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

const char gsk_help[] = "usage: zeptool gsk build [--no-hotspot] STEM SRC...   archive from indexed PNGs\n"
                        "       zeptool gsk list STEM                          name, @-number, offset, size, hot spot\n"
                        "       zeptool gsk extract [--pal PIC] STEM DIR       every shape as an indexed PNG\n"
                        "       zeptool gsk sheet [--pal PIC] STEM OUT.png     all shapes enlarged on one sheet\n"
                        "STEM names STEM.gsk and STEM.gso.  SRC is a PNG or a directory of PNGs;\n"
                        "NNN.png (a decimal number) becomes shape NAME@NNN, NAME the base name\n"
                        "of STEM.  Colour index 0 is transparent.  PIC gives the palette (an LCR,\n"
                        "a RIX or an indexed PNG); by default w1.lcr beside the archive, else the\n"
                        "VGA default palette.\n";

} // namespace

namespace {

struct index_entry {
    std::string name;
    long offset;
    int number; // @-number, -1 when none
};

bool is_number(const std::string &s)
{
    return !s.empty() && s.size() < 6 &&
           std::all_of(s.begin(), s.end(), [](char c) { return isdigit((unsigned char)c); });
}

std::string base_name(const std::string &path)
{
    size_t s = path.rfind('/');
    return s == std::string::npos ? path : path.substr(s + 1);
}

int at_number(const std::string &name)
{
    size_t at = name.find('@');
    if (at == std::string::npos)
        return -1;
    return atoi(name.c_str() + at + 1);
}

// The index: every line with a colon, the last one too when it has no
// line end (as the art list loader reads it).
bool read_index(const std::string &stem, std::vector<index_entry> *out)
{
    std::string path = stem + ".gsk";
    FILE *f = fopen(path.c_str(), "r");
    if (!f) {
        perror(path.c_str());
        return false;
    }
    char line[256];
    while (fgets(line, sizeof line, f)) {
        line[strcspn(line, "\r\n")] = 0;
        char *colon = strchr(line, ':');
        if (!line[0] || !colon)
            continue;
        *colon = 0;
        out->push_back({line, atol(colon + 1), at_number(line)});
    }
    fclose(f);
    return true;
}

// A shape read through getshap: hot spot (when the archive has one), size,
// pixels.
struct loaded_shape {
    int hx = 0, hy = 0, w = 0, h = 0;
    std::vector<uint8_t> pix;
};

int archive_hotspot(const std::string &stem)
{
    std::string path = stem + ".gso";
    FILE *f = fopen(path.c_str(), "rb");
    if (!f)
        return 0;
    uint8_t h[9] = {};
    size_t n = fread(h, 1, sizeof h, f);
    fclose(f);
    return n == sizeof h && h[8] != 0;
}

// One record at its offset: [hot spot x, y], width, height, the pixels and
// their 16-bit sum, every number little-endian.
bool read_record(FILE *f, const index_entry &e, bool hot, const std::string &path, loaded_shape *s)
{
    uint16_t hx = 0, hy = 0, w, h, check;
    if (fseek(f, e.offset, SEEK_SET) != 0 || (hot && (!art_read_u16(f, &hx) || !art_read_u16(f, &hy))) ||
        !art_read_u16(f, &w) || !art_read_u16(f, &h)) {
        fprintf(stderr, "%s: shape '%s' is cut short\n", path.c_str(), e.name.c_str());
        return false;
    }
    s->hx = (int16_t)hx;
    s->hy = (int16_t)hy;
    s->w = w;
    s->h = h;
    s->pix.resize((size_t)w * h);
    if (fread(s->pix.data(), 1, s->pix.size(), f) != s->pix.size() || !art_read_u16(f, &check)) {
        fprintf(stderr, "%s: shape '%s' is cut short\n", path.c_str(), e.name.c_str());
        return false;
    }
    uint16_t sum = 0;
    for (uint8_t p : s->pix)
        sum = (uint16_t)(sum + p);
    if (sum != check) {
        fprintf(stderr, "%s: shape '%s' fails its check sum\n", path.c_str(), e.name.c_str());
        return false;
    }
    return true;
}

// Every shape of the index, read by offset as the art list loader does,
// so that an index whose last line has no line end loads whole.
bool load_archive(const std::string &stem, std::vector<index_entry> *entries, std::vector<loaded_shape> *shapes,
                  bool *hot)
{
    if (!read_index(stem, entries))
        return false;
    *hot = archive_hotspot(stem);
    std::string path = stem + ".gso";
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) {
        perror(path.c_str());
        return false;
    }
    bool ok = true;
    for (const index_entry &e : *entries) {
        loaded_shape s;
        if (!(ok = read_record(f, e, *hot, path, &s)))
            break;
        shapes->push_back(std::move(s));
    }
    fclose(f);
    return ok;
}

// ------------------------------------------------------------------ palette

struct pic_job {
    const char *path;
    uint8_t *pal6;
};

void pic_palette(void *arg)
{
    pic_job *j = (pic_job *)arg;
    rixfile_open(j->path);
    rixfile_palette(j->pal6);
    rixfile_close();
}

// The palette for PNGs written from an archive, 8-bit RGB.
bool sheet_palette(const char *pic, const std::string &stem, std::vector<uint8_t> *pal8)
{
    pal8->assign(768, 0);
    std::string path;
    if (pic) {
        path = pic;
    } else {
        size_t s = stem.rfind('/');
        path = (s == std::string::npos ? std::string() : stem.substr(0, s + 1)) + "w1.lcr";
        struct stat st;
        if (stat(path.c_str(), &st) != 0) {
            pal6_to_8(pc_dac(), pal8->data());
            return true;
        }
    }
    size_t n = path.size();
    if (n > 4 && !strcasecmp(path.c_str() + n - 4, ".png")) {
        tool_image img;
        if (!png_read_indexed(path.c_str(), &img))
            return false;
        *pal8 = img.pal;
        return true;
    }
    uint8_t pal6[768];
    pic_job j{path.c_str(), pal6};
    if (!tool_guarded(pic_palette, &j))
        return false;
    pal6_to_8(pal6, pal8->data());
    return true;
}

// ------------------------------------------------------------------ build

bool collect_sources(const char *arg, std::vector<std::string> *files)
{
    struct stat st;
    if (stat(arg, &st) != 0) {
        perror(arg);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        files->push_back(arg);
        return true;
    }
    DIR *d = opendir(arg);
    if (!d) {
        perror(arg);
        return false;
    }
    while (dirent *e = readdir(d)) {
        std::string n = e->d_name;
        if (n.size() > 4 && !strcasecmp(n.c_str() + n.size() - 4, ".png"))
            files->push_back(std::string(arg) + "/" + n);
    }
    closedir(d);
    return true;
}

int gsk_build(int argc, char **argv)
{
    int hot = 1, i = 2;
    if (i < argc && !strcmp(argv[i], "--no-hotspot")) {
        hot = 0;
        i++;
    }
    if (argc - i < 2) {
        fputs(gsk_help, stderr);
        return 2;
    }
    std::string stem = argv[i++];
    std::string prefix = base_name(stem);
    std::vector<std::string> files;
    for (; i < argc; i++)
        if (!collect_sources(argv[i], &files))
            return 1;

    struct src {
        std::string name;
        int number;
        tool_image img;
    };
    std::vector<src> srcs;
    for (const std::string &f : files) {
        std::string b = base_name(f);
        b = b.substr(0, b.size() - 4);
        src s;
        s.number = is_number(b) ? atoi(b.c_str()) : -1;
        s.name = s.number >= 0 ? prefix + "@" + std::to_string(s.number) : b;
        if (!png_read_indexed(f.c_str(), &s.img))
            return 1;
        if (s.img.w > 32767 || s.img.h > 32767 || (long)s.img.w * s.img.h + 8 > 65535) {
            fprintf(stderr, "%s: %dx%d is more than one shape block (65527 pixels)\n", f.c_str(), s.img.w, s.img.h);
            return 1;
        }
        // The game shows every sprite in the playfield's palette: a sprite
        // drawn with another palette will not look as it did.
        if (!srcs.empty() && s.img.pal != srcs[0].img.pal)
            fprintf(stderr, "zeptool gsk: warning: %s has another palette than %s\n", f.c_str(), files[0].c_str());
        srcs.push_back(std::move(s));
    }
    // Numbered shapes in number order, then the named ones by name.
    std::sort(srcs.begin(), srcs.end(), [](const src &a, const src &b) {
        if ((a.number < 0) != (b.number < 0))
            return a.number >= 0;
        return a.number >= 0 ? a.number < b.number : a.name < b.name;
    });
    for (size_t k = 1; k < srcs.size(); k++)
        if (srcs[k].name == srcs[k - 1].name) {
            fprintf(stderr, "zeptool gsk: two sources for shape '%s'\n", srcs[k].name.c_str());
            return 1;
        }
    std::vector<gsk_shape> shapes;
    for (const src &s : srcs)
        shapes.push_back({s.name.c_str(), (int16_t)(s.img.w / 2), (int16_t)(s.img.h / 2), (uint16_t)s.img.w,
                          (uint16_t)s.img.h, s.img.pix.data()});
    if (getshap_write(stem.c_str(), shapes.data(), (int)shapes.size(), hot) != 0)
        return 1;
    printf("%s.gsk, %s.gso: %zu shapes\n", stem.c_str(), stem.c_str(), shapes.size());
    return 0;
}

// ------------------------------------------------------------------ list

int gsk_list(int argc, char **argv)
{
    if (argc != 3) {
        fputs(gsk_help, stderr);
        return 2;
    }
    std::vector<index_entry> entries;
    std::vector<loaded_shape> shapes;
    bool hot;
    if (!load_archive(argv[2], &entries, &shapes, &hot))
        return 1;
    printf("%-20s %6s %8s %9s %s\n", "name", "@", "offset", "size", hot ? "hot spot" : "(no hot spots)");
    for (size_t k = 0; k < entries.size(); k++) {
        const index_entry &e = entries[k];
        const loaded_shape &s = shapes[k];
        char num[16] = "-";
        if (e.number >= 0)
            snprintf(num, sizeof num, "%d", e.number);
        char size[24];
        snprintf(size, sizeof size, "%dx%d", s.w, s.h);
        if (hot)
            printf("%-20s %6s %8ld %9s %d,%d\n", e.name.c_str(), num, e.offset, size, s.hx, s.hy);
        else
            printf("%-20s %6s %8ld %9s\n", e.name.c_str(), num, e.offset, size);
    }
    return 0;
}

// ------------------------------------------------------------------ extract

std::string file_name_for(const index_entry &e)
{
    if (e.number >= 0)
        return std::to_string(e.number) + ".png";
    std::string n;
    for (char c : e.name)
        n += (isalnum((unsigned char)c) || c == '_' || c == '-') ? c : '_';
    return n + ".png";
}

// The arguments of extract and sheet: [--pal PICTURE] STEM TARGET.
// Returns the index of STEM, or -1 (with the usage on stderr).
int stem_and_target(int argc, char **argv, const char **pic)
{
    int i = 2;
    if (i + 1 < argc && !strcmp(argv[i], "--pal")) {
        *pic = argv[i + 1];
        i += 2;
    }
    if (argc - i != 2) {
        fputs(gsk_help, stderr);
        return -1;
    }
    return i;
}

int gsk_extract(int argc, char **argv)
{
    const char *pic = nullptr;
    int i = stem_and_target(argc, argv, &pic);
    if (i < 0)
        return 2;
    std::string stem = argv[i], dir = argv[i + 1];
    std::vector<index_entry> entries;
    std::vector<loaded_shape> shapes;
    bool hot;
    std::vector<uint8_t> pal8;
    if (!load_archive(stem, &entries, &shapes, &hot) || !sheet_palette(pic, stem, &pal8))
        return 1;
    mkdir(dir.c_str(), 0755);
    for (size_t k = 0; k < entries.size(); k++) {
        tool_image img;
        img.w = shapes[k].w;
        img.h = shapes[k].h;
        img.pix = shapes[k].pix;
        img.pal = pal8;
        img.pal_count = 256;
        if (img.w == 0 || img.h == 0) {
            fprintf(stderr, "%s: empty shape, not written\n", entries[k].name.c_str());
            continue;
        }
        std::string out = dir + "/" + file_name_for(entries[k]);
        if (!png_write_indexed(out.c_str(), img))
            return 1;
    }
    printf("%zu shapes into %s\n", entries.size(), dir.c_str());
    return 0;
}

// ------------------------------------------------------------------ sheet

// 3 x 5 digits for the labels, one row of 3 bits each.
const char *glyph(char c)
{
    static const struct {
        char c;
        const char *rows;
    } font[] = {
        {'0', "111101101101111"}, {'1', "010110010010111"}, {'2', "111001111100111"}, {'3', "111001111001111"},
        {'4', "101101111001001"}, {'5', "111100111001111"}, {'6', "111100111101111"}, {'7', "111001010010010"},
        {'8', "111101111101111"}, {'9', "111101111001111"}, {'?', "111001011000010"},
    };
    for (auto &g : font)
        if (g.c == c)
            return g.rows;
    return font[10].rows;
}

int nearest(const std::vector<uint8_t> &pal8, int r, int g, int b)
{
    int best = 1, bd = 1 << 30;
    for (int i = 1; i < 256; i++) {
        int dr = pal8[i * 3] - r, dg = pal8[i * 3 + 1] - g, db = pal8[i * 3 + 2] - b;
        int d = dr * dr + dg * dg + db * db;
        if (d < bd) {
            bd = d;
            best = i;
        }
    }
    return best;
}

int gsk_sheet(int argc, char **argv)
{
    const char *pic = nullptr;
    int i = stem_and_target(argc, argv, &pic);
    if (i < 0)
        return 2;
    std::string stem = argv[i];
    const char *out = argv[i + 1];
    std::vector<index_entry> entries;
    std::vector<loaded_shape> shapes;
    bool hot;
    std::vector<uint8_t> pal8;
    if (!load_archive(stem, &entries, &shapes, &hot) || !sheet_palette(pic, stem, &pal8))
        return 1;

    const int SCALE = 3, PAD = 6, LABEL = 2, SHEET_W = 1200;
    const int c_sheet = nearest(pal8, 96, 96, 112), c_label = nearest(pal8, 255, 255, 255);
    // Flow the cells in rows: each cell holds the enlarged shape over its
    // label; colour 0 (transparent) shows as itself inside the cell.
    struct cell {
        int x, y, w, h;
    };
    std::vector<cell> cells;
    int x = PAD, y = PAD, row_h = 0;
    for (size_t k = 0; k < shapes.size(); k++) {
        std::string label = entries[k].number >= 0 ? std::to_string(entries[k].number) : "?";
        int lw = (int)label.size() * 4 * LABEL;
        int cw = std::max(shapes[k].w * SCALE, lw), ch = shapes[k].h * SCALE + 6 * LABEL + 2;
        if (x + cw + PAD > SHEET_W && x > PAD) {
            x = PAD;
            y += row_h + PAD;
            row_h = 0;
        }
        cells.push_back({x, y, cw, ch});
        x += cw + PAD;
        row_h = std::max(row_h, ch);
    }
    int used_w = 16;
    for (const cell &c : cells)
        used_w = std::max(used_w, c.x + c.w + PAD);
    tool_image img;
    img.w = used_w;
    img.h = std::max(y + row_h + PAD, 16);
    img.pix.assign((size_t)img.w * img.h, (uint8_t)c_sheet);
    img.pal = pal8;
    img.pal_count = 256;
    auto plot = [&](int px, int py, int c) {
        if (px >= 0 && py >= 0 && px < img.w && py < img.h)
            img.pix[(size_t)py * img.w + px] = (uint8_t)c;
    };
    for (size_t k = 0; k < shapes.size(); k++) {
        const cell &c = cells[k];
        const loaded_shape &s = shapes[k];
        for (int sy = 0; sy < s.h * SCALE; sy++)
            for (int sx = 0; sx < s.w * SCALE; sx++)
                plot(c.x + sx, c.y + sy, s.pix[(size_t)(sy / SCALE) * s.w + sx / SCALE]);
        std::string label = entries[k].number >= 0 ? std::to_string(entries[k].number) : "?";
        int ly = c.y + s.h * SCALE + 2;
        for (size_t ci = 0; ci < label.size(); ci++) {
            const char *g = glyph(label[ci]);
            for (int gy = 0; gy < 5; gy++)
                for (int gx = 0; gx < 3; gx++)
                    if (g[gy * 3 + gx] == '1')
                        for (int d = 0; d < LABEL * LABEL; d++)
                            plot(c.x + ((int)ci * 4 + gx) * LABEL + d % LABEL, ly + gy * LABEL + d / LABEL, c_label);
        }
    }
    if (!png_write_indexed(out, img))
        return 1;
    printf("%s: %zu shapes\n", out, shapes.size());
    return 0;
}

} // namespace

int tool_gsk(int argc, char **argv)
{
    if (argc < 2 || !strcmp(argv[1], "--help")) {
        fputs(gsk_help, argc < 2 ? stderr : stdout);
        return argc < 2 ? 2 : 0;
    }
    if (argc >= 3 && !strcmp(argv[2], "--help")) {
        fputs(gsk_help, stdout);
        return 0;
    }
    if (!strcmp(argv[1], "build"))
        return gsk_build(argc, argv);
    if (!strcmp(argv[1], "list"))
        return gsk_list(argc, argv);
    if (!strcmp(argv[1], "extract"))
        return gsk_extract(argc, argv);
    if (!strcmp(argv[1], "sheet"))
        return gsk_sheet(argc, argv);
    fputs(gsk_help, stderr);
    return 2;
}
