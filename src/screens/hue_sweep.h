// The hue sweep's state, for tests to read and to set.
#pragma once

int& HueSweepCounter();   // s_nHueCounter
bool& HueSweepFalling();  // s_bHueFalling
int& HueSweepRectPace();  // s_nRectPace
