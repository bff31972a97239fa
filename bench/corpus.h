// corpus.h - deterministic mixed test data for the codec tests and the
// benchmark: words, runs, noise and repeats of earlier stretches.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

// Builds exactly n bytes from seed, so the same seed always gives the same bytes; n of 0 gives an
// empty vector. Each draw of the linear congruential generator yields 15 bits, and each round adds
// one of four stretches: up to 19 words, a run of up to 299 copies of one byte, up to 199 noise
// bytes, or, once past 5000 bytes, up to 99 bytes copied from within the last 5000, which may
// overlap the bytes being appended. The final resize trims the overshoot of the last round.
inline std::vector<uint8_t> corpus(size_t n, uint32_t seed)
{
    std::vector<uint8_t> v;
    uint32_t s = seed;
    auto next = [&] {
        s = s * 1103515245u + 12345u;
        return (s >> 16) & 0x7FFF;
    };
    static const char *const words[] = {"the ", "hopper ", "crosses ", "road ", "river ", "log ", "goal ", "\n"};
    while (v.size() < n) {
        switch (next() % 4) {
        case 0:
            for (int k = (int)(next() % 20); k > 0; k--) {
                const char *w = words[next() % 8];
                v.insert(v.end(), w, w + strlen(w));
            }
            break;
        case 1: {
            size_t len = next() % 300;
            uint8_t c = (uint8_t)next();
            v.insert(v.end(), len, c);
            break;
        }
        case 2:
            for (int k = (int)(next() % 200); k > 0; k--)
                v.push_back((uint8_t)next());
            break;
        default:
            if (v.size() > 5000) {
                size_t from = v.size() - 1 - next() % 5000;
                size_t len = next() % 100;
                for (size_t k = 0; k < len; k++) {
                    uint8_t c = v[from + k];
                    v.push_back(c);
                }
            }
            break;
        }
    }
    v.resize(n);
    return v;
}
