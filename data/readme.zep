                                 Z E P
                     a hopping arcade game for the PC
 ==============================================================================

 Use the arrow keys to scroll this text, PgUp and PgDn for pages, Home and End
 for the top and the bottom.  Esc, Enter, Space, F1 or F10 take you back.


 THE GOAL
 --------
 Zep lives across the road and the river.  Hop Zep from the pavement at the
 bottom of the screen through four lanes of traffic, over the grass strip in
 the middle, and across the river by riding the logs and the ferries, into
 one of the pools in the bank at the top.  Fill every pool to finish the
 level.  Each level is faster and gives you less time, but pays more points.

 Watch out for:
   - cars, trucks, buses and motorbikes: one touch and you are flat;
   - the snake on the grass strip (from level 2 on): it hunts you;
   - the water: Zep cannot swim, so land on a log or a ferry, never between;
   - the edges: a log that carries Zep off the side of the river is fatal;
   - the bank: only an empty pool takes Zep.  A pool that is already filled,
     or one where the snapper has surfaced, is as deadly as the hedge;
   - the clock: when the timer at the top runs out, you lose a life.

 Bonuses:
   - a fly sometimes lands in an empty pool.  Reach that pool while it is
     there and you eat it for 500 points;
   - Zep's little pink friend sometimes rides a log or a ferry.  Touch it to
     pick it up (150 points) and carry it safely home (800 points more); if
     Zep loses a life on the way, the friend is lost too;
   - time left over at the end of a level is paid as a time bonus.


 KEYS DURING PLAY
 ----------------
   Arrow keys   hop up, down, left or right (hold a key to keep hopping)
   P            pause; Enter, Space or P carries on.  While paused, F1 shows
                this help, F2 the hall of fame, F5 switches the sound, F10
                ends the game and Esc quits
   F1           this help
   F2           the hall of fame
   F5           sound on or off (remembered for next time)
   F9           a command shell; type EXIT to come back to the game
   F10          end this game
   Esc          quit the program


 THE TITLE SCREEN
 ----------------
 Click a button with the mouse, or press a key:

   Enter, Space, P     play
   G                   switch between Classic and Extended mode
   H or F2             the hall of fame
   E or F1             this help
   F5                  sound on or off
   F9                  a command shell
   Esc or Q            quit

 In the hall of fame the arrow keys, PgUp, PgDn, Home and End scroll the
 hundred best games; W shows or hides the level each game reached, T shows
 the time of day instead of the date, Ctrl-L prints the list.  Any other key
 or a mouse click goes back.


 POINTS
 ------
   Hopping onto a row you have not reached yet on this try .........    10
   Picking up Zep's friend .........................................   150
   Reaching a pool .................................................   410
   ... with the fly in it ..................................... 500 more
   ... bringing Zep's friend home ............................. 800 more
   Every second left over when the level is complete ...............     2

 Every award is multiplied by the level's multiplier: x1 on levels 1 and 2,
 x2 on levels 3 and 4, x3 on levels 5 and 6, and x4 from level 7 on.  The
 banner at the start of each level shows it.


 LIVES
 -----
 You start with four lives: one in play and three waiting in the top right
 corner of the screen.  The game is over when the last one is lost.

 Extra lives come with the score:
   Classic mode    at 20000, 40000, 70000, 110000, 160000 ... points
   Extended mode   at 10000, 20000, 40000, 70000, 110000 ... points

 The timer gives you 40 seconds on level 1, five seconds fewer on each level
 after, and never less than 20 seconds.


 THE TWO MODES
 -------------
                         Classic                  Extended
   Pools in the bank     5                        7
   Zep starts            in the middle            anywhere along the bottom
   Zep's friend walks    only along its log       all over its log
   First extra life      20000 points             10000 points
   Hall of fame          its own                  its own

 Switch modes on the title screen with the MODE button or the G key.  The
 mode is remembered for next time.


 FILES
 -----
 The game reads its pictures, sprites and this text from beside the program:
   zep.gsk, zep.gso     the sprites
   w1.lcr, zepttl.lcr   the playfield and the title picture
   readme.zep           this help

 It keeps its own files in its home directory, which is $ZEP_HOME when that
 is set, otherwise $XDG_DATA_HOME/zep, otherwise ~/.local/share/zep:
   zep.ini              your settings: sound, mode and the like
   zepc.dat             the hall of fame of Classic mode
   zep.dat              the hall of fame of Extended mode
 Delete a hall of fame file to start its list afresh.


 THE WINDOW
 ----------
   Alt+Enter            full screen on or off
   F12                  a screenshot, zep0001.png, zep0002.png ... in the
                        home directory
   Closing the window   quits the game, just like Esc

 While the window is in the background or minimised the game stands still,
 and goes on where it was when you come back.

 A game controller plays too: the d-pad or the left stick hops, A is Enter,
 B is Esc, Start is P and Back is F10.  The window's size, full screen, the
 shape of its pixels, the volume and the pause in the background can be
 kept in zep.conf in the home.

 The environment variable QMBSOUND=0 starts the game silent, QMBSOUND=1 with
 sound, whatever the settings file says.


 Good luck, and mind the snapper!
