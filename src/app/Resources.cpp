#include "app/Resources.h"

#include "scenario/CinderView.h"  // the navigation commands

#include <utility>

#include "app/RunSetup.h"

const std::vector<MenuPopup>& MainMenu() {
  static const std::vector<MenuPopup> menu = {
      {"文件(&F)",
       {{ID_FILE_NEW, "新建(&N)\tCtrl+N"},
        {ID_FILE_OPEN, "打开(&O)...\tCtrl+O"},
        {ID_FILE_SAVE, "保存(&S)\tCtrl+S"},
        {ID_FILE_SAVE_AS, "另存为(&A)..."},
        {0, ""},
        {ID_FILE_PRINT, "打印(&P)...\tCtrl+P"},
        {ID_FILE_PRINT_SETUP, "打印设置(&R)..."},
        {0, ""},
        {ID_FILE_MRU_FILE1, "最近文件", true},
        {0, ""},
        {ID_APP_EXIT, "退出(&X)"}}},
      {"编辑(&E)",
       {{ID_EDIT_UNDO, "撤消(&U)\tCtrl+Z"},
        {ID_EDIT_REDO, "重做(&R)\tCtrl+Y"},
        {0, ""},
        {ID_EDIT_CUT, "剪切(&T)\tCtrl+X"},
        {ID_EDIT_COPY, "复制(&C)\tCtrl+C"},
        {ID_EDIT_PASTE, "粘贴(&P)\tCtrl+V"},
        {ID_EDIT_SELECT_ALL, "全选(&A)\tCtrl+A"},
        {0, ""},
        {ID_EDIT_FIND, "查找(&F)\tCtrl+F"},
        {ID_EDIT_REPLACE, "替换(&R)\tCtrl+H"},
        {0, ""},
        {ID_NAV_DEFINITION, "转到定义(&D)\tF12"},
        {ID_NAV_REFERENCES, "查找引用(&G)\tShift+F12"},
        {ID_NAV_RENAME, "重命名(&M)...\tCtrl+Shift+R"}}},
      {"查看(&V)",
       {{ID_VIEW_TOOLBAR, "工具栏(&T)"},
        {ID_VIEW_STATUS_BAR, "状态栏(&S)"},
        {ID_VIEW_WORD_WRAP, "自动换行"},
        {ID_VIEW_THREE_D, "三维视图(&3)"},
        {ID_VIEW_OUTLINE, "大纲(&L)"},
        {0, ""},
        {ID_VIEW_ZOOM_IN, "放大(&I)\tCtrl+="},
        {ID_VIEW_ZOOM_OUT, "缩小(&O)\tCtrl+-"},
        {ID_VIEW_ZOOM_RESET, "默认大小(&D)\tCtrl+0"},
        {ID_VIEW_FONT, "字体(&N)..."}}},
      {"模拟(&R)",
       {{ID_SCENARIO_CHECK, "检查场景(&K)\tF7"},
        {0, ""},
        {ID_RUN_FDS, "运行 FDS5(&R)"},
        {ID_RUN_SMOKEVIEW, "用 SmokeView 查看结果(&V)"},
        {0, ""},
        {ID_RUN_STOP, "停止模拟(&S)"},
        {0, ""},
        {ID_RUN_CLUSTER_SUBMIT, "提交到集群(&C)..."},
        {ID_RUN_CLUSTER_STOP, "停止集群作业(&J)"},
        {ID_RUN_CLUSTER_FETCH, "取回集群结果(&G)"},
        {0, ""},
        {ID_RUN_SETTINGS, "模拟设置(&T)..."},
        {0, ""},
        {ID_VIEW_RUN_LOG, "模拟日志(&L)"},
        {ID_VIEW_CURVES, "结果曲线(&U)"}}},
      {"帮助(&H)", {{ID_APP_ABOUT, "关于 Scorchpad(&A)..."}}},
  };
  return menu;
}

