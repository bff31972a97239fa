// scaler.cpp - the window's enlarging: whole multiples by repetition, the
// rest by linear filtering, a few vector loops for the usual sizes.
#include "platform/scaler.h"

#include <cstring>

namespace {

// For each of out output positions: the two source positions it takes
// from and the weight (0..256) of the second, as if the n source pixels had
// first been enlarged k = ceil(out / n) times by repetition and the result
// then brought down to out pixels by linear filtering.
void scale_map(int n, int out, std::vector<int> &a, std::vector<int> &b, std::vector<int> &w)
{
    a.resize(out);
    b.resize(out);
    w.resize(out);
    int k = (out + n - 1) / n;
    if (k < 1)
        k = 1;
    int64_t big = (int64_t)n * k;
    for (int o = 0; o < out; o++) {
        // Centre of output pixel o in enlarged pixels, in 1/256 steps.
        int64_t p = ((2 * (int64_t)o + 1) * big * 256) / (2 * (int64_t)out) - 128;
        if (p < 0)
            p = 0;
        int64_t i0 = p >> 8, f = p & 255;
        int64_t i1 = i0 + 1 < big ? i0 + 1 : big - 1;
        a[o] = (int)(i0 / k);
        b[o] = (int)(i1 / k);
        w[o] = a[o] == b[o] ? 0 : (int)f;
    }
}

inline uint32_t mix(uint32_t x, uint32_t y, int w)
{
    if (w == 0)
        return x;
    uint32_t rb = ((x & 0xFF00FFu) * (uint32_t)(256 - w) + (y & 0xFF00FFu) * (uint32_t)w) >> 8;
    uint32_t g = ((x & 0x00FF00u) * (uint32_t)(256 - w) + (y & 0x00FF00u) * (uint32_t)w) >> 8;
    return 0xFF000000u | (rb & 0xFF00FFu) | (g & 0x00FF00u);
}

// Each of the n / K source pixels K times, K known when compiled so that
// the copies are unrolled: this runs over every changed row of every frame.
template <int K>
void repeat_columns(const uint32_t *src, uint32_t *out, int n)
{
    for (int i = 0; i < n / K; i++)
        for (int j = 0; j < K; j++)
            out[i * K + j] = src[i];
}

typedef uint32_t u32x4 __attribute__((vector_size(16)));
typedef uint8_t u8x16 __attribute__((vector_size(16)));
typedef uint16_t u16x16 __attribute__((vector_size(32)));

// Three times, the default window's factor: four pixels at a time become
// twelve in three vector stores.
template <>
void repeat_columns<3>(const uint32_t *src, uint32_t *out, int n)
{
    int i = 0, m = n / 3;
    for (; i + 4 <= m; i += 4) {
        u32x4 v;
        memcpy(&v, src + i, sizeof v);
        u32x4 a = __builtin_shufflevector(v, v, 0, 0, 0, 1);
        u32x4 b = __builtin_shufflevector(v, v, 1, 1, 2, 2);
        u32x4 c = __builtin_shufflevector(v, v, 2, 3, 3, 3);
        memcpy(out + 3 * i, &a, sizeof a);
        memcpy(out + 3 * i + 4, &b, sizeof b);
        memcpy(out + 3 * i + 8, &c, sizeof c);
    }
    for (; i < m; i++)
        out[3 * i] = out[3 * i + 1] = out[3 * i + 2] = src[i];
}

// out[x] = mix(a[x], b[x], w) for a whole row, four pixels at a time with
// each channel in a 16-bit lane (w is never 0 here): the same sums, as
// x * (256 - w) + y * w is at most 255 * 256.
void mix_row(const uint32_t *a, const uint32_t *b, uint32_t *out, int n, int w)
{
    int x = 0;
    for (; x + 4 <= n; x += 4) {
        u8x16 va, vb;
        memcpy(&va, a + x, sizeof va);
        memcpy(&vb, b + x, sizeof vb);
        u16x16 s = __builtin_convertvector(va, u16x16) * (uint16_t)(256 - w) +
                   __builtin_convertvector(vb, u16x16) * (uint16_t)w;
        u8x16 r = __builtin_convertvector(s >> 8, u8x16);
        u32x4 px;
        memcpy(&px, &r, sizeof px);
        px |= 0xFF000000u;
        memcpy(out + x, &px, sizeof px);
    }
    for (; x < n; x++)
        out[x] = mix(a[x], b[x], w);
}

// One source row widened to the output width.
void widen(const scaler *S, const uint32_t *src, uint32_t *out, int n)
{
    // The usual case at the usual sizes: each pixel a whole number of times.
    switch (S->col_k) {
    case 0: break;
    case 1: memcpy(out, src, (size_t)n * 4); return;
    case 2: repeat_columns<2>(src, out, n); return;
    case 3: repeat_columns<3>(src, out, n); return;
    case 4: repeat_columns<4>(src, out, n); return;
    default: {
        int k = S->col_k;
        for (int i = 0, o = 0; o < n; i++)
            for (int j = 0; j < k; j++)
                out[o++] = src[i];
        return;
    }
    }
    const int *a = S->col_a.data(), *b = S->col_b.data(), *w = S->col_w.data();
    for (int o = 0; o < n; o++)
        out[o] = mix(src[a[o]], src[b[o]], w[o]);
}

} // namespace

void scaler_run(scaler *S, const uint32_t *src, int sw, int sh, uint8_t *pixels, int pitch, int dw, int dh,
                const std::vector<bool> *changed, std::vector<scaler_band> *bands)
{
    if (S->map_src_w != sw || S->map_src_h != sh || (int)S->col_a.size() != dw || (int)S->row_a.size() != dh) {
        scale_map(sw, dw, S->col_a, S->col_b, S->col_w);
        S->col_k = dw % sw == 0 ? dw / sw : 0;
        scale_map(sh, dh, S->row_a, S->row_b, S->row_w);
        S->map_src_w = sw;
        S->map_src_h = sh;
    }
    // Widen each source row that changed once; output rows are then
    // copies of one widened row or blends of two.
    S->wide.resize((size_t)sh * dw);
    for (int r = 0; r < sh; r++)
        if (!changed || (*changed)[r])
            widen(S, src + (size_t)r * sw, &S->wide[(size_t)r * dw], dw);
    for (int y = 0; y < dh; y++) {
        int ra = S->row_a[y], rb = S->row_b[y], rw = S->row_w[y];
        if (changed && !(*changed)[ra] && !(rw && (*changed)[rb]))
            continue;
        if (bands) {
            if (!bands->empty() && bands->back().y + bands->back().h == y)
                bands->back().h++;
            else
                bands->push_back({y, 1});
        }
        uint32_t *out = (uint32_t *)(pixels + (size_t)y * pitch);
        const uint32_t *a = &S->wide[(size_t)ra * dw];
        if (rw == 0) {
            memcpy(out, a, (size_t)dw * 4);
        } else {
            mix_row(a, &S->wide[(size_t)rb * dw], out, dw, rw);
        }
    }
}
