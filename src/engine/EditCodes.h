// The small numbers the document and its views pass each other. Their values are fixed
// (they are stored in schemes and settings and compared across the engine), so every call
// site names them instead of writing the number.
#pragma once

// What UpdateViews is asked to refresh.
enum : int {
  UV_REPAINT = 1,        // repaint only; the layout stands
  UV_RELAYOUT = 2,       // the layout changed (metrics, margins)
  UV_SAME_LINES = 4,     // lines first..last changed, the line count did not
  UV_LINES_CHANGED = 8,  // lines from `first` on changed and the line count with them
  UV_ALL = 16,           // everything
};

// Word wrap (the document's m_nWrapMode, SetWrapMode, a scheme's wrapMode).
enum : int {
  WRAP_NONE = 0,
  WRAP_WINDOW = 1,   // at the text area's width in pixels
  WRAP_COLUMNS = 2,  // at a fixed number of columns
};

// Line-break types (the document's m_nEolType).
enum : int {
  EOL_CRLF = 0,
  EOL_LF = 1,
  EOL_CR = 2,
};

// A forced encoding of 0 lets the loader detect it; the others are ENC_ANSI, ENC_UTF8,
// ENC_UTF16LE and ENC_UTF16BE of engine/FileCodec.h.
enum : int { ENC_DETECT = 0 };

// PlaceCaret(x, updateColumn, updatePreferred): whether the caret's visual column and the
// x a vertical move aims at follow the new place.
enum : int {
  PC_KEEP = 0,
  PC_UPDATE = 1,
};
