// Which installed family stands in for the face names of the data. Only the IPA families are assumed
// (the setup script installs them), so that text looks the same on every machine: Latin faces map to
// the IPA faces of the same kind (proportional, serif or fixed-pitch).
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <fontconfig/fontconfig.h>

#include "platform/font_face.h"
#include "platform/text_codec.h"
#include "platform/thread_start.h"

namespace plat {
namespace {

bool Has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
bool StartsWith(const std::string& s, const char* head) { return s.rfind(head, 0) == 0; }

}  // namespace

bool IsProportionalGothicFace(std::string_view cp932Face) {
  return cp932Face == "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ Ｐゴシック
}

std::string FamilyForFace(std::string_view cp932Face) {
  std::string name;
  Cp932ToUtf8(cp932Face, name);
  // HGP and HGS faces are the proportional cuts of the HG faces.
  bool proportional = Has(name, "Ｐ") || StartsWith(name, "HGP") || StartsWith(name, "HGS");
  if (Has(name, "明朝") || Has(name, "行書") || Has(name, "教科書") || Has(name, "楷書"))
    return proportional ? "IPAPMincho" : "IPAMincho";
  if (Has(name, "ゴシック") || Has(name, "ｺﾞｼｯｸ") || StartsWith(name, "HG") || name == "MS UI Gothic" ||
      name == "メイリオ")
    return proportional ? "IPAPGothic" : "IPAGothic";
  static const char* const kFixed[] = {"Courier",  "Lucida Console", "FixedSys",   "Terminal", "GulimChe",
                                       "DotumChe", "BatangChe",      "GungsuhChe", "NSimSun",  "OCRB"};
  for (const char* f : kFixed)
    if (StartsWith(name, f)) return "IPAGothic";
  static const char* const kSerif[] = {"Times New Roman", "Roman",   "MS Serif", "Georgia",  "Palatino",
                                       "Book Antiqua",    "Bookman", "Century",  "Garamond", "Sylfaen",
                                       "Batang",          "Gungsuh", "SimSun",   "MingLiU",  "PMingLiU"};
  for (const char* f : kSerif)
    if (StartsWith(name, f) && !StartsWith(name, "Century Gothic")) return "IPAPMincho";
  static const char* const kSans[] = {"Arial",       "Tahoma",         "Verdana",
                                      "Trebuchet",   "MS Sans Serif",  "Microsoft Sans Serif",
                                      "System",      "Small Fonts",    "Modern",
                                      "Comic Sans",  "Impact",         "Franklin Gothic",
                                      "Lucida Sans", "Century Gothic", "Gulim",
                                      "Dotum",       "SimHei",         "Script"};
  for (const char* f : kSans)
    if (StartsWith(name, f)) return "IPAPGothic";
  return kFallbackFamily;
}

namespace {

// The process's one configuration. Loading it (the configuration files and the font caches) takes
// several milliseconds, so start-up may begin it on a thread of its own while other work goes on.
struct FONTLOOKUP {
  std::mutex lock;
  FcConfig* config = nullptr;
  bool loaded = false;
  Thread warmer;
  std::future<FcConfig*> warmed;             // the warmer's configuration, there before the warmer ends
  std::map<std::string, std::string> files;  // family -> file, as matched once

  ~FONTLOOKUP() {
    warmer.Join();
    if (warmed.valid())
      if (FcConfig* c = warmed.get()) FcConfigDestroy(c);
    if (config) FcConfigDestroy(config);
  }
  // Under the lock.
  FcConfig* Config() {
    if (warmed.valid()) {
      config = warmed.get();
      loaded = true;
    }
    if (!loaded) {
      config = FcInitLoadConfigAndFonts();
      loaded = true;
    }
    return config;
  }
};

FONTLOOKUP& Lookup() {
  static FONTLOOKUP lookup;
  return lookup;
}

std::string MatchFontFile(FcConfig* config, const std::string& family) {
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* match = FcFontMatch(config, pat, &result);
  std::string file;
  FcChar8* path = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
    file = reinterpret_cast<const char*>(path);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pat);
  return file;
}

}  // namespace

void PrepareFontLookup() {
  FONTLOOKUP& l = Lookup();
  std::lock_guard lk(l.lock);
  if (l.loaded || l.warmer.Joinable()) return;
  auto config = std::make_shared<std::promise<FcConfig*>>();
  std::future<FcConfig*> warmed = config->get_future();
  // Then the code table that text drawing needs, while start-up goes on: nothing waits for it.
  l.warmer = StartThread({"font warm-up", kServiceStackBytes}, [config] {
    config->set_value(FcInitLoadConfigAndFonts());
    // Only a head start: a table that cannot be built now (no memory left) is built where it is first
    // read, whose thread meets the failure as any other of its work.
    try {
      Cp932CodePoint(0);
    } catch (...) {
    }
  });
  // Refused a thread, nothing is warmed: the first lookup loads the configuration itself.
  if (l.warmer.Joinable()) l.warmed = std::move(warmed);
}

std::string FindFontFile(const std::string& family) {
  FONTLOOKUP& l = Lookup();
  std::lock_guard lk(l.lock);
  if (auto it = l.files.find(family); it != l.files.end()) return it->second;
  FcConfig* config = l.Config();
  if (!config) return {};
  return l.files[family] = MatchFontFile(config, family);
}

}  // namespace plat
