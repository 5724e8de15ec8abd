// Test-play notifications for the editor: a per-user local socket that an editor may listen on. Each
// notification is one connection carrying 12 bytes, little-endian: uint32 kind (1 start, 0 end),
// uint32 size of the data (4), int32 data. Nobody listening: the notification goes nowhere.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// kestrix-editor.sock in the user's private folder (UserPrivateFolder), where only the user's own
// editor can listen; "" when there is none (the notifications then go nowhere).
std::string EditorSocketPath();

// Sends one notification and waits until it is written. False when nobody listens.
bool NotifyEditorSocket(std::uint32_t kind, std::int32_t data, const std::string& path = EditorSocketPath());

}  // namespace plat
