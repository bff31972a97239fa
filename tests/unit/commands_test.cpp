// commands_test.cpp - the command keys during play and the pause.
#include <gtest/gtest.h>

#include <cstring>

#include "game/commands.h"
#include "game/obj.h"
#include "game/snd.h"
#include "hermetic.h"
#include "input/kbd.h"
#include "platform/pc.h"

class CommandsTest : public ::testing::Test {
  protected:
    game_state state{};
    game_state *G = &state;

    saved_settings settings;
    void SetUp() override
    {
        kbd_install();
        memset((void *)kbd_st.kbd_table, 0, sizeof kbd_st.kbd_table);
    }
    void TearDown() override
    {
        kbd_remove();
        memset((void *)kbd_st.kbd_table, 0, sizeof kbd_st.kbd_table);
    }
};

TEST_F(CommandsTest, PressesActOnceAndAreCleared)
{
    kbd_st.kbd_table[SC_F10] = KBD_PRESSED; // pressed and let go between frames
    game_commands(G);
    EXPECT_EQ(G->gbl_gameover, 1);
    EXPECT_EQ(kbd_st.kbd_table[SC_F10], 0);

    int16_t before = snd_is_on();
    kbd_st.kbd_table[SC_F5] = KBD_PRESSED | KBD_DOWN;
    game_commands(G);
    EXPECT_EQ(snd_is_on(), before ? 0 : 1);
    EXPECT_EQ(kbd_st.kbd_table[SC_F5], 0);
    game_commands(G); // nothing pressed: nothing changes
    EXPECT_EQ(snd_is_on(), before ? 0 : 1);
    snd_set(before);
}

TEST_F(CommandsTest, PauseEndsOnItsKeys)
{
    // The pause reads keys one by one; a pending key answers at once.
    for (int16_t key : {13, 32, 80, 112}) { // Enter, Space, P, p
        SCOPED_TRACE(key);
        kbd_st.kbd_table[SC_P] = KBD_PRESSED;
        kbd_st.kbd_table[SC_UP] = KBD_DOWN;
        kbd_setkey(key);
        game_commands(G);
        EXPECT_EQ(G->gbl_gameover, 0);
        // back in play with a clean table: the held arrow is forgotten
        EXPECT_EQ(kbd_st.kbd_table[SC_P], 0);
        EXPECT_EQ(kbd_st.kbd_table[SC_UP], 0);
    }
    kbd_st.kbd_table[SC_P] = KBD_PRESSED;
    kbd_setkey(KEY_F10);
    game_commands(G);
    EXPECT_EQ(G->gbl_gameover, 1);
}

TEST_F(CommandsTest, EscEndsTheProgram)
{
    kbd_st.kbd_table[SC_ESC] = KBD_PRESSED;
    EXPECT_EXIT(game_commands(G), ::testing::ExitedWithCode(0), "");
    kbd_st.kbd_table[SC_ESC] = 0;
    // Esc in the pause ends it too, also with status 0 (abcode 0).  The
    // key is set aside in the child that ends, not in this process.
    kbd_st.kbd_table[SC_P] = KBD_PRESSED;
    EXPECT_EXIT(
        {
            kbd_setkey(27);
            game_commands(G);
        },
        ::testing::ExitedWithCode(0), "");
}
