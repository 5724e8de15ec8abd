// The program as the process tests run it: a scripted dialog host answers the boxes, and switches set
// what a test needs before the entry runs.
//
//   shell_probe [--answers yes,no,...] [--boxes FILE] [--interfaces FILE] [--scene N] [--fail-frame]
//               -- <program options>
//
// --fail-frame makes the game thread's first frame fail.
//
// --boxes writes one line per box shown: the type, the caption and the text (CP932, line feeds as \n).
//
// --interfaces writes, once the program has run, one line per entry of the composition root's
// interfaces: its name, a blank and 1 when it is installed, else 0.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scene/game_loop.h"
#include "scene/scene_manager.h"
#include "shell/composition_root.h"
#include "shell/win_main.h"
#include "ui/dialog_host.h"

int main(int argc, char** argv) {
  cScriptedDialogHost host;
  std::string boxes, interfaces;
  int i = 1;
  for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
    const std::string arg = argv[i];
    if (arg == "--answers" && i + 1 < argc) {
      std::string list = argv[++i];
      for (std::size_t at = 0; at <= list.size();) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        const std::string a = list.substr(at, comma - at);
        host.QueueAnswer(a == "yes" ? IDYES : a == "no" ? IDNO : IDOK);
        at = comma + 1;
      }
    } else if (arg == "--boxes" && i + 1 < argc) {
      boxes = argv[++i];
    } else if (arg == "--interfaces" && i + 1 < argc) {
      interfaces = argv[++i];
    } else if (arg == "--scene" && i + 1 < argc) {
      SceneMgr.nCurScene = std::atoi(argv[++i]);
    } else if (arg == "--fail-frame") {
      SceneServices.pfnGameFrame = [] { return 0; };
    } else {
      std::fprintf(stderr, "shell_probe: unknown switch %s\n", arg.c_str());
      return 99;
    }
  }
  SetDialogHost(&host);
  std::vector<const char*> args{argv[0]};
  for (++i; i < argc; ++i) args.push_back(argv[i]);
  const int code = KestrixMain(static_cast<int>(args.size()), args.data());
  if (!interfaces.empty()) {
    if (FILE* f = std::fopen(interfaces.c_str(), "wb")) {
      for (const INTERFACEENTRY& e : InterfaceEntries()) std::fprintf(f, "%s %d\n", e.lpszName, e.bInstalled ? 1 : 0);
      std::fclose(f);
    }
  }
  SetDialogHost(nullptr);
  if (!boxes.empty()) {
    if (FILE* f = std::fopen(boxes.c_str(), "wb")) {
      for (const auto& call : host.Calls()) {
        std::string text = call.strText;
        for (std::size_t p; (p = text.find('\n')) != std::string::npos;) text.replace(p, 1, "\\n");
        std::fprintf(f, "%u|%s|%s\n", call.nType, call.strCaption.c_str(), text.c_str());
      }
      std::fclose(f);
    }
  }
  return code;
}
