// The pace of --paced: the screens that have no pace of their own get one, as idle passes a
// second. A pace is an average over time, not a wait before every pass: the passes that are
// due run at once, and only then does the thread wait, for input or until the next pass is
// due, but no sooner than the display's next frame: nobody sees a pass before then, so the
// passes due meanwhile run together at the frame, one wake-up a frame instead of one a
// millisecond.
#include <algorithm>
#include <cmath>

#include "app/screenapp.h"
#include "mainwnd/screenwnd.h"

namespace {

// Screen 2 draws one step in this many passes (RenderFrame), and takes 250 steps a second.
const int s_nTwoBallsPassesPerStep = 51;
const double s_dTwoBallsStepsPerSecond = 250;

// 0: the screen's own sleeps pace it (3, 5 and 7).
// clang-format off
const double s_dPassesPerSecond[8] = {
    2000, 2000, s_dTwoBallsStepsPerSecond * s_nTwoBallsPassesPerStep, 0, 30, 0, 80, 0};
// clang-format on

// Floating-point slack, so that a pass due on a whole millisecond is due on it.
const double s_dSlack = 1e-9;

}  // namespace

void CScreenApp::RestartPace(int nScreen)
{
    m_nPaceScreen = nScreen;
    m_dwPaceStart = ::GetTickCount();
    m_ullPacePasses = 0;
    // The display's frames a second (0 or 1: the device's default, which it does not say).
    CClientDC dc(m_pScreenWnd);
    m_nFramesPerSecond = dc.GetDeviceCaps(VREFRESH);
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
        // Pass k (from 1) is due (k - 1)/dRate seconds after the start, so a screen's first
        // pass, with the clear that shows that its key was taken, runs at once. The clock counts
        // whole milliseconds, and the passes due within the current one run in it: before t ms,
        // exactly ceil(dRate t / 1000) passes have run (rate x T before T seconds).
        const double dDue = std::ceil((dElapsed + 1) * dRate / 1000 - s_dSlack);
        const double dDone = static_cast<double>(m_ullPacePasses);
        if (dDone < dDue) {
            // Far behind (a step slower than its pace, or a busy machine): go on from here as
            // fast as the steps allow, rather than catching up in a burst later. This pass
            // runs now as the first of a fresh count.
            if (dDue - dDone > dRate / 4 + 1) {
                RestartPace(nScreen);
                m_ullPacePasses = 1;
                return TRUE;
            }
            ++m_ullPacePasses;
            return TRUE;
        }
        // Until the millisecond in which the next pass falls due, or the first whole
        // millisecond of the display's next frame (frames counted from the pace's start) if
        // that comes later and the display says its frames; a second at most, so that no pace
        // waits without end.
        const double dDueMs = std::floor(dDone * 1000 / dRate + s_dSlack);
        double dUntilMs = dDueMs;
        if (m_nFramesPerSecond > 1) {
            const double dFrames = m_nFramesPerSecond;
            const double dNextFrame = std::floor(dElapsed * dFrames / 1000 + s_dSlack) + 1;
            dUntilMs = std::max(dDueMs, std::ceil(dNextFrame * 1000 / dFrames - s_dSlack));
        }
        const double dWait = std::min(1000.0, dUntilMs - dElapsed);
        const DWORD dwWait = dWait < 1 ? 1 : static_cast<DWORD>(dWait);
        if (::MsgWaitForMultipleObjects(0, nullptr, FALSE, dwWait, QS_ALLINPUT) == WAIT_OBJECT_0)
            return FALSE;
    }
}
