// The bubble rain's state, and its step on a context of the caller's choosing, for tests.
#pragma once

#include "colour/hslcolor.h"
#include "gfx/framework/framework.h"

class CScreenWnd;

constexpr int g_nBubbles = 3500;

// What DrawBubbles does inside the client-area context that it opens and releases.
void DrawBubblesOn(CScreenWnd& wnd, CDC& dc);

const CPoint* BubblePositions();   // s_ptBubble
const CHslColor* BubbleColours();  // s_clrBubble
int BubbleWrapCounter();           // s_nWrap
