// Display texts of the System settings and of the editor's condition words. Each table ends with
// "", where a reader stops. Only the font names are read at run time.
#pragma once

#include <array>
#include <string>

extern const std::array<std::string, 123> FontNameTable;
extern const std::array<std::string, 4> TextDecorationLabels;
extern const std::array<std::string, 3> SpeedModeLabels;
extern const std::array<std::string, 3> ReplayNameLabels;
extern const std::array<std::string, 3> ColourModeLabels;
extern const std::array<std::string, 4> FullDepth3Labels;
extern const std::array<std::string, 3> FullDepth2Labels;
extern const std::array<std::string, 9> CharaVarLabels;
extern const std::array<std::string, 3> FlowVarLabels;
extern const std::array<std::string, 8> OperatorLabels;
extern const std::array<std::string, 9> CompareLabels;
extern const std::array<std::string, 3> ThenLabels;

// The face name for a stored font number; "" for a number outside the table.
const std::string& FontName(int index);
