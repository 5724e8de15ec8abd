#include "kxrec.h"

#include "record_classes.h"
#include "records/record_dump.h"

#include "platform/text_codec.h"
#include "records/records_state.h"

namespace {

const char kUsage[] =
    "usage: kxrec classes | dump --as CLASS FILE | resave --as CLASS IN OUT";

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

}  // namespace

int RunKxrec(const std::vector<std::string>& args, std::string& out, std::string& err) {
  nDataVersion = kCurrentDataVersion;
  bStripCR = 1;
  auto usage = [&](const std::string& why) {
    err = "kxrec: " + why + "; " + kUsage + "\n";
    return kExitUsage;
  };
  if (args.empty()) return usage("no command");
  const std::string& command = args[0];
  if (command == "classes") {
    if (args.size() != 1) return usage("classes takes no arguments");
    for (const KxrecClass& c : RecordClasses()) out += std::string(c.name) + "\n";
    return kExitOk;
  }
  if (command != "dump" && command != "resave") return usage("unknown command " + command);
  const std::size_t files = command == "dump" ? 1 : 2;
  if (args.size() != 3 + files || args[1] != "--as") return usage("wrong arguments for " + command);
  const KxrecClass* cls = FindRecordClass(args[2].c_str());
  if (!cls) return usage("unknown class " + args[2] + " (see kxrec classes)");

  std::unique_ptr<cRecord> record = cls->make();
  RecordStatus status = RecordStatus::Ok;
  if (!record->LoadFromHostFile(args[3], &status)) return LoadFailure(status, args[3], err);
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
