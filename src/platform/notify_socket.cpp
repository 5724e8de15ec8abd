/*
 * Delivers a fixed 12-byte message over a new blocking connection per call, keeping no state
 * between calls; a failure at any step comes back as false.
 */
#include "platform/notify_socket.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "platform/private_folder.h"

namespace plat {

std::string EditorSocketPath() {
  const std::string& folder = UserPrivateFolder().strPath;
  return folder.empty() ? std::string() : folder + "/kestrix-editor.sock";
}

bool NotifyEditorSocket(std::uint32_t kind, std::int32_t data, const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  // The bound leaves room for the terminating null, which the copy below includes.
  if (path.empty() || path.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
  if (ok) {
    const std::uint32_t size = 4;
    const std::uint32_t value = static_cast<std::uint32_t>(data);
    std::uint8_t msg[12];
    // Shifts give little-endian bytes on any host: data -1 goes out as FF FF FF FF.
    for (int i = 0; i < 4; ++i) {
      msg[i] = static_cast<std::uint8_t>(kind >> (8 * i));
      msg[4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
      msg[8 + i] = static_cast<std::uint8_t>(value >> (8 * i));
    }
    std::size_t done = 0;
    // A send may take only part of the bytes, so the rest is retried from done; MSG_NOSIGNAL turns
    // a closed peer into an error instead of a SIGPIPE.
    while (ok && done < sizeof msg) {
      const ssize_t n = send(fd, msg + done, sizeof msg - done, MSG_NOSIGNAL);
      if (n <= 0) ok = false;
      else done += static_cast<std::size_t>(n);
    }
  }
  close(fd);
  return ok;
}

}  // namespace plat
