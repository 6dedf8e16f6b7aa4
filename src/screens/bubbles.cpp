#include "mainwnd/screenwnd.h"

void CScreenWnd::DrawBubbles() {}
