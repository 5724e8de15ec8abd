/*
 * Answers the stage drawing's question about an item's layer with 0, without reading the item, so
 * all items share one layer.
 */
#include "play/stage/stage_standins.h"

#include "app/app_state.h"
#include "app/input.h"
#include "gamedata/gamedata_state.h"
#include "gamedata/save_data.h"
#include "gamedata/stage_data.h"
#include "gfx/dd_blit.h"
#include "gfx/dd_device.h"
#include "gfx/gfx_state.h"
#include "gfx/surface_table.h"
#include "platform/clock.h"
#include "play/objects/item.h"
#include "play/stage/stage_scene.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"

int ItemLayerStandIn(const cItem&) { return 0; }

