/*
 * Translates the option description held by the application object into option table rows, lookups
 * and help on the keys. programCommandLine fetches the description and the other functions take it
 * as a parameter. Rows and switch names are views of its strings, so those strings must outlive
 * them.
 */
#include "gfx/entry/program_options.h"

#include <algorithm>

#include "gfx/framework/app.h"

namespace gfx {

const VLR_CMDLINE_INFO& programCommandLine()
{
    // Static, so the returned reference stays valid; with no options, the loops below never touch
    // the null array.
    static const VLR_CMDLINE_INFO none{"", nullptr, 0, 0, ""};
    const CWinApp* app = AfxGetApp();
    return app && app->m_pCmdLineInfo ? *app->m_pCmdLineInfo : none;
}

std::vector<OptionRow> programOptionRows(const VLR_CMDLINE_INFO& program, int firstId)
{
    std::vector<OptionRow> rows;
    for (int i = 0; i < program.nOptions; ++i) {
        const VLR_CMDLINE_OPTION& option = program.pOptions[i];
        // id - firstId is the option's index in pOptions. pszName must not be null, while a null
        // pszHelp becomes empty text.
        OptionRow row{.id = firstId + i,
                      .name = option.pszName,
                      .help = option.pszHelp ? option.pszHelp : ""};
        // The value's name decides the kind: null leaves a switch, anything else makes a decimal
        // bounded by dMin and dMax.
        if (option.pszValue) {
            row.value = OptionValue::Decimal;
            row.valueName = option.pszValue;
            row.lo = option.dMin;
            row.hi = option.dMax;
            row.wants = "a number from {range}";
        }
        rows.push_back(row);
    }
    return rows;
}

const VLR_CMDLINE_OPTION* findProgramOption(const VLR_CMDLINE_INFO& program, std::string_view name)
{
    for (int i = 0; i < program.nOptions; ++i)
        if (name == program.pOptions[i].pszName) return &program.pOptions[i];
    return nullptr;
}

std::vector<std::string_view> unattendedSwitches(const VLR_CMDLINE_INFO& program)
{
    std::vector<std::string_view> names;
    for (int i = 0; i < program.nOptions; ++i) {
        const VLR_CMDLINE_OPTION& option = program.pOptions[i];
        if (option.bUnattended && !option.pszValue) names.emplace_back(option.pszName);
    }
    return names;
}

std::string keysHelp(const VLR_CMDLINE_INFO& program, std::size_t column)
{
    std::string text;
    std::string_view rest = program.pszKeys ? program.pszKeys : "";
    while (!rest.empty()) {
        const auto nl = rest.find('\n');
        const std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
        const auto tab = line.find('\t');
        std::string head = "  " + std::string(line.substr(0, tab));
        // At least two blanks follow the key: with column 10, "  F1" is padded to 10, while a
        // 14-character head grows to 16 and pushes its text right.
        head.resize(std::max(head.size() + 2, column), ' ');
        text += head;
        // A line without a tab is all key and gets no text.
        text += tab == std::string_view::npos ? std::string_view{} : line.substr(tab + 1);
        text += '\n';
    }
    return text;
}

}  // namespace gfx
