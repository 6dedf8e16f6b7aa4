/*
 * Keeps the most recently constructed CWinThread for AfxGetThread, until that object is destroyed.
 */
#include "gfx/framework/thread.h"

namespace {
CWinThread* g_thread = nullptr;
}  // namespace

CWinThread::CWinThread() { g_thread = this; }

CWinThread::~CWinThread()
{
    if (g_thread == this) g_thread = nullptr;
}

CWinThread* AfxGetThread() { return g_thread; }
