#include "mainwnd/screenwnd.h"

void CScreenWnd::DrawOrbitsRadian() {}
