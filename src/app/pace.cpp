// The pace of --paced: the screens that have no pace of their own get one, as idle passes a
// second. A pace is an average over time, not a wait before every pass: the passes that are
// due run at once, and only then does the thread wait, for the next one or for input,
// whichever comes first.
#include <algorithm>
#include <cmath>

#include "app/screenapp.h"
#include "mainwnd/screenwnd.h"

namespace {

// 0: the screen's own sleeps pace it (3, 5 and 7). Screen 2 steps once in 51 passes: 250
// steps a second.
const double s_dPassesPerSecond[8] = {2000, 2000, 12750, 0, 30, 0, 80, 0};

// Floating-point slack, so that a pass due on a whole millisecond is due on it.
const double s_dSlack = 1e-9;

}  // namespace

void CScreenApp::RestartPace(int nScreen)
{
    m_nPaceScreen = nScreen;
    m_dwPaceStart = ::GetTickCount();
    m_ullPacePasses = 0;
}

BOOL CScreenApp::WaitForPass()
{
    const int nScreen = m_pScreenWnd->m_nScreen;
    if (nScreen < 0 || nScreen > g_nLastScreen) return TRUE;
    const double dRate = s_dPassesPerSecond[nScreen] * m_dSpeed;
    if (!(dRate > 0)) return TRUE;
    // Passes before the greeting has closed draw nothing and go unpaced (the greeting's timer
    // comes within 50 ms): the first screen's pace starts with the show, as every other
    // screen's starts with its key.
    if (!m_pScreenWnd->m_bStarted) {
        m_nPaceScreen = -1;
        return TRUE;
    }
    if (nScreen != m_nPaceScreen) RestartPace(nScreen);

    for (;;) {
        const double dElapsed = static_cast<double>(::GetTickCount() - m_dwPaceStart);
        // Pass k (from 1) is due k/dRate seconds after the start: by t ms, floor(dRate t / 1000)
        // passes have run.
        const double dDue = std::floor(dElapsed * dRate / 1000 + s_dSlack);
        const double dDone = static_cast<double>(m_ullPacePasses);
        if (dDone < dDue) {
            // Far behind (a step slower than its pace, or a busy machine): go on from here as
            // fast as the steps allow, rather than catching up in a burst later. This pass
            // runs now and the pace counts afresh after it.
            if (dDue - dDone > dRate / 4 + 1) {
                RestartPace(nScreen);
                return TRUE;
            }
            ++m_ullPacePasses;
            return TRUE;
        }
        // A second at most, so that no pace waits without end.
        const double dWait =
            std::min(1000.0, std::ceil((dDone + 1) * 1000 / dRate - dElapsed - s_dSlack));
        const DWORD dwWait = dWait < 1 ? 1 : static_cast<DWORD>(dWait);
        if (::MsgWaitForMultipleObjects(0, nullptr, FALSE, dwWait, QS_ALLINPUT) == WAIT_OBJECT_0)
            return FALSE;
    }
}
