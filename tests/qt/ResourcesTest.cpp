// The menu, accelerator, toolbar and string tables as the user must see them, and the
// frame built from them.
#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QMenuBar>
#include <QToolBar>
#include <string>

#include "app/AboutDialog.h"
#include "app/Version.h"
#include "app/CinderApp.h"
#include "app/MainFrame.h"
#include "app/Resources.h"
#include "QtTestUtil.h"

namespace {

// One expected menu entry. The text is the whole label in UTF-8, with the "&" mnemonic and, after
// a tab, the shortcut as shown to the user, so changing either one changes the expected value. A
// separator has an empty text.
struct ExpectedItem {
  UINT id;
  const char* text;
};
// One expected top-level menu. Its entries are compared by index, so their order matters as much
// as their contents.
struct ExpectedPopup {
  const char* title;
  std::vector<ExpectedItem> items;  // id 0: separator
};

// Checked twice: against the menu table itself and against the actions of a created frame. An
// entry added here must therefore stand at the same position in MainMenu(), or every comparison
// after it in that popup is shifted. The recent-file test also takes the length of the first
// popup, 11 entries with separators, as its size when no recent file is listed.
const std::vector<ExpectedPopup> kMenu = {
    {"文件(&F)",
     {{57600, "新建(&N)\tCtrl+N"}, {57601, "打开(&O)...\tCtrl+O"}, {57603, "保存(&S)\tCtrl+S"},
      {57604, "另存为(&A)..."}, {0, ""}, {57607, "打印(&P)...\tCtrl+P"},
      {57606, "打印设置(&R)..."}, {0, ""}, {57616, "最近文件"}, {0, ""}, {57665, "退出(&X)"}}},
    {"编辑(&E)",
     {{57643, "撤消(&U)\tCtrl+Z"}, {57644, "重做(&R)\tCtrl+Y"}, {0, ""}, {57635, "剪切(&T)\tCtrl+X"},
      {57634, "复制(&C)\tCtrl+C"}, {57637, "粘贴(&P)\tCtrl+V"}, {57642, "全选(&A)\tCtrl+A"},
      {0, ""}, {57636, "查找(&F)\tCtrl+F"}, {57641, "替换(&R)\tCtrl+H"},
      // Not in the original menu: moving through the scenario by its IDs.
      {0, ""}, {32860, "转到定义(&D)\tF12"}, {32861, "查找引用(&G)\tShift+F12"},
      {32862, "重命名(&M)...\tCtrl+Shift+R"}}},
    // The 3D view, the outline, zoom and the font dialog are not in the original menu.
    {"查看(&V)",
     {{59392, "工具栏(&T)"}, {59393, "状态栏(&S)"}, {32790, "自动换行"}, {32850, "三维视图(&3)"},
      {32863, "大纲(&L)"}, {0, ""},
      {32800, "放大(&I)\tCtrl+="}, {32801, "缩小(&O)\tCtrl+-"}, {32802, "默认大小(&D)\tCtrl+0"},
      {32803, "字体(&N)..."}}},
    // Not in the original menu: the scenario check, the run commands with stopping and the
    // run's log
    // and the result curves.
    {"模拟(&R)",
     {{32784, "检查场景(&K)\tF7"}, {0, ""}, {32776, "运行 FDS5(&R)"},
      {32780, "用 SmokeView 查看结果(&V)"}, {0, ""}, {32781, "停止模拟(&S)"}, {0, ""},
      {32831, "提交到集群(&C)..."}, {32832, "停止集群作业(&J)"}, {32833, "取回集群结果(&G)"},
      {0, ""}, {32830, "模拟设置(&T)..."}, {0, ""},
      {32782, "模拟日志(&L)"}, {32840, "结果曲线(&U)"}}},
    {"帮助(&H)", {{57664, "关于 Scorchpad(&A)..."}}},
};

TEST(Resources, MainMenuTable) {
  const auto& menu = MainMenu();
  // The sizes are asserted, not just expected, because the loops index both tables with the same
  // counter; a shorter table would be read past its end.
  ASSERT_EQ(kMenu.size(), menu.size());
  for (size_t p = 0; p < kMenu.size(); ++p) {
    SCOPED_TRACE(kMenu[p].title);
    EXPECT_EQ(kMenu[p].title, menu[p].text);
    ASSERT_EQ(kMenu[p].items.size(), menu[p].items.size());
    for (size_t i = 0; i < kMenu[p].items.size(); ++i) {
      EXPECT_EQ(kMenu[p].items[i].id, menu[p].items[i].id);
      EXPECT_EQ(kMenu[p].items[i].text, menu[p].items[i].text);
      // Both sides are booleans, so this checks two things: the recent-file placeholder is grayed
      // in the table, and no other entry is.
      EXPECT_EQ(kMenu[p].items[i].id == 57616, menu[p].items[i].grayed);
    }
  }
}

TEST(Resources, AcceleratorTable) {
  struct Key {
    const char* keys;
    UINT id;
  };
  // Compared position by position, so the order is part of the check. One command may have several
  // keys: 57643 is reached by Ctrl+Z and by Alt+Backspace, each with its own row.
  const Key expected[] = {
      {"Ctrl+A", 57642}, {"Ctrl+C", 57634}, {"Ctrl+Ins", 57634}, {"Ctrl+F", 57636},
      {"Ctrl+H", 57641}, {"Ctrl+N", 57600}, {"Ctrl+O", 57601}, {"Ctrl+P", 57607},
      {"Ctrl+S", 57603}, {"Ctrl+V", 57637}, {"Shift+Ins", 57637}, {"Ctrl+X", 57635},
      {"Shift+Del", 57635}, {"Ctrl+Z", 57643}, {"Alt+Backspace", 57643}, {"Ctrl+Y", 57644},
      {"F6", 57680},
      {"Shift+F6", 57681},
      {"F7", 32784},
      {"F12", 32860},
      {"Shift+F12", 32861},
      {"Ctrl+Shift+R", 32862},
      {"Ctrl+=", 32800},
      {"Ctrl++", 32800},
      {"Ctrl+-", 32801},
      {"Ctrl+0", 32802},
  };
  const auto& table = MainAccelerators();
  ASSERT_EQ(std::size(expected), table.size());
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(expected[i].keys);
    // Both sides are compared as QKeySequence, so the spelling of the key does not matter, only
    // the combination that AcceleratorKey makes from the table's modifiers and virtual key.
    EXPECT_EQ(QKeySequence(Q(expected[i].keys)), AcceleratorKey(table[i].modifiers, table[i].vk));
    EXPECT_EQ(expected[i].id, table[i].id);
  }
}

