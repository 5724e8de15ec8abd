// A small General MIDI soundfont of our own for the tests, written byte by byte from the SoundFont 2
// layout (not with the synthesiser's library, so that reader and writer cannot share one mistake).
// About 100 KB where the system's soundfont is over 100 MB: a test can copy, replace, cut short and
// remove it freely.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace kxtest {

class SoundFontWriter {
 public:
  using Bytes = std::vector<std::uint8_t>;

  // Every General MIDI program in bank 0 and the drum kit (bank 128, program 0), each with an
  // instrument and a looped sine of its own, so that each preset chosen reads samples of its own from
  // the file. `pitch` shifts every sine (a replacement that sounds otherwise).
  static Bytes GeneralMidi(double pitch = 1.0) {
    std::vector<Preset> presets;
    for (std::uint32_t program = 0; program < 128; ++program) presets.push_back({"Program", program, 0});
    presets.push_back({"Drums", 0, 128});
    Bytes smpl, phdr, pbag, pgen, inst, ibag, igen, shdr;
    for (std::size_t p = 0; p < presets.size(); ++p) {
      const auto i = static_cast<std::uint32_t>(p);
      // Whole periods of a pitch of its own, so that the loop is seamless; then the 46 zero samples
      // each sample ends with.
      const double hz = 220.0 * pitch * (1 + static_cast<double>(p % 12) / 12);
      const int frames = static_cast<int>(std::lround(kRate / hz * 4));
      const auto start = static_cast<std::uint32_t>(smpl.size() / 2);
      for (int n = 0; n < frames; ++n)
        Put(smpl, static_cast<std::uint16_t>(static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * hz * n / kRate))),
            2);
      for (int n = 0; n < 46; ++n) Put(smpl, 0, 2);
      const auto end = start + static_cast<std::uint32_t>(frames);

      PutName(phdr, presets[p].name);
      Put(phdr, presets[p].program, 2);
      Put(phdr, presets[p].bank, 2);
      Put(phdr, i, 2);  // one bag each, with one generator: the instrument
      Put(phdr, 0, 12);
      Put(pbag, i, 2);
      Put(pbag, 0, 2);
      Put(pgen, 41, 2);
      Put(pgen, i, 2);
      PutName(inst, presets[p].name);
      Put(inst, i, 2);
      Put(ibag, 2 * i, 2);  // one bag each, with two generators: loop mode, then the sample
      Put(ibag, 0, 2);
      Put(igen, 54, 2);
      Put(igen, 1, 2);
      Put(igen, 53, 2);
      Put(igen, i, 2);
      PutName(shdr, presets[p].name);
      Put(shdr, start, 4);
      Put(shdr, end, 4);
      Put(shdr, start, 4);
      Put(shdr, end, 4);
      Put(shdr, kRate, 4);
      Put(shdr, 60, 1);  // the sample's pitch plays on middle C
      Put(shdr, 0, 1);
      Put(shdr, 0, 2);
      Put(shdr, 1, 2);  // mono
    }
    // Each list ends with a terminal record that bounds the last real one.
    const auto n = static_cast<std::uint32_t>(presets.size());
    PutName(phdr, "EOP");
    Put(phdr, 0, 4);
    Put(phdr, n, 2);
    Put(phdr, 0, 12);
    Put(pbag, n, 2);
    Put(pbag, 0, 2);
    Put(pgen, 0, 4);
    PutName(inst, "EOI");
    Put(inst, n, 2);
    Put(ibag, 2 * n, 2);
    Put(ibag, 0, 2);
    Put(igen, 0, 4);
    PutName(shdr, "EOS");
    Put(shdr, 0, 26);
    const Bytes noModulators(10, 0);

    const Bytes info = List("INFO", {Chunk("ifil", {2, 0, 1, 0}), Chunk("isng", Text("EMU8000")),
                                     Chunk("INAM", Text("kx test font"))});
    const Bytes sdta = List("sdta", {Chunk("smpl", smpl)});
    const Bytes pdta = List("pdta", {Chunk("phdr", phdr), Chunk("pbag", pbag), Chunk("pmod", noModulators),
                                     Chunk("pgen", pgen), Chunk("inst", inst), Chunk("ibag", ibag),
                                     Chunk("imod", noModulators), Chunk("igen", igen), Chunk("shdr", shdr)});
    Bytes body{'s', 'f', 'b', 'k'};
    for (const Bytes* part : {&info, &sdta, &pdta}) body.insert(body.end(), part->begin(), part->end());
    return Chunk("RIFF", body);
  }

 private:
  static constexpr std::uint32_t kRate = 44100;
  struct Preset {
    const char* name;
    std::uint32_t program, bank;
  };

  static void Put(Bytes& b, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) b.push_back(i < 4 ? static_cast<std::uint8_t>(v >> (8 * i)) : 0);
  }
  static void PutName(Bytes& b, const std::string& name) {
    for (std::size_t i = 0; i < 20; ++i) b.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0);
  }
  static Bytes Text(const std::string& s) {
    Bytes b(s.begin(), s.end());
    b.push_back(0);
    if (b.size() & 1) b.push_back(0);
    return b;
  }
  static Bytes Chunk(const char* id, const Bytes& body) {
    Bytes b(id, id + 4);
    Put(b, static_cast<std::uint32_t>(body.size()), 4);
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1) b.push_back(0);
    return b;
  }
  static Bytes List(const char* type, std::initializer_list<Bytes> chunks) {
    Bytes body(type, type + 4);
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    return Chunk("LIST", body);
  }
};

}  // namespace kxtest
