// This platform's extension of the framework (so VLR_, not the framework's prefix), for a
// program started from a command line, which the original platform never needed: on its
// application object (m_pCmdLineInfo) the program describes the options that are its own, the
// screens that its keys step through, and what --help says of it. The platform reads the
// description before it opens anything (the application object is a static object, so it is
// there before the entry runs). It lists the options in --help, checks each value against its
// range, refuses a malformed line with one line, and hands the program its options through
// CWinApp::ParseCommandLine: each as the option's name (a flag) and then its value (a
// parameter), in the text that the platform has checked, so that the program only converts what
// it is given.
#pragma once

#include "gfx/framework/types.h"

// One option of the program's own.
struct VLR_CMDLINE_OPTION {
    LPCTSTR pszName;   // the long name, without dashes ("speed")
    LPCTSTR pszValue;  // what --help calls its value ("X"); nullptr for a switch
    double dMin;       // a value's range, both ends included; a value is a decimal number
    double dMax;
    LPCTSTR pszHelp;  // --help's text: '\n' between its lines, "{range}" for "dMin to dMax"
    // A switch that an unattended run (a screen saver's hack, --root or --window-id) gives the
    // program as if the line had named it.
    BOOL bUnattended = FALSE;
};

// What the program tells the platform of its command line.
struct VLR_CMDLINE_INFO {
    LPCTSTR pszAbout;                    // --help's lines on what the program is
    const VLR_CMDLINE_OPTION* pOptions;  // the program's own options, in --help's order
    int nOptions;
    int nLastScreen;  // a key steps through screens 0 to nLastScreen, then 0 again
    LPCTSTR pszKeys;  // --help's lines on the keys, each "KEY\tWHAT IT DOES"
};
