/*
 * Reads argument strings into a list of options checked against the caller's rows, and writes help
 * and range text from the same rows. For each argument readOptions splits off a value joined by
 * '=', findRow resolves the name, and takeValue parses and checks the value, if there is one. The
 * first failure ends the reading with its reason in `why`. Each result points into the caller's
 * rows, so the rows must outlive the list.
 */
#include "gfx/entry/option_table.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "gfx/entry/printable_text.h"

#ifndef VELLORAN_VERSION
// A build that defines no version still compiles; versionLine then prints "PROGRAM unknown".
#define VELLORAN_VERSION "unknown"
#endif

namespace gfx {
namespace {

// A lone "-" is not an option here, so a MaybeText option followed by "-" takes it as its value.
bool isOption(std::string_view arg) { return arg.size() > 1 && arg.front() == '-'; }

// `text` with "{range}" in it replaced by the row's range.
std::string withRange(std::string_view text, const OptionRow& row)
{
    constexpr std::string_view kRange = "{range}";
    std::string out(text);
    // Only the first "{range}" is replaced; text without one comes back unchanged.
    if (const auto at = out.find(kRange); at != std::string::npos)
        out.replace(at, kRange.size(), rangeText(row.lo, row.hi));
    return out;
}

bool parseInteger(std::string_view text, std::int64_t& value)
{
    // from_chars takes neither a plus nor blanks.
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, value);
    // Trailing characters are refused because p stops short of the end: "12x" stops at the x. A
    // number too large for 64 bits sets ec.
    return !text.empty() && ec == std::errc() && p == end;
}

// A decimal number as from_chars reads one, read by strtod: from_chars of a double is missing
// from the WebAssembly build's standard library. The programs set no locale, so the point is
// '.'.
bool parseDecimal(std::string_view text, double& value)
{
    if (text.empty()) return false;
    // strtod alone would also take leading blanks, a leading plus, hex, inf and nan, so their
    // characters are refused first. "1e+5" passes because its plus follows an e; "+5" does not. A
    // misplaced minus as in "1-2" gets through here and fails the end test below.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool exponentSign = c == '+' && i > 0 && (text[i - 1] == 'e' || text[i - 1] == 'E');
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '.' && c != 'e' && c != 'E' &&
            c != '-' && !exponentSign)
            return false;
    }
    // strtod needs a terminating zero, which a string_view does not promise.
    const std::string copy(text);
    char* end = nullptr;
    value = std::strtod(copy.c_str(), &end);
    // "1e999" is read to its end and gives infinity, so this returns true; a finite upper bound in
    // takeValue then refuses it.
    return end == copy.c_str() + copy.size();
}

// What "--name needs ..." says is missing: a file name, or just a value.
std::string missing(const OptionRow& row)
{
    const bool text = row.value == OptionValue::Text || row.value == OptionValue::MaybeText;
    // Text with a check gets "a value", since its `wants` describes the accepted form for
    // takeValue's refusal.
    return text && !row.check && !row.wants.empty() ? std::string(row.wants) : "a value";
}

// Reads and checks the value of `given`; false with the reason.
bool takeValue(GivenOption& given, std::string& why)
{
    const OptionRow& row = *given.row;
    const std::string_view text = given.text;
    bool ok = true;
    switch (row.value) {
    case OptionValue::None: break;
    case OptionValue::Integer:
    case OptionValue::Decimal:
        // A minus before a range that starts at 0 or above: "-0" is no count.
        if (row.lo >= 0 && text.starts_with('-')) {
            // Parsed, "-0" would compare equal to 0 and pass the range test, so the sign is judged
            // on the text.
            ok = false;
        } else if (row.value == OptionValue::Integer) {
            ok = parseInteger(text, given.integer);
            // Copied so that one range test serves both kinds; whole numbers up to 2^53 convert
            // exactly.
            given.number = static_cast<double>(given.integer);
        } else {
            ok = parseDecimal(text, given.number);
        }
        // The comparison also refuses NaN.
        ok = ok && given.number >= row.lo && given.number <= row.hi;
        break;
    case OptionValue::Text:
    case OptionValue::MaybeText:
        if (!row.check) {
            // Reached by "--out=" or an empty next argument. A row with a check leaves the empty
            // text to that check.
            if (text.empty()) {
                why = dashed(row) + " needs " + missing(row);
                return false;
            }
            return true;
        }
        ok = row.check(text);
        break;
    }
    if (!ok)
        why = dashed(row) + " wants " + withRange(row.wants, row) + ", not " + quotedEcho(text);
    return ok;
}

