#include "mainwnd/screenwnd.h"

void CScreenWnd::DrawSprites() {}
