/*
 * Builds the help text that completion and hover show, by joining the declarations of Fds5Schema
 * with hand-written tables. The schema decides which parameters exist and gives their type, shape
 * and referred group; a matching table row only adds unit, default and description. Text is
 * assembled in UTF-8 by Shape and Summary, and the public functions pass it through CodePage as
 * the last step. The remaining functions hand schema lookups on to the navigation code. The tables
 * here are constant, so calls may come in any order.
 */
#include "scenario/ParamHelp.h"

#include <algorithm>

#include "engine/FileCodec.h"
#include "platform/CodePage.h"
#include "scenario/Fds5Schema.h"

namespace scenario::ParamHelp {

// Converts in two steps, UTF-8 to UTF-16 to code page. Give it UTF-8 only: text that has already
// been converted would be read as UTF-8 a second time and garbled.
std::string CodePage(std::string_view utf8) {
  // UTF-8 never yields more UTF-16 units than it has bytes, so this size is enough: "网格" is 6
  // bytes and becomes 2 units in a buffer of 7. The extra unit keeps the buffer non-empty for
  // empty input.
  std::u16string wide(utf8.size() + 1, u'\0');
  const int n = Utf8ToUtf16(reinterpret_cast<const BYTE*>(utf8.data()), int(utf8.size()),
                            wide.data(), int(wide.size()));
  // When the first step yields nothing, the input bytes come back unchanged rather than an empty
  // string.
  if (n <= 0) return std::string(utf8);
  // Room for four bytes per UTF-16 unit plus one: 2 units get 9 bytes. The resize below cuts this
  // down to what was written.
  std::string out(std::size_t(n) * 4 + 1, '\0');
  const int m = codepage::FromUtf16(wide.data(), n, out.data(), int(out.size()));
  // A negative result counts as zero, so a failed second step gives an empty string; cast straight
  // to size_t it would ask for an enormous size.
  out.resize(std::size_t(std::max(m, 0)));
  return out;
}

namespace {

// Facts from the FDS 5 user guide, in our own words: unit, default and a one-line description
// beside the type and shape that the generated name table gives.
struct Fact {
  // All views of string literals, so a row owns nothing and stays valid for the whole run. An
  // empty unit or def means that Summary leaves that part out.
  std::string_view group, name, type, unit, def, text;
};
// Rows are matched on group and name together, since names such as XB, ID and HEAT_OF_COMBUSTION
// recur with different meanings. Keys must be in upper case and spelled as in the schema: a row
// whose name the schema lacks is never shown.
constexpr Fact kFacts[] = {
    {"HEAD", "CHID", "字符串", "", "文件名", "任务名：输出文件以它开头，不能有句点或空格"},
    {"HEAD", "TITLE", "字符串", "", "", "对这次模拟的简短描述"},
    {"TIME", "T_END", "实数", "s", "1.0", "模拟结束时刻"},
    {"TIME", "T_BEGIN", "实数", "s", "0.0", "模拟开始时刻"},
    {"TIME", "DT", "实数", "s", "自动", "初始时间步长"},
    {"TIME", "SYNCHRONIZE", "逻辑", "", ".TRUE.", "多个网格是否用同一时间步长"},
    {"MESH", "IJK", "整数(3)", "", "10,10,10", "x、y、z 三个方向的网格单元数"},
    {"MESH", "XB", "实数(6)", "m", "0,1,0,1,0,1", "网格范围：x1,x2,y1,y2,z1,z2"},
    {"MESH", "ID", "字符串", "", "", "网格的名称"},
    {"MESH", "MPI_PROCESS", "整数", "", "按网格顺序", "承担这个网格的 MPI 进程号"},
    {"MESH", "CYLINDRICAL", "逻辑", "", ".FALSE.", "二维轴对称网格"},
    {"MESH", "COLOR", "字符串", "", "", "在 Smokeview 中网格线的颜色"},
    {"OBST", "XB", "实数(6)", "m", "", "障碍物的两个对角：x1,x2,y1,y2,z1,z2"},
    {"OBST", "SURF_ID", "字符串", "", "INERT", "障碍物所有表面的边界条件"},
    {"OBST", "SURF_IDS", "字符串(3)", "", "", "顶面、侧面、底面的边界条件"},
    {"OBST", "SURF_ID6", "字符串(6)", "", "", "六个面各自的边界条件：-x,+x,-y,+y,-z,+z"},
    {"OBST", "COLOR", "字符串", "", "", "在 Smokeview 中的颜色名"},
    {"OBST", "RGB", "整数(3)", "", "", "在 Smokeview 中的颜色（0–255）"},
    {"OBST", "TRANSPARENCY", "实数", "", "1.0", "不透明度：0 透明，1 不透明"},
    {"OBST", "THICKEN", "逻辑", "", ".FALSE.", "薄于一个单元时至少占一个单元"},
    {"OBST", "DEVC_ID", "字符串", "", "", "由这个设备控制其出现或移除"},
    {"OBST", "CTRL_ID", "字符串", "", "", "由这个控制器控制其出现或移除"},
    {"OBST", "MULT_ID", "字符串", "", "", "按这个 MULT 记录复制多份"},
    {"OBST", "BNDF_OBST", "逻辑", "", ".TRUE.", "是否输出这个障碍物的边界量"},
    {"OBST", "PERMIT_HOLE", "逻辑", "", ".TRUE.", "是否允许 HOLE 在其上开洞"},
    {"OBST", "ID", "字符串", "", "", "障碍物的名称"},
    {"HOLE", "XB", "实数(6)", "m", "", "从障碍物中挖去的长方体"},
    {"HOLE", "DEVC_ID", "字符串", "", "", "由这个设备控制其打开或关闭"},
    {"HOLE", "CTRL_ID", "字符串", "", "", "由这个控制器控制其打开或关闭"},
    {"VENT", "XB", "实数(6)", "m", "", "一个平面：六个数中有一对相等"},
    {"VENT", "MB", "字符串", "", "", "整个网格边界：XMIN、XMAX、YMIN、YMAX、ZMIN、ZMAX"},
    {"VENT", "PBX", "实数", "m", "", "x 等于该值的整个平面"},
    {"VENT", "PBY", "实数", "m", "", "y 等于该值的整个平面"},
    {"VENT", "PBZ", "实数", "m", "", "z 等于该值的整个平面"},
    {"VENT", "SURF_ID", "字符串", "", "INERT", "通风口的边界条件，如 OPEN、燃烧器"},
    {"VENT", "IOR", "整数", "", "自动", "通风口朝向：±1、±2、±3"},
    {"VENT", "XYZ", "实数(3)", "m", "", "圆形或环形通风口的中心"},
    {"VENT", "RADIUS", "实数", "m", "", "圆形通风口的半径"},
    {"SURF", "ID", "字符串", "", "", "表面的名称，供 SURF_ID 引用"},
    {"SURF", "HRRPUA", "实数", "kW/m²", "0", "单位面积热释放速率"},
    {"SURF", "MLRPUA", "实数", "kg/(m²·s)", "0", "单位面积燃料质量损失速率"},
    {"SURF", "RAMP_Q", "字符串", "", "", "热释放速率随时间变化的 RAMP"},
    {"SURF", "TAU_Q", "实数", "s", "1.0", "热释放的增长时间；负值为 t² 增长"},
    {"SURF", "TMP_FRONT", "实数", "°C", "20", "表面温度"},
    {"SURF", "VEL", "实数", "m/s", "0", "法向速度；负值为吹入"},
    {"SURF", "VOLUME_FLUX", "实数", "m³/s", "", "体积流量；负值为吹入"},
    {"SURF", "VOLUME_FLOW", "实数", "m³/s", "", "体积流量（5.x 后期的写法）"},
    {"SURF", "MATL_ID", "字符串", "", "", "各层的材料"},
    {"SURF", "THICKNESS", "实数", "m", "", "各层厚度"},
    {"SURF", "COLOR", "字符串", "", "", "在 Smokeview 中的颜色名"},
    {"SURF", "RGB", "整数(3)", "", "", "在 Smokeview 中的颜色（0–255）"},
    {"SURF", "ADIABATIC", "逻辑", "", ".FALSE.", "绝热表面"},
    {"SURF", "BACKING", "字符串", "", "VOID", "背面条件：VOID、INSULATED、EXPOSED"},
    {"SURF", "PART_ID", "字符串", "", "", "表面放出的粒子"},
    {"MATL", "ID", "字符串", "", "", "材料的名称，供 MATL_ID 引用"},
    {"MATL", "CONDUCTIVITY", "实数", "W/(m·K)", "0", "导热系数"},
    {"MATL", "SPECIFIC_HEAT", "实数", "kJ/(kg·K)", "0", "比热容"},
    {"MATL", "DENSITY", "实数", "kg/m³", "0", "密度"},
    {"MATL", "EMISSIVITY", "实数", "", "0.9", "发射率"},
    {"MATL", "HEAT_OF_COMBUSTION", "实数", "kJ/kg", "", "燃烧热"},
    {"MATL", "RESIDUE", "字符串", "", "", "反应后留下的材料"},
    {"REAC", "FUEL", "字符串", "", "PROPANE", "燃料名称"},
    {"REAC", "SOOT_YIELD", "实数", "kg/kg", "0.01", "烟尘产率"},
    {"REAC", "CO_YIELD", "实数", "kg/kg", "0", "一氧化碳产率"},
    {"REAC", "HEAT_OF_COMBUSTION", "实数", "kJ/kg", "", "燃烧热"},
    {"RAMP", "ID", "字符串", "", "", "斜坡函数的名称；同一 ID 的各行组成一条曲线"},
    {"RAMP", "T", "实数", "s", "", "时间（或温度等自变量）"},
    {"RAMP", "F", "实数", "", "", "该时刻的系数"},
    {"DEVC", "XYZ", "实数(3)", "m", "", "设备的位置"},
    {"DEVC", "XB", "实数(6)", "m", "", "统计量的范围"},
    {"DEVC", "QUANTITY", "字符串", "", "", "测量的输出量"},
    {"DEVC", "PROP_ID", "字符串", "", "", "设备的属性（PROP 记录）"},
    {"DEVC", "ID", "字符串", "", "", "设备的名称，输出文件的列名"},
    {"DEVC", "IOR", "整数", "", "", "固体表面量的朝向"},
    {"DEVC", "SETPOINT", "实数", "", "", "触发值"},
    {"DEVC", "INITIAL_STATE", "逻辑", "", ".FALSE.", "初始状态"},
    {"PROP", "ID", "字符串", "", "", "属性的名称，供 PROP_ID 引用"},
    {"PROP", "QUANTITY", "字符串", "", "", "设备类型，如 SPRINKLER LINK TEMPERATURE"},
    {"PROP", "ACTIVATION_TEMPERATURE", "实数", "°C", "74", "启动温度"},
    {"PROP", "RTI", "实数", "(m·s)^½", "100", "响应时间指数"},
    {"PROP", "PART_ID", "字符串", "", "", "喷出的粒子"},
    {"SLCF", "PBX", "实数", "m", "", "x 等于该值的切片"},
    {"SLCF", "PBY", "实数", "m", "", "y 等于该值的切片"},
    {"SLCF", "PBZ", "实数", "m", "", "z 等于该值的切片"},
    {"SLCF", "XB", "实数(6)", "m", "", "切片或体数据的范围"},
    {"SLCF", "QUANTITY", "字符串", "", "", "切片上输出的量"},
    {"SLCF", "VECTOR", "逻辑", "", ".FALSE.", "同时输出速度矢量"},
    {"BNDF", "QUANTITY", "字符串", "", "", "边界上输出的量"},
    {"CTRL", "ID", "字符串", "", "", "控制器的名称"},
    {"CTRL", "FUNCTION_TYPE", "字符串", "", "", "控制函数：ANY、ALL、TIME_DELAY …"},
    {"CTRL", "INPUT_ID", "字符串", "", "", "输入的设备或控制器"},
    {"MISC", "SURF_DEFAULT", "字符串", "", "INERT", "未指定 SURF_ID 时的表面"},
    {"MISC", "TMPA", "实数", "°C", "20", "环境温度"},
    {"MISC", "HUMIDITY", "实数", "%", "40", "相对湿度"},
    {"MISC", "RESTART", "逻辑", "", ".FALSE.", "从重启文件继续"},
    {"DUMP", "DT_DEVC", "实数", "s", "", "设备输出的间隔"},
    {"DUMP", "DT_HRR", "实数", "s", "", "热释放输出的间隔"},
    {"DUMP", "NFRAMES", "整数", "", "1000", "各类输出的帧数"},
    {"INIT", "XB", "实数(6)", "m", "", "初始条件的范围"},
    {"INIT", "TEMPERATURE", "实数", "°C", "", "初始温度"},
    {"PART", "ID", "字符串", "", "", "粒子的名称"},
    {"PART", "WATER", "逻辑", "", ".FALSE.", "水滴"},
    {"SPEC", "ID", "字符串", "", "", "组分的名称"},
    {"MULT", "ID", "字符串", "", "", "复制规则的名称，供 MULT_ID 引用"},
    {"ISOF", "QUANTITY", "字符串", "", "", "等值面的量"},
    {"ISOF", "VALUE", "实数", "", "", "等值面的取值"},
};

// Each row is the group name in upper case, then its description in UTF-8. A group used in kFacts
// needs its own row here too, or hovering over the group name shows nothing.
constexpr std::string_view kGroupText[][2] = {
    {"HEAD", "任务名与标题"},       {"TIME", "模拟时长与时间步"},
    {"MESH", "计算网格"},           {"OBST", "障碍物（实体长方体）"},
    {"HOLE", "在障碍物中开洞"},     {"VENT", "通风口与边界面"},
    {"SURF", "表面边界条件"},       {"MATL", "材料性质"},
    {"REAC", "燃烧反应"},           {"RAMP", "随时间变化的函数"},
    {"DEVC", "测量设备"},           {"PROP", "设备属性"},
    {"SLCF", "切片输出"},           {"BNDF", "边界输出"},
    {"CTRL", "控制逻辑"},           {"MISC", "杂项全局参数"},
    {"DUMP", "输出控制"},           {"INIT", "初始条件"},
    {"PART", "粒子"},               {"SPEC", "气体组分"},
    {"MULT", "复制障碍物"},         {"ISOF", "等值面"},
    {"TAIL", "文件结束（FDS 5 不把它当作特殊记录）"},
};

}  // namespace

// Empty both for an unknown parameter and for one that names no ID; callers treat the two alike.
// The result may hold alternatives such as "DEVC|CTRL", which the navigation code splits at the
// bar.
std::string_view ReferredGroup(std::string_view group, std::string_view param) {
  const fds5::ParamSpec* decl = fds5::FindParam(group, param);
  return decl ? std::string_view(decl->refers) : std::string_view();
}

// Renaming depends on this list as well as completion: RenameRefusal rejects an ID found here both
// as the old name and as the new one.
std::vector<std::string_view> PredefinedIds(std::string_view group) {
  return fds5::PredefinedIdsOf(group);
}

namespace {

// Linear scan with exact, case-sensitive comparison; the first matching row wins. Null is an
// ordinary result, as the schema may declare parameters that have no row, so callers must check
// it.
const Fact* FindFact(std::string_view group, std::string_view name) {
  for (const Fact& f : kFacts)
    if (f.group == group && f.name == name) return &f;
  return nullptr;
}

// "实数(6)", "字符串", "整数(1:n)": the type and shape the simulator declares.
std::string Shape(const fds5::ParamSpec& p) {
  // Indexed by the numeric value of the schema's type, so the order must follow that enum: real,
  // integer, logical, string. A new type there needs an entry here, or the index runs past the
  // end.
  static constexpr std::string_view kTypes[] = {"实数", "整数", "逻辑", "字符串"};
  std::string s(kTypes[int(p.type)]);
  // A positive count is a fixed size, 6 giving "(6)". A negative one marks an open-ended array
  // shown from its lower bound, so lower 1 gives "(1:n)". Zero is a scalar and gets no suffix.
  if (p.count > 0) s += "(" + std::to_string(p.count) + ")";
  else if (p.count < 0) s += "(" + std::to_string(p.lower) + ":n)";
  return s;
}

// Joins shape, unit, default and referred group, skipping whatever is empty. A real scalar with
// unit "s" and default "1.0" reads "实数 s，默认 1.0". With `f` null only the shape and the reference
// remain. The result is still UTF-8, so the caller converts it.
std::string Summary(const fds5::ParamSpec& p, const Fact* f) {
  std::string s = Shape(p);
  if (f && !f->unit.empty()) s += " " + std::string(f->unit);
  if (f && !f->def.empty()) s += "，默认 " + std::string(f->def);
  // Tests the first character for an empty string, so `refers` must point to a string, if only an
  // empty one, and never be null.
  if (*p.refers) s += "，引用 &" + std::string(p.refers);
  return s;
}

}  // namespace

// One entry for each parameter the schema lists, in schema order, including those without a row in
// kFacts, whose description stays empty. CompletionItems appends "=" to the name and shows the
// summary as the comment.
std::vector<Entry> Parameters(std::string_view group) {
  std::vector<Entry> out;
  for (const fds5::ParamSpec& p : fds5::ParamsOf(group)) {
    const Fact* f = FindFact(group, p.name);
    out.push_back({p.name, CodePage(Summary(p, f)), f ? CodePage(f->text) : std::string()});
  }
  return out;
}

// Hover text on a single line: name, summary, then the description after a dash when there is one.
// An unknown parameter gives an empty string, which the hover code takes as nothing to say. Names
// are expected in upper case, as HoverText passes them.
std::string Describe(std::string_view group, std::string_view name) {
  const fds5::ParamSpec* p = fds5::FindParam(group, name);
  if (!p) return {};
  const Fact* f = FindFact(group, p->name);
  std::string s = std::string(p->name) + "  " + Summary(*p, f);
  if (f) s += " — " + std::string(f->text);
  // Converted once, after joining, because the pieces from Summary and kFacts are all UTF-8;
  // converting one of them earlier would mix two encodings in one string.
  return CodePage(s);
}

// Exact match on the upper-case name, without the leading "&", which is added to the output. A
// group missing from kGroupText gives an empty string.
std::string DescribeGroup(std::string_view group) {
  for (const auto& g : kGroupText)
    if (g[0] == group) return CodePage("&" + std::string(g[0]) + "  " + std::string(g[1]));
  return {};
}

// Copies the schema's list into a vector of views; the characters themselves are not copied here.
// CompletionItems makes its own string from each view.
std::vector<std::string_view> Quantities() {
  const auto all = fds5::Quantities();
  return std::vector<std::string_view>(all.begin(), all.end());
}

}  // namespace scenario::ParamHelp
