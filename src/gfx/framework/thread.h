// The thread that runs the message loop; the application object is the program's one thread.
#pragma once

#include "gfx/framework/cmdtarget.h"

class CWnd;

class CWinThread : public CCmdTarget {
public:
    CWinThread();
    ~CWinThread() override;

    // The window whose end ends the thread's message loop.
    CWnd* m_pMainWnd = nullptr;
};

// The thread of the running program, null before its application object is made.
CWinThread* AfxGetThread();
