// emm.cpp - expanded memory over the LIM EMS driver.
#include "services/emm.h"

#include "platform/pc.h"
#include "services/ab.h"
#include "services/brk.h"
#include "services/dbg.h"

#include <cstring>

namespace {

constexpr uint8_t VEC_EMS = 0x67;
constexpr uint16_t EMM_NAME_OFF = 0x0A; // the device name in the driver's header
constexpr char EMM_NAME[] = "EMMXXXX0";
constexpr uint32_t EMM_PAGE_BYTES = 16384;
constexpr uint8_t EMM_PHYS_PAGES = 4;
constexpr int EMM_TRACKED = 128; // handles this module can remember

// Driver versions, BCD as function 46h gives them.
constexpr uint8_t V30 = 0x30, V32 = 0x32, V40 = 0x40;

// Bits of an entry of the handle table.
enum : uint8_t {
    HDL_OURS = 1, // allocated (or adopted) by this program
    HDL_KEEP = 2, // permanent: not freed by emm_free nor at exit
};

struct emm_state {
    bool initialised;         // emm_initialize ran, driver or not
    bool present;             // it found the driver
    uint8_t version;          // the driver's version, BCD
    uint8_t last_status;      // AH of the latest call, 0 = success
    uint8_t driver_status;    // what emm_status said during initialisation
    uint16_t frame;           // segment of the page frame
    uint16_t free_pages;      // unallocated pages at initialisation
    uint16_t total_pages;     // pages on the board
    uint8_t handle_count;     // low byte of the open-handle count
    uint8_t total_handles;    // low byte of the driver's handle count
    uint8_t map_size;         // low byte of the page-map buffer size
    uint8_t hdl[EMM_TRACKED]; // HDL_ bits, indexed by handle
};

emm_state E;

[[noreturn]] void fail(const char *clue)
{
    ab_clue(clue);
    ab_exit(AB_EMS);
}

// Guard 1: the module is set up and found a driver.
void need_driver()
{
    if (!E.initialised)
        fail("emm_initialize() not called");
    if (!E.present)
        fail("no EMM driver");
}

// Guard 2: the driver is recent enough for the call.
void need_version(uint8_t v)
{
    if (E.version < v) {
        ab_cluef("EMM version: %02x, need %02x", E.version, v);
        ab_exit(AB_EMS);
    }
}

// Guards 1 and 2 together, for the calls that need both.
void need(uint8_t v)
{
    need_driver();
    need_version(v);
}

// Guard 3: the handle is one this program allocated.
void need_ours(uint16_t handle)
{
    if (handle >= EMM_TRACKED || !(E.hdl[handle] & HDL_OURS)) {
        ab_cluef("hdl not ours: %u", handle);
        ab_exit(AB_EMS);
    }
}

// One call into the driver: AH = function, the status comes back in AH.
void call(pc_regs &r, uint8_t fn)
{
    r.ax = (uint16_t)(fn << 8 | (r.ax & 0xFF));
    pc_int86(VEC_EMS, &r);
    E.last_status = (uint8_t)(r.ax >> 8);
}

bool driver_found()
{
    uint8_t name[sizeof EMM_NAME - 1];
    pc_vect_segbytes(VEC_EMS, EMM_NAME_OFF, name, sizeof name);
    return memcmp(name, EMM_NAME, sizeof name) == 0;
}

} // namespace

void emm_initialize()
{
    // Twice would put the guard in twice, and then nothing would restore
    // the break vectors at exit.
    if (E.initialised)
        return;
    E.initialised = true;
    if (!driver_found())
        return;
    E.present = true;
    emm_version();
    emm_status();
    emm_frame();
    emm_pages();
    emm_handles();
    dbg_printf("EMM version %02x, frame %04x, %u of %u pages free\n", (unsigned)E.version, (unsigned)E.frame,
               (unsigned)E.free_pages, (unsigned)E.total_pages);
    pc_atexit(emm_cleanup);
    brk_install();
}

int16_t emm_available()
{
    return E.initialised && E.present ? 1 : 0;
}

uint8_t emm_last_status()
{
    return E.last_status;
}

void emm_status()
{
    need_version(V30);
    pc_regs r{};
    call(r, 0x40);
    E.driver_status = E.last_status;
}

void emm_frame()
{
    need_version(V30);
    pc_regs r{};
    call(r, 0x41);
    if (!E.last_status)
        E.frame = r.bx;
}

void emm_pages()
{
    need_version(V30);
    pc_regs r{};
    call(r, 0x42);
    if (!E.last_status) {
        E.free_pages = r.bx;
        E.total_pages = r.dx;
    }
}

