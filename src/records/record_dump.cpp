/*
 * Builds JSON in one buffer, m_out, from a record's members, strings and class blocks. File opens
 * the document and hands the record to Fields, which writes members and strings itself, then
 * passes a cBlockDumper to the record's Blocks. Blocks call back into the public methods here, and
 * nested records go through Object to Fields again. Key writes the separator and name, so a named
 * value must be appended right after it. m_nDepth and m_bFirst carry the indentation and comma
 * state through that recursion.
 */
#include "records/record_dump.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "records/record_blocks.h"
#include "records/records_state.h"

namespace {
// kxrec's walk over the class blocks: every block, whichever version added it.
class cBlockDumper final : public cBlockVisitor {
 public:
  explicit cBlockDumper(cRecordDump& dump) : m_dump(dump) {}
  void Block(const char* name, cRecordBlock& block, unsigned) override { block.Dump(m_dump, name); }

 private:
  cRecordDump& m_dump;
};
}  // namespace

std::string cRecordDump::File(std::int32_t version, const cRecord& record) {
  // An earlier call moved the buffer out, and a moved-from string has unspecified contents.
  m_out.clear();
  m_out += "{";
  m_nDepth = 1;
  m_bFirst = true;
  Integer("version", version);
  Fields(record);
  m_out += "\n}\n";
  return std::move(m_out);
}

void cRecordDump::Record(const char* name, const cRecord& record) {
  Key(name);
  Object(record);
}

void cRecordDump::Member(const char* name, const RECORDMEMBER& member) {
  Key(name);
  AppendMember(member);
}

void cRecordDump::Number(const char* name, double value) {
  Key(name);
  AppendDouble(value);
}

void cRecordDump::Integer(const char* name, std::int64_t value) {
  Key(name);
  m_out += std::to_string(value);
}

void cRecordDump::Text(const char* name, const std::string& text) {
  Key(name);
  AppendString(text);
}

void cRecordDump::Texts(const char* name, const std::vector<std::string>& texts) {
  Key(name);
  m_out += '[';
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (i) m_out += ", ";
    AppendString(texts[i]);
  }
  m_out += ']';
}

void cRecordDump::Object(const cRecord& record) {
  m_out += '{';
  ++m_nDepth;
  // The nested object needs its own comma state, so the outer one is put back afterwards. If
  // m_bFirst is still true after Fields, no key was written and the object closes as {}.
  bool first = m_bFirst;
  m_bFirst = true;
  Fields(record);
  bool empty = m_bFirst;
  m_bFirst = first;
  --m_nDepth;
  if (!empty) {
    m_out += '\n';
    Indent();
  }
  m_out += '}';
}

void cRecordDump::Fields(const cRecord& record) {
  // Registration only rebuilds the record's own descriptor lists; the stored values stay as they are.
  auto& rec = const_cast<cRecord&>(record);
  // Must run before Members() and Strings() are read. The list follows nDataVersion, not the
  // version number File printed.
  rec.RegisterMembers(nDataVersion);
  for (const RECORDMEMBER& m : rec.Members()) {
    Key(m.szName ? m.szName : "?");
    AppendMember(m);
  }
  for (const RECORDSTRING& s : rec.Strings()) Text(s.szName ? s.szName : "?", *s.lpString);
  // The walk only reads the blocks.
  cBlockDumper dumper(*this);
  rec.Blocks(dumper);
}

void cRecordDump::Key(const char* name) {
  m_out += m_bFirst ? "\n" : ",\n";
  m_bFirst = false;
  Indent();
  AppendJsonString(name);
  m_out += ": ";
}

void cRecordDump::Indent() { m_out.append(static_cast<std::size_t>(m_nDepth) * 2, ' '); }

void cRecordDump::AppendDouble(double value) {
  if (!std::isfinite(value)) {
    // JSON has no numbers for these.
    m_out += std::isnan(value) ? "\"nan\"" : (value > 0 ? "\"inf\"" : "\"-inf\"");
    return;
  }
  char buf[40];
  // 17 significant digits let a double be read back exactly; 0.1 prints as 0.10000000000000001.
  std::snprintf(buf, sizeof buf, "%.17g", value);
  m_out += buf;
}

void cRecordDump::AppendString(const std::string& shiftJis) {
  AppendJsonString(m_toUtf8 ? m_toUtf8(shiftJis) : shiftJis);
}

void cRecordDump::AppendJsonString(const std::string& text) {
  m_out += '"';
  // Unsigned, so bytes from 0x80 up pass through; as negative chars they would test below 0x20 and
  // be escaped.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      m_out += '\\';
      m_out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      m_out += buf;
    } else {
      m_out += static_cast<char>(c);
    }
  }
  m_out += '"';
}

void cRecordDump::AppendMember(const RECORDMEMBER& m) {
  auto element = [&](int i) {
    const auto* p = static_cast<const std::uint8_t*>(m.lpData) + static_cast<std::size_t>(i) * m.cSize;
    if (m.cKind == RecordKind::Float) {
      if (m.cSize == 4) {
        float f;
        std::memcpy(&f, p, 4);
        AppendDouble(f);
      } else {
        double d;
        std::memcpy(&d, p, 8);
        AppendDouble(d);
      }
      return;
    }
    std::uint64_t bits = 0;
    std::memcpy(&bits, p, static_cast<std::size_t>(m.cSize));
    // Shifting up and back copies the sign bit down: a 2-byte -2 arrives as 65534, and 48 bits
    // each way give -2.
    int shift = 64 - 8 * m.cSize;
    if (m.cKind == RecordKind::Signed) m_out += std::to_string(static_cast<std::int64_t>(bits << shift) >> shift);
    else m_out += std::to_string(bits);
  };
  if (m.nCount == 1) {
    element(0);
    return;
  }
  m_out += '[';
  for (int i = 0; i < m.nCount; ++i) {
    if (i) m_out += ", ";
    element(i);
  }
  m_out += ']';
}