TEST(Resources, ToolbarAndCommandStrings) {
  // Zeros stand for separators, here at indexes 3 and 7. The parentheses around the vector are
  // needed because the preprocessor would otherwise take the commas inside the braces for macro
  // argument separators.
  EXPECT_EQ((std::vector<UINT>{57600, 57601, 57603, 0, 57635, 57634, 57637, 0, 32776, 32780,
                               32781}),
            MainToolbar());
  // The texts of one command: the prompt ends up as the action's status tip, the tip as its
  // tooltip, as the frame test checks for the toolbar.
  struct Str {
    UINT id;
    const char* prompt;
    const char* tip;
  };
  // Looked up by id, so the order of these rows is free, unlike in the menu and key tables. The
  // recent-file ids have a prompt but an empty tooltip.
  const Str strings[] = {
      {32776, "运行FDS5", "FDS5"},
      {32780, "运行SmokeView查看结果", "SmokeView"},
      {32781, "在输出文件夹中写入 CHID.stop，让 FDS5 写出重启文件后结束", "停止模拟"},
      {32782, "显示正在跟随的模拟的输出日志", "模拟日志"},
      {32840, "显示热释放速率和装置的结果曲线，以及输入设计的热释放速率", "结果曲线"},
      {32784, "检查场景文件中的错误、未定义的 ID 和网格问题", "检查场景"},
      {32850, "在三维视图中显示场景的网格、障碍物、洞、通风口和设备", "三维视图"},
      {57600, "建立新文档", "新建"},
      {57601, "打开一个现有文档", "打开"},
      {57603, "保存活动文档", "保存"},
      {57604, "将活动文档以一个新文件名保存", "另存为"},
      {57606, "改变打印机及打印选项", "打印设置"},
      {57607, "打印活动文档", "打印"},
      {57616, "打开该文档", ""},
      {57631, "打开该文档", ""},
      {57634, "复制被选对象并将其置于剪贴板上", "复制"},
      {57635, "剪切被选对象并将其置于剪贴板上", "剪切"},
      {57636, "查找指定的正文", "查找"},
      {57637, "插入剪贴板内容", "粘贴"},
      {57641, "用不同的正文替换指定的正文", "替换"},
      {57642, "选择整个文档", "选择全部"},
      {57643, "撤消最后一步操作", "撤消"},
      {57644, "重做最后一步撤消的操作", "重做"},
      {57664, "显示程序信息，版本号和版权", "关于"},
      {57665, "退出应用程序；提示保存文档", "退出"},
      {57680, "切换到下一个窗格", "下一窗格"},
      {57681, "切换回前一个窗格", "前一窗格"},
      {59392, "显示或隐藏工具栏", "显隐工具栏"},
      {59393, "显示或隐藏状态栏", "显隐状态栏"},
  };
  for (const Str& s : strings) {
    SCOPED_TRACE(s.id);
    EXPECT_EQ(s.prompt, CommandPrompt(s.id));
    EXPECT_EQ(s.tip, CommandTooltip(s.id));
  }
  EXPECT_EQ("Scorchpad", LoadString(57344));
  // Only required to be non-empty here; the frame test expects this same string in the first
  // status pane.
  EXPECT_FALSE(LoadString(57345).empty());
  // The first entry, 0, is the prompt pane and the other three are the lock panes, which gives the
  // four panes the frame test counts.
  EXPECT_EQ((std::vector<UINT>{0, 59137, 59138, 59139}), StatusIndicators());
  EXPECT_EQ("大写", LoadString(59137));
  EXPECT_EQ("数字", LoadString(59138));
  EXPECT_EQ("滚动", LoadString(59139));
  EXPECT_EQ("Scorchpad", DocumentSubString(windowTitle));
  EXPECT_EQ("", DocumentSubString(docName));
  EXPECT_EQ("fds", DocumentSubString(fileNewName));
  EXPECT_EQ("fds文件(*.fds)", DocumentSubString(filterName));
  EXPECT_EQ(".fds", DocumentSubString(filterExt));
  EXPECT_EQ("FDS.Document", DocumentSubString(regFileTypeId));
  EXPECT_EQ("FDS Document", DocumentSubString(regFileTypeName));
  // Qt separates the filters of a file dialog with ";;", so this one string offers two choices,
  // the document filter first.
  EXPECT_EQ(QString::fromUtf8("fds文件(*.fds);;所有文件 (*)"), FileDialogFilter());
}

