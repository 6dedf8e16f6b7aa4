// What the show takes from its command line: the pace. The show describes its options and
// screens to the platform (s_cmdLineInfo, on the application object), which refuses a
// malformed line, handles the options that are its own (where the show appears) and hands the
// show only the show's, their values checked.
#pragma once

#include "gfx/framework/framework.h"

class CScreenCommandLineInfo : public CCommandLineInfo {
public:
    CScreenCommandLineInfo();

    void ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast) override;

    BOOL m_bPaced;    // --paced, or --speed
    double m_dSpeed;  // --speed X: the pace times X

private:
    BOOL m_bSpeedFollows;  // the last flag was --speed: its value comes next
};

// The show's options, screens and keys, as --help tells them.
extern const VLR_CMDLINE_INFO g_cmdLineInfo;
