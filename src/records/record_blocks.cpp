/*
 * Stores a list of texts behind its count; the reader fills a local vector and moves it over the
 * caller's only once every text has been read.
 */
#include "records/record_blocks.h"

int ReadTextBlock(cRecordReader& file, std::vector<std::string>& texts, const char* name) {
  std::int32_t count;
  // Each text takes at least its length word.
  if (!file.ReadCount(count, 4, name)) return 0;
  std::vector<std::string> read;
  for (std::int32_t i = 0; i < count; ++i)
    if (!file.ReadString(read.emplace_back(), name)) return 0;
  texts = std::move(read);
  return 1;
}

void WriteTextBlock(cRecordWriter& file, const std::vector<std::string>& texts) {
  file.WriteInt32(static_cast<std::int32_t>(texts.size()));
  for (const std::string& t : texts) file.WriteString(t);
}
