// Text from outside (an argument, an environment variable) as a message may echo it to a
// terminal: every control byte shown escaped, so that `--speed $'\e[2J'` says what it was given
// instead of clearing the screen, and a message stays on its one line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace gfx {

// `text` with its control bytes escaped: \a \b \t \n \v \f \r and \e by name, the others and
// DEL as \xNN, and so the C1 controls (U+0080 to U+009F, which some terminals obey) and every
// byte that is not part of well-formed UTF-8. Printable text, UTF-8 included, is kept; a
// backslash is kept as it is.
std::string printableText(std::string_view text);

// How much of a value a message echoes.
constexpr std::size_t kEchoedCharacters = 200;

// `text` as a message echoes a value from outside: printable, and past its first
// kEchoedCharacters characters (an escape counted as the characters it shows) cut off with an
// ellipsis, so that an argument of any length keeps the message short.
std::string echoedText(std::string_view text);

// echoedText(text) between single quotes, as the messages quote a value.
std::string quotedEcho(std::string_view text);

}  // namespace gfx
