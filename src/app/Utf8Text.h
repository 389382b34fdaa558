// The core and the resource tables hand text over as UTF-8 bytes; the widgets want QString.
#pragma once
#include <QString>
#include <string_view>

inline QString Utf8Text(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
