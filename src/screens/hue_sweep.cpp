#include "mainwnd/screenwnd.h"

void CScreenWnd::DrawHueSweep() {}
