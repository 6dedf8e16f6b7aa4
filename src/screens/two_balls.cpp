#include "mainwnd/screenwnd.h"

void CScreenWnd::DrawTwoBalls() {}
