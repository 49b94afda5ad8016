#pragma once
// Opening names inside a directory tree so that symbolic links cannot lead out of it. A link
// that stays inside the tree is followed, whether its target is written relative or absolute;
// one that resolves outside makes the open fail with EXDEV, which callers answer as a missing
// name. The check is made on the file actually opened, so a link changed meanwhile gains nothing.

#include <fcntl.h>

#include <string>
#include <string_view>

#include "http/file_serving.hpp"

namespace http {

// open(2) flags for reading a served file or directory. Non-blocking, so that a named pipe in
// the tree cannot stall the thread in open(2); it is refused later as not a regular file.
inline constexpr int readFlags = O_RDONLY | O_NONBLOCK;

// Opens the tree's root directory itself (O_PATH), following links: the root may be a link to
// where the files are kept. `error` gets errno when it fails.
OpenFile openTreeRoot(const std::string& root, int& error);

// Opens `relative` (a clean name below the root with no leading "/", or "." for the root
// itself) with open(2) `flags` (O_CLOEXEC is added). `error` gets errno, EXDEV when the name
// resolves outside the tree. Uses openat2(2) with RESOLVE_BENEATH where the kernel has it; an
// absolute link, or a kernel without it, takes openBeneathChecked.
OpenFile openBeneath(int rootFd, std::string_view relative, int flags, int& error);

// The same by following the name freely with no side effects (O_PATH), comparing the real path
// of what was found with the root's (from /proc/self/fd), and only then opening that very file
// with `flags`. Without /proc the answer is EIO: an unchecked file is never handed out.
OpenFile openBeneathChecked(int rootFd, std::string_view relative, int flags, int& error);

}  // namespace http
