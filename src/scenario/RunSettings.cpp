#include "scenario/RunSettings.h"

#include <fstream>
#include <iterator>
#include <optional>

#include "scenario/InputModel.h"

namespace scenario {

namespace {

// Keeps the ASCII characters of UTF-16 text; the records' names and values that matter
// here are ASCII, and anything else cannot be mistaken for them.
std::string NarrowUtf16(const std::string& bytes, bool bigEndian) {
  std::string out;
  out.reserve(bytes.size() / 2);
  for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
    unsigned char lo = static_cast<unsigned char>(bytes[bigEndian ? i + 1 : i]);
    unsigned char hi = static_cast<unsigned char>(bytes[bigEndian ? i : i + 1]);
    out.push_back(hi == 0 && lo < 0x80 ? char(lo) : '?');
  }
  return out;
}

}  // namespace

RunSettings ReadRunSettings(std::string_view text) {
  // The input model reads the records as the simulator does: each &HEAD and &TIME in turn,
  // a later one overwriting what an earlier one gave.
  InputModel model;
  model.ReadText(text);
  RunSettings settings;
  for (const InputRecord* head : model.OfGroup("HEAD"))
    if (std::optional<std::string> chid = head->String("CHID")) settings.chid = *chid;
  for (const InputRecord* time : model.OfGroup("TIME")) {
    if (std::optional<double> t = time->Number("T_END")) {
      settings.tEnd = *t;
      settings.tEndGiven = true;
    }
  }
  return settings;
}

RunSettings ReadRunSettingsFromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return RunSettings{};
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
      static_cast<unsigned char>(bytes[1]) == 0xFE)
    return ReadRunSettings(NarrowUtf16(bytes, false));
  if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFE &&
      static_cast<unsigned char>(bytes[1]) == 0xFF)
    return ReadRunSettings(NarrowUtf16(bytes, true));
  if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return ReadRunSettings(std::string_view(bytes).substr(3));
  return ReadRunSettings(bytes);
}

std::string NameWithoutExtension(const std::string& fileName) {
  std::size_t dot = fileName.rfind('.');
  if (dot == std::string::npos || dot == 0) return fileName;
  return fileName.substr(0, dot);
}

std::string JobName(const std::string&, const RunSettings& settings) {
  // Without a CHID, FDS 5 names every output file "output", whatever the input is called.
  return settings.chid.empty() ? std::string("output") : settings.chid;
}

}  // namespace scenario
