// The 3D view's records taken from the input model: each record FDS 5 reads that has a
// place or a colour (meshes, obstructions, holes, vents, devices, slice files, surfaces)
// becomes a SceneRecord. Records are converted again only when their text changed, so
// following an edit of one record in a large file costs little.
#pragma once
#include <string>
#include <vector>

#include "scenario/InputModel.h"
#include "scenario/SceneGeometry.h"

namespace scene {

// One record of the model as the view needs it.
SceneRecord FromInputRecord(const scenario::InputRecord& record);

class SceneRecordSource {
 public:
  // The records of `model`; those on `errorLines` (sorted logical lines with errors) are
  // marked. Records whose text did not change since the last call are reused.
  const std::vector<SceneRecord>& Convert(const scenario::InputModel& model,
                                          const std::vector<int>& errorLines = {});
  // How many records the last Convert read anew.
  int Converted() const { return m_converted; }

 private:
  std::vector<std::string> m_texts;
  std::vector<SceneRecord> m_records;
  int m_converted = 0;
};

// Keeps an input model in step with a text given as lines, telling the model only which
// lines changed since the last call (found by comparing with a copy of the lines), and
// hands out the scene records.
class SceneFollower {
 public:
  // `fresh` forgets the last text (another file).
  const std::vector<SceneRecord>& Follow(int lineCount, const scenario::InputLineReader& line,
                                         const std::vector<int>& errorLines, bool fresh);
  const scenario::InputModel& Model() const { return m_model; }
  int Converted() const { return m_source.Converted(); }

 private:
  scenario::InputModel m_model;
  SceneRecordSource m_source;
  std::vector<std::string> m_lines;
  bool m_read = false;
};

}  // namespace scene
