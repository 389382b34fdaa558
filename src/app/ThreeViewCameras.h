// The 三维视图's camera of each file, kept across sessions: the most recently shown files
// first, a bounded number of them, keyed by the file's canonical path (so a file reached
// through a link or a relative name finds its camera).
#pragma once
#include <QByteArray>
#include <string>
#include <utility>
#include <vector>

#include "scenario/SceneCamera.h"

class QSettings;

class CSceneCameras {
 public:
  static constexpr int kLimit = 50;

  // The canonical path of the file named `path` (links, "." and ".." resolved), or empty
  // when there is no such file (an untitled document keeps no camera).
  static QByteArray KeyOf(const std::string& path);

  // The camera kept for `key`, or null.
  const scene::Camera* Find(const QByteArray& key) const;
  // Keeps `camera` for `key` as the most recent; the oldest beyond the limit go. False
  // when it was kept already, as the most recent.
  bool Keep(const QByteArray& key, const scene::Camera& camera);
  int Size() const { return int(m_list.size()); }

  // A stored entry that cannot be a camera (not seven numbers, not finite, no distance,
  // a field of view or a pitch out of range) is skipped.
  void Read(QSettings& settings);
  void Write(QSettings& settings) const;

  // A camera as stored and back; false for a value that is no camera.
  static QString Format(const scene::Camera& c);
  static bool Parse(const QString& text, scene::Camera& c);

 private:
  std::vector<std::pair<QByteArray, scene::Camera>> m_list;  // most recent first
};