int16_t emm_alloc(uint16_t pages)
{
    need(V30);
    pc_regs r{};
    r.bx = pages;
    call(r, 0x43);
    if (E.last_status)
        return -1;
    if (r.dx < EMM_TRACKED)
        E.hdl[r.dx] = HDL_OURS;
    return (int16_t)r.dx;
}

void emm_map(uint16_t handle, uint8_t phys, uint16_t page)
{
    need(V30);
    need_ours(handle);
    pc_regs r{};
    r.ax = phys;
    r.bx = page;
    r.dx = handle;
    call(r, 0x44);
}

int16_t emm_free(uint16_t handle)
{
    need(V30);
    need_ours(handle);
    if (E.hdl[handle] & HDL_KEEP) {
        ab_cluef("EMM hdl %u is permanent", handle);
        ab_exit(AB_EMS);
    }
    pc_regs r{};
    r.dx = handle;
    call(r, 0x45);
    if (E.last_status)
        return 1;
    E.hdl[handle] = 0;
    return 0;
}

int16_t emm_version()
{
    pc_regs r{};
    call(r, 0x46);
    if (E.last_status)
        return -1;
    E.version = (uint8_t)(r.ax & 0xFF);
    return E.version;
}

void emm_savemap(uint16_t handle)
{
    need(V30);
    need_ours(handle);
    pc_regs r{};
    r.dx = handle;
    call(r, 0x47);
}

void emm_restoremap(uint16_t handle)
{
    need(V30);
    need_ours(handle);
    pc_regs r{};
    r.dx = handle;
    call(r, 0x48);
}

int16_t emm_handles()
{
    need_version(V30);
    pc_regs r{};
    call(r, 0x4B);
    if (E.last_status)
        return -1;
    E.handle_count = (uint8_t)r.bx;
    return (int16_t)r.bx;
}

int16_t emm_handle_pages(uint16_t handle)
{
    need(V30);
    need_ours(handle);
    pc_regs r{};
    r.dx = handle;
    call(r, 0x4C);
    return E.last_status ? -1 : (int16_t)r.bx;
}

int16_t emm_all_pages(uint16_t *pairs)
{
    need(V30);
    pc_regs r{};
    r.ptr = pairs;
    call(r, 0x4D);
    return E.last_status ? -1 : (int16_t)r.bx;
}

void emm_getmap(void *buffer)
{
    need(V32);
    pc_regs r{};
    r.ax = 0;
    r.ptr = buffer;
    call(r, 0x4E);
}

void emm_setmap(const void *buffer)
{
    need(V32);
    pc_regs r{};
    r.ax = 1;
    r.ptr = const_cast<void *>(buffer);
    call(r, 0x4E);
}

void emm_swapmap(const void *source, void *destination)
{
    need(V32);
    pc_regs r{};
    r.ax = 2;
    r.ptr = const_cast<void *>(source);
    r.ptr2 = destination;
    call(r, 0x4E);
}

int16_t emm_mapsize()
{
    need(V32);
    pc_regs r{};
    r.ax = 3;
    call(r, 0x4E);
    if (E.last_status)
        return -1;
    E.map_size = (uint8_t)(r.ax & 0xFF);
    return E.map_size;
}

int16_t emm_realloc(uint16_t handle, uint16_t pages)
{
    need(V40);
    need_ours(handle);
    pc_regs r{};
    r.dx = handle;
    r.bx = pages;
    call(r, 0x51);
    return E.last_status ? 1 : 0;
}

uint16_t emm_total_handles()
{
    need(V40);
    pc_regs r{};
    r.ax = 2;
    call(r, 0x54);
    if (E.last_status)
        return 0;
    E.total_handles = (uint8_t)r.bx;
    return r.bx;
}

uint8_t *emm_frame_ptr(uint8_t n)
{
    need_driver();
    uint8_t *frame = pc_segment(E.frame);
    if (!frame || n >= EMM_PHYS_PAGES)
        return nullptr;
    return frame + n * EMM_PAGE_BYTES;
}

void emm_keep(uint16_t handle)
{
    need_driver();
    need_ours(handle);
    E.hdl[handle] |= HDL_KEEP;
}

void emm_unkeep(uint16_t handle)
{
    need_driver();
    need_ours(handle);
    E.hdl[handle] &= (uint8_t)~HDL_KEEP;
}

void emm_adopt(uint16_t handle)
{
    need_driver();
    if (handle < EMM_TRACKED)
        E.hdl[handle] = HDL_OURS | HDL_KEEP;
}

void emm_cleanup()
{
    for (uint16_t h = 0; h < EMM_TRACKED; h++)
        if ((E.hdl[h] & (HDL_OURS | HDL_KEEP)) == HDL_OURS) {
            emm_restoremap(h);
            emm_free(h);
        }
}
