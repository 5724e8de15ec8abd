// The edit control's limits: characters per line, number of lines and the capacity, with the overflow
// of a line carried to the start of the next one and any change that breaks them undone.
#include <algorithm>

#include "app/text_utils.h"
#include "platform/text_codec.h"
#include "ui/dlg_dialog.h"

namespace {

constexpr int kDefaultCapacity = 4096;
constexpr int kDefaultLineLimit = 1024;
constexpr int kDefaultLineCountLimit = 32;
const std::string kBreak = "\r\n";

// The text as a buffer of size bytes receives it: at most size - 1 bytes, never half a pair.
std::string CutToBuffer(const std::string& text, int size) {
  if (size <= 0) return {};
  std::size_t room = static_cast<std::size_t>(size - 1), i = 0;
  while (i < text.size()) {
    std::size_t n = plat::IsCp932PairAt(text, i) ? 2 : 1;
    if (i + n > room) break;
    i += n;
  }
  return text.substr(0, i);
}

int CountLines(const std::string& text) {
  int lines = 1;
  for (std::size_t p = text.find(kBreak); p != std::string::npos; p = text.find(kBreak, p + 2)) ++lines;
  return lines;
}

}  // namespace

int cEditControl::Bind(cDialog* owner) {
  if (!cControl::Bind(owner, m_Binding.nID)) return 0;
  if (m_Binding.nCapacity == 0) m_Binding.nCapacity = kDefaultCapacity;
  if (m_Binding.nLineLimit == 0) m_Binding.nLineLimit = kDefaultLineLimit;
  if (m_Binding.nLineCountLimit == 0) m_Binding.nLineCountLimit = kDefaultLineCountLimit;
  DLGITEM* item = Item();
  item->strText = m_Binding.lpString ? *m_Binding.lpString : std::string();
  m_strPrevious = item->strText;
  m_nPrevSelStart = m_nPrevSelEnd = 0;
  m_bHasPrevious = true;
  m_bBinding = true;
  ApplyLimits();
  m_bBinding = false;
  return 1;
}

void cEditControl::UpdateControl() {
  DLGITEM* item = Item();
  if (!item || !m_Binding.lpString) return;
  item->strText = *m_Binding.lpString;
  item->nSelStart = item->nSelEnd = 0;
  // Setting the text notifies the control like any change.
  m_pOwner->DialogProc(WM_COMMAND, MakeCommand(m_nID, EN_UPDATE), 0);
}

void cEditControl::UpdateValue() {
  if (m_pOwner && m_pOwner->IsUpdating()) return;
  DLGITEM* item = Item();
  if (!item || !m_Binding.lpString) return;
  *m_Binding.lpString = CutToBuffer(item->strText, BufferSize());
}

int cEditControl::LineLength(std::string_view line) const {
  return m_Binding.bCharMode ? CountChars(line) : static_cast<int>(line.size());
}

std::size_t cEditControl::FittingHead(std::string_view line) const {
  std::size_t i = 0;
  int chars = 0;
  while (i < line.size()) {
    std::size_t n = plat::IsCp932PairAt(line, i) ? 2 : 1;
    int add = m_Binding.bCharMode ? 1 : static_cast<int>(n);
    if (chars + add > m_Binding.nLineLimit) break;
    chars += add;
    i += n;
  }
  return i;
}

void cEditControl::ApplyLimits() {
  if (m_bInLimits) return;
  DLGITEM* item = Item();
  if (!item) return;
  m_bInLimits = true;
  std::string text = CutToBuffer(item->strText, BufferSize());
  const int size = static_cast<int>(text.size());
  int selA = std::clamp(item->nSelStart, 0, size), selB = std::clamp(item->nSelEnd, 0, size);

  auto restore = [&] {
    item->strText = m_bHasPrevious ? m_strPrevious : std::string();
    item->nSelStart = m_bHasPrevious ? m_nPrevSelStart : 0;
    item->nSelEnd = m_bHasPrevious ? m_nPrevSelEnd : 0;
    m_bInLimits = false;
  };

  // A Backspace that joined two lines is refused when the upper line is already full.
  const std::string& prev = m_strPrevious;
  if (!m_bBinding && m_bHasPrevious && selA == selB && text.size() + 2 == prev.size() &&
      prev.compare(static_cast<std::size_t>(selA), 2, kBreak) == 0 &&
      prev.compare(0, static_cast<std::size_t>(selA), text, 0, static_cast<std::size_t>(selA)) == 0 &&
      prev.compare(static_cast<std::size_t>(selA) + 2, std::string::npos, text, static_cast<std::size_t>(selA)) == 0) {
    std::size_t start = selA > 0 ? prev.rfind('\n', static_cast<std::size_t>(selA - 1)) : std::string::npos;
    start = start == std::string::npos ? 0 : start + 1;
    if (LineLength(std::string_view(prev).substr(start, static_cast<std::size_t>(selA) - start)) >=
        m_Binding.nLineLimit) {
      restore();
      return;
    }
  }

  // Lines too long: the overflow moves to the start of the following line.
  std::size_t pos = 0;
  for (int line = 0; line < m_Binding.nLineCountLimit; ++line) {
    while (true) {
      std::size_t end = text.find(kBreak, pos);
      std::string_view cur =
          std::string_view(text).substr(pos, end == std::string::npos ? std::string::npos : end - pos);
      if (LineLength(cur) <= m_Binding.nLineLimit) break;
      auto q = static_cast<int>(pos + FittingHead(cur));
      text.insert(static_cast<std::size_t>(q), kBreak);
      if (selA > q) selA += 2;
      if (selB > q) selB += 2;
      std::size_t r = text.find(kBreak, static_cast<std::size_t>(q) + 2);
      if (r != std::string::npos) {
        text.erase(r, 2);
        auto rr = static_cast<int>(r);
        if (selA > rr) selA = std::max(rr, selA - 2);
        if (selB > rr) selB = std::max(rr, selB - 2);
      }
    }
    std::size_t end = text.find(kBreak, pos);
    if (end == std::string::npos) break;
    pos = end + 2;
  }

  // Too many lines: a first filling is cut, an edit is undone.
  if (CountLines(text) > m_Binding.nLineCountLimit) {
    if (!m_bBinding) {
      restore();
      return;
    }
    std::size_t p = 0;
    for (int n = 0; n < m_Binding.nLineCountLimit; ++n) p = text.find(kBreak, n == 0 ? 0 : p + 2);
    text.erase(p);
  }

  // A selection edge never falls inside a line break.
  const int len = static_cast<int>(text.size());
  auto fix = [&](int& s) {
    s = std::clamp(s, 0, len);
    if (s > 0 && s < len && text[static_cast<std::size_t>(s - 1)] == '\r' && text[static_cast<std::size_t>(s)] == '\n')
      ++s;
  };
  fix(selA);
  fix(selB);

  item->strText = text;
  if (!m_bBinding) {
    item->nSelStart = selA;
    item->nSelEnd = selB;
  }
  m_strPrevious = text;
  m_nPrevSelStart = item->nSelStart;
  m_nPrevSelEnd = item->nSelEnd;
  m_bHasPrevious = true;
  m_bInLimits = false;
}
