// emsdrv.cpp - the expanded-memory board and its LIM EMS driver.
//
// The board holds 16 KiB logical pages in host memory; the 64 KiB page
// frame at E000h is a window of four physical pages onto them.  A real
// board switches the window's address lines; here the window is a buffer
// of its own, so a page is copied out of the frame when it is unmapped and
// into the frame when it is mapped.  Nothing can reach a logical page but
// through the frame, so the copies cannot be told from the real thing.
//
// The driver answers the functions of versions 3.2 and 4.0 that programs
// of the time used: 40h to 4Eh, 51h and 54h/02h.  A 3.2 driver does not
// know the 4.0 ones.  Status codes are LIM's.
#include "platform/emsdrv.h"
#include "platform/envtable.h"
#include "platform/machine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr uint32_t EMS_PAGE_BYTES = 16384;
constexpr int EMS_PHYS_PAGES = 4;
constexpr int EMS_HANDLES = 255;         // handles 0..254; 0 is the system's
constexpr uint16_t EMS_MAX_PAGES = 2048; // 32 MiB, the most LIM 4.0 knows
constexpr uint16_t EMS_DEFAULT_PAGES = 256;
constexpr uint16_t EMS_UNMAPPED = 0xFFFF; // logical page of an empty slot
constexpr uint8_t EMS_MAP_BYTES = EMS_PHYS_PAGES * 4;

// LIM status codes (AH).
enum : uint8_t {
    ST_OK = 0x00,
    ST_BAD_HANDLE = 0x83,
    ST_BAD_FUNCTION = 0x84,
    ST_NO_HANDLES = 0x85,
    ST_SAVED_CONTEXT = 0x86, // free of a handle whose map is saved
    ST_TOO_MANY_PAGES = 0x87,
    ST_TOO_FEW_FREE = 0x88,
    ST_ZERO_PAGES = 0x89,
    ST_BAD_LOGICAL = 0x8A,
    ST_BAD_PHYSICAL = 0x8B,
    ST_ALREADY_SAVED = 0x8D,
    ST_NOT_SAVED = 0x8E,
    ST_BAD_SUBFUNCTION = 0x8F,
    ST_BAD_MAP = 0xA3, // a page-map buffer that no get gave
};

// What one physical page of the frame shows.
struct ems_slot {
    uint16_t handle;  // owner of the page shown
    uint16_t logical; // its logical page, EMS_UNMAPPED for none
};

// One handle of the driver.
struct ems_handle {
    bool open;                          // allocated
    std::vector<uint8_t> pages;         // its logical pages, 16 KiB each
    bool saved;                         // function 47h stored a map for it
    ems_slot saved_map[EMS_PHYS_PAGES]; // that map
};

// The board and the driver.
struct emsdrv_state {
    uint8_t version;                 // BCD as function 46h gives it; 0: no driver fitted
    uint16_t total_pages;            // pages on the board
    uint8_t frame[65536];            // the page frame's memory
    ems_slot slots[EMS_PHYS_PAGES];  // the mapping registers
    ems_handle handles[EMS_HANDLES]; // indexed by handle number
    bool fail_map;                   // a map call fails (tests)
    int fail_after;                  //   after this many more succeed
    uint8_t fail_status;             //   with this status
};

emsdrv_state E;

// The driver's segment as a peek sees it: the character-device header with
// the name at 0Ah, then the INT 67h entry.
constexpr uint16_t ENTRY_OFF = 0x12;
const uint8_t driver_image[] = {
    0xFF, 0xFF, 0xFF, 0xFF,                       // next driver: none
    0x00, 0x80,                                   // attributes: character device
    0x18, 0x00, 0x1A, 0x00,                       // strategy and interrupt routines
    'E',  'M',  'M',  'X',  'X',  'X',  'X', '0', // device name
    0xEB, 0x06, 0x90, 0x90, 0x90, 0x90,           // entry: jmp to the dispatcher
    0xCB, 0x90, 0xCB, 0x90,                       // strategy, interrupt: retf
};

uint16_t pages_in_use()
{
    uint32_t n = 0;
    for (const ems_handle &h : E.handles)
        if (h.open)
            n += (uint32_t)(h.pages.size() / EMS_PAGE_BYTES);
    return (uint16_t)n;
}

