// Writes a complete game folder with the program's own record classes: the data tree start-up reads,
// generated pictures, a sound and a piece of music. The demo game and the start-up tests use it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kxbuild {

// Files of the folder by game-relative host path ("data/System.dat"), in the order they are written.
std::vector<std::string> GameFolderFiles();

// Writes the folder (created when missing; files already there are replaced). False with a message
// in error when a file cannot be written.
bool BuildGameFolder(const std::filesystem::path& dir, std::string& error);

// Writes, into a folder that BuildGameFolder made, the demo stage with the question of AddQuestion
// as a newer file of the same stage, so that the map and a test play start it in its place.
bool WriteQuestionStage(const std::filesystem::path& dir, std::string& error);

// An 8-bit picture as palette indexes, rows top first.
struct PICTURE {
  int w = 0, h = 0;
  std::vector<std::uint8_t> ix;
};
// The system pictures a player sees in play and the palette entries they draw with.
void SetSystemPictureColours(std::uint32_t* colours);
PICTURE MakeCaptionSheet();
PICTURE MakeAccessorySheet();
// The title menu as picture rows, 32 pixels each, in the order of the menu's items.
PICTURE MakeTitleMenuPicture();
PICTURE MakeWindowPicture();
// The strip behind the status bar (640 x 20 used).
PICTURE MakeStatusWindowPicture();

// The stage of the folder: its size in cells.
inline constexpr int kStageWidth = 40;
inline constexpr int kStageHeight = 15;

// The generated media, also for tests that need one file alone.
std::vector<std::uint8_t> MakeBmp8(int width, int height, const std::uint32_t* colors,
                                   const std::vector<std::uint8_t>& index);
std::vector<std::uint8_t> MakeWav8(int rate, int samples, int period);
std::vector<std::uint8_t> MakeMidi();

}  // namespace kxbuild
