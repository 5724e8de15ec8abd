// Writes a record as JSON for kxrec: every stored member and string under its name, then the
// class blocks its Blocks describes. Texts are stored as Shift-JIS; the caller gives the
// conversion to UTF-8 (the records library has none of its own).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "records/record.h"

class cRecordDump {
 public:
  using TextConverter = std::function<std::string(const std::string& shiftJis)>;
  explicit cRecordDump(TextConverter toUtf8) : m_toUtf8(std::move(toUtf8)) {}

  // The whole document: {"version": V, members..., strings..., blocks...}.
  std::string File(std::int32_t version, const cRecord& record);

  // For the class blocks, one call per block.
  void Record(const char* name, const cRecord& record);
  void Member(const char* name, const RECORDMEMBER& member);
  void Number(const char* name, double value);
  void Integer(const char* name, std::int64_t value);
  void Text(const char* name, const std::string& text);
  template <class T>
  void Values(const char* name, const std::vector<T>& values) {
    Key(name);
    m_out += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i) m_out += ", ";
      if constexpr (std::is_floating_point_v<T>) AppendDouble(values[i]);
      else m_out += std::to_string(static_cast<std::int64_t>(values[i]));
    }
    m_out += ']';
  }
  void Texts(const char* name, const std::vector<std::string>& texts);
  template <class R>
  void Records(const char* name, const std::vector<R>& records) {
    Key(name);
    m_out += '[';
    ++m_nDepth;
    for (std::size_t i = 0; i < records.size(); ++i) {
      m_out += i ? ",\n" : "\n";
      Indent();
      Object(records[i]);
    }
    --m_nDepth;
    if (!records.empty()) {
      m_out += '\n';
      Indent();
    }
    m_out += ']';
  }

 private:
  void Object(const cRecord& record);
  void Fields(const cRecord& record);
  void Key(const char* name);
  void Indent();
  void AppendDouble(double value);
  void AppendString(const std::string& shiftJis);
  void AppendJsonString(const std::string& utf8);
  void AppendMember(const RECORDMEMBER& member);

  TextConverter m_toUtf8;
  std::string m_out;
  int m_nDepth = 0;
  bool m_bFirst = true;
};