uint16_t pages_of(const ems_handle &h)
{
    return (uint16_t)(h.pages.size() / EMS_PAGE_BYTES);
}

int open_count()
{
    int n = 0;
    for (const ems_handle &h : E.handles)
        n += h.open;
    return n;
}

bool handle_ok(uint16_t h)
{
    return h < EMS_HANDLES && E.handles[h].open;
}

uint8_t *slot_memory(int phys)
{
    return E.frame + (uint32_t)phys * EMS_PAGE_BYTES;
}

// What the frame shows of physical page phys goes back to its logical page.
void slot_out(int phys)
{
    ems_slot &s = E.slots[phys];
    if (s.logical == EMS_UNMAPPED)
        return;
    ems_handle &h = E.handles[s.handle];
    memcpy(h.pages.data() + (size_t)s.logical * EMS_PAGE_BYTES, slot_memory(phys), EMS_PAGE_BYTES);
}

// Physical page phys shows logical page logical of handle from now on.
void slot_in(int phys, uint16_t handle, uint16_t logical)
{
    slot_out(phys);
    E.slots[phys] = {handle, logical};
    if (logical != EMS_UNMAPPED)
        memcpy(slot_memory(phys), E.handles[handle].pages.data() + (size_t)logical * EMS_PAGE_BYTES, EMS_PAGE_BYTES);
}

// Pages that no longer exist disappear from the frame without a copy.
void drop_slots(uint16_t handle, uint16_t from_page)
{
    for (ems_slot &s : E.slots)
        if (s.logical != EMS_UNMAPPED && s.handle == handle && s.logical >= from_page)
            s = {0, EMS_UNMAPPED};
}

bool map_valid(const ems_slot *m)
{
    for (int i = 0; i < EMS_PHYS_PAGES; i++)
        if (m[i].logical != EMS_UNMAPPED &&
            (!handle_ok(m[i].handle) || m[i].logical >= pages_of(E.handles[m[i].handle])))
            return false;
    return true;
}

void set_map(const ems_slot *m)
{
    for (int i = 0; i < EMS_PHYS_PAGES; i++)
        slot_in(i, m[i].handle, m[i].logical);
}

// The page-map buffer of function 4Eh: handle and logical page, a 16-bit
// little-endian pair for each physical page.
void map_to_bytes(uint8_t *out)
{
    for (int i = 0; i < EMS_PHYS_PAGES; i++) {
        out[i * 4] = (uint8_t)(E.slots[i].handle & 0xFF);
        out[i * 4 + 1] = (uint8_t)(E.slots[i].handle >> 8);
        out[i * 4 + 2] = (uint8_t)(E.slots[i].logical & 0xFF);
        out[i * 4 + 3] = (uint8_t)(E.slots[i].logical >> 8);
    }
}

void map_from_bytes(const uint8_t *in, ems_slot *m)
{
    for (int i = 0; i < EMS_PHYS_PAGES; i++) {
        m[i].handle = (uint16_t)(in[i * 4] | in[i * 4 + 1] << 8);
        m[i].logical = (uint16_t)(in[i * 4 + 2] | in[i * 4 + 3] << 8);
    }
}

void reset_board()
{
    for (ems_handle &h : E.handles) {
        h.open = false;
        h.pages.clear();
        h.pages.shrink_to_fit();
        h.saved = false;
    }
    for (ems_slot &s : E.slots)
        s = {0, EMS_UNMAPPED};
    memset(E.frame, 0, sizeof E.frame);
    E.fail_map = false;
    // The system's handle, open with no pages, as LIM 4.0 has it.
    E.handles[0].open = true;
}

// Function 51h: the handle's pages grow or shrink, keeping their contents.
uint8_t reallocate(uint16_t handle, uint16_t pages)
{
    if (!handle_ok(handle))
        return ST_BAD_HANDLE;
    ems_handle &h = E.handles[handle];
    uint16_t now = pages_of(h);
    if (pages > E.total_pages)
        return ST_TOO_MANY_PAGES;
    if (pages > now && pages - now > E.total_pages - pages_in_use())
        return ST_TOO_FEW_FREE;
    // Pages shown in the frame go back first, so that no copy is lost.
    for (int i = 0; i < EMS_PHYS_PAGES; i++)
        if (E.slots[i].logical != EMS_UNMAPPED && E.slots[i].handle == handle)
            slot_out(i);
    drop_slots(handle, pages);
    h.pages.resize((size_t)pages * EMS_PAGE_BYTES);
    return ST_OK;
}

