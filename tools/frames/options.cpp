/*
 * Turns the argument list into one checked Options value, and makes the help text from the same
 * table that the arguments are read by. parseOptions has gfx::readOptions match the arguments
 * against rows(), then apply() stores each value in a Given, and combinationFault() judges the set
 * as a whole once the last value is in. That last step also settles the mode and the output file,
 * so Options is not ready to use before it has run. A fault at either step comes back as text in
 * `why`, with no Options.
 */
#include "options.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <set>
#include <string_view>
#include <utility>

#include "gfx/entry/option_table.h"
#include "gfx/entry/printable_text.h"
#include "gfx/entry/program_options.h"

namespace frames {
namespace {

// Each enumerator is also the index of its row in kRows, so a new option needs its enumerator and
// its row at the same position. The enum is unscoped because the values serve as plain ints, in
// row ids, in Given::ids and as array indexes.
enum Id {
    Screen,
    Passes,
    Paced,
    Seconds,
    Speed,
    Seed,
    Size,
    Desktop,
    WithFps,
    Out,
    Greeting,
    Sheet,
    Gif,
    Fps,
    Scale,
    Help,
    Version
};

// Past this the screens would only be memory.
constexpr int kMaxSide = 8192;

// `side` may be written even when the result is false: "9000" stores 9000 and is then refused by
// the range, so callers use it only on true.
bool parseSide(std::string_view text, int& side)
{
    const char* end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, side);
    // from_chars takes no leading blank or plus sign and stops at the first character that is no
    // digit, so p == end is what refuses "800a". A number too large for int sets ec, and a
    // negative one parses but fails side >= 1.
    return !text.empty() && ec == std::errc() && p == end && side >= 1 && side <= kMaxSide;
}

// Splits at the first 'x', so "800x600x2" leaves "600x2" for the height, which parseSide refuses.
// `size` is written only when both sides are good.
bool parseSize(std::string_view text, gfx::Size& size)
{
    const auto x = text.find('x');
    if (x == std::string_view::npos) return false;
    int w = 0;
    int h = 0;
    if (!parseSide(text.substr(0, x), w) || !parseSide(text.substr(x + 1), h)) return false;
    size = {w, h};
    return true;
}

// The check in the rows of --size and --desktop. apply() ignores what parseSize returns, so bad
// text has to be refused here before it gets that far.
bool isSize(std::string_view text)
{
    gfx::Size size{};
    return parseSize(text, size);
}

// The limits of --passes and --seconds come from the constants in options.h, but the 8192 in the
// texts of --size and --desktop is written by hand and must change together with kMaxSide.
constexpr std::array kRows = {
    gfx::OptionRow{.id = Screen,
                   .name = "screen",
                   .value = gfx::OptionValue::Integer,
                   .valueName = "N",
                   .help = "the screen, {range}: key presses after the greeting\n(default 0)",
                   .lo = 0,
                   .hi = 0 /* the program's last, in rows() */,
                   .wants = "a screen number from {range}"},
    gfx::OptionRow{.id = Passes,
                   .name = "passes",
                   .value = gfx::OptionValue::Integer,
                   .valueName = "P",
                   .help = "the picture after P idle passes, {range}\n"
                           "(default 1, the first step; 0 shows the greeting's\n"
                           "screen)",
                   .lo = 0,
                   .hi = static_cast<double>(kMaxPasses),
                   .wants = "a count of idle passes from {range}"},
    gfx::OptionRow{
        .id = Paced, .name = "paced", .help = "the show at the pace of velloran --paced"},
    gfx::OptionRow{.id = Seconds,
                   .name = "seconds",
                   .value = gfx::OptionValue::Decimal,
                   .valueName = "T",
                   .help = "the picture once the paced show has run T seconds\n"
                           "({range}, in steps of 0.001; implies --paced); with\n"
                           "--gif the animation's length (default 10, at least one\n"
                           "frame's time)",
                   .lo = 0,
                   .hi = static_cast<double>(kMaxSeconds),
                   .wants = "a number of seconds from {range}"},
    gfx::OptionRow{.id = Speed,
                   .name = "speed",
                   .value = gfx::OptionValue::Decimal,
                   .valueName = "X",
                   .help = "the pace times X, {range} (default 1; implies --paced)",
                   .lo = 0,
                   .hi = 0 /* the program's --speed range, in rows() */,
                   .wants = "a factor from {range}"},
    gfx::OptionRow{.id = Seed,
                   .name = "seed",
                   .value = gfx::OptionValue::Integer,
                   .valueName = "S",
                   .help = "what time() says for the whole run, {range} (default 1)",
                   .lo = 0,
                   .hi = static_cast<double>(std::numeric_limits<std::int64_t>::max()),
                   .wants = "a number ({range})"},
    gfx::OptionRow{.id = Size,
                   .name = "size",
                   .value = gfx::OptionValue::Text,
                   .valueName = "WxH",
                   .help = "the screen's size, 1x1 to 8192x8192 (default 800x600;\n"
                           "the program shows its error box on any other)",
                   .wants = "WIDTHxHEIGHT from 1x1 to 8192x8192",
                   .check = isSize},
    gfx::OptionRow{.id = Desktop,
                   .name = "desktop",
                   .value = gfx::OptionValue::Text,
                   .valueName = "WxH",
                   .help = "the picture as velloran --fit shows it on a desktop of\n"
                           "that size, 1x1 to 8192x8192: the 800x600 show scaled to\n"
                           "the largest size that fits, black around it",
                   .wants = "WIDTHxHEIGHT from 1x1 to 8192x8192",
                   .check = isSize},
    gfx::OptionRow{.id = WithFps,
                   .name = "with-fps",
                   .help = "the frame rate over the picture's bottom left corner, as\n"
                           "velloran --fps draws it, by the show's clock"},
    gfx::OptionRow{.id = Out,
                   .name = "out",
                   .value = gfx::OptionValue::Text,
                   .valueName = "FILE",
                   .help = "the PNG to write; - is standard output",
                   .wants = "a file name"},
    gfx::OptionRow{.id = Greeting,
                   .name = "greeting",
                   .help = "the greeting box over its screen, as a person sees it"},
    gfx::OptionRow{.id = Sheet,
                   .name = "sheet",
                   .value = gfx::OptionValue::MaybeText,
                   .valueName = "FILE",
                   .help = "all eight screens on one labelled PNG; with --gif (and\n"
                           "no FILE) all eight, 4 by 2, in the animation",
                   .wants = "a file name"},
    gfx::OptionRow{.id = Gif,
                   .name = "gif",
                   .value = gfx::OptionValue::Text,
                   .valueName = "FILE",
                   .help = "an animated GIF of the paced show, one frame every 1/F\n"
                           "seconds of the show's time, looping; - is standard output",
                   .wants = "a file name"},
    gfx::OptionRow{.id = Fps,
                   .name = "fps",
                   .value = gfx::OptionValue::Integer,
                   .valueName = "F",
                   .help = "the GIF's frames a second, {range} (default 25)",
                   .lo = 1,
                   .hi = 50,
                   .wants = "frames a second from {range}"},
    gfx::OptionRow{.id = Scale,
                   .name = "scale",
                   .value = gfx::OptionValue::Decimal,
                   .valueName = "S",
                   .help = "the GIF's size against the screen's, {range} (default 1)",
                   .lo = 0.1,
                   .hi = 1,
                   .wants = "a factor from {range}"},
    gfx::OptionRow{.id = Help,
                   .name = "help",
                   .help = "print this help and exit",
                   .letter = 'h',
                   .endsLine = true},
    gfx::OptionRow{
        .id = Version, .name = "version", .help = "print the version and exit", .endsLine = true},
};

// named() finds a row by its id.
static_assert([] {
    // Evaluated while compiling, so a row inserted out of step with Id stops the build instead of
    // making one option answer for another.
    for (std::size_t i = 0; i < kRows.size(); ++i)
        if (kRows[i].id != static_cast<int>(i)) return false;
    return true;
}());

// The table with the program's own facts in it: its last screen and the range of its pace.
const std::array<gfx::OptionRow, kRows.size()>& rows()
{
    // A copy, because kRows is constexpr while the program's facts are fetched at run time. It is
    // filled on the first call and shared by parsing and help, so both show the same ranges.
    static const std::array<gfx::OptionRow, kRows.size()> table = [] {
        std::array<gfx::OptionRow, kRows.size()> t = kRows;
        const VLR_CMDLINE_INFO& program = gfx::programCommandLine();
        t[Screen].hi = program.nLastScreen;
        // If the program has no such option, the row keeps its range of 0 to 0.
        if (const VLR_CMDLINE_OPTION* speed = gfx::findProgramOption(program, "speed")) {
            t[Speed].lo = speed->dMin;
            t[Speed].hi = speed->dMax;
        }
        return t;
    }();
    return table;
}

// What the line gave: the options' values, the last of each, and which options it named.
struct Given {
    Options options;
    // Needed beside the values, since a value equal to its default does not show that it was
    // given: "--screen 0" leaves options.screen as it was, yet must still clash with --sheet.
    std::set<int> ids;
    std::string out;
    std::string gif;
    std::string sheet;    // --sheet's file; empty when the last --sheet had none
    std::string seconds;  // --seconds as given
    [[nodiscard]] bool has(int id) const { return ids.contains(id); }
};

// Runs once for each option in the order of the line, so a later value overwrites an earlier one.
// The flags are only ever switched on here, and clashes are left to combinationFault().
void apply(const gfx::GivenOption& g, Given& given)
{
    Options& o = given.options;
    given.ids.insert(g.row->id);
    switch (g.row->id) {
    case Screen: o.screen = static_cast<int>(g.integer); break;
    case Passes: o.passes = static_cast<std::uint64_t>(g.integer); break;
    case Paced: o.paced = true; break;
    case Seconds:
        // Rounds to the nearest millisecond: 1.2346 s becomes 1235, where a plain cast would cut
        // it to 1234.
        o.ms = static_cast<std::uint64_t>(std::llround(g.number * 1000));
        given.seconds = g.text;
        o.paced = true;
        break;
    case Speed:
        o.speed = g.number;
        o.paced = true;
        break;
    case Seed: o.seed = g.integer; break;
    case Size: parseSize(g.text, o.size); break;
    case Desktop:
        // Makes the Size first, so that parseSize has something to write into.
        o.desktop.emplace();
        parseSize(g.text, *o.desktop);
        break;
    case Out: given.out = g.text; break;
    case Greeting: o.greeting = true; break;
    case WithFps: o.withFps = true; break;
    // Without a value this clears the file of an earlier --sheet, while `ids` still records that
    // the option was given.
    case Sheet: given.sheet = g.hasValue ? g.text : std::string(); break;
    case Gif: given.gif = g.text; break;
    case Fps: o.fps = static_cast<int>(g.integer); break;
    case Scale: o.scale = g.number; break;
    default: break;
    }
}

std::string named(Id id) { return gfx::dashed(kRows[id]); }

// An animation of less than one frame's time would be one frame of nothing.
std::string tooShortForAFrame(const Given& given)
{
    // o.ms must be set before the call, and the range of --fps keeps fps at 1 or more, so the
    // division below is sound.
    const Options& o = given.options;
    const auto fps = static_cast<std::uint64_t>(o.fps);
    // Compares ms / 1000 with 1 / fps without fractions: at 25 frames a second 40 ms gives 1000
    // and passes, 39 ms gives 975 and does not.
    if (*o.ms * fps >= 1000) return {};
    // Rounded up, so that the length suggested would itself pass: at 30 frames a second 1029 / 30
    // gives 34 ms, while 33 ms would make only 990.
    const std::uint64_t leastMs = (1000 + fps - 1) / fps;
    char least[32];
    std::snprintf(least, sizeof least, "%.3f", static_cast<double>(leastMs) / 1000);
    // Trims the three decimals for reading: "0.040" becomes "0.04", and "1.000" first becomes "1."
    // and then loses its point as well.
    std::string shown = least;
    while (shown.back() == '0') shown.pop_back();
    if (shown.back() == '.') shown.pop_back();
    return "with --gif, --seconds wants at least one frame's time (" + shown + " s at --fps " +
           std::to_string(o.fps) + "), not " + gfx::quotedEcho(given.seconds);
}

// The combinations of options: which go together and what each mode needs. Empty when they fit.
std::string combinationFault(Given& given)
{
    // Besides judging, this fills in sheet, mode, out and, for a GIF, ms and paced. After a fault
    // they may be half set, which does no harm because parseOptions then drops the whole Given.
    Options& o = given.options;
    const auto any = [&](std::initializer_list<Id> ids) {
        for (const Id id : ids)
            if (given.has(id)) return true;
        return false;
    };
    o.sheet = given.has(Sheet);
    if (given.has(Passes) && given.has(Seconds))
        return "give either --passes or --seconds, not both";
    if (o.withFps && (given.has(Gif) || o.sheet)) return "--with-fps goes with --out (one picture)";
    if (given.has(Size) && given.has(Desktop))
        return "give either --size (the screen the show measures) or --desktop (the --fit show's), "
               "not both";
    // --fps and --scale need no place in this list: --gif is refused here, so they fail further
    // down as options that go with --gif.
    if (o.greeting && any({Screen, Passes, Paced, Seconds, Speed, Sheet, Gif, WithFps}))
        return "--greeting takes only --size or --desktop, --seed and --out";
    if (given.has(Gif)) {
        if (given.has(Out)) return "give either --out or --gif, not both";
        if (!given.sheet.empty()) return "with --gif, --sheet takes no file name";
        if (o.sheet && given.has(Screen))
            return "give either --screen or --sheet with --gif, not both";
        for (const Id id : {Passes, Size, Desktop})
            if (given.has(id))
                return "--gif takes no " + named(id) + " (it shows the paced show at 800x600)";
        // Set before the length check, which reads *o.ms. The default of 10000 ms passes at any
        // rate from 1 up, so the complaint, which quotes --seconds as typed, arises only when
        // --seconds was given.
        if (!o.ms) o.ms = kDefaultGifMs;
        if (const std::string fault = tooShortForAFrame(given); !fault.empty()) return fault;
        o.paced = true;
        o.mode = Options::Mode::Gif;
        o.out = given.gif;
        return {};
    }
    // Reached only without --gif, so either of the two is a mistake here.
    for (const Id id : {Fps, Scale})
        if (given.has(id)) return named(id) + " goes with --gif";
    if (o.sheet) {
        if (given.has(Out) && !given.sheet.empty()) return "give either --out or --sheet, not both";
        if (any({Screen, Passes, Size, Desktop, Paced, Seconds, Speed}))
            return "--sheet takes only --seed (each screen has its own number of passes)";
        // The file may come from either option: "--sheet a.png" and "--sheet --out a.png" mean the
        // same. Only one of the names can be filled at this point, and if neither is, the next
        // line refuses.
        o.out = given.sheet.empty() ? given.out : given.sheet;
        if (o.out.empty()) return "--sheet needs a file name";
        o.mode = Options::Mode::Sheet;
        return {};
    }
    // What is left is a single picture, the greeting's included, and the mode stays at its
    // default, Shot.
    if (!given.has(Out)) return "missing --out FILE.png";
    // --speed sets paced too, so "--speed 2 --out a.png" also ends here, while --seconds sets both
    // and passes.
    if (o.paced && !o.ms)
        return "--paced needs --seconds T (the picture after T seconds of the paced show)";
    o.out = given.out;
    return {};
}

}  // namespace

