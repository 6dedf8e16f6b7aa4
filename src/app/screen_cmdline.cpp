/*
 * Publishes the show's own command-line options and turns the parsed ones into a pace. The option
 * table leaves through g_cmdLineInfo, while ParseParam takes the arguments one at a time and
 * collects the result in m_bPaced and m_dSpeed.
 */
#include "app/screen_cmdline.h"

#include <cstdlib>
#include <cstring>

#include "mainwnd/screenwnd.h"

namespace {

const VLR_CMDLINE_OPTION s_options[] = {
    {"paced", nullptr, 0, 0,
     "give the screens that have no pace of their own one that a\n"
     "person can follow, so that the processor mostly sleeps",
     TRUE},  // a screen saver's hack runs paced
    {"speed", "X", 0.1, 100, "the pace times X, from {range} (implies --paced)"},
};

}  // namespace

const VLR_CMDLINE_INFO g_cmdLineInfo = {
    "Eight animated screens of pixel trails, balls, bubbles, leaves and colour,\n"
    "made for an 800x600 screen.",
    s_options,
    static_cast<int>(sizeof s_options / sizeof s_options[0]),
    g_nLastScreen,
    "any key\tthe next screen; after the eighth, the first again\n"
    "Esc\tend the show",
};

CScreenCommandLineInfo::CScreenCommandLineInfo()
    : m_bPaced(FALSE), m_dSpeed(1.0), m_bSpeedFollows(FALSE)
{
}

void CScreenCommandLineInfo::ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL /*bLast*/)
{
    if (bFlag) {
        // Any flag cancels a pending value, so a number counts as the speed only right after
        // --speed.
        m_bSpeedFollows = FALSE;
        if (std::strcmp(pszParam, "paced") == 0) {
            m_bPaced = TRUE;
        } else if (std::strcmp(pszParam, "speed") == 0) {
            m_bPaced = TRUE;
            m_bSpeedFollows = TRUE;
        }
        return;
    }
    // For "--speed 2" the flag call sets m_bSpeedFollows, then "2" arrives here and becomes
    // m_dSpeed; other plain arguments are ignored.
    if (m_bSpeedFollows) {
        // The platform has checked it against s_options' range: a number, and in it.
        m_dSpeed = std::atof(pszParam);
        m_bSpeedFollows = FALSE;
    }
}
