#include "scene/frame_trace.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "app/random.h"
#include "app/state_digest.h"
#include "platform/file_io.h"
#include "scene/scene.h"
#include "scene/scene_manager.h"
#include "scene/scene_state.h"

namespace {
std::mutex gLock;
FRAMETRACEPLAY gPlay;
std::FILE* gFile = nullptr;
bool gFailed = false;

int CurrentState() {
  const cScene* scene = SceneMgr.Scene(SceneMgr.nCurScene);
  return scene ? scene->m_nState : SCENESTATE_INIT;
}

FRAMETRACEPLAY Play() {
  std::lock_guard lk(gLock);
  return gPlay;
}
}  // namespace

void SetFrameTracePlay(const FRAMETRACEPLAY& play) {
  std::lock_guard lk(gLock);
  gPlay = play;
}

std::uint64_t FrameDigest(long frame) {
  cStateDigest digest;
  digest.Feed(static_cast<std::int64_t>(frame));
  digest.Feed(static_cast<std::int32_t>(SceneMgr.nCurScene));
  digest.Feed(static_cast<std::int32_t>(CurrentState()));
  digest.Feed(RandState());
  const FRAMETRACEPLAY play = Play();
  if (play.pfnDigest) play.pfnDigest(digest);
  return digest.Value();
}

bool OpenFrameTrace(const std::string& path, std::string& error) {
  std::lock_guard lk(gLock);
  if (gFile) std::fclose(gFile);
  // Only into a regular file: a FIFO would hold the start up until something reads it.
  gFile = plat::OpenRegularFileForAppend(path, &error);
  gFailed = false;
  return gFile != nullptr;
}

bool IsFrameTraceOpen() {
  std::lock_guard lk(gLock);
  return gFile != nullptr;
}

void TraceFrame(long frame) {
  if (!IsFrameTraceOpen()) return;
  const std::uint64_t digest = FrameDigest(frame);
  char head[160];
  std::snprintf(head, sizeof head,
                "{\"frame\":%ld,\"scene\":%d,\"state\":%d,\"rand\":%" PRIu32 ",\"digest\":\"%016" PRIx64 "\"", frame,
                SceneMgr.nCurScene, CurrentState(), RandState(), digest);
  std::string line = head;
  if (const FRAMETRACEPLAY play = Play(); play.pfnAppendKeys) play.pfnAppendKeys(line);
  line += "}\n";
  std::lock_guard lk(gLock);
  // Whole lines reach the file as they are made: a tool reading along, or a run that ends abnormally,
  // sees every finished frame.
  if (gFile && (std::fwrite(line.data(), 1, line.size(), gFile) != line.size() || std::fflush(gFile) != 0))
    gFailed = true;
}

bool CloseFrameTrace() {
  std::lock_guard lk(gLock);
  if (gFile && std::fclose(gFile) != 0) gFailed = true;
  gFile = nullptr;
  return !gFailed;
}

void AppendJsonDouble(std::string& out, double v) {
  // JSON has no infinities or NaN: they are written as null.
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.17g", v);
  out += buf;
}
