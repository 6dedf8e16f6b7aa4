#include "app/screen_cmdline.h"

#include <cstdlib>
#include <cstring>

CScreenCommandLineInfo::CScreenCommandLineInfo()
    : m_bPaced(FALSE), m_dSpeed(1.0), m_bSpeedFollows(FALSE)
{
}

void CScreenCommandLineInfo::ParseParam(LPCTSTR pszParam, BOOL bFlag, BOOL /*bLast*/)
{
    if (bFlag) {
        m_bSpeedFollows = FALSE;
        if (std::strcmp(pszParam, "paced") == 0) {
            m_bPaced = TRUE;
        } else if (std::strcmp(pszParam, "speed") == 0) {
            m_bPaced = TRUE;
            m_bSpeedFollows = TRUE;
        }
        return;
    }
    if (m_bSpeedFollows) {
        // What is not a positive number leaves the pace as it was.
        const double dSpeed = std::atof(pszParam);
        if (dSpeed > 0) m_dSpeed = dSpeed;
        m_bSpeedFollows = FALSE;
    }
}
