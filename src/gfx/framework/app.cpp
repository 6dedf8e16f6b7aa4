/*
 * Registers the application object, starts it and runs its message loop, and hands it the stored
 * arguments one at a time. The constructor puts the object in a global that AfxGetApp and
 * AfxWinMain read, so it must exist before AfxWinMain runs, as must a current display. AfxWinMain
 * clears the last screen report, then calls InitApplication, InitInstance and Run in that order.
 */
#include "gfx/framework/app.h"

#include <utility>

#include "gfx/display/display.h"

namespace {
CWinApp* g_app = nullptr;
std::vector<std::string> g_arguments;
std::optional<gfx::Size> g_screenNeeded;
}  // namespace

void CCommandLineInfo::ParseParam(LPCTSTR /*pszParam*/, BOOL /*bFlag*/, BOOL /*bLast*/) {}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    // Each argument as the framework splits it: a leading dash makes a flag; GNU long options
    // lose both dashes, and a value joined with '=' follows as a parameter of its own.
    std::vector<std::pair<std::string, bool>> parts;
    for (const std::string& arg : g_arguments) {
        if (arg.size() > 2 && arg.starts_with("--")) {
            const auto eq = arg.find('=');
            // eq counts the two dashes: in "--speed=2" it is 7, so 5 characters are taken,
            // "speed". Without '=', npos takes the rest.
            parts.emplace_back(arg.substr(2, eq == std::string::npos ? eq : eq - 2), true);
            if (eq != std::string::npos) parts.emplace_back(arg.substr(eq + 1), false);
        } else if (arg.size() > 1 && arg.front() == '-') {
            // A bare "--" also lands here and arrives as the flag "-"; a lone "-" is a parameter.
            parts.emplace_back(arg.substr(1), true);
        } else {
            parts.emplace_back(arg, false);
        }
    }
    // Splitting is finished first because bLast depends on the final count: a closing "--speed=2"
    // makes two calls, and only the second is last.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        rCmdInfo.ParseParam(parts[i].first.c_str(), parts[i].second ? TRUE : FALSE,
                            i + 1 == parts.size() ? TRUE : FALSE);
    }
}

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR lpszAppName) : m_pszAppName(lpszAppName)
{
    g_app = this;
    m_hInstance = AfxGetInstanceHandle();
}

CWinApp::~CWinApp()
{
    // Destroying an object that a later one has replaced must not unregister the later one.
    if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitApplication() { return TRUE; }

BOOL CWinApp::InitInstance() { return TRUE; }

BOOL CWinApp::OnIdle(LONG /*lCount*/) { return FALSE; }

// After the loop m_msgCur is the quit message, whose wParam carries the exit code.
int CWinApp::ExitInstance() { return static_cast<int>(m_msgCur.wParam); }

BOOL CWinApp::PumpMessage()
{
    // GetMessage returns 0 for the quit message, which is therefore not dispatched.
    if (!::GetMessage(&m_msgCur, nullptr, 0, 0)) return FALSE;
    ::TranslateMessage(&m_msgCur);
    ::DispatchMessage(&m_msgCur);
    return TRUE;
}

int CWinApp::Run()
{
    gfx::Display* display = gfx::currentDisplay();
    BOOL bIdle = TRUE;
    LONG lIdleCount = 0;
    MSG peek;
    for (;;) {
        // PM_NOREMOVE leaves the message queued for PumpMessage to fetch.
        while (bIdle && !::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE)) {
            if (display) display->idle();
            // Once OnIdle returns FALSE, idling stops and PumpMessage blocks in GetMessage.
            if (!OnIdle(lIdleCount++)) bIdle = FALSE;
            if (display) display->idleDone();
        }
        do {
            if (!PumpMessage()) return ExitInstance();
            // Any pumped message allows idling again, with the count back at 0.
            bIdle = TRUE;
            lIdleCount = 0;
        } while (::PeekMessage(&peek, nullptr, 0, 0, PM_NOREMOVE));
    }
}

HICON CWinApp::LoadIcon(UINT nIDResource) const
{
    return ::LoadIcon(AfxGetResourceHandle(), MAKEINTRESOURCE(static_cast<int>(nIDResource)));
}

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const
{
    return ::LoadIcon(AfxGetResourceHandle(), lpszResourceName);
}

CWinApp* AfxGetApp() { return g_app; }

void VlrReportScreenNeeded(int cxNeeded, int cyNeeded)
{
    g_screenNeeded = gfx::Size{cxNeeded, cyNeeded};
}

std::optional<gfx::Size> gfx::screenNeeded() { return g_screenNeeded; }

void gfx::setProgramArguments(std::vector<std::string> args) { g_arguments = std::move(args); }

int AfxWinMain()
{
    CWinApp* app = AfxGetApp();
    if (!app || !gfx::currentDisplay()) return -1;
    gfx::resetWindowing();
    g_screenNeeded.reset();
    if (!app->InitApplication() || !app->InitInstance()) {
        // InitInstance may fail after creating the main window.
        if (app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        return app->ExitInstance();
    }
    return app->Run();
}
