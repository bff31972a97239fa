// getshap.h - shape archives: the index "STEM.gsk" (NAME:OFFSET lines) and
// the data file "STEM.gso" (header, then shape records).
//
// Data file: a 16-bit header length L (at most 32), L header bytes (byte 0
// the version, 100; byte 4 the packing scheme, 0; byte 6 the hot-spot flag),
// then at each indexed offset a record: [hot spot x, y when flagged], W, H
// (16-bit each, little-endian), W * H pixel bytes, and a 16-bit check word
// (byte sum of the pixels).  A record fits one block: W * H + 8 <= 65535.
//
// The library is reached through getshap(code, ...).  Loading by name reads
// one shape into a new heap block; GSC_LOAD keeps a whole archive LZSS-packed
// in one of ten handles, unpacked one shape at a time into the caller's
// buffer.  Every failure prints its message on the text screen, waits for a
// key and ends with abcode 105.  The game itself loads its sprites through
// the art lists (loadat.h); these operations serve the tools and tests.
#pragma once
#include <cstdint>

enum {
    GSC_GETSHAP = 7001,      // void **where (holding null), stem, name
    GSC_FREESHAP = 7002,     // void *shape
    GSC_LOAD = 7010,         // stem, int16_t *handle (holding 0)
    GSC_FREE = 7011,         // int handle
    GSC_DECOMP_INDEX = 7012, // int handle, int index, void *dst, int size (<= 32767)
    GSC_DECOMP_NAME = 7013,  // int handle, const char *name, void *dst, int size
};

enum { GSC_HANDLES = 10 };
enum { GSC_VERSION = 100 };

// Arguments as listed above; 16-bit values are passed as int.
void getshap(int code, ...);

// A request of getshap_list: the list ends at the first empty name.
struct getshap_req {
    const char *name;
    void **where;
};
void getshap_list(const char *stem, const getshap_req *list);

// Entries in a loaded handle, 0 when the handle is free (for the tools).
uint16_t getshap_count(int16_t handle);

// ---------------------------------------------------------------- writing
// One shape for getshap_write.
struct gsk_shape {
    const char *name;      // index name, e.g. "zep@12"; no ':' and no line end
    int16_t hx, hy;        // hot spot (written when the archive has the flag)
    uint16_t w, h;         // at most 32767 each, w * h + 8 <= 65535
    const uint8_t *pixels; // w * h bytes
};

// Writes STEM.gsk and STEM.gso (host paths) with the shapes in the given
// order, version 100, uncompressed records.  Returns 0, or -1 with a
// message on stderr when a shape is too big, a name is unusable or a file
// cannot be written.
int getshap_write(const char *stem, const gsk_shape *shapes, int count, int hotspot);
