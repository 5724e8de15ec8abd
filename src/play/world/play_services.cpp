#include "play/world/play_services.h"

#include <atomic>
#include <cassert>

namespace {
std::atomic<IPlayServices*> gServices{nullptr};
}  // namespace

void SetPlayServices(IPlayServices* services) { gServices = services; }

bool IsPlayServicesInstalled() { return gServices.load() != nullptr; }

IPlayServices& PlayServices() {
  IPlayServices* services = gServices;
  assert(services && "the play services are installed by start-up");
  return *services;
}
