// The application object and its message loop with the idle hook.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "gfx/pixels/surface.h"

#include "gfx/framework/cmdline_options.h"
#include "gfx/framework/thread.h"
#include "gfx/framework/window.h"

// What the program makes of its command line, one argument at a time (CWinApp::ParseCommandLine).
class CCommandLineInfo {
public:
    virtual ~CCommandLineInfo() = default;
    // bFlag: pszParam is an option's name, without its dashes ("--speed=2" arrives as the flag
    // "speed" and then the parameter "2", as "--speed 2" does). bLast: the last argument.
    virtual void ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL bLast);
};

class CWinApp : public CWinThread {
public:
    explicit CWinApp(LPCTSTR lpszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitApplication();
    virtual BOOL InitInstance();
    // Pumps messages; while none waits, calls OnIdle with a count that grows from 0, again at
    // once while it returns TRUE, and waits for the next message after FALSE. Ends on the quit
    // message with ExitInstance's result.
    virtual int Run();
    virtual BOOL OnIdle(LONG lCount);
    virtual int ExitInstance();
    virtual BOOL PumpMessage();
    // Hands the program's arguments to rCmdInfo, in order.
    void ParseCommandLine(CCommandLineInfo& rCmdInfo);

    HICON LoadIcon(UINT nIDResource) const;
    HICON LoadIcon(LPCTSTR lpszResourceName) const;

    int m_nCmdShow = SW_SHOWNORMAL;
    LPCTSTR m_pszAppName = nullptr;
    HINSTANCE m_hInstance = nullptr;
    MSG m_msgCur{};
    // This platform's extension: the program's own options and screens, for the platform's
    // command line (cmdline_options.h); none when null.
    const VLR_CMDLINE_INFO* m_pCmdLineInfo = nullptr;

    DECLARE_MESSAGE_MAP()
};

CWinApp* AfxGetApp();

// The platform's start: runs the one application object on the installed display. Returns the
// program's exit code (-1 when there is no application or no display).
int AfxWinMain();

// This platform's extension of the framework (so Vlr, not Afx): the program cannot run on the
// screen it was given, it needs cxNeeded by cyNeeded pixels. Its own words are in its boxes; the
// platform tells the terminal, and says what would help.
void VlrReportScreenNeeded(int cxNeeded, int cyNeeded);

namespace gfx {
// What the program last reported through VlrReportScreenNeeded since AfxWinMain began; none
// when it ran on its screen.
std::optional<Size> screenNeeded();

// The arguments that the program's ParseCommandLine reads (the program's name not included),
// given by the entry point before AfxWinMain; none until then.
void setProgramArguments(std::vector<std::string> args);
}  // namespace gfx