uint8_t allocate(uint16_t pages, uint16_t *handle)
{
    if (pages == 0)
        return ST_ZERO_PAGES;
    if (pages > E.total_pages)
        return ST_TOO_MANY_PAGES;
    if (pages > E.total_pages - pages_in_use())
        return ST_TOO_FEW_FREE;
    for (uint16_t n = 1; n < EMS_HANDLES; n++) {
        ems_handle &h = E.handles[n];
        if (h.open)
            continue;
        h.open = true;
        h.saved = false;
        h.pages.assign((size_t)pages * EMS_PAGE_BYTES, 0);
        *handle = n;
        return ST_OK;
    }
    return ST_NO_HANDLES;
}

uint8_t deallocate(uint16_t handle)
{
    if (!handle_ok(handle))
        return ST_BAD_HANDLE;
    ems_handle &h = E.handles[handle];
    if (h.saved)
        return ST_SAVED_CONTEXT;
    drop_slots(handle, 0);
    h.pages.clear();
    h.pages.shrink_to_fit();
    // The system's handle stays open; its pages go.
    h.open = handle == 0;
    return ST_OK;
}

uint8_t map_page(uint8_t phys, uint16_t logical, uint16_t handle)
{
    if (!handle_ok(handle))
        return ST_BAD_HANDLE;
    if (phys >= EMS_PHYS_PAGES)
        return ST_BAD_PHYSICAL;
    // 4.0 unmaps with logical page FFFFh; 3.2 knows no such thing.
    bool unmap = logical == EMS_UNMAPPED && E.version >= 0x40;
    if (!unmap && logical >= pages_of(E.handles[handle]))
        return ST_BAD_LOGICAL;
    if (E.fail_map && E.fail_after-- == 0) {
        E.fail_map = false;
        return E.fail_status;
    }
    slot_in(phys, handle, logical);
    return ST_OK;
}

uint8_t page_map_call(pc_regs *r)
{
    uint8_t sub = (uint8_t)(r->ax & 0xFF);
    switch (sub) {
    case 0: // get: ES:DI
        map_to_bytes((uint8_t *)r->ptr);
        return ST_OK;
    case 1:   // set: DS:SI
    case 2: { // get into ES:DI, then set from DS:SI
        ems_slot m[EMS_PHYS_PAGES];
        map_from_bytes((const uint8_t *)r->ptr, m);
        if (!map_valid(m))
            return ST_BAD_MAP;
        if (sub == 2)
            map_to_bytes((uint8_t *)r->ptr2);
        set_map(m);
        return ST_OK;
    }
    case 3: r->ax = (uint16_t)((r->ax & 0xFF00) | EMS_MAP_BYTES); return ST_OK;
    default: return ST_BAD_SUBFUNCTION;
    }
}

} // namespace

namespace {

constexpr uint8_t EMS_VECTOR = 0x67;

void entry() {}
void int67(pc_regs *r);
uint8_t code_byte(uint16_t off);
void segbytes(uint16_t off, uint8_t *out, size_t len);
const pc_driver driver = {entry, int67, code_byte, segbytes};

} // namespace

void emsdrv_start()
{
    uint8_t version = 0x40;
    const char *v = envtable_text("ZEP_EMS");
    if (v) {
        if (!strcmp(v, "0"))
            version = 0;
        else if (!strcmp(v, "32"))
            version = 0x32;
        else if (strcmp(v, "40") != 0)
            envtable_refuse("ZEP_EMS", v);
    }
    static_assert(EMS_MAX_PAGES == 2048, "the environment's table names the range");
    uint16_t pages = (uint16_t)envtable_number("ZEP_EMS_PAGES", EMS_DEFAULT_PAGES);
    emsdrv_setup(version, pages);
}

void emsdrv_setup(uint8_t version, uint16_t pages)
{
    E.version = version;
    E.total_pages = pages > EMS_MAX_PAGES ? EMS_MAX_PAGES : pages;
    reset_board();
    machine_plug_driver(EMS_VECTOR, version ? &driver : nullptr);
    machine_plug_memory(EMS_FRAME_SEG, version ? E.frame : nullptr);
}

