#include "kxrec.h"

#include <filesystem>

#include "gamedata/database.h"
#include "gamedata/db_refs.h"
#include "kxrec_refs.h"
#include "gamedata/game_records.h"
#include "platform/current_dir.h"
#include "platform/text_codec.h"
#include "record_classes.h"
#include "records/record_dump.h"

#include "records/records_state.h"
namespace {

const char kUsage[] =
    "usage: kxrec classes | [--game DIR] dump --as CLASS FILE | [--game DIR] floats --as CLASS FILE | "
    "[--game DIR] ints --as CLASS FILE | [--game DIR] resave --as CLASS IN OUT";

std::string ToUtf8(const std::string& shiftJis) {
  std::string out;
  plat::Cp932ToUtf8(shiftJis, out);  // bytes that are not CP932 show as U+FFFD
  return out;
}

int LoadFailure(RecordStatus status, const std::string& file, std::string& err) {
  err = "kxrec: " + file + ": " + RecordStatusText(status) + "\n";
  switch (status) {
    case RecordStatus::TooNew: return kExitTooNew;
    case RecordStatus::Damaged: return kExitDamaged;
    default: return kExitCannotOpen;
  }
}

// The answers in force while one command runs; the game's database when a game folder was given.
class cRefsScope {
 public:
  cRefsScope() { SetDataRefs(&m_Refs); }
  ~cRefsScope() { SetDataRefs(nullptr); }
  // Loads the database of the game folder (paths relative to it); false with the reason in err.
  bool LoadGame(const std::string& dir, std::string& err) {
    std::error_code ec;
    const std::filesystem::path back = std::filesystem::current_path(ec);
    std::string why;
    if (!plat::SetCurrentDir(dir, why)) {
      err = "kxrec: cannot enter the game folder " + dir + ": " + why + "\n";
      return false;
    }
    const bool loaded = GameRecords().recDatabase.LoadAll() != 0;
    plat::SetCurrentDir(back.string(), why);
    if (!loaded) {
      err = "kxrec: " + dir + ": the game's database cannot be loaded\n";
      return false;
    }
    m_Refs = cKxrecRefs(&m_Database);
    return true;
  }

 private:
  cDatabaseRefs m_Database{GameRecords().recDatabase};
  cKxrecRefs m_Refs;
};

}  // namespace

int RunKxrec(const std::vector<std::string>& commandLine, std::string& out, std::string& err) {
  nDataVersion = kCurrentDataVersion;
  bStripCR = 1;
  auto usage = [&](const std::string& why) {
    err = "kxrec: " + why + "; " + kUsage + "\n";
    return kExitUsage;
  };
  // --game DIR may stand anywhere; the files named are relative to where the tool was started.
  std::vector<std::string> args;
  std::string game;
  for (std::size_t i = 0; i < commandLine.size(); ++i) {
    if (commandLine[i] != "--game") {
      args.push_back(commandLine[i]);
      continue;
    }
    if (i + 1 >= commandLine.size() || !game.empty()) return usage("--game needs one folder");
    game = commandLine[++i];
  }
  if (args.empty()) return usage("no command");
  const std::string& command = args[0];
  if (command == "classes") {
    if (args.size() != 1) return usage("classes takes no arguments");
    for (const KxrecClass& c : RecordClasses()) out += std::string(c.name) + "\n";
    return kExitOk;
  }
  if (command != "dump" && command != "floats" && command != "ints" && command != "resave")
    return usage("unknown command " + command);
  const std::size_t files = command == "resave" ? 2 : 1;
  if (args.size() != 3 + files || args[1] != "--as") return usage("wrong arguments for " + command);
  const KxrecClass* cls = FindRecordClass(args[2].c_str());
  if (!cls) return usage("unknown class " + args[2] + " (see kxrec classes)");

  cRefsScope refs;
  if (!game.empty() && !refs.LoadGame(game, err)) return kExitCannotOpen;
  std::unique_ptr<cRecord> record = cls->make();
  RecordStatus status = RecordStatus::Ok;
  cStoredFloatLog floats;
  cStoredIntLog ints;
  if (!record->LoadFromHostFile(args[3], &status)) return LoadFailure(status, args[3], err);
  // One line per stored number of the kind asked for, in file order: its offset, its width and its
  // member (a count, a length or the version word that the reader reads: what it is, in parentheses).
  auto line = [&out](std::size_t offset, int size, const std::string& name) {
    out += std::to_string(offset) + " " + std::to_string(size) + " " + (name.empty() ? "?" : name) + "\n";
  };
  if (command == "floats") {
    for (const STOREDFLOAT& f : floats.Entries()) line(f.nOffset, f.nSize, f.szName ? f.szName : "");
    return kExitOk;
  }
  if (command == "ints") {
    for (const STOREDINT& i : ints.Entries())
      line(i.nOffset, i.nSize,
           std::string(i.szName ? i.szName : "") + (i.szPart ? "(" + std::string(i.szPart) + ")" : ""));
    return kExitOk;
  }
  if (command == "dump") {
    out = cRecordDump(ToUtf8).File(nFileVersion, *record);
    return kExitOk;
  }
  if (!record->SaveToHostFile(args[4], &status)) {
    err = "kxrec: " + args[4] + ": " + RecordStatusText(status) + "\n";
    return kExitCannotOpen;
  }
  return kExitOk;
}
