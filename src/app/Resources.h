// The program's resources as data: menu, accelerators, toolbar, strings. The frame is
// built from these tables and nothing else, so what a user sees can be checked here.
#pragma once
#include <string_view>
#include <vector>

#include "platform/Types.h"
#include "scenario/CinderDoc.h"  // the launch commands
#include "view/CommandIds.h"

// The program's own command beside the framework's: wrapping long lines at the window's
// width, a toggle in the View menu.
enum : UINT { ID_VIEW_WORD_WRAP = 32790 };
// Keys of the zoom accelerators: '=' and '-' of the main block, '+' of the number pad.
enum : UINT { VK_ADD = 0x6B, VK_OEM_PLUS = 0xBB, VK_OEM_MINUS = 0xBD };
// The edit font's size and face: larger, smaller, back to the default, the font dialog.
enum : UINT {
  ID_VIEW_ZOOM_IN = 32800,
  ID_VIEW_ZOOM_OUT = 32801,
  ID_VIEW_ZOOM_RESET = 32802,
  ID_VIEW_FONT = 32803,
};

enum : int {
  IDR_MAINFRAME = 128,  // menu, accelerators, toolbar, document string
  IDD_ABOUTBOX = 100,
  IDI_ABOUT1 = 136,
  IDI_ABOUT2 = 138,
  AFX_IDS_APP_TITLE = 57344,
  AFX_IDS_IDLEMESSAGE = 57345,
};

// Shows the log panel of the followed run.
enum : UINT { ID_VIEW_RUN_LOG = 32782 };
// Shows the result curves panel (结果曲线).
enum : UINT { ID_VIEW_CURVES = 32840 };
// The scenario check (F7), in the 模拟 menu before the run commands it guards.
enum : UINT { ID_SCENARIO_CHECK = 32784 };
// The 三维视图 panel, in the 查看 menu.
enum : UINT { ID_VIEW_THREE_D = 32850 };

struct MenuItem {
  UINT id;  // 0: separator
  std::string_view text;
  bool grayed = false;
};
struct MenuPopup {
  std::string_view text;
  std::vector<MenuItem> items;
};
const std::vector<MenuPopup>& MainMenu();  // menu 128

// Accelerator modifiers.
enum : BYTE { FSHIFT = 0x04, FCONTROL = 0x08, FALT = 0x10 };
struct Accelerator {
  BYTE modifiers;
  UINT vk;
  UINT id;
};
const std::vector<Accelerator>& MainAccelerators();  // accelerator table 128

// Toolbar 128, left to right; 0 is a separator.
const std::vector<UINT>& MainToolbar();
constexpr int kToolbarButtonSize = 16;

// The string of a command: status-bar prompt, then "\n" and the tooltip. Empty when the
// command has none.
std::string_view CommandString(UINT id);
std::string_view CommandPrompt(UINT id);
std::string_view CommandTooltip(UINT id);

// Other strings by number (application title, idle prompt, indicators); empty if none.
std::string_view LoadString(UINT id);

// The status bar's panes: the message pane (0), then the lock indicators.
const std::vector<UINT>& StatusIndicators();

// The document string: frame title, default name, new-file name, filter, extension,
// file-type identifier and name, separated by "\n".
std::string_view DocumentString();
enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId,
                      regFileTypeName };
std::string_view DocumentSubString(DocStringIndex index);

// The framework's name for a document never saved.
constexpr std::string_view kUntitledName = "无标题";
