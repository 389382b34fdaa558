// The language of FDS 5 input files as the scenario scheme colours it: namelist group
// names, parameter names and operators, with the markers, delimiters and colours.
#pragma once
#include <cstddef>

#include "platform/Types.h"

class CMyEditTypeInfo;

namespace fds {

constexpr COLORREF kGroupColor = 0x40009C;      // red 156, green 0, blue 64
constexpr COLORREF kParameterColor = 0xFF4000;  // red 0, green 64, blue 255
constexpr COLORREF kOperatorColor = 0x0000FF;   // red 255
constexpr COLORREF kCommentColor = 0x0AA00A;    // red 10, green 160, blue 10
constexpr COLORREF kStringColor = 0x555555;     // grey 85
constexpr COLORREF kCaretLineColor = 0xB4FFFF;  // red 255, green 255, blue 180
constexpr COLORREF kNumberColor = 0x000000;

constexpr std::size_t kGroupNameCount = 30;
constexpr std::size_t kParameterNameCount = 358;  // four names stand in the list twice
constexpr std::size_t kOperatorCount = 4;

// In registration order.
extern const char* const kGroupNames[kGroupNameCount];
extern const char* const kParameterNames[kParameterNameCount];
extern const char* const kOperators[kOperatorCount];
extern const char kDelimiters[];

// Registers the three keyword classes and their keywords, the delimiters, the markers and
// the colours on `scheme`, in that order. Meant to run once on a fresh scheme: the
// classes take colour entries 20, 21 and 22.
void RegisterKeywordSet(CMyEditTypeInfo& scheme);

}  // namespace fds