const std::vector<Accelerator>& MainAccelerators() {
  static const std::vector<Accelerator> table = {
      {FCONTROL, 'A', ID_EDIT_SELECT_ALL},
      {FCONTROL, 'C', ID_EDIT_COPY},
      {FCONTROL, VK_INSERT, ID_EDIT_COPY},
      {FCONTROL, 'F', ID_EDIT_FIND},
      {FCONTROL, 'H', ID_EDIT_REPLACE},
      {FCONTROL, 'N', ID_FILE_NEW},
      {FCONTROL, 'O', ID_FILE_OPEN},
      {FCONTROL, 'P', ID_FILE_PRINT},
      {FCONTROL, 'S', ID_FILE_SAVE},
      {FCONTROL, 'V', ID_EDIT_PASTE},
      {FSHIFT, VK_INSERT, ID_EDIT_PASTE},
      {FCONTROL, 'X', ID_EDIT_CUT},
      {FSHIFT, VK_DELETE, ID_EDIT_CUT},
      {FCONTROL, 'Z', ID_EDIT_UNDO},
      {FALT, VK_BACK, ID_EDIT_UNDO},
      {FCONTROL, 'Y', ID_EDIT_REDO},
      {0, VK_F6, ID_NEXT_PANE},
      {FSHIFT, VK_F6, ID_PREV_PANE},
      {0, VK_F7, ID_SCENARIO_CHECK},
      {0, VK_F12, ID_NAV_DEFINITION},
      {FSHIFT, VK_F12, ID_NAV_REFERENCES},
      {FCONTROL | FSHIFT, 'R', ID_NAV_RENAME},
      {FCONTROL, VK_OEM_PLUS, ID_VIEW_ZOOM_IN},
      {FCONTROL, VK_ADD, ID_VIEW_ZOOM_IN},
      {FCONTROL, VK_OEM_MINUS, ID_VIEW_ZOOM_OUT},
      {FCONTROL, '0', ID_VIEW_ZOOM_RESET},
  };
  return table;
}

const std::vector<UINT>& MainToolbar() {
  static const std::vector<UINT> buttons = {ID_FILE_NEW, ID_FILE_OPEN,  ID_FILE_SAVE,
                                            0,           ID_EDIT_CUT,   ID_EDIT_COPY,
                                            ID_EDIT_PASTE, 0,           ID_RUN_FDS,
                                            ID_RUN_SMOKEVIEW, ID_RUN_STOP};
  return buttons;
}

