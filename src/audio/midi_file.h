// The standard MIDI file reader: a format 0 or 1 file is read whole and converted into a single-track
// image (format 0) in which the events of every track are merged in time order and every event
// carries its own status byte. The file is untrusted: every read is bounded by the data, and what the
// conversion holds besides the file and the image does not grow with the number of events.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/synth.h"

// Offset of the first event in a converted image.
inline constexpr int kMidiImageEvents = 22;

// Asked now and then while a file is read: true when the reading is no longer wanted (it then ends
// with no image and no report line).
using MidiStop = std::function<bool()>;

class cMidiFile {
 public:
  explicit cMidiFile(const char* name, MidiStop stop = {});
  cMidiFile() = default;
  virtual ~cMidiFile() = default;

  bool Create(const char* name);
  // The converted image of the file's bytes; empty (with a report line) when the file is refused.
  std::vector<std::uint8_t> Init(const std::uint8_t* bytes, std::size_t size);
  // Whether the file can be read and its first bytes are those of a file the reader takes, with the
  // report line of the refusal when not: what Create finds out before it reads the events.
  static bool Probe(const char* name);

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
  // The events of one track chunk: from its first event up to its end-of-track event (left out: the
  // image has one end of its own) or the end of the file.
  struct TRACKSPAN {
    std::size_t nBegin;
    std::size_t nEnd;
  };
  // The header's refusals, which the first 18 bytes decide; `n` is the file's size, or 18 when larger.
  static bool CheckHeader(const char* name, const std::uint8_t* bytes, std::size_t n);
  // Asks m_fnStop, once every so many events; a yes ends the reading for good.
  bool Stopped() { return m_bStopped || (m_bStopped = m_fnStop && m_fnStop()); }
  bool Convert(const std::uint8_t* bytes, std::size_t size, std::vector<std::uint8_t>& image);
  // Checks every event of every track and finds where each track's events lie, the time of the
  // image's end, and a size the image cannot exceed.
  bool SplitTracks(const std::uint8_t* bytes, std::size_t size, std::vector<TRACKSPAN>& tracks, std::uint32_t& endTime,
                   std::size_t& imageBound);
  // Writes the image: the tracks' events merged in time order, the lower track first at equal times.
  bool MergeTracks(const std::uint8_t* bytes, std::size_t size, const std::vector<TRACKSPAN>& tracks,
                   std::uint32_t endTime, std::vector<std::uint8_t>& image);

  MidiStop m_fnStop;
  bool m_bStopped = false;
};