// The frame shows what the tables say; commands without a handler are greyed.
TEST(MainFrame, BuiltFromTheTables) {
  CMainFrame frame;
  std::vector<UINT> executed;
  // Only two commands count as enabled for the router, so the checks below can tell what the frame
  // takes from the router from what it decides itself. Executed ids are collected in order.
  frame.SetRouter({.isEnabled = [](UINT id) { return id == 57600 || id == 57601; },
                   .execute = [&](UINT id) { executed.push_back(id); }});
  ASSERT_TRUE(frame.Create());

  QList<QAction*> bar = frame.menuBar()->actions();
  ASSERT_EQ(int(kMenu.size()), bar.size());
  for (int p = 0; p < bar.size(); ++p) {
    EXPECT_EQ(Q(kMenu[p].title), bar[p]->text());
    // Popup(p) follows the menu bar's order, so the same index serves the bar, the popup and the
    // expected table.
    QList<QAction*> items = frame.Popup(p)->actions();
    ASSERT_EQ(int(kMenu[p].items.size()), items.size());
    for (int i = 0; i < items.size(); ++i) {
      if (kMenu[p].items[i].id == 0) {
        EXPECT_TRUE(items[i]->isSeparator());
        continue;
      }
      EXPECT_EQ(Q(kMenu[p].items[i].text), items[i]->text());
      // Compares pointers: the action found by id must be the very object in the menu, so that
      // enabling or checking it through Action() also changes the menu entry.
      EXPECT_EQ(frame.Action(kMenu[p].items[i].id), items[i]);
    }
  }
  // Enabled states are brought up to date here, so this call has to come before the checks that
  // follow.
  frame.UpdateCommandUI();
  EXPECT_TRUE(frame.Action(57600)->isEnabled());
  EXPECT_FALSE(frame.Action(57616)->isEnabled());  // the empty recent-file list
  EXPECT_FALSE(frame.Action(57634)->isEnabled());  // nobody copies yet
  // The router answers false for this id, yet the action is enabled: the frame handles the toolbar
  // toggle itself.
  EXPECT_TRUE(frame.Action(59392)->isEnabled());
  EXPECT_TRUE(frame.Action(59392)->isCheckable());

  // Several keys for one command, and the pane keys that reach nobody.
  EXPECT_EQ((QList<QKeySequence>{QKeySequence(Q("Ctrl+C")), QKeySequence(Q("Ctrl+Ins"))}),
            frame.Action(57634)->shortcuts());
  EXPECT_EQ(QKeySequence(Q("F6")), frame.Action(57680)->shortcut());
  EXPECT_FALSE(frame.Action(57680)->isEnabled());
  EXPECT_FALSE(frame.Action(57681)->isEnabled());
  // Both pane actions are disabled, so triggering them must not reach execute. Of the three
  // triggers only the last is recorded, leaving exactly one id in the list.
  frame.Action(57680)->trigger();
  frame.Action(57681)->trigger();
  frame.Action(57600)->trigger();
  EXPECT_EQ(std::vector<UINT>{57600}, executed);

  // Toolbar: ten slots and the stop button, 16 × 16 pictures, tooltips and status prompts.
  QList<QAction*> tools = frame.ToolBar()->actions();
  // Asserted because the loop indexes MainToolbar() by the action's position and the checks after
  // it use fixed positions: 8 and 9 are the two run commands, 10 is the stop button.
  ASSERT_EQ(11, tools.size());
  for (int i = 0; i < tools.size(); ++i) {
    UINT id = MainToolbar()[size_t(i)];
    if (id == 0) {
      EXPECT_TRUE(tools[i]->isSeparator());
      continue;
    }
    EXPECT_FALSE(tools[i]->icon().isNull());
    // value(0) gives an invalid size when the icon lists none, so such an icon fails the
    // comparison instead of causing an out-of-range access.
    EXPECT_EQ(QSize(16, 16), tools[i]->icon().availableSizes().value(0));
  }
  EXPECT_EQ("FDS5", tools[8]->toolTip());
  EXPECT_EQ(Q("运行FDS5"), tools[8]->statusTip());
  EXPECT_EQ("SmokeView", tools[9]->toolTip());
  EXPECT_EQ(Q("运行SmokeView查看结果"), tools[9]->statusTip());
  EXPECT_EQ(Q("停止模拟"), tools[10]->toolTip());
  EXPECT_TRUE(tools[10]->statusTip().contains("CHID.stop"));
  EXPECT_FALSE(tools[10]->isEnabled());  // no run is followed
  EXPECT_TRUE(frame.ToolBar()->isMovable());

  // Status bar: idle prompt, and the lock panes empty while the locks are off.
  QStringList panes = frame.PaneTexts();
  ASSERT_EQ(4, panes.size());
  EXPECT_EQ(QString::fromUtf8(LoadString(57345).data()), panes[0]);
  EXPECT_EQ("", panes[1]);

  // The view toggles hide the bars and check their items.
  frame.show();
  frame.Action(59392)->trigger();
  EXPECT_FALSE(frame.ToolBar()->isVisible());
  EXPECT_FALSE(frame.Action(59392)->isChecked());
  frame.Action(59392)->trigger();
  EXPECT_TRUE(frame.ToolBar()->isVisible());
  EXPECT_TRUE(frame.Action(59392)->isChecked());
}