namespace {
const std::pair<UINT, std::string_view> kStrings[] = {
    {ID_RUN_FDS, "运行FDS5\nFDS5"},
    {ID_RUN_SMOKEVIEW, "运行SmokeView查看结果\nSmokeView"},
    {ID_RUN_STOP, "在输出文件夹中写入 CHID.stop，让 FDS5 写出重启文件后结束\n停止模拟"},
    {ID_VIEW_RUN_LOG, "显示正在跟随的模拟的输出日志\n模拟日志"},
    {ID_RUN_SETTINGS, "设置模拟程序、MPI 并行运行和集群配置\n模拟设置"},
    {ID_RUN_CLUSTER_SUBMIT, "把场景文件复制到集群，用 sbatch 提交并跟随作业\n提交到集群"},
    {ID_RUN_CLUSTER_STOP, "停止集群作业：排队时用 scancel 取消，运行时写入 CHID.stop\n停止集群作业"},
    {ID_RUN_CLUSTER_FETCH, "把结束的集群作业文件夹取回到场景文件旁边\n取回集群结果"},
    {ID_VIEW_CURVES, "显示热释放速率和装置的结果曲线，以及输入设计的热释放速率\n结果曲线"},
    {ID_SCENARIO_CHECK, "检查场景文件中的错误、未定义的 ID 和网格问题\n检查场景"},
    {ID_NAV_DEFINITION, "转到光标处 ID 的定义记录\n转到定义"},
    {ID_NAV_REFERENCES, "列出光标处 ID 的定义和所有引用\n查找引用"},
    {ID_NAV_RENAME, "给光标处的 ID 及其所有引用改名\n重命名"},
    {ID_VIEW_OUTLINE, "显示按组列出所有记录的大纲\n大纲"},
    {ID_VIEW_ZOOM_IN, "放大正文的字体\n放大"},
    {ID_VIEW_ZOOM_OUT, "缩小正文的字体\n缩小"},
    {ID_VIEW_ZOOM_RESET, "恢复正文字体的默认大小\n默认大小"},
    {ID_VIEW_FONT, "选择正文的字体和大小\n字体"},
    {ID_FILE_NEW, "建立新文档\n新建"},
    {ID_FILE_OPEN, "打开一个现有文档\n打开"},
    {ID_FILE_SAVE, "保存活动文档\n保存"},
    {ID_FILE_SAVE_AS, "将活动文档以一个新文件名保存\n另存为"},
    {ID_FILE_PRINT_SETUP, "改变打印机及打印选项\n打印设置"},
    {ID_FILE_PRINT, "打印活动文档\n打印"},
    {ID_EDIT_COPY, "复制被选对象并将其置于剪贴板上\n复制"},
    {ID_EDIT_CUT, "剪切被选对象并将其置于剪贴板上\n剪切"},
    {ID_EDIT_FIND, "查找指定的正文\n查找"},
    {ID_EDIT_PASTE, "插入剪贴板内容\n粘贴"},
    {ID_EDIT_REPLACE, "用不同的正文替换指定的正文\n替换"},
    {ID_EDIT_SELECT_ALL, "选择整个文档\n选择全部"},
    {ID_EDIT_UNDO, "撤消最后一步操作\n撤消"},
    {ID_EDIT_REDO, "重做最后一步撤消的操作\n重做"},
    {ID_APP_ABOUT, "显示程序信息，版本号和版权\n关于"},
    {ID_APP_EXIT, "退出应用程序；提示保存文档\n退出"},
    {ID_NEXT_PANE, "切换到下一个窗格\n下一窗格"},
    {ID_PREV_PANE, "切换回前一个窗格\n前一窗格"},
    {ID_VIEW_TOOLBAR, "显示或隐藏工具栏\n显隐工具栏"},
    {ID_VIEW_STATUS_BAR, "显示或隐藏状态栏\n显隐状态栏"},
    {ID_VIEW_WORD_WRAP, "在窗口宽度处折行显示长行\n自动换行"},
    {ID_VIEW_THREE_D, "在三维视图中显示场景的网格、障碍物、洞、通风口和设备\n三维视图"},
    {AFX_IDS_APP_TITLE, "Scorchpad"},
    {AFX_IDS_IDLEMESSAGE, "就绪"},
    {ID_INDICATOR_CAPS, "大写"},
    {ID_INDICATOR_NUM, "数字"},
    {ID_INDICATOR_SCRL, "滚动"},
};
}  // namespace

std::string_view CommandString(UINT id) {
  if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST) return "打开该文档";
  for (const auto& [n, s] : kStrings)
    if (n == id) return s;
  return {};
}

std::string_view CommandPrompt(UINT id) {
  std::string_view s = CommandString(id);
  return s.substr(0, s.find('\n'));
}

std::string_view CommandTooltip(UINT id) {
  std::string_view s = CommandString(id);
  size_t nl = s.find('\n');
  return nl == std::string_view::npos ? std::string_view{} : s.substr(nl + 1);
}

std::string_view LoadString(UINT id) { return CommandString(id); }

const std::vector<UINT>& StatusIndicators() {
  static const std::vector<UINT> panes = {0, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                          ID_INDICATOR_SCRL};
  return panes;
}

std::string_view DocumentString() {
  return "Scorchpad\n\nfds\nfds文件(*.fds)\n.fds\nFDS.Document\nFDS Document";
}

std::string_view DocumentSubString(DocStringIndex index) {
  std::string_view s = DocumentString();
  for (int i = 0; i < int(index); ++i) {
    size_t nl = s.find('\n');
    if (nl == std::string_view::npos) return {};
    s.remove_prefix(nl + 1);
  }
  return s.substr(0, s.find('\n'));
}
