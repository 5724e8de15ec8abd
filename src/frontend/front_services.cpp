/*
 * Keeps one process-wide pointer to the installed services, atomic so that threads may read it
 * while another sets it; ownership stays with the installer.
 */
#include "frontend/front_services.h"

#include <atomic>
#include <cassert>

namespace {
std::atomic<IFrontServices*> gServices{nullptr};
}  // namespace

void SetFrontServices(IFrontServices* services) { gServices = services; }

IFrontServices& FrontServices() {
  IFrontServices* services = gServices;
  assert(services && "the front end's services are installed by start-up");
  return *services;
}

bool IsFrontServicesInstalled() { return gServices.load() != nullptr; }
