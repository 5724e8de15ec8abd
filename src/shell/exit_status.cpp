#include "shell/exit_status.h"

#include <atomic>
#include <cstdio>

#include "platform/text_codec.h"

namespace {
std::atomic<bool> gUnmet{false};
}  // namespace

void SayOnStderr(const std::string& cp932) {
  std::string utf8;
  plat::Cp932ToUtf8(cp932, utf8);  // bytes that are not CP932 show as replacement characters
  std::fprintf(stderr, "kestrix: %s\n", utf8.c_str());
}

void NoteUnmetRequest(const std::string& cp932) {
  gUnmet = true;
  SayOnStderr(cp932);
}

bool HasUnmetRequest() { return gUnmet; }

void ClearUnmetRequests() { gUnmet = false; }
