// Command targets and their message maps: the table of handlers a class declares with
// BEGIN_MESSAGE_MAP, searched from the class to its bases.
#pragma once

#include "gfx/framework/cobject.h"
#include "gfx/framework/types.h"

class CCmdTarget;

using AFX_PMSG = LRESULT (*)(CCmdTarget* target, WPARAM wParam, LPARAM lParam);

// END_MESSAGE_MAP closes each table with an entry whose pfn is null. The table carries no length,
// so a walk over it has to stop at that entry.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    AFX_PMSG pfn;
};

// The base's map is reached through a function, not a pointer to the map itself. Each map is a
// static local built on the first call, so a class can name its base's map without depending on
// the order in which files initialise their statics.
struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

#define afx_msg

// The macros are laid out as the maps they build.
// clang-format off
#define DECLARE_MESSAGE_MAP()                       \
protected:                                          \
    static const AFX_MSGMAP* GetThisMessageMap();   \
    const AFX_MSGMAP* GetMessageMap() const override;

// Opens a function body and an array that END_MESSAGE_MAP must close, with nothing but ON_WM_
// entries between them. The entries' lambdas sit inside a member function, so they can call
// handlers that are protected or private in theClass, and they find that class through the
// ThisClass alias.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                      \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                 \
    {                                                                               \
        using ThisClass [[maybe_unused]] = theClass;                                \
        using TheBaseClass = baseClass;                                             \
        static const AFX_MSGMAP_ENTRY messageEntries[] = {

// If baseClass declares no map of its own, the name resolves to the one it inherits, so the chain
// skips that class without a gap.
#define END_MESSAGE_MAP()                                                           \
            {0, nullptr}};                                                          \
        static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap,     \
                                              &messageEntries[0]};                  \
        return &messageMap;                                                         \
    }

// Each entry unpacks the message's parameters and calls the handler of the class the map
// belongs to.
#define ON_WM_KEYDOWN()                                                                    \
    {WM_KEYDOWN, [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {                        \
         static_cast<ThisClass*>(t)->OnKeyDown(static_cast<UINT>(w),                       \
                                                static_cast<UINT>(l & 0xFFFF),             \
                                                static_cast<UINT>((l >> 16) & 0xFFFF));    \
         return 0;                                                                         \
     }},
#define ON_WM_TIMER()                                                                      \
    {WM_TIMER, [](CCmdTarget* t, WPARAM w, LPARAM) -> LRESULT {                            \
         static_cast<ThisClass*>(t)->OnTimer(static_cast<UINT>(w));                        \
         return 0;                                                                         \
     }},
// The position is packed as two signed 16-bit halves, x low and y high. The casts to short keep
// the sign: an lParam of 0x0005FFFE gives x = -2 and y = 5, where a plain mask would give x =
// 65534.
#define ON_WM_LBUTTONDOWN()                                                                \
    {WM_LBUTTONDOWN, [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {                    \
         static_cast<ThisClass*>(t)->OnLButtonDown(                                        \
             static_cast<UINT>(w), CPoint(static_cast<short>(l & 0xFFFF),                  \
                                          static_cast<short>((l >> 16) & 0xFFFF)));        \
         return 0;                                                                         \
     }},
#define ON_WM_NCDESTROY()                                                                  \
    {WM_NCDESTROY, [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT {                          \
         static_cast<ThisClass*>(t)->OnNcDestroy();                                        \
         return 0;                                                                         \
     }},
// clang-format on

class CCmdTarget : public CObject {
public:
    CCmdTarget() = default;

protected:
    static const AFX_MSGMAP* GetThisMessageMap();
    // Virtual, so that a search begun in this base class starts at the map of the object's real
    // class. A class without DECLARE_MESSAGE_MAP answers with its nearest base's map.
    virtual const AFX_MSGMAP* GetMessageMap() const;
    // The first entry for the message in this object's map or its bases' maps.
    [[nodiscard]] const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;
};
