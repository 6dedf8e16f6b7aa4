// The process's own messages: "<program>: what happened", one line on the standard error (or on
// what was the standard error while descriptor 2 is lent elsewhere, see stderr_redirect.h).
#pragma once

#include <initializer_list>
#include <string_view>

namespace gfx {

// The name the messages start with; `name` must outlive the process (a literal). "" until set.
void setProgramName(const char* name) noexcept;
[[nodiscard]] const char* programName() noexcept;

// The descriptor the messages go to: 2, or the saved standard error while 2 is redirected.
[[nodiscard]] int messageFd() noexcept;
void setMessageFd(int fd) noexcept;

// Writes "<program>: " and the parts, then a line end, to messageFd(). Async-signal-safe.
void sayInOneLine(std::initializer_list<std::string_view> parts) noexcept;

}  // namespace gfx
