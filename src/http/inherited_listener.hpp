#pragma once
// The listening socket a service manager hands over (systemd's socket activation): it keeps the
// socket open while the server restarts, so clients wait in its backlog instead of being refused.
// The manager sets LISTEN_PID to the server's process id and LISTEN_FDS to the number of sockets,
// which start at descriptor 3.

#include <sys/types.h>

#include <optional>
#include <string_view>

namespace http {

// Descriptor 3 when `listenPid` names `self` and `listenFds` counts at least one socket; a
// LISTEN_PID of another process means the variables were inherited from a parent and are not ours.
std::optional<int> handedOverSocket(std::optional<std::string_view> listenPid,
                                    std::optional<std::string_view> listenFds, pid_t self);

// handedOverSocket of this process's environment. Removes LISTEN_PID, LISTEN_FDS and LISTEN_FDNAMES
// so that nothing this process starts takes them for its own, and keeps the socket from being
// inherited across exec.
std::optional<int> takeHandedOverSocket();

}  // namespace http
