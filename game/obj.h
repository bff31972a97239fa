// obj.h - the one record of every game thing, its tables and the game-wide
// state shared by the game modules.
//
// Coordinates: the playfield is the whole 320 x 200 screen, 13 rows of 16
// pixels; an object of lane i stands at y = 16 i.  Moving things keep x in
// sixteenths of a pixel (x16) and in pixels (x = x16 >> 4); speeds are in
// sixteenths of a pixel per frame, positive to the right.  The playfield
// wraps horizontally at gbl_width pixels.
#pragma once
#include <cstdint>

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

// The tables, allocated zero-filled by init_initonce and never freed.
extern OBJ *gbl_aliens;   // vehicles, river objects, the walker
extern OBJ *gbl_goals;    // goal slots (5 Classic, 7 Extended)
extern OBJ *gbl_lanes;    // one per playfield row, index = row
extern OBJ *gbl_scores;   // score pop-ups
extern OBJ player;        // the player's hopper
extern OBJ gbl_passenger; // the passenger riding the logs

// Game-wide state.
extern int16_t gbl_level;         // level number, raised by initwave
extern int16_t gbl_lives;         // lives left
extern int32_t gbl_score;         // score
extern int32_t gbl_life_next;     // score of the next extra life
extern int32_t gbl_life_step;     // step to the extra life after it
extern int16_t gbl_mult;          // points multiplier of the wave, 1..4
extern int16_t gbl_timer;         // seconds left in the pass
extern int16_t gbl_bonus_secs;    // seconds left over from the wave's passes
extern int16_t gbl_wavestate;     // 0 start a wave, 1 play, 2..84 message
extern int16_t gbl_gameover;      // 1 ends the game after this frame
extern int16_t gbl_pass;          // 0 a pass must be set up
extern int16_t gbl_best_y;        // smallest y reached in this pass
extern int16_t gbl_frame;         // frame counter (low bits: blinking)
extern int16_t gbl_banner;        // frames left of the wave-start banner
extern char gbl_message[41];      // level-complete message
extern int16_t gbl_width;         // playfield width in pixels
extern int16_t gbl_speed_min;     // river speed range of the wave,
extern int16_t gbl_speed_max;     //   whole pixels per frame
extern int16_t gbl_speedup_acc;   // accumulator of the random lane speed-up
extern int16_t gbl_goal_interval; // goal-creature pacing
extern int16_t gbl_goal_clock;
extern int16_t gbl_fly_due; // bonus-fly pacing
extern int16_t gbl_fly_secs;
extern int32_t gbl_last_second; // last calendar second seen by game_second

// The first free entry of gbl_aliens (gbl_goals), cleared; null when full.
OBJ *alien_new();
OBJ *goal_new();

// Wraps an x16 once into 0 .. gbl_width * 16 - 1.
int16_t obj_wrap16(int16_t x16);
