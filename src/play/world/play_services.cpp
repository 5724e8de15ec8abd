/*
 * Keeps the installed play services in one atomic pointer, which threads can read or replace
 * without a lock. The object is not owned here, so it must outlive its use.
 */
#include "play/world/play_services.h"

#include <atomic>
#include <cassert>

#include "gamedata/save_data.h"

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

void RequestStageBgm(cSaveData& save, int number, int loop) {
  save.m_nBgm = number;
  save.m_nBgmParam = loop;
  PlayServices().PlayStageBgm(number);
}
