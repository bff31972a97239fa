// Fuzz target for the LZSS codec: any byte stream decodes within the
// destination's capacity with an honest count, and any input survives an
// encode and decode unchanged.
#include "art/lzss.h"
#include "tests/fuzz/art_fuzz.h"

#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    art_fuzz_start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The stream: the input after its first byte, repeated to at least
    // 3000 bytes so that it unpacks past the first 4096 bytes of output,
    // where the decoder switches to copying from its output.
    std::vector<uint8_t> z(data + 1, data + size);
    while (!z.empty() && z.size() < 3000)
        z.insert(z.end(), data + 1, data + size);
    // Decode into a destination whose size the first byte picks.
    int32_t cap = data[0] * 97;
    std::vector<uint8_t> dst((size_t)cap);
    int32_t count = -1;
    lzss_decode_mem(z.data(), (int32_t)z.size(), dst.data(), cap, &count);
    if (count < 0 || (size_t)count > z.size() * 18)
        abort();
    std::vector<uint8_t> full((size_t)count);
    int32_t again = -1;
    lzss_decode_mem(z.data(), (int32_t)z.size(), full.data(), count, &again);
    size_t same = (size_t)(count < cap ? count : cap);
    if (again != count || (same && memcmp(full.data(), dst.data(), same) != 0))
        abort();

    // Round trip of the input itself.
    std::vector<uint8_t> packed((size_t)lzss_worst((int32_t)size));
    int32_t zn = -1;
    lzss_encode_mem(data, (int32_t)size, packed.data(), (int32_t)packed.size(), &zn);
    if (zn < 0 || zn > (int32_t)packed.size())
        abort();
    std::vector<uint8_t> back(size);
    int32_t bn = -1;
    lzss_decode_mem(packed.data(), zn, back.data(), (int32_t)size, &bn);
    if (bn != (int32_t)size || (size && memcmp(back.data(), data, size) != 0))
        abort();
    return 0;
}
