// What the show takes from its command line: the pace. The platform has already refused a
// malformed line, and handles the options that are its own (where the show appears).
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
