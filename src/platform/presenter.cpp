// Provisional: frames are dropped until the window layer exists.
#include "platform/presenter.h"

namespace plat {

void PresentFrame(const std::uint32_t*, int, int, int) {}

}  // namespace plat
