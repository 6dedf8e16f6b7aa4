#include "mainwnd/screenwnd.h"

void CScreenWnd::DrawOrbitsTable() {}
