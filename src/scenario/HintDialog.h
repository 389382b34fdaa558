// The hint: a one-line pale-yellow strip beside the caret showing the parameters of the
// completion entry just typed. The view decides when it shows and where; the hint sizes
// itself to its text and paints itself.
#pragma once
#include <string>

#include "platform/Types.h"

class IDeviceContext;
class IHintPopup;

class CHintDialog {
 public:
  static constexpr COLORREF kBackground = 0x96FFFF;  // red 255, green 255, blue 150
  static constexpr int kHeight = 20;
  // The popup's height: the editor's characters and a little room.
  static int Height();
  static constexpr int kExtraWidth = 5;

  // Takes the hint window of the view's host (it may have none).
  void Create(IHintPopup* popup);
  void Destroy();

  // Puts the hint at `place` (view client coordinates; only its top-left corner counts
  // once the hint has a text) with `text`, or with its old text when `text` is empty,
  // and shows it sized to the text.
  void Show(const RECT& place, const std::string& text);
  void Hide();
  bool IsVisible() const;
  RECT GetWindowRect() const;

  const std::string& Text() const { return m_strText; }
  const RECT& Place() const { return m_rcPlace; }

  // Fills the client area with the background colour and writes the text at its top-left.
  void OnPaint(IDeviceContext& dc, const RECT& client) const;

 private:
  void SizeToText();

  IHintPopup* m_pPopup = nullptr;
  RECT m_rcPlace{};
  std::string m_strText;
};
