// scaler.h - the window's picture enlarged to any size and still crisp: as
// if each pixel were first repeated a whole number of times
// (nearest-neighbour) and the result then brought down to the final size
// with linear filtering, so a pixel edge is at most one output pixel soft.
// Plain arithmetic on 0xAARRGGBB pixels, no SDL: the window calls it once
// per changed frame, the tests against a plain reference.  The one file
// built with -O3, as it runs over every changed pixel of every frame.
#pragma once
#include "platform/render.h"

#include <cstdint>
#include <vector>

// A rectangle of output pixels written.
struct scaler_rect {
    int x, y, w, h;
};

// The maps from output to source, kept while the sizes stay.
struct scaler {
    int map_src_w = 0, map_src_h = 0;     // sizes the maps were made for
    int map_dst_w = 0, map_dst_h = 0;     //   from source to these
    std::vector<int> col_a, col_b, col_w; // per output column: source columns, weight (0..256) of b
    std::vector<int> row_a, row_b, row_w; // per output row: the same
    std::vector<int> col_from, col_to;    // source columns [x0, x1) reach output columns
                                          //   [col_from[x0], col_to[x1]) (sw + 1 entries each)
    std::vector<uint32_t> row1, row2;     // an output row's two source rows widened (columns that blend)
    std::vector<uint32_t> mixed;          // two source rows blended (rows that blend, columns that repeat)
    std::vector<uint32_t> line;           // an output row's pixels on their way out
    int col_k = 0;                        // whole horizontal factor, 0 when columns blend
};

// Scales the sw x sh picture src into the dw x dh picture at pixels (pitch
// bytes a row).  With changed non-null (the runs of changed pixels of each
// source row), only the output pixels made from them change (give or take
// a pixel where columns blend), each output row straight from its source
// rows, and rects (when not null) receives the rectangles they are in:
// one for each run of output rows, as wide as the widest row of the run.
// A full run (changed null) gives one rectangle.  A row's pixels are
// written in whole 64-byte lines of its memory, which may take in a few
// pixels more either side: they get the values they have already.
void scaler_run(scaler *s, const uint32_t *src, int sw, int sh, uint8_t *pixels, int pitch, int dw, int dh,
                const render_runs *changed, std::vector<scaler_rect> *rects);
