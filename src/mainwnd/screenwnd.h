// The main window: a borderless topmost popup over the whole screen that owns everything the
// screens draw with. Every screen is one of its member operations (src/screens/).
#pragma once

#include "gfx/framework/framework.h"
#include "motion/ball.h"
#include "sprite/sprite.h"

extern const int g_nLastScreen;
extern const double g_dPi;

class CScreenWnd : public CFrameWnd {
public:
    explicit CScreenWnd(LPCTSTR lpszClassName);
    ~CScreenWnd() override;

    // One pass of the idle pump (src/app/render_frame.cpp).
    void RenderFrame();

    // Can reach n and more (kRandMax / (kRandMax / n) >= n): callers that index limit it
    // themselves. Inline, so that a constant n divides without a division instruction
    // (screen 7 draws 2,304 a call).
    int RandomScaled(int n) { return crt::rand() / (crt::kRandMax / n); }
    void BuildAngleTable();
    // Inline: screen 1 reads 36 entries a pass.
    double SinAt(int i) { return m_sinTable[i]; }
    double CosAt(int i) { return m_cosTable[i]; }
    // sin(i) and cos(i) of i whole radians, i from 0 to 719, as the mathematics library gives
    // them: screen 0 asks for 36 a pass, of the same 720 values over and over.
    void BuildRadianTable();
    double SinOfRadians(int i) { return m_radianSin[i]; }
    double CosOfRadians(int i) { return m_radianCos[i]; }

    // The ball set (src/motion/ball_set.cpp): contact test, and one pass over the first count.
    bool BallsTouch(const CBall& a, const CBall& b);
    void MoveBalls(int count);

    // The eight screens, one step per call.
    void DrawOrbitsRadian();
    void DrawOrbitsTable();
    void DrawTwoBalls();
    void DrawHueSweep();
    void DrawBubbles();
    void DrawSprites();
    void DrawTenBalls();
    void DrawMosaic();

    int m_cxScreen;
    int m_cyScreen;
    int m_nScreen;
    bool m_bWrongResolution;
    bool m_bStarted;
    bool m_bCleared;
    double m_sinTable[3600];
    double m_cosTable[3600];
    double m_radianSin[720];
    double m_radianCos[720];
    CSprite m_sprites[13];
    CSprite* m_pSprites[13];
    CDC m_memDC;
    CBitmap m_backBitmap;
    CBrush m_redBrush;
    CBrush m_blackBrush;
    CBrush m_blueBrush;
    CPen m_blackPen;
    CBall m_balls[12];

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnTimer(UINT nIDEvent);

    DECLARE_MESSAGE_MAP()
};
