// The run-time state of stage play: the database's step tables, the running stage's map, the message
// windows' variables, font and pictures, and the replay auto-save flag. The player, the character and
// item lists and the stage world join them here. ResetPlayState gives all of it the state the program
// starts with.
#pragma once

#include <list>

#include "app/checked.h"
#include "gfx/dd_text.h"
#include "gfx/dd_types.h"
#include "play/stage/message_wnd.h"
#include "play/world/db_tables.h"
#include "play/world/map_block.h"

// The database's tables of animation and effect steps, and the effect states in both directions.
extern V<ANIMESTEPLIST> vecAnimeStep;   // one per Anime.dat entry
extern V<ANIMESTEPLIST> vecEffectStep;  // one per Effect.dat entry
extern V<CHARAEFFECTSTATE> vecCharaEffectFwd;
extern V<CHARAEFFECTSTATE> vecCharaEffectRev;
extern V<SCREFFECTSTATE> vecScrEffectFwd;
extern V<SCREFFECTSTATE> vecScrEffectRev;

// The running stage's map.
extern cBlockMap vecMapBlock;

// The variables message texts show (see TEXTVARS).
extern TEXTVARS MsgTextVars;
// The font messages are measured and drawn with (the second system font); start-up points it
// there. Without one, texts measure 8 pixels a byte and 16 a line, and draw nothing.
extern cFont* lpMessageFont;
// The message windows' own surfaces (released by the windows before a reset).
extern std::list<DDSURFACEDATA> MsgSurfaceList;
extern std::list<DDSURFACEDEF> MsgSurfaceDefList;

// This attempt was saved automatically already; a new attempt clears it.
extern int bReplayAutoSaved;

void ResetPlayState();
