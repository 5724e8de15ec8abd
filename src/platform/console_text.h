// CP932 text made readable on a UTF-8 console (stderr messages of a run without a display).
#pragma once

#include <string>
#include <string_view>

namespace plat {

// Converts CP932 bytes to UTF-8. Bytes that are not valid CP932 become '?', so that a damaged or cut
// text is still shown.
std::string ConsoleTextFromCp932(std::string_view cp932);

}  // namespace plat