TEST(MainFrame, RecentFilesTakeThePlaceholdersPlace) {
  CMainFrame frame;
  QStringList recent{"&1 /a.fds", "&2 /b.fds"};
  std::vector<UINT> executed;
  // The list is captured by reference, so a later change to it is seen at the next
  // UpdateRecentFileMenu() without setting the router again.
  frame.SetRouter({.isEnabled = [](UINT) { return true; },
                   .execute = [&](UINT id) { executed.push_back(id); },
                   .recentFiles = [&] { return recent; },
                   .recentPrompts = [] { return QStringList{"/a.fds", "/b.fds"}; }});
  ASSERT_TRUE(frame.Create());
  frame.UpdateRecentFileMenu();
  QList<QAction*> items = frame.Popup(0)->actions();
  // The placeholder stays in the popup but is hidden, and the files follow it directly. It has
  // index 8 in the expected table, so the two files land at 9 and 10 and the separator moves to
  // 11.
  int at = int(items.indexOf(frame.Action(57616)));
  EXPECT_FALSE(items[at]->isVisible());
  EXPECT_EQ("&1 /a.fds", items[at + 1]->text());
  EXPECT_EQ("&2 /b.fds", items[at + 2]->text());
  EXPECT_EQ("/b.fds", items[at + 2]->statusTip());
  EXPECT_TRUE(items[at + 3]->isSeparator());
  items[at + 2]->trigger();
  // A file's command id is the placeholder's id plus its zero-based place in the list: the second
  // file gives 57616 + 1 = 57617.
  EXPECT_EQ(std::vector<UINT>{57617}, executed);

  recent.clear();
  frame.UpdateRecentFileMenu();
  EXPECT_TRUE(frame.Action(57616)->isVisible());
  // The count is back to that of the table, so the file entries must be removed, not merely hidden
  // as the placeholder was.
  EXPECT_EQ(int(kMenu[0].items.size()), frame.Popup(0)->actions().size());
}