std::string usageText()
{
    // The usage forms are written by hand and mirror what combinationFault() accepts, so a change
    // to the rules there needs one here. The list of options follows the table by itself.
    return "Usage: velloran-frames [--screen N] [--passes P] [--seed S] [--size WxH | --desktop "
           "WxH] [--with-fps] --out FILE.png\n"
           "  or:  velloran-frames [--screen N] --paced --seconds T [--speed X] [--seed S] "
           "[--desktop WxH] [--with-fps] --out FILE.png\n"
           "  or:  velloran-frames --greeting [--size WxH | --desktop WxH] [--seed S] --out "
           "FILE.png\n"
           "  or:  velloran-frames --sheet FILE.png [--seed S]\n"
           "  or:  velloran-frames --gif FILE.gif (--screen N | --sheet) [--seconds T] [--fps F] "
           "[--scale S] [--speed X] [--seed S]\n"
           "Runs the show on a screen in memory and writes what it shows: one screen as a\n"
           "PNG, all eight on one labelled sheet, or the paced show as a looping animated\n"
           "GIF.\n"
           "\n"
           "Options (one dash or two, and any unambiguous beginning of a name, will do):\n" +
           gfx::optionsHelp(rows()) +
           "\n"
           "A file is written only once the picture is complete, so a failed or interrupted\n"
           "run leaves nothing behind; an existing file keeps its mode, a symbolic link is\n"
           "followed, devices and FIFOs are written directly. While stderr is a terminal it\n"
           "shows the progress.\n"
           "Exit status: 0 written, 1 the run or the writing failed, 2 bad arguments.\n";
}

std::string versionText() { return gfx::versionLine("velloran-frames"); }

// On success through the normal path `why` is left empty, since it takes the result of
// combinationFault().
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& why)
{
    const auto line = gfx::readOptions(rows(), args, why);
    if (!line) return std::nullopt;
    Given given;
    // Help and version win over everything before them: the other options are neither applied nor
    // checked for clashes, and the rest of Options keeps its defaults.
    if (!line->empty() && line->back().row->endsLine) {
        given.options.mode =
            line->back().row->id == Help ? Options::Mode::Help : Options::Mode::Version;
        return given.options;
    }
    for (const gfx::GivenOption& g : *line) apply(g, given);
    // Judged only after the last option is applied, so the order of options on the line makes no
    // difference to which combinations fit.
    why = combinationFault(given);
    if (!why.empty()) return std::nullopt;
    return given.options;
}

}  // namespace frames