// The row that `name` (without its dashes) names: the row of that name, else the one whose name
// it begins; null with the reason when none or several do.
const OptionRow* findRow(std::span<const OptionRow> rows, std::string_view spelled,
                         std::string_view name, bool oneDash, std::string& why)
{
    // "-", "--" and "--=x" all leave an empty name, which as a prefix would match every row.
    if (name.empty()) {
        why = "unknown option " + quotedEcho(spelled);
        return nullptr;
    }
    for (const OptionRow& row : rows) {
        // All rows are tried for an exact match before any prefix, so with rows "win" and
        // "window", "--win" is not ambiguous. The letter counts with one dash only: "--h" can
        // match just as a name or a prefix.
        if (row.name == name || (oneDash && name.size() == 1 && row.letter == name.front()))
            return &row;
    }
    std::vector<const OptionRow*> begun;
    for (const OptionRow& row : rows) {
        if (row.name.starts_with(name)) begun.push_back(&row);
    }
    if (begun.size() == 1) return begun.front();
    if (begun.empty()) {
        why = "unknown option " + quotedEcho(spelled);
        return nullptr;
    }
    why = "ambiguous option " + quotedEcho(spelled) + ":";
    // With rows "speed" and "screen", "-s" gives "ambiguous option '-s': --speed, --screen".
    for (std::size_t i = 0; i < begun.size(); ++i) why += (i == 0 ? " " : ", ") + dashed(*begun[i]);
    return nullptr;
}

}  // namespace

std::optional<std::vector<GivenOption>> readOptions(std::span<const OptionRow> rows,
                                                    std::span<const std::string> args,
                                                    std::string& why)
{
    std::vector<GivenOption> line;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // A lone "-" passes this test and is refused by findRow as an unknown option.
        if (!arg.starts_with('-')) {
            why = "unexpected argument " + quotedEcho(arg);
            return std::nullopt;
        }
        const bool oneDash = !arg.starts_with("--");
        std::string_view spelled = arg;
        std::optional<std::string_view> joined;
        // Only the first '=' splits: "--title=a=b" has the value "a=b". "--out=" has a joined
        // value that is empty, which differs from having none.
        if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            spelled = arg.substr(0, eq);
            joined = arg.substr(eq + 1);
        }
        const std::string_view name = spelled.substr(oneDash ? 1 : 2);
        GivenOption given;
        given.row = findRow(rows, spelled, name, oneDash, why);
        if (!given.row) return std::nullopt;
        const OptionRow& row = *given.row;
        if (row.value == OptionValue::None) {
            // Even "--fit=" is refused, because joined is set although its text is empty.
            if (joined) {
                why = dashed(row) + " takes no value";
                return std::nullopt;
            }
        } else if (joined) {
            given.text = *joined;
            given.hasValue = true;
        } else if (row.value != OptionValue::MaybeText ||
                   (i + 1 < args.size() && !isOption(args[i + 1]))) {
            // A required value is taken as it stands, even when it looks like an option.
            if (i + 1 >= args.size()) {
                why = dashed(row) + " needs " + missing(row);
                return std::nullopt;
            }
            // Stepping i past the value keeps the loop from reading it as an option: "--out --fit"
            // gives the text "--fit".
            given.text = args[++i];
            given.hasValue = true;
        }
        // A MaybeText option given without a value skips the check, so hasValue is what tells it
        // from one given text.
        if (given.hasValue && !takeValue(given, why)) return std::nullopt;
        line.push_back(std::move(given));
        if (row.endsLine) break;
    }
    return line;
}

std::string optionsHelp(std::span<const OptionRow> rows)
{
    // The heads are built in a first pass because the help column depends on the longest of them.
    std::vector<std::string> heads;
    std::size_t column = 0;
    for (const OptionRow& row : rows) {
        std::string head =
            row.letter ? std::string("  -") + row.letter + ", " : std::string(6, ' ');
        head += dashed(row);
        if (!row.valueName.empty()) {
            const bool optional = row.value == OptionValue::MaybeText;
            head += (optional ? "[=" : "=") + std::string(row.valueName) + (optional ? "]" : "");
        }
        // Two blanks at least part head and help: "      --screen=N" is 16 characters, so it asks
        // for column 18.
        column = std::max(column, head.size() + 2);
        heads.push_back(std::move(head));
    }
    std::string text;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        std::string head = heads[r];
        head.resize(column, ' ');
        text += head;
        const std::string help = withRange(rows[r].help, rows[r]);
        std::string_view rest = help;
        // `first` lets an empty help still end its line; a final '\n' in the help adds no blank
        // line.
        for (bool first = true; first || !rest.empty(); first = false) {
            const auto nl = rest.find('\n');
            if (!first) text += std::string(column, ' ');
            text += rest.substr(0, nl);
            text += '\n';
            rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
        }
    }
    return text;
}

std::string dashed(const OptionRow& row) { return "--" + std::string(row.name); }

std::string rangeText(double lo, double hi)
{
    const auto number = [](double x) {
        char text[32];
        // %g keeps six digits and would print 1000000 as 1e+06, so whole numbers below 1e15 are
        // printed in full.
        if (x == std::trunc(x) && std::fabs(x) < 1e15)
            std::snprintf(text, sizeof text, "%.0f", x);
        else
            std::snprintf(text, sizeof text, "%g", x);
        return std::string(text);
    };
    // This changes the wording only; takeValue still compares against hi.
    if (hi >= 0x1p62) return number(lo) + " or more";
    return number(lo) + " to " + number(hi);
}

std::string versionLine(std::string_view program)
{
    return std::string(program) + " " + VELLORAN_VERSION + "\n";
}

}  // namespace gfx