// The About box: its caption, the product name beside the first of two pictures, the
// version and copyright, and OK.
TEST(AboutBox, CaptionNameIconsAndOk) {
  // The dialog is never run modally; its widgets are inspected directly and the button is clicked
  // from code.
  CAboutDialog dlg;
  EXPECT_EQ(Q("关于 Scorchpad"), dlg.windowTitle());
  EXPECT_EQ(9, dlg.font().pointSize());
  EXPECT_TRUE(dlg.font().families().contains(Q("宋体")));
  int pictures = 0;
  bool name = false;
  for (QLabel* l : dlg.findChildren<QLabel*>()) {
    // A label without a picture returns a null pixmap, so text labels are not counted.
    if (!l->pixmap().isNull()) ++pictures;
    if (l->text() == "Scorchpad") name = true;
  }
  EXPECT_EQ(2, pictures);
  EXPECT_TRUE(name);
  // The version the build stamped (what "--version" prints too) and a copyright line.
  auto* version = dlg.findChild<QLabel*>("version");
  // Found by object name, so renaming the label in the dialog breaks this lookup. The assertion
  // stops the test before a null pointer is used.
  ASSERT_NE(nullptr, version);
  EXPECT_EQ(Q("版本 ") + QString::fromUtf8(ScorchpadVersion()), version->text());
  EXPECT_FALSE(QString::fromUtf8(ScorchpadVersion()).isEmpty());
  auto* copyright = dlg.findChild<QLabel*>("copyright");
  ASSERT_NE(nullptr, copyright);
  // Only the start is compared, which leaves the rest of the line free to change.
  EXPECT_TRUE(copyright->text().startsWith(Q("版权所有 ©"))) << copyright->text().toStdString();
  QList<QPushButton*> buttons = dlg.findChildren<QPushButton*>();
  ASSERT_EQ(1, buttons.size());
  EXPECT_EQ(Q("确定"), buttons[0]->text());
  EXPECT_TRUE(buttons[0]->isDefault());
  buttons[0]->click();
  // A new QDialog has the result Rejected, so Accepted here shows that the click went through
  // accept().
  EXPECT_EQ(QDialog::Accepted, dlg.result());
}

}  // namespace
