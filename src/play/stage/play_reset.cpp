#include "play/stage/play_reset.h"

#include <algorithm>
#include <iterator>

#include "play/flow/cmd_dispatch.h"
#include "play/flow/param_desc.h"
#include "play/stage/message_wnd.h"
#include "play/world/play_state.h"

void ResetPlayState() {
  DistDisplayCounter = 0;
  lpMessageFont = nullptr;
  nStageBgm = 0;
  nStageBgmLoop = 1;
  RestoreCmdDispatch();
}
