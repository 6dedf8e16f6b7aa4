// A program's command line read against a table of its options, by the rules of GNU's
// getopt_long_only: every long option with one dash or two (-root, --root), its value joined
// by '=' or as the next argument, any unique prefix of its name (--win for --window), an exact
// name before a prefix, and a one-letter alias where the row has one (-h). The same rows make
// the options' part of --help and the one line that refuses a malformed value, so the help and
// the checks cannot disagree.
//
// Both programs use it, each with its own rows; a row's `id` is the program's own code for the
// option, which it switches on when it applies what was given.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace gfx {

enum class OptionValue : std::uint8_t {
    None,       // a switch: --fit
    Integer,    // a whole number from lo to hi
    Decimal,    // a decimal number from lo to hi (no sign but a minus, no blanks, hex, inf or nan)
    Text,       // text that `check` accepts; without a check, any text but the empty one
    MaybeText,  // as Text, or none: the next argument is its value unless it looks like an option
};

struct OptionRow {
    int id = 0;
    std::string_view name = {};  // without the dashes
    OptionValue value = OptionValue::None;
    std::string_view valueName = {};  // what --help calls the value: N, X, FILE
    // --help's text, its lines split by '\n'; "{range}" stands for the range ("0 to 7").
    std::string_view help = {};
    double lo = 0;  // a number's range, both ends included
    double hi = 0;
    // What a value must be, in the line that refuses one ("--screen wants a screen number from
    // 0 to 7, not '8'"), "{range}" as in the help; for unchecked text what is missing ("--out
    // needs a file name").
    std::string_view wants = {};
    bool (*check)(std::string_view text) = nullptr;
    char letter = 0;        // a one-letter alias, -h
    bool endsLine = false;  // --help, --version: what follows is not looked at
};

// One option as the line gave it.
struct GivenOption {
    const OptionRow* row = nullptr;
    bool hasValue = false;     // false for a switch and for a MaybeText given none
    std::string text;          // the value as given
    std::int64_t integer = 0;  // an Integer's value
    double number = 0;         // an Integer's or a Decimal's value
};

// The options of `args` (the program's name not included), in their order; nullopt with a
// one-line reason in `why` (it names the offending argument) at the first fault. An option
// given twice is there twice: applied in order, its last value is the one that counts, as for
// getopt's programs, so that a launcher's line can be overridden by what is added to it.
std::optional<std::vector<GivenOption>> readOptions(std::span<const OptionRow> rows,
                                                    std::span<const std::string> args,
                                                    std::string& why);

// --help's lines for the rows, in their order: "  -h, --help", "      --screen=N", then the
// help text from one column past the longest of them.
std::string optionsHelp(std::span<const OptionRow> rows);

// "--name".
std::string dashed(const OptionRow& row);

// A range as the help and the refusals say it: "0.1 to 100", "0 or more" (hi past 2^62).
std::string rangeText(double lo, double hi);

// "PROGRAM VERSION\n", what --version prints.
std::string versionLine(std::string_view program);

}  // namespace gfx
