/*
 * Reads a soundfont through one descriptor opened up front, so its path is used only once. Open
 * finds the sample data, copies the bytes around it into memory and registers the file, under a
 * name made from the descriptor, in a map guarded by gLock. The synthesiser loads by that name:
 * each of its opens looks the file up and gets a Reader with its own position, whose reads go
 * through ReadAt. The map holds weak references, so the SoundFontFile must be kept by its owner or
 * a Reader for the name to resolve.
 */
#include "platform/soundfont_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <new>

#include "platform/fluid_library.h"

namespace plat {
namespace {

// The files open for synthesisers, by the name each was loaded by: the loader's callbacks are given
// only that name.
std::mutex gLock;
std::map<std::string, std::weak_ptr<SoundFontFile>>& OpenFiles() {
  // Never deleted, so a file destroyed during static destruction still finds the map.
  static auto* files = new std::map<std::string, std::weak_ptr<SoundFontFile>>;
  return *files;
}

long long ModifiedNanos(const struct stat& st) {
  return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// More than any soundfont's headers: a file whose headers would be larger is read from the file alone.
constexpr long long kMostKept = 16 << 20;

// Uses pread, which leaves the descriptor's shared offset alone, so Readers cannot disturb each
// other. End of file before count bytes is a failure, with out partly filled.
bool PreadWhole(int fd, char* out, long long count, long long at) {
  while (count > 0) {
    const ssize_t n = ::pread(fd, out, static_cast<std::size_t>(count), at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    out += n;
    count -= n;
    at += n;
  }
  return true;
}

std::uint32_t Le32(const unsigned char* p) {
  // Little-endian: bytes 10 02 00 00 (hex) give 528. The top byte is cast first because shifting
  // it as an int could reach the sign bit.
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Where the sample data of a SoundFont 2 file lies: the bodies of the "smpl" and "sm24" chunks of its
// "sdta" list. False for a file not laid out so.
bool FindSampleData(int fd, long long size, long long& from, long long& to) {
  unsigned char h[12];
  if (!PreadWhole(fd, reinterpret_cast<char*>(h), 12, 0) || std::memcmp(h, "RIFF", 4) != 0 ||
      std::memcmp(h + 8, "sfbk", 4) != 0)
    return false;
  from = to = 0;
  for (long long at = 12; at + 12 <= size;) {
    if (!PreadWhole(fd, reinterpret_cast<char*>(h), 12, at)) return false;
    const long long end = at + 8 + Le32(h + 4);
    if (std::memcmp(h, "LIST", 4) == 0 && std::memcmp(h + 8, "sdta", 4) == 0) {
      for (long long sub = at + 12; sub + 8 <= std::min(end, size);) {
        if (!PreadWhole(fd, reinterpret_cast<char*>(h), 8, sub)) return false;
        const long long body = sub + 8, bodyEnd = std::min(body + Le32(h + 4), size);
        if (std::memcmp(h, "smpl", 4) == 0 || std::memcmp(h, "sm24", 4) == 0) {
          // Equal bounds mean no chunk has been found yet, so the first body sets the start and
          // later ones only widen the range.
          from = from == to ? body : std::min(from, body);
          to = std::max(to, bodyEnd);
        }
        sub = bodyEnd + (bodyEnd & 1);
      }
    }
    // RIFF chunks are padded to even offsets: a 5-byte body at 20 ends at 25, and the next chunk
    // starts at 26.
    at = end + (end & 1);
  }
  return from < to;
}

}  // namespace

// One of the synthesiser's opens: a position of its own in the shared file.
struct SoundFontFile::Reader {
  std::shared_ptr<SoundFontFile> file;
  long long pos = 0;

  static void* Open(const char* name) {
    // Declared outside the locked block: if this became the last reference, the destructor would
    // take gLock again and deadlock.
    std::shared_ptr<SoundFontFile> file;
    {
      std::lock_guard lk(gLock);
      const auto it = OpenFiles().find(name);
      if (it != OpenFiles().end()) file = it->second.lock();
    }
    if (!file) return nullptr;
    return new (std::nothrow) Reader{std::move(file)};
  }

  // Whole or not at all, as the synthesiser asks.
  static int Read(void* buf, long long count, void* handle) {
    auto* r = static_cast<Reader*>(handle);
    if (count < 0 || !r->file->ReadAt(static_cast<char*>(buf), count, r->pos)) return fluid::kFailed;
    r->pos += count;
    return fluid::kOk;
  }

  static int Seek(void* handle, long long offset, int origin) {
    auto* r = static_cast<Reader*>(handle);
    long long to = offset;
    if (origin == SEEK_CUR) to += r->pos;
    else if (origin == SEEK_END) to += r->file->size_;
    else if (origin != SEEK_SET) return fluid::kFailed;
    // The exact end is a valid position; a failed seek leaves pos as it was.
    if (to < 0 || to > r->file->size_) return fluid::kFailed;
    r->pos = to;
    return fluid::kOk;
  }

  static long long Tell(void* handle) { return static_cast<Reader*>(handle)->pos; }

  static int Close(void* handle) {
    delete static_cast<Reader*>(handle);
    return fluid::kOk;
  }
};

std::shared_ptr<SoundFontFile> SoundFontFile::Open(const std::string& path, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = "soundfont " + path + ": " + (fd < 0 ? std::strerror(errno) : "not a file");
    if (fd >= 0) ::close(fd);
    return nullptr;
  }
  std::shared_ptr<SoundFontFile> file(new SoundFontFile(fd, path));
  file->size_ = static_cast<long long>(st.st_size);
  file->modifiedNanos_ = ModifiedNanos(st);
  long long from = 0, to = 0;
  // The kept bytes are all but [from, to): with from 1000, to 5000 and size 6000, 1000 at each
  // end.
  if (FindSampleData(fd, file->size_, from, to) && from + (file->size_ - to) <= kMostKept) {
    file->head_.resize(static_cast<std::size_t>(from));
    file->tail_.resize(static_cast<std::size_t>(file->size_ - to));
    if (PreadWhole(fd, file->head_.data(), from, 0) && PreadWhole(fd, file->tail_.data(), file->size_ - to, to)) {
      file->samplesFrom_ = from;
      file->samplesTo_ = to;
    } else {
      // samplesTo_ stays 0, which tells ReadAt to take everything from the descriptor.
      file->head_.clear();
      file->tail_.clear();
    }
  }
  std::lock_guard lk(gLock);
  OpenFiles()[file->name_] = file;
  return file;
}

bool SoundFontFile::ReadAt(char* out, long long count, long long at) {
  // Subtracting instead of adding at and count avoids overflow for a huge count.
  if (at < 0 || count > size_ - at) return false;
  // Without kept headers the whole file is read from it.
  const long long keptHead = samplesTo_ > 0 ? samplesFrom_ : 0, keptTail = samplesTo_ > 0 ? samplesTo_ : size_;
  // One pass per region: with samples at [1000, 5000), 300 bytes from 900 take 100 from head_,
  // then 200 from the file.
  while (count > 0) {
    long long n = 0;
    if (at < keptHead) {
      n = std::min(count, keptHead - at);
      std::memcpy(out, head_.data() + at, static_cast<std::size_t>(n));
    } else if (at >= keptTail) {
      n = count;
      std::memcpy(out, tail_.data() + (at - keptTail), static_cast<std::size_t>(n));
    } else {
      n = std::min(count, keptTail - at);
      if (!PreadWhole(fd_, out, n, at)) {
        // Stays set for good, so WhatChanged reports the failure even if size and time still
        // match.
        shortRead_ = true;
        return false;
      }
    }
    out += n;
    at += n;
    count -= n;
  }
  return true;
}

SoundFontFile::SoundFontFile(int fd, std::string path)
    : fd_(fd), path_(std::move(path)), name_("/proc/self/fd/" + std::to_string(fd)) {}

SoundFontFile::~SoundFontFile() {
  {
    std::lock_guard lk(gLock);
    const auto it = OpenFiles().find(name_);
    // Erased before the close below: once closed, the number can go to a new file, whose entry
    // would have the same name.
    if (it != OpenFiles().end() && it->second.expired()) OpenFiles().erase(it);
  }
  ::close(fd_);
}

std::string SoundFontFile::WhatChanged() const {
  struct stat st {};
  // Asks the open descriptor, so another file put at the path does not count as a change.
  if (::fstat(fd_, &st) != 0) return std::string("cannot be read: ") + std::strerror(errno);
  if (static_cast<long long>(st.st_size) < size_) return "was cut short";
  if (static_cast<long long>(st.st_size) != size_ || ModifiedNanos(st) != modifiedNanos_) return "was written over";
  if (shortRead_) return "could not be read whole";
  return {};
}

fluid::fluid_sfloader_t* SoundFontFile::Loader(const fluid::Library& f, fluid::fluid_settings_t* settings) {
  fluid::fluid_sfloader_t* loader = f.new_fluid_defsfloader(settings);
  if (loader == nullptr) return nullptr;
  if (f.fluid_sfloader_set_callbacks(loader, &Reader::Open, &Reader::Read, &Reader::Seek, &Reader::Tell,
                                     &Reader::Close) == fluid::kFailed) {
    f.delete_fluid_sfloader(loader);
    return nullptr;
  }
  return loader;
}

}  // namespace plat
