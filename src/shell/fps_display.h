// The ShowFps text the tick draws on the back buffer after each frame.
#pragma once

// "FPS%2d(%2d)" with the frames of the last second and the average frame time: ShowFps 2 as plain text
// of the first system font at (549, 469); any other non-zero value as a text box of the second at
// (495, 463), as large as the text.
void DrawFps(int showFps, int fps, int frameTimeAvg);
