// The standard MIDI file reader: a format 0 or 1 file is read whole and converted into a single-track
// image (format 0) in which the events of every track are merged in time order and every event
// carries its own status byte. The file is untrusted: every read is bounded by the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/synth.h"

// Offset of the first event in a converted image.
inline constexpr int kMidiImageEvents = 22;

class cMidiFile {
 public:
  explicit cMidiFile(const char* name);
  cMidiFile() = default;
  virtual ~cMidiFile() = default;

  bool Create(const char* name);
  // The converted image of the file's bytes; empty (with a report line) when the file is refused.
  std::vector<std::uint8_t> Init(const std::uint8_t* bytes, std::size_t size);

  bool HasImage() const { return !m_vImage.empty(); }
  // The image's messages that choose instruments, for the synthesiser to load them before the song
  // plays: bank selects, program changes, each channel's first note and system-exclusive messages.
  std::vector<plat::MidiShort> InstrumentChoices() const;
  const std::vector<std::uint8_t>& GetImage() const { return m_vImage; }
  const std::string& GetName() const { return m_strName; }

  static int ReadVarLen(const std::uint8_t* bytes, std::size_t avail, std::uint32_t& value);
  static int WriteVarLen(std::uint8_t* buffer, std::uint32_t value);

 protected:
  std::vector<std::uint8_t> m_vImage;  // empty: no image
  std::string m_strName;
  double m_dReserved = 0.0;

 private:
  struct EVENTNODE {
    std::uint32_t nTime;
    std::uint32_t nTrack;
    std::uint32_t nSeq;     // order within its track
    std::uint32_t nData;    // offset of the data bytes in the file
    std::uint32_t nLength;  // number of data bytes
    std::uint8_t cStatus;
    bool bEnd;  // the one end of track of the image
  };
  bool Convert(const std::uint8_t* bytes, std::size_t size, std::vector<std::uint8_t>& image);
  bool SplitTracks(const std::uint8_t* bytes, std::size_t size, std::vector<EVENTNODE>& nodes);
  static void MergeTracks(std::vector<EVENTNODE>& nodes);
  static void BuildTrack(const std::uint8_t* bytes, const std::vector<EVENTNODE>& nodes,
                         std::vector<std::uint8_t>& image);
};
