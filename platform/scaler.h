// scaler.h - the window's picture enlarged to any size and still crisp: as
// if each pixel were first repeated a whole number of times
// (nearest-neighbour) and the result then brought down to the final size
// with linear filtering, so a pixel edge is at most one output pixel soft.
// Plain arithmetic on 0xAARRGGBB pixels, no SDL: the window calls it once
// per changed frame, the tests against a plain reference.  The one file
// built with -O3, as it runs over every changed pixel of every frame.
#pragma once
#include <cstdint>
#include <vector>

// A run of output rows written.
struct scaler_band {
    int y, h;
};

// The maps from output to source, kept while the sizes stay.
struct scaler {
    int map_src_w = 0, map_src_h = 0;     // sizes the maps were made for
    std::vector<int> col_a, col_b, col_w; // per output column: source columns, weight (0..256) of b
    std::vector<int> row_a, row_b, row_w; // per output row: the same
    std::vector<uint32_t> wide;           // every source row widened to the output
    int col_k = 0;                        // whole horizontal factor, 0 when columns blend
};

// Scales the sw x sh picture src into the dw x dh picture at pixels (pitch
// bytes a row).  With changed non-null (a flag per source row), only the
// output rows made from changed source rows are written, and bands
// receives the runs of rows written.
void scaler_run(scaler *s, const uint32_t *src, int sw, int sh, uint8_t *pixels, int pitch, int dw, int dh,
                const std::vector<bool> *changed, std::vector<scaler_band> *bands);
