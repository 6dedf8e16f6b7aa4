// The root of the framework's classes, and its point.
#pragma once

#include "gfx/framework/types.h"

class CObject {
public:
    CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
    virtual ~CObject() = default;
};

class CPoint : public POINT {
public:
    CPoint() = default;
    CPoint(int initX, int initY)
    {
        x = initX;
        y = initY;
    }
};
