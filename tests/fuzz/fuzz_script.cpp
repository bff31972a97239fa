// Fuzz target for the input-script parser: any text parses or names its
// bad line, and what parses runs in time order without stepping past its
// own end.
#include "platform/machine.h"
#include "platform/script.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    pc_start_tool("fuzz_script");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    int line = 0;
    std::string why;
    if (!script_parse((const char *)data, size, &line, &why)) {
        if (line < 1 || why.empty())
            abort();
        return 0;
    }
    pc_evqueue q{};
    uint64_t last = 0;
    while (script_active()) {
        uint64_t t = script_next_us();
        if (t < last)
            abort(); // commands out of time order
        last = t;
        script_run(t, &q);
        while (!q.empty())
            q.pop();
    }
    return 0;
}
