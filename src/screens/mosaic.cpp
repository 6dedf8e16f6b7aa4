#include "mainwnd/screenwnd.h"

void CScreenWnd::DrawMosaic() {}
