// Record files as bytes: a bounded reader over a whole file in memory and a writer that commits
// atomically. Every record class reads and writes through these two and nothing else.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_io.h"

inline constexpr std::int32_t kCurrentDataVersion = 996;

// What became of a load or a save, for callers that tell the user more than "failed".
enum class RecordStatus {
  Ok,
  Missing,      // the file does not exist or cannot be opened
  TooNew,       // written by a newer program (bFileTooNew is set)
  Damaged,      // ends early, or holds a version, count or length that cannot be right
  Refused,      // a save while bQuit is set
  WriteFailed,  // the save could not be completed; the previous file is unchanged
};

const char* RecordStatusText(RecordStatus status);

// Files larger than this are not record files the program could have written.
inline constexpr std::size_t kMaxRecordFileBytes = std::size_t{256} << 20;

// Reads a record file held in memory. Every read is bounded: a read past the end, a negative
// count or a count whose elements cannot fit in the rest of the file marks the file damaged, and
// from then on every read fails without touching its destination.
class cRecordReader {
 public:
  // Reading starts at the first byte; version is what Version() answers.
  explicit cRecordReader(std::vector<std::uint8_t> bytes, std::int32_t version = 0);
  void SetVersion(std::int32_t version) { m_nVersion = version; }

  std::int32_t Version() const { return m_nVersion; }
  bool Damaged() const { return m_bDamaged; }
  void SetDamaged() { m_bDamaged = true; }
  std::size_t Remaining() const { return m_bDamaged ? 0 : m_vBytes.size() - m_nPos; }
  std::size_t Position() const { return m_nPos; }

  bool Read(void* dst, std::size_t n);
  // A count, a length or a mark the reader itself reads: `part` of the member `name` (either may be
  // null), for the list of a file's stored integers (cStoredIntLog).
  bool ReadInt32(std::int32_t& value, const char* name = nullptr, const char* part = "count");
  // A count of elements that each take at least minElementBytes in the file (0 is taken as 1).
  bool ReadCount(std::int32_t& count, std::size_t minElementBytes, const char* name = nullptr);
  // A stored string: int32 length + 1, then the text and a NUL; the text ends at its first NUL.
  bool ReadString(std::string& text, const char* name = nullptr);
  // The class block being read, which names the counts and marks read inside it that have no name
  // of their own; returns the one it replaces.
  const char* EnterBlock(const char* name) { return std::exchange(m_szBlock, name); }

 private:
  std::vector<std::uint8_t> m_vBytes;
  std::size_t m_nPos = 0;
  std::int32_t m_nVersion = 0;
  bool m_bDamaged = false;
  const char* m_szBlock = nullptr;
};

// Collects a record file in memory; CloseRecordFile writes it atomically.
class cRecordWriter {
 public:
  // gamePath: the player's own name for the file, which the report gives; empty for a file a tool or a
  // test names by its host path.
  explicit cRecordWriter(std::string hostPath, std::string gamePath = {})
      : m_strHostPath(std::move(hostPath)), m_strPath(std::move(gamePath)) {}

  void Write(const void* src, std::size_t n);
  void WriteInt32(std::int32_t value);
  void WriteString(const std::string& text);

  const std::vector<std::uint8_t>& Bytes() const { return m_vBytes; }
  const std::string& HostPath() const { return m_strHostPath; }
  const std::string& GamePath() const { return m_strPath; }

 private:
  std::string m_strHostPath;
  std::string m_strPath;
  std::vector<std::uint8_t> m_vBytes;
};

using RecordReadFile = std::unique_ptr<cRecordReader>;
using RecordWriteFile = std::unique_ptr<cRecordWriter>;

// Paths are game paths (Shift-JIS, backslashes, relative to the game folder); the Host forms take
// paths that are already host paths (tools, tests).
RecordReadFile OpenRecordFile(const std::string& path, RecordStatus* status = nullptr);
RecordReadFile OpenRecordHostFile(const std::string& hostPath, RecordStatus* status = nullptr);
// Takes a whole file's bytes (version word first) as OpenRecordFile would take them from disk.
RecordReadFile OpenRecordBytes(std::vector<std::uint8_t> bytes, RecordStatus* status = nullptr);

// Whether the file at the game path holds exactly these bytes (false when it cannot be read).
bool RecordFileHolds(const std::string& path, const std::vector<std::uint8_t>& bytes);

// Null while bQuit is set.
RecordWriteFile CreateRecordFile(const std::string& path);
RecordWriteFile CreateRecordHostFile(const std::string& hostPath);

// Reading: releases the file; returns 1 when everything read was inside the file, else 0.
int CloseRecordFile(RecordReadFile& file);
// Writes the collected bytes atomically (plat::WriteFileAtomic with the options); false when that
// fails, and for a file of the player's that would go through a linked folder (ThroughLinkedFolder).
bool CommitRecordFile(const cRecordWriter& file, const plat::AtomicWriteOptions& options = {});
// Writing: writes the file atomically (temporary file, sync, rename); 1 on success. On failure,
// or while bQuit is set, the previous file stays as it was and 0 is returned. A file of the player's
// (one created by game path) that a newer version wrote is never replaced: the bytes are held instead
// (below) and 1 is returned. Tools that name a host path write what they were asked to.
int CloseRecordFile(RecordWriteFile& file);

// Saves held for files a newer version wrote. Such a file stays as it is on disk; the save is kept in
// memory for the rest of the run, and every read of that file during the run gets the held bytes. The
// report says so once per file.
bool IsHeldSave(const std::string& hostPath);
// The report's line for such a file, the first time the run meets it (a load that refused it, or the
// first save held for it); later calls for the same file add nothing.
void ReportNewerVersionFile(const std::string& path, const std::string& hostPath = {});
// Forgets every held save (a fresh start).
void ForgetHeldSaves();

// Whether writing at the host path, in whatever form it names a place (relative or absolute), would go
// through a folder inside the game folder that is a symbolic link: what is written or removed through
// it lands outside the game folder, so the player refuses it, and the report names the link once a run,
// by its path in the game folder. folder: the path is a folder the caller works in (lists, removes
// from), which counts too.
bool ThroughLinkedFolder(const std::string& hostPath, bool folder = false);
// Forgets the links named so far (a fresh start).
void ForgetLinkedFolders();

// Whether the regular file at the host path holds a newer version's data (a save never replaces one).
// A version word that no player can have written (negative, or far beyond this version) is damage,
// not a newer version: loads refuse such a file as damaged, and saves replace it.
bool IsNewerVersionFile(const std::string& hostPath);

// A save that failed (status WriteFailed, or TooNew for one that would have replaced a newer
// version's file; a save refused during a fatal close is none): its report line, "PATH: cannot
// write", the same on stderr, and the run then ends with a failure status.
void ReportFailedSave(const std::string& path, RecordStatus status);
// A save that did not happen for a reason of its own (a disk too full to start it): the caller has
// said why; the run then ends with the status of a failed save.
void NoteFailedSave();
bool AnySaveFailed();
void ForgetFailedSaves();
