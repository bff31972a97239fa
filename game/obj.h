// obj.h - the one record of every game thing, its tables and the game-wide
// state shared by the game modules.
//
// Coordinates: the playfield is the whole 320 x 200 screen, 13 rows of 16
// pixels; an object of lane i stands at y = 16 i.  Moving things keep x in
// sixteenths of a pixel (x16) and in pixels (x = x16 >> 4); speeds are in
// sixteenths of a pixel per frame, positive to the right.  The playfield
// wraps horizontally at gbl_width pixels.  The game's state is one
// record, game_state, passed to every game function.
#pragma once
#include <cstdint>

struct SHAPE;

// Object and lane types
enum {
    OBJ_PLAIN = 0,    // plain lane
    OBJ_ROAD = 100,   // road lane or vehicle
    OBJ_LOG = 101,    // river lane or river object of the first kind
    OBJ_LOG2 = 102,   // river lane or river object of the second kind
    OBJ_WALKER = 106, // the median walker
};

// Every field but carrier is a signed 16-bit integer; a zero-filled record
// is the initial state of every kind of object.
struct OBJ {
    int16_t active;  // nonzero while the entry is in use
    int16_t type;    // OBJ_* kind of object or lane
    int16_t variant; // vehicle: 2 x kind; log: length class 0..3
    int16_t state;   // player: death counter 0..39; goal: creature threatens
    int16_t x16;     // x in 1/16 pixel; lane: running offset (sub-pixel phase)
    int16_t x;       // x in pixels; pop-up: x in 1/16 pixel
    int16_t y;       // y in pixels; pop-up: y in 1/16 pixel
    int16_t speed;   // 1/16 pixel per frame; player: speed of the lane ridden
    int16_t dy;      // pop-up: vertical speed in 1/16 pixel per frame
    int16_t dir;     // player: 0 up 1 right 2 down 3 left; walker: -1 or +1
    int16_t shape;   // art number drawn last frame, for the erase
    int16_t lane;    // moving object: index of its lane in gbl_lanes
    int16_t filled;  // goal: reached in this wave
    int16_t fly;     // goal: frames since the bonus fly appeared, 0 none
    int16_t count;   // goal creature / hop step / idle seconds / pop-up life
    int16_t mode;    // player: 0 idle 1 hopping 2 waiting; passenger: 1 hidden
    int16_t ox;      // passenger: x offset from its carrier
    int16_t oy;      // passenger: y offset from its carrier
    int16_t pdir;    // passenger: heading 0 up 1 right 2 down 3 left
    OBJ *carrier;    // passenger: the OBJ it rides, null when none
};

enum { MAX_ALIENS = 50, MAX_GOALS = 10, MAX_LANES = 13, MAX_SCORES = 5 };

// The playfield's rows, the index of each in gbl_lanes (row i at y = 16 i).
enum {
    ROW_RIVER_FIRST = 3, // rows 3..6: the river, logs of the first kind on 3
    ROW_RIVER_LAST = 6,  //   and 5, of the second kind on 4 and 6
    ROW_MEDIAN = 7,      // the median strip, with the walker from level 2 on
    ROW_ROAD_FIRST = 8,  // rows 8..11: the road
    ROW_ROAD_LAST = 11,
    ROW_START = 12, // the start row
    ROW_RIVER_COUNT = ROW_RIVER_LAST - ROW_RIVER_FIRST + 1,
    ROW_ROAD_COUNT = ROW_ROAD_LAST - ROW_ROAD_FIRST + 1,
    ROW_H = 16,                               // pixels a row
    START_Y = ROW_START * ROW_H,              // where every pass puts the player: 192
    PLAYFIELD_W = 320,                        // gbl_width as every wave sets it
    PLAYFIELD_W16 = PLAYFIELD_W * 16,         // the same in sixteenths of a pixel, 5120
    START_X16_CLASSIC = PLAYFIELD_W / 2 * 16, // Classic mode's start column, pixel 160
};

// The game's state: everything a game reads and changes from frame to
// frame, in one record that every game function is handed as its first
// argument, G.  The fields keep the game's own names, so gbl_score is the
// score wherever it is read.  One record lives in main() for the program;
// the tests and the frame benchmark make their own.
struct game_state {
    // The tables, allocated zero-filled by init_initonce and never freed.
    OBJ *gbl_aliens = nullptr; // MAX_ALIENS vehicles, river objects, the walker
    OBJ *gbl_goals = nullptr;  // MAX_GOALS goal slots (5 Classic, 7 Extended)
    OBJ *gbl_lanes = nullptr;  // MAX_LANES, one per playfield row, index = row
    OBJ *gbl_scores = nullptr; // MAX_SCORES score pop-ups
    OBJ player{};              // the player's hopper
    OBJ gbl_passenger{};       // the passenger riding the logs

    int16_t gbl_level = 0;           // level number, raised by initwave
    int16_t gbl_lives = 0;           // lives left
    int32_t gbl_score = 0;           // score, raised by score_add only
    int32_t gbl_life_next = 0;       // score of the next extra life
    int32_t gbl_life_step = 0;       // step to the extra life after it
    int16_t gbl_mult = 0;            // points multiplier of the wave, 1..4
    int16_t gbl_timer = 0;           // seconds left in the pass
    int16_t gbl_bonus_secs = 0;      // seconds left over from the wave's passes
    int16_t gbl_wavestate = 0;       // 0 start a wave, 1 play, 2..84 message
    int16_t gbl_gameover = 0;        // 1 ends the game after this frame
    int16_t gbl_pass = 0;            // 0 a pass must be set up, 1 under way
    int16_t gbl_best_y = 0;          // smallest y reached in this pass
    int16_t gbl_frame = 0;           // frame counter (low bits: blinking); never reset
    int16_t gbl_banner = 0;          // frames left of the wave-start banner
    char gbl_message[41] = {};       // level-complete message
    int16_t gbl_width = PLAYFIELD_W; // playfield width in pixels
    int16_t gbl_speed_min = 0;       // river speed range of the wave,
    int16_t gbl_speed_max = 0;       //   whole pixels per frame
    int16_t gbl_speedup_acc = 0;     // accumulator of the random lane speed-up; never reset
    int16_t gbl_goal_interval = 0;   // frames between goal creatures at least
    int16_t gbl_goal_clock = 0;      // frames since the last goal creature
    int16_t gbl_fly_due = 0;         // a bonus fly waits for a free slot
    int16_t gbl_fly_secs = 0;        // seconds since the last bonus fly
    int32_t gbl_last_second = 0;     // last calendar second seen by game_second; never reset
};

// The first free entry of gbl_aliens (gbl_goals), cleared; null when full.
OBJ *alien_new(game_state *G);
OBJ *goal_new(game_state *G);

// Wraps an x16 once into 0 .. gbl_width * 16 - 1.
int16_t obj_wrap16(const game_state *G, int16_t x16);

// A river lane's or river object's type.
inline bool obj_is_river(int16_t type)
{
    return type == OBJ_LOG || type == OBJ_LOG2;
}
// The lane of the row a whole-row y stands on; null off the playfield or
// between rows (in mid-hop).
OBJ *obj_row_lane(const game_state *G, int16_t y);

// The game's sprite number n from gbl_art (shape 0 for a number without
// one; null only when the art is not loaded), and its width and height
// (0 without a shape).  Every game module fetches its sprites here.
const SHAPE *obj_shape(int16_t n);
int16_t obj_shape_width(int16_t n);
int16_t obj_shape_height(int16_t n);
