#include "mainwnd/screenwnd.h"

void CScreenWnd::DrawTenBalls() {}