void emsdrv_fail_next_map(uint8_t status)
{
    emsdrv_fail_map_after(0, status);
}

void emsdrv_fail_map_after(int maps, uint8_t status)
{
    E.fail_map = true;
    E.fail_after = maps;
    E.fail_status = status;
}

int emsdrv_open_handles()
{
    return E.version ? open_count() : 0;
}

namespace {

void int67(pc_regs *r)
{
    if (!E.version)
        return;
    uint8_t fn = (uint8_t)(r->ax >> 8);
    uint8_t st = ST_OK;
    switch (fn) {
    case 0x40: break; // status: the board works
    case 0x41: r->bx = EMS_FRAME_SEG; break;
    case 0x42:
        r->bx = (uint16_t)(E.total_pages - pages_in_use());
        r->dx = E.total_pages;
        break;
    case 0x43: st = allocate(r->bx, &r->dx); break;
    case 0x44: st = map_page((uint8_t)(r->ax & 0xFF), r->bx, r->dx); break;
    case 0x45: st = deallocate(r->dx); break;
    case 0x46: r->ax = (uint16_t)(r->ax & 0xFF00) | E.version; break;
    case 0x47:
        if (!handle_ok(r->dx)) {
            st = ST_BAD_HANDLE;
        } else if (E.handles[r->dx].saved) {
            st = ST_ALREADY_SAVED;
        } else {
            E.handles[r->dx].saved = true;
            memcpy(E.handles[r->dx].saved_map, E.slots, sizeof E.slots);
        }
        break;
    case 0x48:
        if (!handle_ok(r->dx)) {
            st = ST_BAD_HANDLE;
        } else if (!E.handles[r->dx].saved) {
            st = ST_NOT_SAVED;
        } else {
            ems_handle &h = E.handles[r->dx];
            h.saved = false;
            // A page freed since the save is not brought back.
            for (ems_slot &s : h.saved_map)
                if (s.logical != EMS_UNMAPPED && (!handle_ok(s.handle) || s.logical >= pages_of(E.handles[s.handle])))
                    s = {0, EMS_UNMAPPED};
            set_map(h.saved_map);
        }
        break;
    case 0x4B: r->bx = (uint16_t)open_count(); break;
    case 0x4C:
        if (handle_ok(r->dx))
            r->bx = pages_of(E.handles[r->dx]);
        else
            st = ST_BAD_HANDLE;
        break;
    case 0x4D: {
        // The array holds a handle word and a page-count word per open handle.
        uint16_t *out = (uint16_t *)r->ptr;
        uint16_t n = 0;
        for (uint16_t h = 0; h < EMS_HANDLES; h++)
            if (E.handles[h].open) {
                out[n * 2] = h;
                out[n * 2 + 1] = pages_of(E.handles[h]);
                n++;
            }
        r->bx = n;
        break;
    }
    case 0x4E: st = E.version < 0x32 ? (uint8_t)ST_BAD_FUNCTION : page_map_call(r); break;
    case 0x51:
        if (E.version < 0x40) {
            st = ST_BAD_FUNCTION;
        } else {
            st = reallocate(r->dx, r->bx);
            if (st == ST_OK)
                r->bx = pages_of(E.handles[r->dx]);
        }
        break;
    case 0x54:
        if (E.version < 0x40)
            st = ST_BAD_FUNCTION;
        else if ((r->ax & 0xFF) == 2)
            r->bx = EMS_HANDLES;
        else
            st = ST_BAD_SUBFUNCTION;
        break;
    default: st = ST_BAD_FUNCTION; break;
    }
    r->ax = (uint16_t)(st << 8 | (r->ax & 0xFF));
}

uint8_t code_byte(uint16_t off)
{
    uint32_t at = (uint32_t)ENTRY_OFF + off;
    return at < sizeof driver_image ? driver_image[at] : 0x90;
}

void segbytes(uint16_t off, uint8_t *out, size_t len)
{
    for (size_t i = 0; i < len; i++)
        out[i] = off + i < sizeof driver_image ? driver_image[off + i] : 0;
}

} // namespace
