#pragma once

// The one named new file that exists while zeilwerk-cli writes without O_TMPFILE, or between
// giving the nameless file its name and the rename: removed when the program is ended by
// SIGINT, SIGTERM or SIGHUP, which then ends it as usual. A KILL leaves it.

#include <filesystem>

namespace zeilwerk::platform::posix {

void holdPending(const std::filesystem::path& name);
void dropPending();

} // namespace zeilwerk::platform::posix
